// SPDX-License-Identifier: MIT
// The game binary's command line as a user meets it: exit statuses and the lines it prints
// for content it cannot find, bad options and scripts it cannot read.
#include "ShellCommand.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
	using Outcome = ShellOutcome;

	// A scratch folder that also serves as the program's state and data homes, so no run
	// writes a log or a save into the real ones.
	class CommandLine : public ::testing::Test {
	protected:
		void SetUp() override
		{
			std::string pattern = (fs::temp_directory_path() / "slipstream-cli-XXXXXX").string();
			ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
			scratch = pattern;
			std::ofstream(scratch / "ok.script") << "frames 2\n";
		}
		void TearDown() override
		{
			std::error_code ignored;
			fs::permissions(scratch, fs::perms::owner_all, fs::perm_options::add, ignored);
			fs::remove_all(scratch, ignored);
		}

		// text with each "@" replaced by the scratch folder.
		std::string InScratch(std::string text) const
		{
			for(size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
			{
				text.replace(at, 1, scratch.string());
				at += scratch.string().size();
			}
			return text;
		}

		// Runs the game in the scratch folder with arguments and extra environment variables
		// (shell fragments, "@" for the scratch folder).
		Outcome Run(const std::string &arguments, const std::string &environment = "") const
		{
			const std::string command =
			    InScratch("cd @ && env -u SLIPSTREAM_DATA_DIR XDG_STATE_HOME=@/state "
			              "XDG_DATA_HOME=@/data " +
			              environment + " '" SLIPSTREAM_BINARY "' " + arguments + " 2>&1 </dev/null");
			return RunShellCommand(command);
		}

		fs::path scratch;
	};

	struct Case {
		const char *arguments;
		const char *environment;
		int status;
		const char *says; // a part of the output
		const char *why;
	};

	void ExpectOutcome(const Outcome &outcome, const Case &c)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(outcome.status, c.status) << outcome.output;
		EXPECT_NE(outcome.output.find(c.says), std::string::npos) << outcome.output;
	}
} // namespace

TEST_F(CommandLine, ContentThatCannotBeFoundIsAnErrorWithStatus1)
{
	fs::create_directories(scratch / "empty" / "content");
	const Case cases[] = {
	    {"script @/ok.script --data-dir @/nowhere", "", 1, "--data-dir ",
	     "a given folder that does not exist"},
	    {"script @/ok.script --data-dir @/empty", "", 1, "holds no content files",
	     "a content/ without content"},
	    {"script @/ok.script", "SLIPSTREAM_DATA_DIR=@/empty", 1, "SLIPSTREAM_DATA_DIR",
	     "the environment's folder"},
	    {"play --data-dir @/nowhere", "", 1, "no content/ folder in", "play looks before it opens a window"},
	    {"script @/ok.script", "", 0, "", "the shipped content beside the build's game"},
	};
	for(const Case &c : cases)
		ExpectOutcome(Run(c.arguments, c.environment), c);
}

TEST_F(CommandLine, HelpExplainsEveryDefaultItPointsBelowTo)
{
	struct HelpCase {
		const char *arguments;
		std::vector<const char *> below; // what must follow the last "(default: see below)"
	};
	const HelpCase cases[] = {
	    {"--help", {"Saves: $XDG_DATA_HOME", "Content:", "Log: $XDG_STATE_HOME/slipstream/slipstream.log"}},
	    {"play --help",
	     {"Saves: $XDG_DATA_HOME", "Screenshots (F12): $XDG_DATA_HOME/slipstream/screenshots/",
	      "Content:", "Log: $XDG_STATE_HOME"}},
	    {"script --help", {"Content:", "Log: $XDG_STATE_HOME"}},
	    {"prefs --help", {"Saves: $XDG_DATA_HOME"}},
	    {"prefs get --help", {"Saves: $XDG_DATA_HOME"}},
	};
	for(const HelpCase &c : cases)
	{
		SCOPED_TRACE(c.arguments);
		const Outcome outcome = Run(c.arguments);
		EXPECT_EQ(outcome.status, 0) << outcome.output;
		const size_t pointer = outcome.output.rfind("(default: see below)");
		ASSERT_NE(pointer, std::string::npos) << outcome.output;
		for(const char *text : c.below)
			EXPECT_NE(outcome.output.find(text, pointer), std::string::npos) << text << " in\n"
			                                                                 << outcome.output;
	}
}

TEST_F(CommandLine, BadOptionsAndUnreadableScriptsExitWith2AndSayWhy)
{
	fs::create_symlink(scratch / "gone.script", scratch / "dangling.script");
	const Case cases[] = {
	    {"-v", "", 0, "slipstream 0.", "-v is --version"},
	    {"script @/ok.script --audio loud", "", 2, "expected null, default or wave:PATH",
	     "the audio choices"},
	    {"script --help", "", 0, "null|default|wave:PATH", "the help names every audio choice"},
	    {"script @", "", 2, ":0: is a folder, not a script file", "a folder is no script"},
	    {"script @/missing.script", "", 2, ":0: cannot read the script file: No such file",
	     "a file that is not there"},
	    {"script @/dangling.script", "", 2, ":0: cannot read the script file", "a link to nowhere"},
	    {"play --window 12", "", 2, "expected WIDTHxHEIGHT", "a bad window size prints the usage"},
	};
	for(const Case &c : cases)
		ExpectOutcome(Run(c.arguments, c.environment), c);
}

TEST_F(CommandLine, ARenderedScriptThatCannotStartSaysWhyWithStatus1)
{
	// The window opens while the session builds its menu level; what stops either is still
	// told as before, the session's trouble first and without trying a window.
	const Case cases[] = {
	    {"script @/ok.script --render", "DISPLAY= WAYLAND_DISPLAY=", 1,
	     "no display found; --render needs one (run the script without --render", "no display named"},
	    {"script @/ok.script --render --store @", "DISPLAY= WAYLAND_DISPLAY=", 1, "is a folder, not a file",
	     "a store that cannot open"},
	};
	for(const Case &c : cases)
		ExpectOutcome(Run(c.arguments, c.environment), c);
	const Outcome store = Run("script @/ok.script --render --store @", "DISPLAY= WAYLAND_DISPLAY=");
	EXPECT_EQ(store.output.find("display"), std::string::npos) << store.output;
}

TEST_F(CommandLine, AScriptRunLogsIntoTheStateHomeAndVerboseAddsDebugLines)
{
	const fs::path log = scratch / "state" / "slipstream" / "slipstream.log";
	ASSERT_EQ(Run("script @/ok.script").status, 0);
	std::stringstream quiet;
	quiet << std::ifstream(log).rdbuf();
	EXPECT_NE(quiet.str().find("[info] slipstream "), std::string::npos) << quiet.str();
	EXPECT_EQ(quiet.str().find("[debug]"), std::string::npos) << quiet.str();
	ASSERT_EQ(Run("script @/ok.script --verbose").status, 0);
	std::stringstream verbose;
	verbose << std::ifstream(log).rdbuf();
	EXPECT_NE(verbose.str().find("[debug] level 0 'Menu' loaded"), std::string::npos) << verbose.str();
	EXPECT_TRUE(fs::exists(log.string() + ".1")) << "the quiet run's log is kept";
}
