// SPDX-License-Identifier: MIT
#pragma once

#include "Script.h"

#include <functional>
#include <string>

class World;

// Runs a parsed script against a running game, one command after the other, at the
// world's fixed frame rate. The first failing command stops the run with a line naming
// the script's file, the command's line number and the reason.
class ScriptRunner {
public:
	// Steers the player car for `autopilot` commands; returns an empty string or the reason
	// it cannot. Installed by the game once it has a player car to drive.
	using AutopilotDriver = std::function<std::string(World &, const ScriptCommand &)>;
	// Writes a PNG of the current frame; returns an empty string or the reason it cannot.
	using ScreenshotWriter = std::function<std::string(World &, const std::string &path)>;

	ScriptRunner(World &world, const Script &script);

	AutopilotDriver autopilot;
	ScreenshotWriter screenshot;

	// 0 when every command succeeded, 1 at the first failure (reported on stderr) and when
	// the run ends with values the store could not save (a full disk): a line names their keys.
	// A game that quits (Device::isQuitRequested) ends the run there, and no more frames run.
	int Run();
	// The failure line of the last run, empty if it succeeded.
	const std::string &Failure() const { return failure; }

private:
	// Each returns an empty string on success, or the reason of the failure.
	std::string Execute(const ScriptCommand &command);
	std::string Evaluate(const ScriptCondition &condition, bool &holds);
	std::string RunFrames(int frames);
	int FramesFor(double seconds) const;
	// Commits the store once more; true (after a line on stderr naming the keys) if values
	// remain unsaved.
	bool ReportUnsavedValues();

	World &world;
	const Script &script;
	std::string failure;
};
