// SPDX-License-Identifier: MIT
#include "scenes/MenuLevel.h"

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/MainInitializer.h"
#include "platform/World.h"

GameObject &BuildMainParentTemplate(World &world)
{
	GameObject &root = world.CreateTemplate("MainParent");
	root.AddComponent<DontDestroy>();
	world.CreateObject("GameManager", &root.transform()).AddComponent<GameManager>();
	world.CreateObject("DataManager", &root.transform()).AddComponent<DataManager>();
	return root;
}

void BuildMenuLevel(World &world)
{
	GameObject &mainParent = BuildMainParentTemplate(world);
	GameObject &initializer = world.CreateObject("MainInitializer");
	initializer.AddComponent<MainInitializer>().mainParent = &mainParent;
}
