// SPDX-License-Identifier: MIT
// The car lamps: off outside the night level, and the horn/light button's dipper switch.
#include "vehicle/CarLights.h"

#include "platform/World.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
	constexpr const char *NIGHT_LEVEL = "Environment4";

	// A world with two road levels; the car is built in the one loaded.
	class CarLightsTest : public ::testing::Test {
	protected:
		void Load(const char *levelName, int lampCount)
		{
			world.reset();
			world = std::make_unique<World>();
			world->RegisterLevel(0, "Environment1", [this, lampCount](World &w) { BuildCar(w, lampCount); });
			world->RegisterLevel(1, NIGHT_LEVEL, [this, lampCount](World &w) { BuildCar(w, lampCount); });
			world->LoadLevelNow(world->LevelIndexOf(levelName));
			world->RunFrames(1);
		}
		void BuildCar(World &w, int lampCount)
		{
			World::Batch batch(w);
			GameObject &car = w.CreateObject("Car");
			car.tag = "Car";
			lights = &car.AddComponent<CarLights>();
			lights->litLevelName = NIGHT_LEVEL;
			for(int i = 0; i < lampCount; ++i)
				lights->Lights.push_back(&w.CreateObject("Lamp" + std::to_string(i), &car.transform()));
		}
		bool Lit(size_t i) const { return lights->Lights[i]->ActiveSelf(); }

		std::unique_ptr<World> world;
		CarLights *lights = nullptr;
	};
} // namespace

TEST_F(CarLightsTest, LampsAreOffFromTheStartExceptInTheNightLevel)
{
	struct Case {
		const char *level;
		bool lit;
		const char *why;
	};
	const Case cases[] = {
	    {"Environment1", false, "every other level switches them off before the first frame"},
	    {NIGHT_LEVEL, true, "the night level keeps their scene state"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		Load(c.level, 3);
		for(size_t i = 0; i < 3; ++i)
			EXPECT_EQ(Lit(i), c.lit);
	}
}

TEST_F(CarLightsTest, DipperUpSwitchesTheFirstTwoOffAndDipperDownOn)
{
	Load(NIGHT_LEVEL, 3);
	lights->DipperUp();
	EXPECT_FALSE(Lit(0));
	EXPECT_FALSE(Lit(1));
	EXPECT_TRUE(Lit(2)) << "only the first two";
	lights->DipperDown();
	EXPECT_TRUE(Lit(0));
	EXPECT_TRUE(Lit(1));

	// Outside the night level a press changes nothing (they are off) and the release lights them.
	Load("Environment1", 2);
	lights->DipperUp();
	EXPECT_FALSE(Lit(0));
	lights->DipperDown();
	EXPECT_TRUE(Lit(0));
	EXPECT_TRUE(Lit(1));
}

TEST_F(CarLightsTest, FewerThanTwoLampsAreLeftAlone)
{
	Load(NIGHT_LEVEL, 1);
	lights->DipperUp();
	EXPECT_TRUE(Lit(0));
	Load("Environment1", 1);
	lights->DipperDown();
	EXPECT_FALSE(Lit(0));
}
