// SPDX-License-Identifier: MIT
// Ride replays through the game binary: a scripted ride of every mode, recorded with
// `script --record-replay`, plays back headless with `replay` to the same score, distance and
// payout; a replay whose input was changed, or a file that is no replay, is reported; the
// leaderboard exports the kept replay and watches it.
#include "ShellCommand.h"
#include "core/Replay.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
	using Outcome = ShellOutcome;

	const std::string ROUTES = std::string(SLIPSTREAM_TEST_DIR) + "/integration/routes/";
	// After the route's start: flat out, a lane change each way, on to the summary.
	const std::string DRIVE =
	    "key down Up\nwait 6\nkey down Left\nframes 15\nkey up Left\nwait 3\n"
	    "key down Right\nframes 15\nkey up Right\nuntil screen panelGameOver timeout 240\n";

	class ReplayCommand : public ::testing::Test {
	protected:
		void SetUp() override
		{
			std::string pattern = (fs::temp_directory_path() / "slipstream-replay-XXXXXX").string();
			ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
			scratch = pattern;
		}
		void TearDown() override
		{
			std::error_code ignored;
			fs::remove_all(scratch, ignored);
		}

		Outcome Run(const std::string &arguments) const
		{
			const std::string command = "cd '" + scratch.string() +
			                            "' && env -u SLIPSTREAM_DATA_DIR XDG_STATE_HOME='" +
			                            scratch.string() + "/state' XDG_DATA_HOME='" + scratch.string() +
			                            "/data' '" SLIPSTREAM_BINARY "' " + arguments + " 2>&1 </dev/null";
			return RunShellCommand(command);
		}

		// Drives the script's ride on a store whose first-ride hints were seen and records it.
		Outcome Record(const std::string &name, const std::string &script) const
		{
			std::ofstream(scratch / (name + ".script")) << script;
			const Outcome set = Run("prefs set isForTheFirstTime int 1 --store " + name + ".db");
			if(set.status != 0)
				return set;
			return Run("script " + name + ".script --store " + name + ".db --record-replay " + name +
			           ".ssreplay");
		}

		fs::path scratch;
	};

	std::vector<uint8_t> ReadBytes(const fs::path &path)
	{
		std::ifstream file(path, std::ios::binary);
		return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
	}
} // namespace

