// SPDX-License-Identifier: MIT
// The free camera shake: targets stay near the rest place, and the motion only runs when started.
#include "camera/ShakeCamera.h"

#include "platform/World.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
	// Sets up a world with one shaking camera at a known rest place and checks the two halves of
	// the shake separately. Picking a new target runs by itself every so often, while moving
	// towards it happens only in a routine that the test starts. Within measures how far the
	// current target lies from the rest place on each axis, with a little room for rounding.
	class ShakeCameraTest : public ::testing::Test {
	protected:
		void SetUp() override
		{
			world = std::make_unique<World>();
			GameObject &camera = world->CreateObject("MainCamera");
			camera.transform().localPosition = rest;
			shake = &camera.AddComponent<ShakeCamera>();
			// Both thresholds are larger than the limits the tests expect, so the targets stay
			// inside only if the clamp works.
			shake->maxNormalShakeThresh = {2.f, 2.f, 2.f};
			shake->maxCollideShakeThresh = {5.f, 5.f, 5.f};
			shake->normalShakeSpeed = 0.2f;
			shake->collideShakeSpeed = 0.3f;
		}
		void TearDown() override { world.reset(); }

		bool Within(const glm::vec3 &limit) const
		{
			const glm::vec3 offset = glm::abs(shake->targetVector - rest);
			return offset.x <= limit.x + 1e-5f && offset.y <= limit.y + 1e-5f && offset.z <= limit.z + 1e-5f;
		}

		const glm::vec3 rest{1.f, 4.f, -9.f};
		std::unique_ptr<World> world;
		ShakeCamera *shake = nullptr;
	};
} // namespace

TEST_F(ShakeCameraTest, TargetsStayClampedAroundTheRestPlace)
{
	struct Case {
		bool isCollideShake;
		glm::vec3 limit;
		const char *why;
	};
	const Case cases[] = {
	    {false, {0.5f, 0.2f, 0.5f}, "normal mode"},
	    {true, {1.5f, 0.7f, 1.5f}, "collide mode, with its larger thresholds"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		shake->isCollideShake = c.isCollideShake;
		float lastTimer = shake->timer;
		int picks = 0;
		for(int frame = 0; frame < 120; ++frame)
		{
			world->RunFrames(1);
			EXPECT_TRUE(Within(c.limit));
			// A changed timer is the sign that a new target was picked. Over ten changes in 120
			// frames, two seconds, means waits of less than 0.2 s on average.
			if(shake->timer != lastTimer)
				++picks;
			lastTimer = shake->timer;
		}
		EXPECT_GT(picks, 10) << "a new target after each random wait";
		EXPECT_GE(shake->timer, world->time.GameClock() - 1.f / 60.f);
	}
	// Targets were picked all along, but no moving routine was started.
	EXPECT_EQ(shake->transform().localPosition, rest) << "nothing in the game moves the camera";
}

TEST_F(ShakeCameraTest, StartedShakeMovesTowardsTheTargetAndCollideModeLastsThreeSeconds)
{
	world->RunFrames(1);
	shake->StartRoutine(shake->StartShakin());
	world->RunFrames(120);
	EXPECT_LT(glm::distance(shake->transform().localPosition, shake->targetVector), 0.6f);
	EXPECT_NE(shake->transform().localPosition, rest);

	shake->StartRoutine(shake->ApplyCollideShake());
	// The flag is up before any frame has run; 2.9 s and then 3.1 s bracket its three seconds.
	EXPECT_TRUE(shake->isCollideShake);
	world->RunSeconds(2.9);
	EXPECT_TRUE(shake->isCollideShake);
	world->RunSeconds(0.2);
	EXPECT_FALSE(shake->isCollideShake);
}
