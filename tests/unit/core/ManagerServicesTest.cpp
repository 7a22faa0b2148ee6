// SPDX-License-Identifier: MIT
// The game's managers belong to the World that holds them: two Worlds never share one.
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/PrefKeys.h"
#include "platform/World.h"
#include "platform/prefs/MemoryPrefStore.h"

#include <gtest/gtest.h>

namespace {
	struct Managed {
		MemoryPrefStore store;
		World world{World::Options{1, 1.f / 60.f, &store}};
		GameObject *root = nullptr;
		GameManager *game = nullptr;
		DataManager *data = nullptr;

		void Build()
		{
			World::Batch batch(world);
			root = &world.CreateObject("MainParent");
			game = &root->AddComponent<GameManager>();
			data = &root->AddComponent<DataManager>();
		}
	};
} // namespace

TEST(ManagerServices, EachWorldFindsAndStoresThroughItsOwnManagersUntilTheyGo)
{
	Managed first;
	first.Build();
	Managed second; // made last, so it is the current World
	second.Build();
	EXPECT_EQ(first.world.Service<GameManager>(), first.game);
	EXPECT_EQ(first.world.Service<DataManager>(), first.data);
	EXPECT_EQ(second.world.Service<GameManager>(), second.game);
	EXPECT_EQ(second.world.Service<DataManager>(), second.data);

	// A setting changed in the first World is stored in the first World's store only.
	first.game->SetCurrentSteering(2);
	EXPECT_EQ(first.store.GetInt(PrefKeys::CurrentSteering, -1), 2);
	EXPECT_EQ(second.store.GetInt(PrefKeys::CurrentSteering, -1), 0);
	EXPECT_EQ(second.game->CurrentSteering(), 0);

	first.world.Destroy(*first.root);
	first.world.RunFrames(1);
	EXPECT_EQ(first.world.Service<GameManager>(), nullptr);
	EXPECT_EQ(first.world.Service<DataManager>(), nullptr);
	EXPECT_EQ(second.world.Service<GameManager>(), second.game) << "the other World keeps its own";
}