TEST_F(ReplayCommand, ARideOfEveryModePlaysBackToTheSameScoreDistanceAndPayout)
{
	struct Case {
		const char *name;
		std::string script;
	};
	const Case cases[] = {
	    {"oneway", "include " + ROUTES + "ride_oneway_suburb.script\n" + DRIVE},
	    {"twoway", "include " + ROUTES + "ride_twoway_suburb.script\n" + DRIVE},
	    {"timetrial", "include " + ROUTES + "ride_timetrial_desert.script\n" + DRIVE},
	    {"daily", "include " + ROUTES +
	                  "to_modes.script\ntap Mode_Btn_DailyReward\ntap EnvSuburb\n"
	                  "until game.isGameStart == true timeout 15\n" +
	                  DRIVE},
	    // Steered by tilt: the accelerometer's changes, x alone and all three axes.
	    {"tilt", "include " + ROUTES +
	                 "ride_timetrial_desert.script\nkey down Up\nwait 4\ntilt 0.3\nframes 9\n"
	                 "tilt 0.1\nframes 7\ntilt -0.25 0.1 -0.9\nframes 11\ntilt 0 0 -1\n" +
	                 DRIVE},
	    // A restarted ride after a first one: its level is built again from the ride before.
	    {"restart", "include " + ROUTES + "ride_oneway_suburb.script\n" + DRIVE +
	                    "key up Up\ntap Restart\nuntil game.isGameStart == true timeout 15\n" + DRIVE},
	    // A ride after a time trial that ran out of time: the statistics' refresh cycle the
	    // time trial left running starts afresh with the next ride.
	    {"aftertimetrial", "include " + ROUTES + "ride_timetrial_desert.script\n" + DRIVE +
	                           "key up Up\ntap MainMenu\nuntil screen panelHome timeout 10\n"
	                           "until screens.panelLoading == false timeout 10\ninclude " +
	                           ROUTES + "ride_oneway_suburb.script\n" + DRIVE},
	    // A time trial after a time trial: a bus sound the first one's end paused starts the
	    // second ride at rest, so the bus sounds, and the routines they start, fall as recorded.
	    {"twotimetrials", "include " + ROUTES + "ride_timetrial_desert.script\n" + DRIVE +
	                          "key up Up\ntap MainMenu\nuntil screen panelHome timeout 10\n"
	                          "until screens.panelLoading == false timeout 10\ninclude " +
	                          ROUTES + "ride_timetrial_desert.script\n" + DRIVE},
	    // A second ride after going back home through the menu.
	    {"second", "include " + ROUTES + "ride_oneway_suburb.script\n" + DRIVE +
	                   "key up Up\ntap MainMenu\nuntil screen panelHome timeout 10\n"
	                   "until screens.panelLoading == false timeout 10\ninclude " +
	                   ROUTES + "ride_twoway_suburb.script\n" + DRIVE},
	};
	for(const Case &c : cases)
	{
		const Outcome recorded = Record(c.name, c.script);
		ASSERT_EQ(recorded.status, 0) << c.name << ": " << recorded.output;
		const Outcome played = Run(std::string("replay ") + c.name + ".ssreplay");
		EXPECT_EQ(played.status, 0) << c.name << ": " << played.output;
		EXPECT_NE(played.output.find("the ride ends as recorded"), std::string::npos)
		    << c.name << ": " << played.output;
	}
}

TEST_F(ReplayCommand, AChangedInputIsReportedByTheFirstFieldThatDiffers)
{
	ASSERT_EQ(Record("ride", "include " + ROUTES + "ride_timetrial_desert.script\n" + DRIVE).status, 0);
	const std::vector<uint8_t> bytes = ReadBytes(scratch / "ride.ssreplay");
	ReplayLimits limits;
	limits.cars.assign(16, {20, 20, 20, 16, 16});
	Replay ride;
	ASSERT_EQ(ReplayFormat::Decode(bytes, limits, ride), "");
	// The lane change to the left is held twice as long.
	bool isChanged = false;
	for(ReplayEvent &event : ride.events)
		if(event.kind == ReplayEventKind::KeyUp && event.key == "Left")
		{
			event.tick += 15;
			isChanged = true;
		}
	ASSERT_TRUE(isChanged);
	const std::vector<uint8_t> changed = ReplayFormat::Encode(ride);
	std::ofstream(scratch / "changed.ssreplay", std::ios::binary)
	    .write(reinterpret_cast<const char *>(changed.data()), static_cast<std::streamsize>(changed.size()));
	const Outcome played = Run("replay changed.ssreplay");
	EXPECT_EQ(played.status, 1) << played.output;
	EXPECT_NE(played.output.find("changed.ssreplay: score: recorded "), std::string::npos) << played.output;
}

TEST_F(ReplayCommand, AFileThatIsNoReplayOrABadOptionIsRefused)
{
	std::ofstream(scratch / "notes.ssreplay") << "not a ride";
	const Outcome refused = Run("replay notes.ssreplay");
	EXPECT_EQ(refused.status, 1);
	EXPECT_NE(refused.output.find("notes.ssreplay: not a replay file"), std::string::npos) << refused.output;
	const Outcome missing = Run("replay");
	EXPECT_EQ(missing.status, 2);
	EXPECT_NE(missing.output.find("FILE is required"), std::string::npos) << missing.output;
	EXPECT_EQ(Run("replay notes.ssreplay --fast").status, 2);
	// A script that drives no ride to its summary writes no replay and says so.
	std::ofstream(scratch / "short.script") << "frames 2\n";
	const Outcome none = Run("script short.script --record-replay short.ssreplay");
	EXPECT_EQ(none.status, 1);
	EXPECT_NE(none.output.find("the script drove no ride to its summary"), std::string::npos) << none.output;
	EXPECT_FALSE(fs::exists(scratch / "short.ssreplay"));
}

