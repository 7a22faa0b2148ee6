// SPDX-License-Identifier: MIT
#pragma once

#include "core/GameManager.h"
#include "garage/CarIndividual.h"
#include "garage/EnvironmentSelection.h"
#include "garage/UpgradeManager.h"
#include "platform/World.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "vehicle/PlayerCar.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A menu world with the garage data store over a roster of race templates and garage cars
// (three wheel sets and four colours each, the first of each open), four environment entries,
// on an in-memory store that survives Relaunch() as the device's store survives a restart.
class GarageWorld : public ::testing::Test {
protected:
	static constexpr int CAR_COUNT = 6;

	void TearDown() override { world.reset(); }

	// Starts the game (again) with the store as it stands, the managers woken together.
	void Launch(int carCount = CAR_COUNT)
	{
		world.reset();
		world = std::make_unique<World>(World::Options{1, 1.f / 60.f, storage.get()});
		world->clock.Set(*UtcClock::Parse("2026-12-23T10:00:00Z"));
		World::Batch batch(*world);
		GameObject &root = world->CreateObject("MainParent");
		game = &root.AddComponent<GameManager>();
		upgrades = &root.AddComponent<UpgradeManager>();
		upgrades->isTyreMaterialsLocked = {false, true, true};
		upgrades->isCarColorsLocked = {false, true, true, true};
		races.clear();
		garages.clear();
		for(int i = 0; i < carCount; ++i)
		{
			GameObject &race = world->CreateTemplate("RaceCar" + std::to_string(i));
			races.push_back(&race.AddComponent<PlayerCar>());
			upgrades->PlayerCars.push_back(&race);
			GameObject &garage = world->CreateObject("GarageCar" + std::to_string(i));
			CarIndividual &car = garage.AddComponent<CarIndividual>();
			car.currentCarID = i;
			car.minimumForwardSpeedPercentage = 40.f;
			car.maximumForwardSpeedPercentage = 55.f;
			garages.push_back(&car);
			upgrades->PlayerCarsForSelection.push_back(&garage);
		}
		environments.clear();
		for(int i = 0; i < 4; ++i)
		{
			EnvironmentSelection &entry =
			    world->CreateObject("Environment" + std::to_string(i)).AddComponent<EnvironmentSelection>();
			entry.environmentId = i;
			entry.environmentLock = &world->CreateObject("Lock", &entry.transform());
			environments.push_back(&entry);
			upgrades->environmentSelection.push_back(&entry);
			upgrades->environmentLockable.push_back(i >= 2); // the first two are always open
		}
	}

	// An empty store, as on a new device (the world using the old one goes first).
	void FreshStore()
	{
		world.reset();
		storage = std::make_unique<MemoryPrefStore>();
	}

	std::string Stored(const char *key) { return storage->GetString(key, "<absent>"); }
	// Keys that start with prefix, for the records kept aside.
	std::vector<std::string> KeysStartingWith(const std::string &prefix)
	{
		std::vector<std::string> keys;
		for(const auto &[key, value] : storage->All())
			if(key.rfind(prefix, 0) == 0)
				keys.push_back(key);
		return keys;
	}

	std::unique_ptr<MemoryPrefStore> storage = std::make_unique<MemoryPrefStore>();
	std::unique_ptr<World> world;
	GameManager *game = nullptr;
	UpgradeManager *upgrades = nullptr;
	std::vector<PlayerCar *> races;
	std::vector<CarIndividual *> garages;
	std::vector<EnvironmentSelection *> environments;
};
