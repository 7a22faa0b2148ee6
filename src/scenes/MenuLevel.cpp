// SPDX-License-Identifier: MIT
#include "scenes/MenuLevel.h"

#include "achievements/GameCentreManager.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/MainInitializer.h"
#include "garage/CarIndividual.h"
#include "garage/EnvironmentSelection.h"
#include "garage/GarageRoster.h"
#include "garage/UpgradeManager.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "scenes/CarTemplates.h"
#include "scenes/MenuUi.h"
#include "scenes/SoundScene.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace {
	constexpr const char *GARAGE_FILE = SLIPSTREAM_CONTENT_DIR "/garage.json";
	constexpr int ENVIRONMENT_COUNT = 4;

	// The environments' prices from content/garage.json; a problem is logged and the
	// environments are free (their locks still apply).
	std::vector<int> LoadEnvironmentPrices()
	{
		std::vector<int> prices(ENVIRONMENT_COUNT, 0);
		std::ifstream in(GARAGE_FILE);
		const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
		if(document.is_discarded() || !document.is_object())
		{
			Log::Error(std::string(GARAGE_FILE) + ": not readable as a JSON object");
			return prices;
		}
		for(const auto &[key, value] : document.items())
			if(key != "environmentPrices")
				Log::Error(std::string(GARAGE_FILE) + ": " + key + ": unknown key");
		const auto list = document.find("environmentPrices");
		if(list == document.end() || !list->is_array() || list->size() != prices.size())
		{
			Log::Error(std::string(GARAGE_FILE) + ": environmentPrices: expected " + std::to_string(ENVIRONMENT_COUNT) +
			           " whole numbers");
			return prices;
		}
		for(size_t i = 0; i < prices.size(); ++i)
			if((*list)[i].is_number_integer())
				prices[i] = (*list)[i].get<int>();
			else
				Log::Error(std::string(GARAGE_FILE) + ": environmentPrices[" + std::to_string(i) + "]: not a whole number");
		return prices;
	}

	// The environment entries the garage data store keeps the locks of.
	void BuildEnvironments(World &world, Transform &parent, UpgradeManager &upgrades)
	{
		const std::vector<int> prices = LoadEnvironmentPrices();
		for(int id = 0; id < ENVIRONMENT_COUNT; ++id)
		{
			EnvironmentSelection &entry =
				world.CreateObject("Environment" + std::to_string(id), &parent).AddComponent<EnvironmentSelection>();
			entry.environmentId = id;
			entry.price = prices[static_cast<size_t>(id)];
			upgrades.environmentSelection.push_back(Ref<EnvironmentSelection>(&entry));
		}
	}

	// The car templates live under an inactive holder inside the persistent root, so that
	// they survive level loads with it and never wake; the follow camera copies them.
	void BuildCarRoster(World &world, Transform &root, UpgradeManager &upgrades)
	{
		GameObject &holder = world.CreateObject("CarTemplates", &root);
		holder.SetActive(false);
		const GarageRoster roster = LoadGarageRoster();
		upgrades.isTyreMaterialsLocked = roster.startingWheelLocks;
		upgrades.isCarColorsLocked = roster.startingColorLocks;
		int carId = 0;
		for(const CarModel &model : LoadCarModels())
		{
			if(model.isAmbulance)
				continue;
			GameObject &race = BuildRaceCarTemplate(world, model);
			race.transform().SetParent(&holder.transform(), false);
			upgrades.PlayerCars.push_back(Ref<GameObject>(&race));
			GameObject &garage = BuildGarageCarTemplate(world, model);
			garage.transform().SetParent(&holder.transform(), false);
			CarIndividual &individual = garage.AddComponent<CarIndividual>();
			individual.currentCarID = carId;
			if(static_cast<size_t>(carId) < roster.cars.size())
				ApplyGarageModel(individual, roster.cars[static_cast<size_t>(carId)]);
			++carId;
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
	BuildEnvironments(world, upgrades.transform(), upgrades);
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
