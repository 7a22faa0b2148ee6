// SPDX-License-Identifier: MIT
#pragma once

class World;

// Registers every level of the game with the world: 0 is the menu level, 1 to 4 the road
// environments (suburb, desert, snowy road, city at night).
void RegisterLevels(World &world);

namespace Levels {
	constexpr int MENU = 0;
	constexpr const char *MENU_NAME = "Menu";
	constexpr int ROAD_LEVELS = 4;
	// Road level i is named "Environment<i>"; the city at night, level 4, is "Environment4".
	constexpr const char *ROAD_NAME_PREFIX = "Environment";
} // namespace Levels
