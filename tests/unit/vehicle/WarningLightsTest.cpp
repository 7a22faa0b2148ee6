// SPDX-License-Identifier: MIT
// The flashing light bars of the police cars and the ambulance.
#include "vehicle/WarningLights.h"

#include "platform/World.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

// Takes one two-lamp bar through a flash change, a pause and an off-on switch in a single world,
// so each step relies on the lamp state the previous one left.
TEST(WarningLights, HalvesTakeTurnsInGameTimeAndRestartWhenSwitchedOn)
{
	World world;
	WarningLights *bar = nullptr;
	MeshRenderer *red = nullptr;
	MeshRenderer *blue = nullptr;
	{
		World::Batch batch(world);
		GameObject &object = world.CreateObject("LightBar");
		bar = &object.AddComponent<WarningLights>();
		bar->flashSeconds = .25f;
		red = &world.CreateObject("LampA", &object.transform()).AddComponent<MeshRenderer>();
		blue = &world.CreateObject("LampB", &object.transform()).AddComponent<MeshRenderer>();
		bar->lamps = {red, blue};
	}
	world.RunFrames(1);
	EXPECT_TRUE(red->isVisible);
	EXPECT_FALSE(blue->isVisible);
	// At 60 frames per second, 15 frames in total would land exactly on 0.25 s; the 16th, at about
	// 0.267 s, is clear of the edge.
	world.RunFrames(15); // 16 frames: past 0.25 s
	EXPECT_FALSE(red->isVisible);
	EXPECT_TRUE(blue->isVisible);

	world.time.timeScale = 0.f;
	world.RunFrames(60);
	EXPECT_TRUE(blue->isVisible) << "a pause freezes the flash";
	world.time.timeScale = 1.f;

	// No frame runs between switching on and the checks, so the restart has to happen inside
	// SetActive itself.
	bar->gameObject().SetActive(false);
	bar->gameObject().SetActive(true);
	EXPECT_TRUE(red->isVisible) << "switched on again, the first half leads";
	EXPECT_FALSE(blue->isVisible);
}
