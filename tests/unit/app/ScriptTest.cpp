// SPDX-License-Identifier: MIT
// Parsing scripts: what a well-formed line means, and that a malformed one is reported
// with its line before anything runs.
#include "Script.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

// Feeds script text to the parser and checks the commands or the error that come back; no command
// is ever run. The first three tests hand ParseScript a name and a text, while the last two write
// small files and go through LoadScript, because an include needs real files to resolve against.
// Both entry points return a variant holding either a whole Script or one ScriptError, so each
// test asserts which one it got before reading it. The expected line numbers and message fragments
// fix what a script writer gets to see.
TEST(Script, ParsesCommandsAndSkipsCommentsAndBlankLines)
{
	const auto parsed = ParseScript("flow.script", "# a comment\n"
	                                               "\n"
	                                               "wait 1.5   # trailing comment\n"
	                                               "tap Mode_Btn_OneWay\n"
	                                               "until game.isGameStart == true timeout 12\n"
	                                               "expect labels.0.text == \"120 km/h\"\n"
	                                               "touch move 2 640 360.5\n"
	                                               "tilt 0.3\n"
	                                               "utc set 2026-12-23T10:00:00Z\n"
	                                               "autopilot lane -2\n");
	// Fatal on purpose: std::get on the other alternative would throw, and the indexing below
	// needs the size checked too.
	ASSERT_TRUE(std::holds_alternative<Script>(parsed));
	const Script &script = std::get<Script>(parsed);
	ASSERT_EQ(script.commands.size(), 8u);
	const ScriptCommand &wait = script.commands[0];
	EXPECT_EQ(wait.kind, ScriptCommand::Kind::Wait);
	EXPECT_EQ(wait.seconds, 1.5);
	EXPECT_EQ(wait.line, 3);
	// The kept text ends before the trailing comment and the spaces in front of it.
	EXPECT_EQ(wait.text, "wait 1.5");
	EXPECT_EQ(script.commands[1].name, "Mode_Btn_OneWay");
	// The bare word true compares equal to a bool, while the quoted value of the next command
	// stays a text, spaces included.
	const ScriptCommand &until = script.commands[2];
	EXPECT_EQ(until.condition.field, "game.isGameStart");
	EXPECT_EQ(until.condition.value, true);
	// The timeout of an until lands in the same field as the duration of a wait.
	EXPECT_EQ(until.seconds, 12.0);
	EXPECT_EQ(script.commands[3].condition.value, "120 km/h") << "quotes group words";
	// Only the last two numbers make the position; the 2 after the phase is not part of it.
	EXPECT_EQ(script.commands[4].position, glm::vec2(640.f, 360.5f));
	EXPECT_EQ(script.commands[5].vector, glm::vec3(0.3f, 0.f, -1.f))
	    << "y and z default to a device lying flat";
	// Milliseconds since 1970: 20810 days of 86400 s plus 10 hours make 1798020000 s, times 1000.
	EXPECT_EQ(script.commands[6].utc.milliseconds, 1798020000000);
	EXPECT_EQ(script.commands[7].value, -2.f);
}

TEST(Script, ParsesControllerAndKeyPressCommands)
{
	const auto parsed = ParseScript("pad.script", "button press dpadup\n"
	                                              "button down Start\n"
	                                              "button up b\n"
	                                              "stick -0.5\n"
	                                              "trigger right 0.8\n"
	                                              "trigger left 0\n"
	                                              "key press Return\n"
	                                              "motion 0.2\n"
	                                              "controller disconnect\n");
	// The message is only built when the assertion fails, so this std::get is not reached while a
	// Script is held.
	ASSERT_TRUE(std::holds_alternative<Script>(parsed)) << std::get<ScriptError>(parsed).Message();
	const std::vector<ScriptCommand> &commands = std::get<Script>(parsed).commands;
	ASSERT_EQ(commands.size(), 9u);
	using Kind = ScriptCommand::Kind;
	EXPECT_EQ(commands[0].kind, Kind::ButtonPress);
	// The three button names come in three spellings, dpadup, Start and b, and each must find its
	// enumerator.
	EXPECT_EQ(commands[0].button, ControllerButton::DPadUp) << "button names match without case";
	EXPECT_EQ(commands[1].kind, Kind::ButtonDown);
	EXPECT_EQ(commands[1].button, ControllerButton::Start);
	EXPECT_EQ(commands[2].kind, Kind::ButtonUp);
	EXPECT_EQ(commands[2].button, ControllerButton::B);
	EXPECT_EQ(commands[3].kind, Kind::Stick);
	EXPECT_EQ(commands[3].value, -.5f);
	EXPECT_EQ(commands[4].kind, Kind::Trigger);
	// The side and the value go to separate fields, so a trigger command is only complete with
	// both.
	EXPECT_EQ(commands[4].triggerSide, ScriptCommand::TriggerSide::Right);
	EXPECT_EQ(commands[4].value, .8f);
	EXPECT_EQ(commands[5].triggerSide, ScriptCommand::TriggerSide::Left);
	EXPECT_EQ(commands[6].kind, Kind::KeyPress);
	// A key stays the text that was written, unlike a button, which is turned into an enumerator
	// while parsing.
	EXPECT_EQ(commands[6].name, "Return");
	EXPECT_EQ(commands[7].kind, Kind::Motion);
	EXPECT_EQ(commands[7].vector, glm::vec3(.2f, 0.f, -1.f)) << "a controller lying flat, like tilt";
	EXPECT_EQ(commands[8].kind, Kind::ControllerDisconnect);
}

