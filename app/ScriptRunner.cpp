// SPDX-License-Identifier: MIT
#include "ScriptRunner.h"

#include "Snapshot.h"
#include "UiQueries.h"
#include "platform/AtomicFile.h"
#include "platform/NumberFormat.h"
#include "platform/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

#include <cmath>
#include <cstdio>

namespace {
	// Plays a parsed script against a World, one command after the other. Run hands each command
	// to Execute, which acts on the input state, the clock, a widget or an installed callback and
	// returns an empty string or a reason; the first reason becomes the failure line and stops the
	// run. Conditions go through Evaluate, which reads one field of a fresh snapshot and keeps
	// "does not hold" apart from "cannot be judged". Setting a key, stick or touch runs no frame
	// by itself, so the game gets its next frames from a later command that ticks.
	std::string Describe(const nlohmann::ordered_json &value)
	{
		return value.dump();
	}

	// Meant for a count other than one: several matches ask for a longer path, while zero lists
	// the paths that could have been named.
	std::string ButtonProblem(World &world, const std::string &name, size_t found)
	{
		if(found > 1)
			return std::to_string(found) + " active buttons match '" + name + "'; name one by a longer path";
		const std::vector<std::string> active = ActiveButtonPaths(world);
		std::string list;
		for(const std::string &path : active)
			list += (list.empty() ? "" : ", ") + path;
		return "no active button named '" + name + "' (active buttons: " + (list.empty() ? "none" : list) +
		       ")";
	}

	template <class T> bool CompareOrdered(const T &a, ScriptCondition::Op op, const T &b)
	{
		switch(op)
		{
		case ScriptCondition::Op::Equal:
			return a == b;
		case ScriptCondition::Op::NotEqual:
			return a != b;
		case ScriptCondition::Op::Less:
			return a < b;
		case ScriptCondition::Op::LessEqual:
			return a <= b;
		case ScriptCondition::Op::Greater:
			return a > b;
		case ScriptCondition::Op::GreaterEqual:
			return a >= b;
		}
		// Reached only when op is none of the six cases above.
		return false;
	}
} // namespace

ScriptRunner::ScriptRunner(World &world, const Script &script) : world(world), script(script)
{
}

int ScriptRunner::Run()
{
	// A runner can be run again, and ReportUnsavedValues stores its own line only while this is
	// empty.
	failure.clear();
	for(const ScriptCommand &command : script.commands)
	{
		const std::string reason = Execute(command);
		if(!reason.empty())
		{
			// Set before ReportUnsavedValues is called, so Failure() keeps the command's reason
			// and the unsaved keys go to stderr only.
			failure = ScriptError{command.file, command.line, command.text + ": " + reason}.Message();
			std::fprintf(stderr, "%s\n", failure.c_str());
			ReportUnsavedValues();
			return 1;
		}
		// The player quit (the home screen's Quit, answered Yes): the run is over, as a
		// closed window would end a game.
		if(world.device.isQuitRequested)
		{
			// Compares addresses, not contents: command refers into script.commands, so only the
			// last position counts as last, even if an earlier command is identical.
			if(&command != &script.commands.back())
				std::fprintf(stderr, "%s\n",
				             ScriptError{command.file, command.line,
				                         "the game quit; the commands after this line are not run"}
				                 .Message()
				                 .c_str());
			return 0;
		}
	}
	return ReportUnsavedValues() ? 1 : 0;
}

bool ScriptRunner::ReportUnsavedValues()
{
	// One more try, as the game's shutdown would; what still fails to save is lost with the
	// process, so a script that ends here has not done what it meant to.
	PrefStore &store = world.prefs();
	if(store.Commit())
		return false;
	std::string keys;
	for(const std::string &key : store.PendingKeys())
		keys += (keys.empty() ? "" : ", ") + key;
	const std::string line = script.file + ": the script ended with values that could not be saved: " + keys;
	std::fprintf(stderr, "%s\n", line.c_str());
	if(failure.empty())
		failure = line;
	return true;
}

int ScriptRunner::FramesFor(double seconds) const
{
	// Rounds to the nearest frame. With a frame of 1/60 s, 0.5 s gives 30 frames, 0.01 s (0.6 of a
	// frame) gives 1 and 0.005 s (0.3) gives 0.
	return static_cast<int>(std::llround(seconds / world.time.frameDuration));
}

