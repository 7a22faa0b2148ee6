// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Input.h"
#include "platform/UtcClock.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A parsed automation script: one command per line, '#' starts a comment. Parsing checks
// every line before anything runs, so a malformed script never half-runs. "include FILE"
// puts another script's commands in its place (FILE relative to the including script).

// "screen NAME", or "FIELD OP VALUE" with FIELD a dotted path into the snapshot.
struct ScriptCondition {
	enum class Kind { Screen, Compare };
	enum class Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
	Kind kind = Kind::Screen;
	std::string field; // screen name or snapshot path
	Op op = Op::Equal;
	nlohmann::json value; // number, bool, string or null
	std::string text;     // as written, for messages
};

struct ScriptCommand {
	enum class Kind {
		Wait,
		Frames,
		Tap,
		Press,
		Release,
		KeyDown,
		KeyUp,
		KeyPress,
		ButtonDown,
		ButtonUp,
		ButtonPress,
		Stick,
		Trigger,
		Motion,
		ControllerDisconnect,
		Tilt,
		Touch,
		Slider,
		UtcSet,
		UtcAdvance,
		AutopilotOff,
		AutopilotAvoid,
		AutopilotLane,
		Until,
		Expect,
		Snapshot,
		Screenshot
	};
	enum class TriggerSide { Left, Right };
	enum class TouchPhase { Down, Move, Up };

	Kind kind = Kind::Wait;
	std::string file; // the script or included file the line is in
	int line = 0;
	std::string text;     // the line as written, without its comment
	double seconds = 0.0; // wait, utc advance, until's timeout
	int frames = 0;
	std::string name;      // button, key, slider or file name
	glm::vec3 vector{0.f}; // tilt, motion
	TouchPhase touchPhase = TouchPhase::Down;
	int touchId = 0;
	glm::vec2 position{0.f};
	float value = 0.f; // slider value, autopilot lane x, stick -1..1, trigger 0..1
	ControllerButton button = ControllerButton::A;
	TriggerSide triggerSide = TriggerSide::Left;
	UtcTime utc;
	ScriptCondition condition;
};

struct Script {
	std::string file;
	std::vector<ScriptCommand> commands;
};

struct ScriptError {
	std::string file;
	int line = 0;
	std::string reason;
	// "FILE:LINE: reason"
	std::string Message() const;
};

// Seconds an `until` waits when the script gives no timeout.
constexpr double DEFAULT_UNTIL_TIMEOUT = 30.0;

// Included files are read relative to file's folder; a missing one or a cycle is an error on
// the include line, an error inside one names that file and its line.
std::variant<Script, ScriptError> ParseScript(std::string_view file, std::string_view text);
// Reads and parses the file; a folder or a file that cannot be read is an error on line 0.
std::variant<Script, ScriptError> LoadScript(const std::string &path);
