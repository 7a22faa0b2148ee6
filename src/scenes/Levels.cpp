// SPDX-License-Identifier: MIT
#include "scenes/Levels.h"

#include "platform/World.h"
#include "scenes/MenuLevel.h"

void RegisterLevels(World &world)
{
	world.RegisterLevel(Levels::MENU, Levels::MENU_NAME, &BuildMenuLevel);
}
