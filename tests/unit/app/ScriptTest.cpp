// SPDX-License-Identifier: MIT
// Parsing scripts: what a well-formed line means, and that a malformed one is reported
// with its line before anything runs.
#include "Script.h"

#include <gtest/gtest.h>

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
	ASSERT_TRUE(std::holds_alternative<Script>(parsed));
	const Script &script = std::get<Script>(parsed);
	ASSERT_EQ(script.commands.size(), 8u);
	const ScriptCommand &wait = script.commands[0];
	EXPECT_EQ(wait.kind, ScriptCommand::Kind::Wait);
	EXPECT_EQ(wait.seconds, 1.5);
	EXPECT_EQ(wait.line, 3);
	EXPECT_EQ(wait.text, "wait 1.5");
	EXPECT_EQ(script.commands[1].name, "Mode_Btn_OneWay");
	const ScriptCommand &until = script.commands[2];
	EXPECT_EQ(until.condition.field, "game.isGameStart");
	EXPECT_EQ(until.condition.value, true);
	EXPECT_EQ(until.seconds, 12.0);
	EXPECT_EQ(script.commands[3].condition.value, "120 km/h") << "quotes group words";
	EXPECT_EQ(script.commands[4].position, glm::vec2(640.f, 360.5f));
	EXPECT_EQ(script.commands[5].vector, glm::vec3(0.3f, 0.f, -1.f)) << "y and z default to a device lying flat";
	EXPECT_EQ(script.commands[6].utc.milliseconds, 1798020000000);
	EXPECT_EQ(script.commands[7].value, -2.f);
}

TEST(Script, MalformedLinesNameTheLineAndTheReason)
{
	struct Case {
		const char *line;
		const char *reason;
	};
	const Case cases[] = {
		{"jump 3", "unknown command 'jump'"},
		{"wait", "expected: wait SECONDS"},
		{"wait soon", "the seconds of 'wait' must be a number, not 'soon'"},
		{"wait -1", "must not be negative"},
		{"frames 2.5", "the frame count must be a whole number"},
		{"key sideways Left", "expected 'key down KEY' or 'key up KEY'"},
		{"touch hold 1 2 3", "the touch phase must be down, move or up"},
		{"slider MusicVolume 1.5", "between 0 and 1"},
		{"utc set yesterday", "is not a UTC time"},
		{"autopilot fly", "expected: autopilot off | autopilot avoid | autopilot lane X"},
		{"until game.isGameStart", "expected a condition"},
		{"expect game.currentMode ~ 1", "unknown comparison '~'"},
		{"until screen panelHome after 3", "expected 'until CONDITION [timeout SECONDS]'"},
		{"expect labels.0.text == \"open", "a quoted text is not closed"},
		{"tilt 1 2", "expected: tilt X [Y Z]"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.line);
		const auto parsed = ParseScript("bad.script", std::string("wait 1\n") + c.line + "\nwait 1\n");
		ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed));
		const ScriptError &error = std::get<ScriptError>(parsed);
		EXPECT_EQ(error.line, 2);
		EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
		EXPECT_EQ(error.Message().rfind("bad.script:2: ", 0), 0u);
	}
}
