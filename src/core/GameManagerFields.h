// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>

class GameManager;

// Every GameManager field and property under its own name, in declaration order, for
// snapshots and diagnostics.
struct GameManagerFields {
	static nlohmann::ordered_json Of(const GameManager &game);
};