std::string ScriptRunner::RunFrames(int frames)
{
	// The quit flag is read before each tick, so a quit during the third of ten frames leaves
	// seven unrun. The result is still success; Run sees the flag and ends the script.
	for(int i = 0; i < frames && !world.device.isQuitRequested; ++i)
		world.Tick();
	return {};
}

std::string ScriptRunner::Evaluate(const ScriptCondition &condition, bool &holds)
{
	// On every path that returns a reason, holds is left as the caller set it, so it means
	// something only after an empty return.
	if(condition.kind == ScriptCondition::Kind::Screen)
	{
		const nlohmann::ordered_json snapshot = TakeSnapshotFor(world, "screens");
		const nlohmann::ordered_json &screens = snapshot["screens"];
		// The whole field is one key here, not a dotted path. An unknown screen is an error rather
		// than "not shown", so an until with a misspelt name fails at once instead of running to
		// its timeout.
		const auto it = screens.find(condition.field);
		if(it == screens.end())
			return screens.empty()
			           ? "no screens exist in this game state, so '" + condition.field + "' cannot be shown"
			           : "there is no screen named '" + condition.field + "'";
		holds = it->is_boolean() && it->get<bool>();
		return {};
	}
	// Must stay alive as long as field is used, because SnapshotField returns a pointer into it.
	const nlohmann::ordered_json snapshot = TakeSnapshotFor(world, condition.field);
	const nlohmann::ordered_json *field = SnapshotField(snapshot, condition.field);
	if(!field)
		return "the snapshot has no field '" + condition.field + "'";
	const nlohmann::json &value = condition.value;
	// Numbers compare as doubles, so an integer 3 equals 3.0. Strings, further down, order
	// character by character, which puts "10" before "9".
	if(field->is_number() && value.is_number())
		holds = CompareOrdered(field->get<double>(), condition.op, value.get<double>());
	else if(field->is_boolean() && value.is_boolean())
	{
		if(condition.op != ScriptCondition::Op::Equal && condition.op != ScriptCondition::Op::NotEqual)
			return "true and false can only be compared with == or !=";
		holds = CompareOrdered(field->get<bool>(), condition.op, value.get<bool>());
	}
	else if(field->is_string() && value.is_string())
		holds = CompareOrdered(field->get<std::string>(), condition.op, value.get<std::string>());
	else if(value.is_null() || field->is_null())
	{
		if(condition.op != ScriptCondition::Op::Equal && condition.op != ScriptCondition::Op::NotEqual)
			return "null can only be compared with == or !=";
		// Works for null on either side. Null against null with == gives true == true, so it
		// holds; a null field against 5 with != gives false == false, which holds too.
		holds = (field->is_null() == value.is_null()) == (condition.op == ScriptCondition::Op::Equal);
	}
	else
		return condition.field + " is " + Describe(*field) + ", which cannot be compared with " +
		       value.dump();
	return {};
}