TEST_F(ReplayCommand, TheLeaderBoardExportsTheBestRidesReplayAsAFileThatPlaysBack)
{
	const std::string script = "utc set 2026-12-23T10:00:00Z\ninclude " + ROUTES +
	                           "ride_timetrial_desert.script\n" + DRIVE +
	                           "key up Up\ntap MainMenu\nuntil screen panelHome timeout 10\n"
	                           "until screens.panelLoading == false timeout 10\ntap LeaderBoard\n"
	                           "tap LeaderBoardTabTimeTrial\ntap LeaderBoardExport\n";
	ASSERT_EQ(Record("ride", script).status, 0);
	const fs::path folder = scratch / "data" / "slipstream" / "replays";
	std::vector<fs::path> files;
	if(fs::is_directory(folder))
		for(const fs::directory_entry &entry : fs::directory_iterator(folder))
			files.push_back(entry.path());
	ASSERT_EQ(files.size(), 1u);
	// Named from the mode and the ride's date alone; the bytes are the ride's own replay.
	EXPECT_EQ(files[0].filename().string().substr(0, 19), "TimeTrial-20261223-");
	EXPECT_EQ(files[0].extension(), ".ssreplay");
	EXPECT_EQ(ReadBytes(files[0]), ReadBytes(scratch / "ride.ssreplay"));
	const Outcome played = Run("replay '" + files[0].string() + "'");
	EXPECT_EQ(played.status, 0) << played.output;
	EXPECT_NE(played.output.find("the ride ends as recorded"), std::string::npos) << played.output;
}

TEST_F(ReplayCommand, WatchingTheKeptReplayRidesItAgainAsRecordedAndReturnsToTheLeaderBoard)
{
	// The player holds the brake while watching: it is not the ride's input. Back ends it.
	const std::string script = "include " + ROUTES + "ride_timetrial_desert.script\n" + DRIVE +
	                           "key up Up\nsnapshot first.json\ntap MainMenu\n"
	                           "until screen panelHome timeout 10\n"
	                           "until screens.panelLoading == false timeout 10\ntap LeaderBoard\n"
	                           "tap LeaderBoardTabTimeTrial\ntap LeaderBoardExport\ntap LeaderBoardWatch\n"
	                           "until game.isGameStart == true timeout 15\nkey down Down\n"
	                           "until screen panelGameOver timeout 240\nsnapshot watched.json\n"
	                           "key up Down\nkey press Escape\nuntil screen panelLeaderBoard timeout 15\n"
	                           "snapshot back.json\n";
	const Outcome run = Record("watch", script);
	ASSERT_EQ(run.status, 0) << run.output;
	const auto read = [this](const char *name) {
		return nlohmann::json::parse(std::ifstream(scratch / name));
	};
	const nlohmann::json first = read("first.json"), watched = read("watched.json"), back = read("back.json");
	for(const char *field : {"currentScore", "totalDistanceCovered", "totalPriceEarningPerRide"})
		EXPECT_EQ(watched["game"][field], first["game"][field]) << field;
	// The watched ride records the same replay as the ride it watches: the same input in the
	// same frames, to the same end.
	const fs::path folder = scratch / "data" / "slipstream" / "replays";
	ASSERT_TRUE(fs::is_directory(folder));
	const fs::path exported = fs::directory_iterator(folder)->path();
	EXPECT_EQ(ReadBytes(scratch / "watch.ssreplay"), ReadBytes(exported));
	// Back on the player's store: the watched ride left no row and no payout there.
	EXPECT_EQ(back["leaderboard"]["TimeTrial"], first["leaderboard"]["TimeTrial"]);
	EXPECT_EQ(back["game"]["playerMoney"], first["game"]["playerMoney"]);
}
