// SPDX-License-Identifier: MIT
#include "scenes/MenuLevel.h"

#include "achievements/GameCentreManager.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/MainInitializer.h"
#include "garage/GarageRoster.h"
#include "garage/UpgradeManager.h"
#include "platform/World.h"
#include "scenes/CarTemplates.h"
#include "scenes/GarageScene.h"
#include "scenes/MenuUi.h"
#include "scenes/SoundScene.h"
#include "screens/UIManager.h"

namespace {
	// The car templates live under an inactive holder inside the persistent root, so that
	// they survive level loads with it and never wake; the follow camera copies them.
	void BuildCarTemplates(World &world, Transform &root, UpgradeManager &upgrades,
	                       const std::vector<CarModel> &models)
	{
		GameObject &holder = world.CreateObject("CarTemplates", &root);
		holder.SetActive(false);
		const GarageRoster roster = LoadGarageRoster();
		upgrades.isTyreMaterialsLocked = roster.startingWheelLocks;
		upgrades.isCarColorsLocked = roster.startingColorLocks;
		for(const CarModel &model : models)
		{
			if(model.isAmbulance)
				continue;
			GameObject &race = BuildRaceCarTemplate(world, model);
			race.transform().SetParent(&holder.transform(), false);
			upgrades.PlayerCars.push_back(Ref<GameObject>(&race));
		}
	}
} // namespace

GameObject &BuildMainParentTemplate(World &world)
{
	GameObject &root = world.CreateTemplate("MainParent");
	root.AddComponent<DontDestroy>();
	world.CreateObject("GameManager", &root.transform()).AddComponent<GameManager>();
	world.CreateObject("DataManager", &root.transform()).AddComponent<DataManager>();
	UpgradeManager &upgrades =
	    world.CreateObject("UpgradeManager", &root.transform()).AddComponent<UpgradeManager>();
	const std::vector<CarModel> models = LoadCarModels();
	BuildCarTemplates(world, root.transform(), upgrades, models);
	BuildSoundManager(world, root.transform(), LoadSoundContent());
	world.CreateObject("GameCentreManager", &root.transform()).AddComponent<GameCentreManager>();
	UIManager &ui = *BuildUiRoot(world, root.transform()).GetComponent<UIManager>();
	// The garage's cars stand in the showroom; the environment entries are the environment
	// screen's buttons. Both are kept by the garage data store.
	const GarageContent garage = LoadGarageContent();
	BuildShowroom(world, root.transform(), upgrades, ui, models, garage);
	BuildEnvironmentEntries(upgrades, ui);
	return root;
}

void BuildMenuLevel(World &world)
{
	GameObject &mainParent = BuildMainParentTemplate(world);
	GameObject &initializer = world.CreateObject("MainInitializer");
	initializer.AddComponent<MainInitializer>().mainParent = &mainParent;
}