std::string ScriptRunner::Execute(const ScriptCommand &command)
{
	using Kind = ScriptCommand::Kind;
	switch(command.kind)
	{
	case Kind::Wait:
		return RunFrames(FramesFor(command.seconds));
	case Kind::Frames:
		return RunFrames(command.frames);
	case Kind::Tap:
	case Kind::Press:
	case Kind::Release: {
		const std::vector<Button *> found = FindActiveButtons(world, command.name);
		// Zero and several matches both fail, so a command never acts on an arbitrary one of
		// several buttons.
		if(found.size() != 1)
			return ButtonProblem(world, command.name, found.size());
		Button &button = *found.front();
		const std::string path = button.gameObject().Path();
		if(command.kind == Kind::Release)
			return button.Release() ? std::string() : "button " + path + " is not held down";
		// Shared by Press and Tap. After a plain Press no release follows here; that takes a
		// Release command.
		if(!button.Press())
			return "button " + path + " is not interactable";
		if(command.kind == Kind::Tap)
		{
			// Press, Release and Click follow each other with no tick between them, so a tap takes
			// no frame of its own.
			button.Release();
			if(!button.Click())
				return "button " + path + " stopped being interactable during the tap";
		}
		return {};
	}
	case Kind::KeyDown:
		world.input.KeyDown(command.name);
		return {};
	case Kind::KeyUp:
		world.input.KeyUp(command.name);
		return {};
	case Kind::KeyPress:
		// Down for one frame, up the next, as a quick tap of the key.
		world.input.KeyDown(command.name);
		world.Tick();
		world.input.KeyUp(command.name);
		world.Tick();
		return {};
	case Kind::ButtonDown:
		world.input.ControllerButtonDown(command.button);
		return {};
	case Kind::ButtonUp:
		world.input.ControllerButtonUp(command.button);
		return {};
	case Kind::ButtonPress:
		world.input.ControllerButtonDown(command.button);
		// One frame runs with the button down and one with it up; without the first tick, no frame
		// would run while it is down.
		world.Tick();
		world.input.ControllerButtonUp(command.button);
		world.Tick();
		return {};
	case Kind::Stick:
		world.input.SetStickAxis(command.value);
		return {};
	case Kind::Trigger:
		// SetTriggers takes both sides at once, so the other side's present value is passed back
		// to keep it.
		if(command.triggerSide == ScriptCommand::TriggerSide::Left)
			world.input.SetTriggers(command.value, world.input.RightTrigger());
		else
			world.input.SetTriggers(world.input.LeftTrigger(), command.value);
		return {};
	case Kind::Motion:
		world.input.SetMotion(command.vector);
		return {};
	case Kind::ControllerDisconnect:
		world.input.ReleaseController();
		return {};
	case Kind::Tilt:
		world.input.SetAcceleration(command.vector);
		return {};
	case Kind::Touch:
		switch(command.touchPhase)
		{
		case ScriptCommand::TouchPhase::Down:
			world.input.TouchDown(command.touchId, command.position);
			break;
		case ScriptCommand::TouchPhase::Move:
			world.input.TouchMove(command.touchId, command.position);
			break;
		case ScriptCommand::TouchPhase::Up:
			world.input.TouchUp(command.touchId, command.position);
			break;
		}
		return {};
	case Kind::Slider: {
		const std::vector<Slider *> found = FindActiveSliders(world, command.name);
		if(found.empty())
			return "no active slider named '" + command.name + "'";
		if(found.size() > 1)
			return std::to_string(found.size()) + " active sliders match '" + command.name + "'";
		found.front()->SetValue(command.value);
		return {};
	}
	case Kind::UtcSet:
		world.clock.Set(command.utc);
		return {};
	case Kind::UtcAdvance:
		// Pins a clock that is not manual to its present reading, so the advance counts from now.
		if(!world.clock.IsManual())
			world.clock.Set(world.clock.Now());
		world.clock.Advance(command.seconds);
		return {};
	case Kind::AutopilotOff:
	case Kind::AutopilotAvoid:
	case Kind::AutopilotLane:
		// Without a driver there is nothing to switch off, so that command succeeds; the steering
		// ones fail.
		if(!autopilot)
			return command.kind == Kind::AutopilotOff ? std::string()
			                                          : "there is no player car to drive in this game state";
		return autopilot(world, command);
	case Kind::Until: {
		const int limit = FramesFor(command.seconds);
		// The condition is checked before the first tick and after each one: a limit of 30 allows
		// 30 ticks and 31 checks, and a limit of 0 checks once.
		for(int frame = 0;; ++frame)
		{
			bool holds = false;
			const std::string problem = Evaluate(command.condition, holds);
			if(!problem.empty())
				return problem;
			// A quit ends the wait as a success, and Run then ends the script. Testing this before
			// the limit lets a condition that comes true on the last frame pass.
			if(holds || world.device.isQuitRequested)
				return {};
			if(frame >= limit)
				return "timed out after " + NumberFormat::General(static_cast<float>(command.seconds)) + " s";
			world.Tick();
		}
	}
	case Kind::Expect: {
		bool holds = false;
		const std::string problem = Evaluate(command.condition, holds);
		if(!problem.empty())
			return problem;
		if(!holds)
		{
			if(command.condition.kind == ScriptCondition::Kind::Screen)
				return "the screen is not shown";
			// No tick has run since Evaluate found this field, so the second lookup finds it again
			// and the pointer can be dereferenced.
			const nlohmann::ordered_json snapshot = TakeSnapshotFor(world, command.condition.field);
			return "it does not hold: " + command.condition.field + " is " +
			       Describe(*SnapshotField(snapshot, command.condition.field));
		}
		return {};
	}
	case Kind::Snapshot: {
		// Written whole or not at all: a kill during the write leaves the earlier file.
		const std::string failed = WriteFileAtomically(command.name, TakeSnapshot(world).dump(2) + '\n');
		return failed.empty() ? std::string()
		                      : "cannot write the snapshot file '" + command.name + "' (" + failed + ")";
	}
	case Kind::Screenshot:
		if(!screenshot)
			return "screenshots need a rendered frame: run the script with --render";
		return screenshot(world, command.name);
	}
	return "unknown command";
}
