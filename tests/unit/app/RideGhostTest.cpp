// SPDX-License-Identifier: MIT
// The time trial's ghost: its track between the recorded points, and through the game's
// binary a time trial raced against the best one's ghost, which follows that ride's path and
// leaves the ride exactly as it is without one.
#include "RideGhost.h"

#include "ShellCommand.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace fs = std::filesystem;

TEST(RideGhostTrack, APoseLiesBetweenTheRecordedPointsAndStopsAtTheLast)
{
	const std::vector<ReplayTrackPoint> track = {
	    {{0.f, 0.5f, 0.f}, 170.f}, {{2.f, 0.5f, 10.f}, -170.f}, {{2.f, 0.5f, 30.f}, -150.f}};
	struct Case {
		uint32_t frame;
		glm::vec3 position;
		float yaw;
	};
	const Case cases[] = {
	    {0, {0.f, 0.5f, 0.f}, 170.f},
	    // Halfway to the second point; the heading turns through 180, not back across 0.
	    {5, {1.f, 0.5f, 5.f}, 180.f},
	    {10, {2.f, 0.5f, 10.f}, -170.f},
	    {15, {2.f, 0.5f, 20.f}, -160.f},
	    {20, {2.f, 0.5f, 30.f}, -150.f},
	    {400, {2.f, 0.5f, 30.f}, -150.f},
	};
	for(const Case &c : cases)
	{
		const ReplayTrackPoint pose = TrackPointAt(track, 10, c.frame);
		for(int axis = 0; axis < 3; ++axis)
			EXPECT_FLOAT_EQ(pose.position[axis], c.position[axis]) << "frame " << c.frame;
		EXPECT_FLOAT_EQ(std::fmod(pose.yaw + 360.f, 360.f), std::fmod(c.yaw + 360.f, 360.f))
		    << "frame " << c.frame;
	}
}

namespace {
	const std::string ROUTES = std::string(SLIPSTREAM_TEST_DIR) + "/integration/routes/";

	class RideGhostRace : public ::testing::Test {
	protected:
		void SetUp() override
		{
			std::string pattern = (fs::temp_directory_path() / "slipstream-ghost-XXXXXX").string();
			ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
			scratch = pattern;
		}
		void TearDown() override
		{
			std::error_code ignored;
			fs::remove_all(scratch, ignored);
		}

		// Drives script on store (its first-ride hints seen); fails the test if it does not run.
		void Drive(const std::string &name, const std::string &script, const std::string &store) const
		{
			std::ofstream(scratch / (name + ".script")) << script;
			const std::string env = "cd '" + scratch.string() +
			                        "' && env -u SLIPSTREAM_DATA_DIR XDG_STATE_HOME='" + scratch.string() +
			                        "/state' XDG_DATA_HOME='" + scratch.string() +
			                        "/data' '" SLIPSTREAM_BINARY "' ";
			if(!fs::exists(scratch / store))
			{
				const ShellOutcome set =
				    RunShellCommand(env + "prefs set isForTheFirstTime int 1 --store " + store + " 2>&1");
				ASSERT_EQ(set.status, 0) << set.output;
			}
			const ShellOutcome ran =
			    RunShellCommand(env + "script " + name + ".script --store " + store + " 2>&1");
			ASSERT_EQ(ran.status, 0) << name << ": " << ran.output;
		}

		nlohmann::json Read(const std::string &file) const
		{
			std::ifstream in(scratch / file);
			return nlohmann::json::parse(in);
		}

		fs::path scratch;
	};
} // namespace

TEST_F(RideGhostRace, TheGhostDrivesTheBestRidesPathAndTheRideIsTheSameWithoutIt)
{
	// The best ride: flat out, into the left lane, on to the time's end.
	Drive("best",
	      "include " + ROUTES +
	          "ride_timetrial_desert.script\nkey down Up\nkey down Left\nframes 20\nkey up Left\nwait 4\n"
	          "snapshot best.json\nuntil screen panelGameOver timeout 240\n",
	      "with.db");
	const std::string race =
	    "include " + ROUTES +
	    "ride_timetrial_desert.script\nkey down Up\nkey down Right\nframes 20\nkey up Right\n"
	    "wait 4\nsnapshot NAME-mid.json\nuntil screen panelGameOver timeout 240\n"
	    "snapshot NAME-end.json\n";
	const auto named = [&race](const std::string &name) {
		std::string script = race;
		for(size_t at; (at = script.find("NAME")) != std::string::npos;)
			script.replace(at, 4, name);
		return script;
	};
	Drive("ghost", named("ghost"), "with.db");
	Drive("alone", named("alone"), "alone.db");

	const nlohmann::json best = Read("best.json");
	const nlohmann::json ghostMid = Read("ghost-mid.json"), aloneMid = Read("alone-mid.json");
	const nlohmann::json ghostEnd = Read("ghost-end.json"), aloneEnd = Read("alone-end.json");
	// A fresh store keeps no ride, so no ghost; the best ride itself had none either.
	EXPECT_TRUE(best["ghost"].is_null());
	EXPECT_TRUE(aloneMid["ghost"].is_null());
	// The ghost is where the best ride's car was as many running frames after "Go!!" (between
	// two of its track's points), in the left lane while the player took the right.
	ASSERT_FALSE(ghostMid["ghost"].is_null());
	EXPECT_EQ(ghostMid["ghost"]["isShown"], true);
	for(int axis = 0; axis < 3; ++axis)
		EXPECT_NEAR(ghostMid["ghost"]["position"][axis].get<double>(),
		            best["player"]["position"][axis].get<double>(), 0.5)
		    << "axis " << axis;
	EXPECT_LT(ghostMid["ghost"]["position"][0].get<double>(),
	          ghostMid["player"]["position"][0].get<double>() - 1.0);
	// The ride beside the ghost is the ride without it, frame for frame.
	for(const char *field : {"currentScore", "totalDistanceCovered", "totalPriceEarningPerRide"})
		EXPECT_EQ(ghostEnd["game"][field], aloneEnd["game"][field]) << field;
	EXPECT_EQ(ghostMid["player"], aloneMid["player"]);
	EXPECT_EQ(ghostMid["traffic"], aloneMid["traffic"]);
	EXPECT_EQ(ghostEnd["player"], aloneEnd["player"]);
	EXPECT_EQ(ghostEnd["traffic"], aloneEnd["traffic"]);
	EXPECT_EQ(ghostEnd["time"]["frame"], aloneEnd["time"]["frame"]);
}
