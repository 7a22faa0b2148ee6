// SPDX-License-Identifier: MIT
#include "scenes/Levels.h"

#include "platform/World.h"
#include "scenes/MenuLevel.h"
#include "scenes/RoadLevel.h"

#include <string>

void RegisterLevels(World &world)
{
	world.RegisterLevel(Levels::MENU, Levels::MENU_NAME, &BuildMenuLevel);
	for(int level = 1; level <= Levels::ROAD_LEVELS; ++level)
		world.RegisterLevel(level, Levels::ROAD_NAME_PREFIX + std::to_string(level),
		                    [level](World &w) { BuildRoadLevel(w, level); });
}
