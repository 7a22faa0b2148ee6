// SPDX-License-Identifier: MIT
// The log file: where it goes, the earlier runs it keeps, and which lines it takes.
#include "platform/Log.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
	// Exercises the log on real files, and the choice of its default path. Each LogFile test gets
	// a new folder under the system's temporary directory, writes through OpenFile, the level
	// functions and CloseFile, and then reads the text back. Log's settings are shared by the
	// whole process, so TearDown closes the file before deleting the folder and restores debug and
	// echo. The path test needs no folder but changes environment variables, which it saves first
	// and puts back afterwards.
	class LogFile : public ::testing::Test {
	protected:
		void SetUp() override
		{
			std::string pattern = (fs::temp_directory_path() / "slipstream-log-XXXXXX").string();
			// mkdtemp overwrites the six X characters in place, so the string must be writable and
			// holds the real path afterwards.
			ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
			root = pattern;
			Log::SetEcho(false);
		}
		void TearDown() override
		{
			Log::CloseFile();
			Log::SetDebug(false);
			Log::SetEcho(true);
			fs::remove_all(root);
		}

		static std::string Read(const fs::path &path)
		{
			std::ifstream in(path);
			std::stringstream text;
			text << in.rdbuf();
			return text.str();
		}

		fs::path root;
	};
} // namespace

TEST_F(LogFile, EachRunStartsAFreshLogAndKeepsTheTwoBefore)
{
	// Neither folder exists yet; OpenFile has to make both.
	const fs::path path = root / "state" / "slipstream" / "slipstream.log";
	// Four runs are one more than the three files kept, so run 1 must drop out: run 4 is the
	// current file, run 3 is ".1" and run 2 is ".2".
	for(int run = 1; run <= 4; ++run)
	{
		ASSERT_EQ(Log::OpenFile(path.string()), "") << "run " << run;
		Log::Info("run " + std::to_string(run));
		Log::CloseFile();
	}
	struct Case {
		const char *suffix;
		const char *run;
	};
	for(const Case &c : {Case{"", "run 4"}, Case{".1", "run 3"}, Case{".2", "run 2"}})
	{
		SCOPED_TRACE(std::string("slipstream.log") + c.suffix);
		const std::string text = Read(path.string() + c.suffix);
		EXPECT_NE(text.find(std::string("[info] ") + c.run + "\n"), std::string::npos) << text;
		// A single line shows that a run replaces the file and does not append to it.
		EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
	}
	EXPECT_FALSE(fs::exists(path.string() + ".3")) << "only two earlier runs are kept";
	// The mask leaves only the read, write and execute bits, which must be 0700; special bits such
	// as set-group-ID are ignored.
	EXPECT_EQ(fs::status(path.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all)
	    << "the folder it makes is private";
}

TEST_F(LogFile, LinesCarryTheirTimeAndLevelAndDebugLinesOnlyWhenAskedFor)
{
	const fs::path path = root / "slipstream.log";
	ASSERT_EQ(Log::OpenFile(path.string()), "");
	Log::Debug("hidden detail");
	Log::Warning("low fuel");
	Log::SetDebug(true);
	Log::Debug("shown detail");
	Log::CloseFile();
	Log::Error("after closing");
	const std::string text = Read(path);
	EXPECT_EQ(text.find("hidden detail"), std::string::npos) << text;
	EXPECT_NE(text.find("[debug] shown detail"), std::string::npos) << text;
	EXPECT_EQ(text.find("after closing"), std::string::npos) << text;
	// "2026-12-26T01:02:03.456Z [warning] low fuel"
	const std::string first = text.substr(0, text.find('\n'));
	// 24 characters of time, a space and 18 of text make 43. Checked first, so that the fixed
	// positions 23 and 10 below lie within the line.
	ASSERT_EQ(first.size(), 24u + 1u + std::string("[warning] low fuel").size()) << first;
	EXPECT_EQ(first.substr(23), "Z [warning] low fuel");
	EXPECT_EQ(first[10], 'T');
}

TEST_F(LogFile, AFileThatCannotBeWrittenIsReportedAndTheLogGoesOn)
{
	// The temporary stream closes at the end of the statement, leaving a plain file where a folder
	// is needed.
	std::ofstream(root / "taken") << "a file where the folder should be";
	const std::string problem = Log::OpenFile((root / "taken" / "slipstream.log").string());
	EXPECT_NE(problem.find("cannot make the log folder"), std::string::npos) << problem;
	Log::ClearHistory();
	Log::Info("still logging");
	EXPECT_TRUE(Log::Contains("still logging"));
}

TEST(LogPath, FollowsTheStateHomeThenHome)
{
	struct Case {
		const char *stateHome; // nullptr: unset
		const char *home;
		const char *path;
	};
	const Case cases[] = {
	    {"/s", "/home/p", "/s/slipstream/slipstream.log"},
	    {nullptr, "/home/p", "/home/p/.local/state/slipstream/slipstream.log"},
	    {"", "/home/p", "/home/p/.local/state/slipstream/slipstream.log"},
	    {nullptr, nullptr, ""},
	};
	// Copied into strings because setenv may invalidate what getenv returned; hadState tells an
	// unset variable from an empty one.
	const std::string savedState = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
	const bool hadState = std::getenv("XDG_STATE_HOME") != nullptr;
	const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.path);
		c.stateHome ? setenv("XDG_STATE_HOME", c.stateHome, 1) : unsetenv("XDG_STATE_HOME");
		c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
		EXPECT_EQ(Log::DefaultFilePath(), c.path);
	}
	hadState ? setenv("XDG_STATE_HOME", savedState.c_str(), 1) : unsetenv("XDG_STATE_HOME");
	setenv("HOME", savedHome.c_str(), 1);
}
