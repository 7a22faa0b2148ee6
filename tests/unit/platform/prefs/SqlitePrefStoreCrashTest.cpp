// SPDX-License-Identifier: MIT
// Crash safety of the SQLite store: a writer process commits frames in a loop and is killed
// at a moment of the test's choosing; the file must stay intact and hold whole frames only.
// The writer is this test binary itself, started again with an environment variable that
// runs the hidden writer test.
#include "platform/Log.h"
#include "platform/prefs/SqlitePrefStore.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sqlite3.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace fs = std::filesystem;

namespace {
	class TempDir {
	public:
		TempDir()
		{
			std::string pattern = (fs::temp_directory_path() / "slipstream-prefs-XXXXXX").string();
			path = ::mkdtemp(pattern.data()) ? pattern : std::string();
		}
		~TempDir()
		{
			std::error_code ignored;
			fs::remove_all(path, ignored);
		}
		std::string path;
	};

	// The integrity check's verdict, read on a connection of its own.
	std::string IntegrityCheck(const std::string &dbPath)
	{
		sqlite3 *db = nullptr;
		sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
		std::string verdict = "error";
		sqlite3_stmt *statement = nullptr;
		if(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
		   sqlite3_step(statement) == SQLITE_ROW)
			verdict = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
		sqlite3_finalize(statement);
		sqlite3_close(db);
		return verdict;
	}
} // namespace

namespace {
	constexpr const char *WRITER_ENV = "SLIPSTREAM_PREFS_CRASH_WRITER";
	constexpr int REPORT_FD = 3;           // the writer reports each committed frame number here
	constexpr int FRAMES_BEFORE_KILL = 12; // committed frames a writer must report before it may be killed
	constexpr int WRITER_TIMEOUT_MS = 10000;
	constexpr int LAP_KEYS = 4;

	std::string LapKey(int frame)
	{
		return "lap" + std::to_string(frame % LAP_KEYS);
	}

	// A log text whose length and letter both follow from the frame, a few pages long at most.
	std::string FrameLog(int frame)
	{
		return std::string(500 + (frame * 37) % 9000, static_cast<char>('a' + frame % 26));
	}

	// A replay whose length and bytes follow from the frame, up to a few pages.
	std::vector<unsigned char> FrameReplay(int frame)
	{
		std::vector<unsigned char> bytes(100 + (frame * 53) % 7000);
		for(size_t i = 0; i < bytes.size(); ++i)
			bytes[i] = static_cast<unsigned char>(frame * 7 + static_cast<int>(i));
		return bytes;
	}

	void WriteFrame(PrefStore &store, int frame)
	{
		store.SetInt("frame", frame);
		store.SetFloat("frameScore", static_cast<float>(frame) * 0.25f);
		store.SetString("frameText", "frame " + std::to_string(frame));
		store.SetString("frameLog", FrameLog(frame));
		store.SetInt(LapKey(frame), frame);
		// A ride a frame, scored by its frame: the kept ones are always the latest frames'.
		RideRecord ride;
		ride.mode = 1;
		ride.score = static_cast<float>(frame);
		ride.distance = static_cast<float>(frame) * 0.5f;
		ride.car = "frame car " + std::to_string(frame);
		ride.environment = "Suburb";
		ride.date = "2026-12-23T10:00:00Z";
		store.AddRide(std::move(ride));
		// The frame's ride is the best: it keeps its replay and the one before loses its own.
		store.KeepRideReplay(store.TakeLastRide(), FrameReplay(frame));
	}

	// Every key of the stored frame, and the lap keys of the frames before it, match it.
	void ExpectWholeFrame(const PrefStore &store, int frame)
	{
		SCOPED_TRACE("stored frame " + std::to_string(frame));
		EXPECT_EQ(store.GetFloat("frameScore", -1.f), static_cast<float>(frame) * 0.25f);
		EXPECT_EQ(store.GetString("frameText"), "frame " + std::to_string(frame));
		const std::string log = store.GetString("frameLog");
		EXPECT_TRUE(log == FrameLog(frame))
		    << "frameLog of another frame: " << log.size() << " × '" << log.substr(0, 1) << "'";
		for(int earlier = frame; earlier > frame - LAP_KEYS && earlier >= 1; --earlier)
			EXPECT_EQ(store.GetInt(LapKey(earlier), -1), earlier);
		// The ride table holds the rides of the same frames as the values, no more and no less.
		std::vector<std::string> cars;
		for(const RideRecord &ride : RideTable::OfMode(store.Rides(), 1))
			cars.push_back(ride.car + " " + std::to_string(ride.score));
		std::vector<std::string> expected;
		for(int earlier = frame; earlier > frame - static_cast<int>(RideTable::KEPT_PER_MODE) && earlier >= 1;
		    --earlier)
			expected.push_back("frame car " + std::to_string(earlier) + " " +
			                   std::to_string(static_cast<float>(earlier)));
		EXPECT_EQ(cars, expected);
		EXPECT_EQ(store.Rides().size(), expected.size());
		// Only the best ride, the frame's own, holds a replay: the frame's.
		for(const RideRecord &ride : RideTable::OfMode(store.Rides(), 1))
			if(ride.score == static_cast<float>(frame))
				EXPECT_TRUE(ride.replay == FrameReplay(frame))
				    << "a replay of " << ride.replay.size() << " bytes";
			else
				EXPECT_TRUE(ride.replay.empty()) << ride.car << " kept a replay";
	}
} // namespace

