// SPDX-License-Identifier: MIT
#include "platform/StaticState.h"

#include <algorithm>
#include <vector>

namespace {
	// A function-local static so that registration from other translation units'
	// static initialisers never runs before the vector exists.
	std::vector<StaticState::ResetFunction> &Registry()
	{
		static std::vector<StaticState::ResetFunction> registry;
		return registry;
	}
} // namespace

void StaticState::Register(ResetFunction fn)
{
	auto &registry = Registry();
	if(std::find(registry.begin(), registry.end(), fn) == registry.end())
		registry.push_back(fn);
}

void StaticState::ResetAll()
{
	for(ResetFunction fn : Registry())
		fn();
}
