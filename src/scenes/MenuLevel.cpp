// SPDX-License-Identifier: MIT
#include "scenes/MenuLevel.h"

#include "achievements/GameCentreManager.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/MainInitializer.h"
#include "garage/UpgradeManager.h"
#include "platform/World.h"
#include "scenes/CarTemplates.h"
#include "scenes/MenuUi.h"
#include "scenes/SoundScene.h"

namespace {
	// The car templates live under an inactive holder inside the persistent root, so that
	// they survive level loads with it and never wake; the follow camera copies them.
	void BuildCarRoster(World &world, Transform &root, UpgradeManager &upgrades)
	{
		GameObject &holder = world.CreateObject("CarTemplates", &root);
		holder.SetActive(false);
		for(const CarModel &model : LoadCarModels())
		{
			if(model.isAmbulance)
				continue;
			GameObject &race = BuildRaceCarTemplate(world, model);
			race.transform().SetParent(&holder.transform(), false);
			upgrades.PlayerCars.push_back(Ref<GameObject>(&race));
			GameObject &garage = BuildGarageCarTemplate(world, model);
			garage.transform().SetParent(&holder.transform(), false);
			upgrades.PlayerCarsForSelection.push_back(Ref<GameObject>(&garage));
		}
	}
}

GameObject &BuildMainParentTemplate(World &world)
{
	GameObject &root = world.CreateTemplate("MainParent");
	root.AddComponent<DontDestroy>();
	world.CreateObject("GameManager", &root.transform()).AddComponent<GameManager>();
	world.CreateObject("DataManager", &root.transform()).AddComponent<DataManager>();
	UpgradeManager &upgrades = world.CreateObject("UpgradeManager", &root.transform()).AddComponent<UpgradeManager>();
	BuildCarRoster(world, root.transform(), upgrades);
	BuildSoundManager(world, root.transform(), LoadSoundContent());
	world.CreateObject("GameCentreManager", &root.transform()).AddComponent<GameCentreManager>();
	BuildUiRoot(world, root.transform());
	return root;
}

void BuildMenuLevel(World &world)
{
	GameObject &mainParent = BuildMainParentTemplate(world);
	GameObject &initializer = world.CreateObject("MainInitializer");
	initializer.AddComponent<MainInitializer>().mainParent = &mainParent;
}
