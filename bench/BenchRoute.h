// SPDX-License-Identifier: MIT
#pragma once

#include "Autopilot.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "platform/World.h"

#include <benchmark/benchmark.h>
#include <string>
#include <variant>

// Drives the game along a script route (from the home screen into a ride, say), with the
// autopilot the scripts use. False, with the benchmark skipped and the reason given, when the
// route does not parse or a step of it fails.
inline bool RunRoute(benchmark::State &state, World &world, const std::string &name, const std::string &route)
{
	auto parsed = ParseScript(name, route);
	if(!std::holds_alternative<Script>(parsed))
	{
		state.SkipWithError(std::get<ScriptError>(parsed).Message().c_str());
		return false;
	}
	const Script script = std::get<Script>(std::move(parsed));
	ScriptRunner runner(world, script);
	runner.autopilot = &DriveAutopilot;
	if(runner.Run() != 0)
	{
		state.SkipWithError(("the ride did not start: " + runner.Failure()).c_str());
		return false;
	}
	return true;
}
