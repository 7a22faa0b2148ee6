// SPDX-License-Identifier: MIT
#pragma once

class World;

// Registers every level of the game with the world: 0 is the menu level, then one road level per
// environment of content/environments.json, in its order (suburb, desert, snowy road, city at
// night); a night environment's level carries DiffuseLighting::NIGHT_TRAIT.
void RegisterLevels(World &world);

namespace Levels {
	constexpr int MENU = 0;
	constexpr const char *MENU_NAME = "Menu";
	// Road level i is named "Environment<i>"; the city at night, level 4, is "Environment4".
	constexpr const char *ROAD_NAME_PREFIX = "Environment";
} // namespace Levels
