// SPDX-License-Identifier: MIT
// A session that builds its menu level on a worker while the caller opens its window: the
// game it hands over is the one a plain start builds, on the caller's thread.
#include "GameSession.h"
#include "Snapshot.h"
#include "platform/Log.h"
#include "platform/World.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {
	class GameSessionStart : public ::testing::Test {
	protected:
		void SetUp() override { Log::SetEchoLevel(Log::Level::Error); }
		void TearDown() override { Log::SetEchoLevel(Log::Level::Info); }

		// A snapshot without the wall clock's reading: two starts need not fall in the same second.
		static nlohmann::ordered_json Seen(World &world)
		{
			nlohmann::ordered_json snapshot = TakeSnapshot(world);
			snapshot["time"].erase("utc");
			return snapshot;
		}

		// What a script sees of a plain start: at once, and half a second on.
		static std::pair<nlohmann::ordered_json, nlohmann::ordered_json> PlainHome()
		{
			std::string error;
			std::unique_ptr<GameSession> session = GameSession::Start({"", 5, 60, "null"}, error);
			EXPECT_TRUE(session) << error;
			if(!session)
				return {};
			nlohmann::ordered_json first = Seen(*session->world);
			session->world->RunFrames(30);
			return {std::move(first), Seen(*session->world)};
		}
	};
} // namespace

TEST_F(GameSessionStart, TheMenuLevelBuiltAlongsideIsTheOnePlainStartBuilds)
{
	const auto [expected, expectedLater] = PlainHome();
	ASSERT_FALSE(expected.is_null());
	struct Case {
		bool isStarted; // whether alongside starts the menu level
		const char *why;
	};
	for(const Case c :
	    {Case{true, "built on the worker"}, Case{false, "never started: built after alongside"}})
	{
		SCOPED_TRACE(c.why);
		const std::thread::id caller = std::this_thread::get_id();
		std::thread::id ranOn;
		World *worldWhileAlongside = nullptr;
		std::string error;
		std::unique_ptr<GameSession> session = GameSession::Start(
		    {"", 5, 60, "null"}, error, {}, [&](const std::function<void()> &startMenuLevel) {
			    ranOn = std::this_thread::get_id();
			    worldWhileAlongside = World::CurrentOrNull();
			    if(c.isStarted)
			    {
				    startMenuLevel();
				    startMenuLevel(); // a second call starts nothing more
			    }
		    });
		ASSERT_TRUE(session) << error;
		EXPECT_EQ(ranOn, caller) << "alongside runs on the starting thread (SDL's video stays there)";
		EXPECT_EQ(worldWhileAlongside, session->world.get()) << "the World is made before, on this thread";
		EXPECT_EQ(World::CurrentOrNull(), session->world.get());
		EXPECT_EQ(Seen(*session->world), expected);
		session->world->RunFrames(30);
		EXPECT_EQ(Seen(*session->world), expectedLater) << "the game goes on from there alike";
	}
}

TEST_F(GameSessionStart, WhatAlongsideThrowsComesOutOnceTheWorkerIsDone)
{
	std::string error;
	EXPECT_THROW(GameSession::Start({"", 5, 60, "null"}, error, {},
	                                [](const std::function<void()> &startMenuLevel) {
		                                startMenuLevel();
		                                throw std::runtime_error("the window failed oddly");
	                                }),
	             std::runtime_error);
	EXPECT_EQ(World::CurrentOrNull(), nullptr) << "the half-built session is gone";
	EXPECT_TRUE(GameSession::Start({"", 5, 60, "null"}, error)) << "and a new one starts: " << error;
}

TEST_F(GameSessionStart, AlongsideDoesNotRunWhenTheStoreCannotOpen)
{
	const std::filesystem::path folder = std::filesystem::temp_directory_path();
	bool hasRun = false;
	std::string error;
	std::unique_ptr<GameSession> session = GameSession::Start(
	    {folder.string(), 5, 60, "null"}, error, {}, [&](const std::function<void()> &) { hasRun = true; });
	EXPECT_FALSE(session);
	EXPECT_FALSE(error.empty());
	EXPECT_FALSE(hasRun) << "no window opens for a session that cannot start";
}
