// SPDX-License-Identifier: MIT
// The night level's light probing toggle: the F key and its on-screen text.
#include "screens/Disable.h"

#include "lighting/DiffuseLighting.h"
#include "platform/World.h"
#include "platform/ui/Label.h"
#include "screens/InGamePlayView.h"

#include <gtest/gtest.h>

// Tests the toggle that switches the DiffuseLighting components on and off when F is released, and
// the label that announces the next action. Each test builds its objects in a batch, runs a frame,
// then sends the key down and up in separate frames and reads the components and the text. The
// three cases are a filled Objects list, an empty one, and a toggle that shares its level with the
// race HUD.
TEST(Disable, FKeyReleaseSwitchesTheEffectAndTheTextSaysWhatTheNextPressDoes)
{
	World world;
	Disable *toggle = nullptr;
	DiffuseLighting *listed = nullptr;
	DiffuseLighting *unlisted = nullptr;
	Label *text = nullptr;
	{
		World::Batch batch(world);
		GameObject &object = world.CreateObject("LightProbingToggle");
		text = &object.AddComponent<Label>();
		toggle = &object.AddComponent<Disable>();
		toggle->Disa = text;
		GameObject &car = world.CreateObject("Car");
		listed = &car.AddComponent<DiffuseLighting>();
		toggle->Objects.push_back(&car.transform());
		// Has the same component as the first car but is left out of Objects, to show that a
		// filled list limits the effect.
		unlisted = &world.CreateObject("OtherCar").AddComponent<DiffuseLighting>();
	}
	world.RunFrames(1);
	EXPECT_EQ(text->PlainText(), "Press F To Disable Light Probing");

	world.input.KeyDown("F");
	world.RunFrames(1);
	EXPECT_TRUE(listed->Enabled) << "a press alone changes nothing; the release does";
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
		// Neither the label nor the list is set: the key has to work without a text to update.
		world.CreateObject("LightProbingToggle").AddComponent<Disable>();
		GameObject &pooled = world.CreateObject("PooledCar");
		parked = &pooled.AddComponent<DiffuseLighting>();
		// An inactive object is easily missed by a search through the level, yet its component
		// must be switched too, or the car would come back with the old setting.
		pooled.SetActive(false);
	}
	world.RunFrames(1);
	world.input.KeyDown("F");
	world.RunFrames(1);
	world.input.KeyUp("F");
	world.RunFrames(1);
	EXPECT_FALSE(parked->Enabled);
}

TEST(Disable, TextAndKeyOnlyWhileTheRaceHudIsShown)
{
	World world;
	Disable *toggle = nullptr;
	DiffuseLighting *effect = nullptr;
	Label *text = nullptr;
	GameObject *hud = nullptr;
	{
		World::Batch batch(world);
		// Without an InGamePlayView in the world, as in the tests above, the key works at once.
		// With one present, its visibility decides.
		hud = &world.CreateObject("InGamePlayView");
		hud->AddComponent<InGamePlayView>();
		hud->SetActive(false); // the level is still behind the loading screen
		GameObject &object = world.CreateObject("LightProbingToggle");
		text = &object.AddComponent<Label>();
		toggle = &object.AddComponent<Disable>();
		toggle->Disa = text;
		effect = &world.CreateObject("Car").AddComponent<DiffuseLighting>();
	}
	// Press and release each get a frame of their own, so that the toggle can see both.
	const auto releaseF = [&] {
		world.input.KeyDown("F");
		world.RunFrames(1);
		world.input.KeyUp("F");
		world.RunFrames(1);
	};
	world.RunFrames(1);
	EXPECT_FALSE(text->enabled()) << "not on the loading screen";
	releaseF();
	EXPECT_TRUE(effect->Enabled) << "the key does nothing while the line is not shown";

	hud->SetActive(true);
	world.RunFrames(1);
	EXPECT_TRUE(text->enabled()) << "shown with the HUD during the ride";
	// Still the first wording: the release made while the HUD was hidden was dropped, not kept for
	// later.
	EXPECT_EQ(text->PlainText(), "Press F To Disable Light Probing");
	releaseF();
	EXPECT_FALSE(effect->Enabled);
	EXPECT_EQ(text->PlainText(), "Press F To Enable Light Probing");

	hud->SetActive(false); // the pause screen or the summary
	world.RunFrames(1);
	EXPECT_FALSE(text->enabled());
	releaseF();
	// The effect stays as the ride left it. Had the hidden toggle reacted, this release would have
	// switched it on again.
	EXPECT_FALSE(effect->Enabled);
}
