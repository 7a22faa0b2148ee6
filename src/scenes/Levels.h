// SPDX-License-Identifier: MIT
#pragma once

class World;

// Registers every level of the game with the world: 0 is the menu level; the road
// environments join as they are built.
void RegisterLevels(World &world);

namespace Levels {
	constexpr int MENU = 0;
	constexpr const char *MENU_NAME = "Menu";
}