// Run only as the writer child of the test below, which starts this binary with the env variable.
TEST(SqlitePrefStoreCrash, DISABLED_WriterLoop)
{
	const char *path = std::getenv(WRITER_ENV);
	if(!path)
		GTEST_SKIP() << "runs only as the writer process of KilledWriterLeavesWholeFrames";
	Log::SetEcho(false);
	auto result = SqlitePrefStore::Open(path);
	if(!result.store)
		::_exit(2);
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WRITER_TIMEOUT_MS);
	for(int frame = result.store->GetInt("frame") + 1; std::chrono::steady_clock::now() < deadline; ++frame)
	{
		WriteFrame(*result.store, frame);
		if(!result.store->Commit())
			::_exit(3);
		if(::write(REPORT_FD, &frame, sizeof(frame)) != sizeof(frame))
			::_exit(4);
	}
	::_exit(5); // never killed: the parent is gone
}

TEST(SqlitePrefStoreCrash, KilledWriterLeavesWholeFrames)
{
	Log::SetEcho(false);
	TempDir dir;
	const std::string path = dir.path + "/prefs.db";
	ASSERT_NE(SqlitePrefStore::Open(path).store, nullptr);
	uint32_t jitter = 12345; // a fixed linear congruential sequence picks the kill delays
	int storedFrame = 0;
	for(int round = 0; round < 4; ++round)
	{
		SCOPED_TRACE("round " + std::to_string(round));
		int pipeFds[2];
		ASSERT_EQ(::pipe(pipeFds), 0);
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_adddup2(&actions, pipeFds[1], REPORT_FD);
		posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
		std::vector<std::string> env;
		// The parent's GTEST_ variables (shards, output files) are not the writer's business.
		for(char **entry = environ; *entry; ++entry)
			if(std::string_view(*entry).rfind("GTEST_", 0) != 0)
				env.emplace_back(*entry);
		env.push_back(std::string(WRITER_ENV) + "=" + path);
		std::vector<char *> envp;
		for(std::string &entry : env)
			envp.push_back(entry.data());
		envp.push_back(nullptr);
		std::string self = fs::read_symlink("/proc/self/exe").string();
		std::string filter = "--gtest_filter=SqlitePrefStoreCrash.DISABLED_WriterLoop";
		std::string alsoDisabled = "--gtest_also_run_disabled_tests";
		char *argv[] = {self.data(), filter.data(), alsoDisabled.data(), nullptr};
		pid_t child = 0;
		const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data());
		posix_spawn_file_actions_destroy(&actions);
		::close(pipeFds[1]);
		ASSERT_EQ(spawned, 0);

		// Wait for enough committed frames, then let it run a little longer and kill it.
		int reported = storedFrame;
		auto readReports = [&](int timeoutMs) {
			pollfd readable{pipeFds[0], POLLIN, 0};
			int frame;
			while(::poll(&readable, 1, timeoutMs) > 0 &&
			      ::read(pipeFds[0], &frame, sizeof(frame)) == sizeof(frame))
			{
				reported = frame;
				if(timeoutMs > 0 && reported - storedFrame >= FRAMES_BEFORE_KILL)
					return;
			}
		};
		readReports(WRITER_TIMEOUT_MS);
		jitter = jitter * 1664525u + 1013904223u;
		std::this_thread::sleep_for(std::chrono::milliseconds(20 + (jitter >> 16) % 180));
		::kill(child, SIGKILL);
		int status = 0;
		::waitpid(child, &status, 0);
		readReports(0); // the rest of what it said before it died
		::close(pipeFds[0]);
		ASSERT_TRUE(WIFSIGNALED(status))
		    << "the writer stopped by itself with status " << WEXITSTATUS(status);

		EXPECT_EQ(IntegrityCheck(path), "ok");
		SqlitePrefStore::OpenResult reopened = SqlitePrefStore::Open(path);
		ASSERT_EQ(reopened.status, SqlitePrefStore::OpenStatus::Opened) << reopened.message;
		const std::unique_ptr<SqlitePrefStore> store = std::move(reopened.store);
		const int frame = store->GetInt("frame");
		EXPECT_GE(frame, reported) << "a frame whose commit returned true was lost";
		EXPECT_LE(frame, reported + 1) << "at most the one frame being reported when killed";
		EXPECT_GT(frame - storedFrame, 10) << "the writer reached some frames";
		ExpectWholeFrame(*store, frame);
		storedFrame = frame;
	}
	Log::SetEcho(true);
}
