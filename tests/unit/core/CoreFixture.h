// SPDX-License-Identifier: MIT
#pragma once

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "platform/World.h"
#include "platform/prefs/MemoryPrefStore.h"

#include <gtest/gtest.h>

// A world holding the persistent managers of the core, on an in-memory store that a test
// may fill before the managers wake.
class CoreFixture : public ::testing::Test {
protected:
	void SetUp() override { world = std::make_unique<World>(World::Options{1, 1.f / 60.f, &store()}); }
	void TearDown() override { world.reset(); }
	// Starts over with a new world (and, unless kept, an empty store) for the next table row.
	void Restart(bool keepStore = false)
	{
		world.reset();
		if(!keepStore)
			storage = std::make_unique<MemoryPrefStore>();
		SetUp();
	}
	MemoryPrefStore &store() { return *storage; }

	// Creates "MainParent" with GameManager and DataManager, woken together as the scene does.
	GameManager &Start()
	{
		World::Batch batch(*world);
		GameObject &root = world->CreateObject("MainParent");
		game = &root.AddComponent<GameManager>();
		root.AddComponent<DataManager>();
		return *game;
	}

	std::unique_ptr<MemoryPrefStore> storage = std::make_unique<MemoryPrefStore>();
	std::unique_ptr<World> world;
	GameManager *game = nullptr;
};