TEST(Script, MalformedLinesNameTheLineAndTheReason)
{
	// The reason is a fragment that may stand anywhere in the reported one, so a row can leave out
	// the rest of a long message.
	struct Case {
		const char *line;
		const char *reason;
	};
	// The number rows tell two failures apart. 3.6e7 is a readable number above the limit of
	// 1000000, so the limit is named; 1e400 does not fit a double, so it counts as no number at
	// all. 1e308 fits a double but not a float, and must be refused by its range before it is
	// narrowed.
	const Case cases[] = {
	    {"jump 3", "unknown command 'jump'"},
	    {"wait", "expected: wait SECONDS"},
	    {"wait soon", "the seconds of 'wait' must be a number, not 'soon'"},
	    {"wait -1", "must not be negative"},
	    {"frames 2.5", "the frame count must be a whole number"},
	    {"key sideways Left", "expected 'key down KEY', 'key up KEY' or 'key press KEY'"},
	    {"button down Z", "'Z' is not a controller button; use one of A, B, X, Y, Back, Start"},
	    {"button hold A", "expected 'button down BUTTON', 'button up BUTTON' or 'button press BUTTON'"},
	    {"button press", "expected: button down|up|press BUTTON"},
	    {"stick 1.5", "the stick position must lie between -1 and 1, not '1.5'"},
	    {"stick left", "the stick position must be a number"},
	    {"trigger middle 0.5", "the trigger must be left or right"},
	    {"trigger left -0.1", "the trigger value must lie between 0 and 1"},
	    {"trigger right", "expected: trigger left|right VALUE"},
	    {"motion 1 2", "expected: motion X [Y Z]"},
	    {"motion a", "the motion x must be a number"},
	    {"controller unplug", "expected: controller disconnect"},
	    {"touch hold 1 2 3", "the touch phase must be down, move or up"},
	    {"slider MusicVolume 1.5", "between 0 and 1"},
	    {"utc set yesterday", "is not a UTC time"},
	    {"autopilot fly", "expected: autopilot off | autopilot avoid | autopilot lane X"},
	    {"until game.isGameStart", "expected a condition"},
	    {"expect game.currentMode ~ 1", "unknown comparison '~'"},
	    {"until screen panelHome after 3", "expected 'until CONDITION [timeout SECONDS]'"},
	    {"expect labels.0.text == \"open", "a quoted text is not closed"},
	    {"tilt 1 2", "expected: tilt X [Y Z]"},
	    // Finite numbers past a command's range: a float overflow, more frames than an int holds.
	    {"motion 1e308 -1e308 0", "the motion x must lie between -16 and 16, not '1e308'"},
	    {"motion 0 0 1e39", "the motion z must lie between -16 and 16"},
	    {"tilt -17", "the tilt x must lie between -16 and 16"},
	    {"wait 3.6e7", "the seconds of 'wait' must not be more than 1000000, not '3.6e7'"},
	    {"wait 1e400", "the seconds of 'wait' must be a number, not '1e400'"},
	    {"until screen panelHome timeout 1e7", "the timeout must not be more than 1000000"},
	    {"touch down 1 1e30 3", "the touch x must lie between 0 and 1280"},
	    {"touch up 1 2 -1", "the touch y must lie between 0 and 720"},
	    {"utc advance 1e300", "the seconds of 'utc advance' must lie between"},
	    {"autopilot lane 3e38", "the lane x must lie between -10 and 10"},
	    {"expect player.kmh < 1e400", "the value '1e400' is not a finite number; quote it to compare a text"},
	    {"until game.playerMoney == nan", "the value 'nan' is not a finite number"},
	    {"expect game.playerMoney != -inf", "the value '-inf' is not a finite number"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.line);
		// The bad line sits between two good ones, so only a parser that counts lines properly
		// answers 2. The std::string comes first because two char pointers cannot be added.
		const auto parsed = ParseScript("bad.script", std::string("wait 1\n") + c.line + "\nwait 1\n");
		ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed));
		const ScriptError &error = std::get<ScriptError>(parsed);
		EXPECT_EQ(error.line, 2);
		EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
		// Searching backwards from position 0 can only match at the very start, so this is a
		// prefix test: 0 when the message begins with name and line, npos otherwise.
		EXPECT_EQ(error.Message().rfind("bad.script:2: ", 0), 0u);
	}
}

namespace {
	namespace fs = std::filesystem;

