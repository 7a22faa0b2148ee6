// SPDX-License-Identifier: MIT
// The road-only follower.
#include "camera/CamFollow.h"

#include "platform/World.h"

#include <gtest/gtest.h>

TEST(CamFollow, GlidesToTheTargetsZKeepingItsOwnXAndY)
{
	World world;
	GameObject &target = world.CreateObject("MainCamera");
	GameObject &follower = world.CreateObject("Backdrop");
	follower.transform().SetPosition({3.f, 2.f, 0.f});
	follower.AddComponent<CamFollow>().targetTranfrom = &target.transform();
	target.transform().SetPosition({-6.f, 9.f, 60.f});
	world.RunFrames(1);
	// A sixth of the gap per frame at 60 frames per second.
	EXPECT_FLOAT_EQ(follower.transform().Position().z, 10.f);
	world.RunFrames(120);
	EXPECT_NEAR(follower.transform().Position().z, 60.f, 1e-3f);
	EXPECT_FLOAT_EQ(follower.transform().Position().x, 3.f);
	EXPECT_FLOAT_EQ(follower.transform().Position().y, 2.f);
}
