// SPDX-License-Identifier: MIT
// The night level's light probing toggle: the F key and its on-screen text.
#include "camera/Disable.h"

#include "camera/DiffuseLighting.h"
#include "platform/World.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

// Drives the light probing toggle with simulated key events and reads back the effect flags and
// the label. One test gives it a list of objects and a text, the other gives it neither, so it has
// to find the effects itself. Each key event is followed by a frame, since the toggle reacts while
// the world runs.
TEST(Disable, FKeyReleaseSwitchesTheEffectAndTheTextSaysWhatTheNextPressDoes)
{
	World world;
	Disable *toggle = nullptr;
	DiffuseLighting *listed = nullptr;
	DiffuseLighting *unlisted = nullptr;
	Label *text = nullptr;
	{
		// The batch holds back waking until the block ends, so the toggle wakes with its text and
		// list already set.
		World::Batch batch(world);
		GameObject &object = world.CreateObject("LightProbingToggle");
		text = &object.AddComponent<Label>();
		toggle = &object.AddComponent<Disable>();
		toggle->Disa = text;
		GameObject &car = world.CreateObject("Car");
		listed = &car.AddComponent<DiffuseLighting>();
		toggle->Objects.push_back(&car.transform());
		unlisted = &world.CreateObject("OtherCar").AddComponent<DiffuseLighting>();
	}
	world.RunFrames(1);
	EXPECT_EQ(text->PlainText(), "Press F To Disable Light Probing");

	world.input.KeyDown("F");
	world.RunFrames(1);
	EXPECT_TRUE(listed->Enabled) << "a press alone changes nothing; the release does";
	// The release gets its own frame, which shows that this and not the press does the switching.
	world.input.KeyUp("F");
	world.RunFrames(1);
	EXPECT_FALSE(listed->Enabled);
	EXPECT_TRUE(unlisted->Enabled) << "only the listed objects";
	EXPECT_TRUE(toggle->dd);
	EXPECT_EQ(text->PlainText(), "Press F To Enable Light Probing");

	world.input.KeyDown("F");
	world.RunFrames(1);
	world.input.KeyUp("F");
	world.RunFrames(1);
	EXPECT_TRUE(listed->Enabled);
	EXPECT_EQ(text->PlainText(), "Press F To Disable Light Probing");
}

TEST(Disable, WithNoListItSwitchesEveryCarInTheLevelPooledOnesToo)
{
	World world;
	DiffuseLighting *parked = nullptr;
	{
		World::Batch batch(world);
		world.CreateObject("LightProbingToggle").AddComponent<Disable>();
		GameObject &pooled = world.CreateObject("PooledCar");
		parked = &pooled.AddComponent<DiffuseLighting>();
		// An inactive object is easily left out of a search; if it were, a pooled car would come
		// onto the road with the effect still on.
		pooled.SetActive(false);
	}
	world.RunFrames(1);
	world.input.KeyDown("F");
	world.RunFrames(1);
	world.input.KeyUp("F");
	world.RunFrames(1);
	EXPECT_FALSE(parked->Enabled);
}