	// A folder of script files, gone after the test.
	class ScriptIncludeTest : public ::testing::Test {
	protected:
		void SetUp() override
		{
			// mkdtemp writes the unique name over the X's in place, so the pattern has to be a
			// modifiable string; afterwards it holds the folder's real path.
			std::string pattern = (fs::temp_directory_path() / "slipstream-include-XXXXXX").string();
			ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
			root = pattern;
		}
		void TearDown() override { fs::remove_all(root); }

		// Creates the folders in the name first, so a test can write routes/a.script directly. The
		// stream is a temporary: it is flushed and closed at the end of the statement, before a
		// Load can read the file.
		void Write(const std::string &name, const std::string &text) const
		{
			fs::create_directories((root / name).parent_path());
			std::ofstream(root / name) << text;
		}

		// Takes a name relative to root, as Write does, and hands over the full path.
		std::variant<Script, ScriptError> Load(const std::string &name) const
		{
			return LoadScript((root / name).string());
		}

		fs::path root;
	};
} // namespace

// An include is replaced by the commands of its file, at its own place in the order, and gives no
// command itself.
TEST_F(ScriptIncludeTest, IncludedCommandsTakeTheirPlaceAndKeepTheirOwnFileAndLine)
{
	Write("flows/main.script", "wait 1\ninclude routes/ride.script\nwait 4\n");
	// Nested, and relative to the including file, not to the first script.
	Write("flows/routes/ride.script", "# to the ride\ntap A\ninclude ../steps/go.script\n");
	Write("flows/steps/go.script", "\nframes 3\n");
	const auto parsed = Load("flows/main.script");
	ASSERT_TRUE(std::holds_alternative<Script>(parsed)) << std::get<ScriptError>(parsed).Message();
	const std::vector<ScriptCommand> &commands = std::get<Script>(parsed).commands;
	struct Expected {
		ScriptCommand::Kind kind;
		std::string file;
		int line;
	};
	const Expected expected[] = {
	    {ScriptCommand::Kind::Wait, "flows/main.script", 1},
	    {ScriptCommand::Kind::Tap, "flows/routes/ride.script", 2},
	    {ScriptCommand::Kind::Frames, "flows/steps/go.script", 2},
	    {ScriptCommand::Kind::Wait, "flows/main.script", 3},
	};
	ASSERT_EQ(commands.size(), std::size(expected));
	for(size_t i = 0; i < commands.size(); ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(commands[i].kind, expected[i].kind);
		// Only the expected side is normalised, so the command must already carry a clean path:
		// flows/routes/../steps/go.script has to be stored as flows/steps/go.script.
		EXPECT_EQ(fs::path(commands[i].file), (root / expected[i].file).lexically_normal());
		EXPECT_EQ(commands[i].line, expected[i].line);
	}
}

// The error must name the file and line where the trouble is, which for nested files is not the
// script that was loaded.
TEST_F(ScriptIncludeTest, ABadIncludeIsReportedWhereItIs)
{
	struct Case {
		const char *why;
		std::vector<std::pair<std::string, std::string>> files; // main.script comes first
		std::string errorFile;
		int errorLine;
		std::string reason;
	};
	const Case cases[] = {
	    {"a missing file",
	     {{"main.script", "wait 1\ninclude routes/none.script\n"}},
	     "main.script",
	     2,
	     "cannot include 'routes/none.script'"},
	    {"a folder",
	     {{"main.script", "include routes\n"}, {"routes/a.script", "wait 1\n"}},
	     "main.script",
	     1,
	     "is a folder, not a script file"},
	    {"no file named", {{"main.script", "include\n"}}, "main.script", 1, "expected: include FILE"},
	    {"a file including itself",
	     {{"main.script", "wait 1\n\ninclude main.script\n"}},
	     "main.script",
	     3,
	     "makes a cycle"},
	    {"a cycle through two files, reached by another path",
	     {{"main.script", "include routes/a.script\n"},
	      {"routes/a.script", "include b.script\n"},
	      {"routes/b.script", "wait 1\ninclude ../routes/./a.script\n"}},
	     "routes/b.script",
	     2,
	     "makes a cycle"},
	    {"an error inside a nested file",
	     {{"main.script", "wait 1\ninclude routes/a.script\n"},
	      {"routes/a.script", "include b.script\n"},
	      {"routes/b.script", "wait 1\n# a comment\nwait soon\n"}},
	     "routes/b.script",
	     3,
	     "the seconds of 'wait' must be a number"},
	};
	// Numbers the folders 1/, 2/ and so on, so no case can find a file left by an earlier one.
	int folder = 0;
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Each case in a folder of its own.
		const std::string base = std::to_string(++folder) + "/";
		for(const auto &[name, text] : c.files)
			Write(base + name, text);
		const auto parsed = Load(base + "main.script");
		ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed));
		const ScriptError &error = std::get<ScriptError>(parsed);
		EXPECT_EQ(fs::path(error.file), (root / (base + c.errorFile)).lexically_normal());
		EXPECT_EQ(error.line, c.errorLine);
		EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
	}
}
