// SPDX-License-Identifier: MIT
#include "vehicle/PlayerCarWheelController.h"

#include "CarAnimationFixture.h"
#include "vehicle/Interpolation.h"

#include <glm/gtc/quaternion.hpp>

using PlayerCarWheelControllerTest = CarAnimationWorld;

TEST_F(PlayerCarWheelControllerTest, WheelsSpinWithTheSpeedAboutTheirAxles)
{
	struct Case {
		float forwardSpeed;
		float degrees; // after 6 frames: 0.1 s x speed x 1000
		const char *why;
	};
	const Case cases[] = {
	    {1.5f, 150.f, "150 km/h turns a wheel 1500 degrees a second"},
	    {.001f, .1f, "at a crawl the wheels hardly turn"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Each case starts from the identity, so the angle read afterwards is the whole spin. Two
		// rotations are at most 180 degrees apart, so the 150 degrees of the fast case can still
		// be read directly.
		for(Transform *wheel : {frontWheel, rearWheel})
			wheel->localRotation = glm::quat(1.f, 0.f, 0.f, 0.f);
		car->forwardSpeed = c.forwardSpeed;
		world->RunFrames(6);
		for(Transform *wheel : {frontWheel, rearWheel})
		{
			EXPECT_NEAR(AngleBetween(wheel->localRotation, glm::quat(1.f, 0.f, 0.f, 0.f)), c.degrees, 0.01f);
			// A spin about x leaves the x axis where it was, so any tilt or steer mixed into the
			// wheel would pull axle.x below 1.
			const glm::vec3 axle = wheel->localRotation * glm::vec3(1.f, 0.f, 0.f);
			EXPECT_NEAR(axle.x, 1.f, 1e-4f) << "the spin is about the wheel's own x axis";
		}
	}
}

TEST_F(PlayerCarWheelControllerTest, FrontPivotSteersWithTheInputAndStraightensWithout)
{
	Steer(1.f, 1.f);
	world->RunFrames(1);
	const float firstStep = Signed(pivot->LocalEulerAngles().y);
	EXPECT_GT(firstStep, 0.f);
	// The upper bound shows that the pivot eases toward its angle instead of jumping there; the
	// two seconds of frames below let it arrive.
	EXPECT_LT(firstStep, WHEEL_STEER * 0.2f) << "one step at startTime x grip x 5";
	world->RunFrames(120);
	EXPECT_NEAR(Signed(pivot->LocalEulerAngles().y), WHEEL_STEER, 0.05f);

	Steer(-.5f, -.5f);
	world->RunFrames(120);
	EXPECT_NEAR(Signed(pivot->LocalEulerAngles().y), -WHEEL_STEER * .5f, 0.05f)
	    << "the steer follows the input";

	// Side is zero while turn is not, which shows that side decides whether the pivot straightens.
	Steer(0.f, -.5f);
	world->RunFrames(120);
	EXPECT_NEAR(AngleBetween(pivot->localRotation, glm::quat(1.f, 0.f, 0.f, 0.f)), 0.f, 0.05f)
	    << "no steering: back to straight whatever the raw input";
}

TEST_F(PlayerCarWheelControllerTest, NothingTurnsBeforeTheStart)
{
	game->isGameStart = false;
	Steer(1.f, 1.f);
	world->RunFrames(30);
	// The comparison is exact because an untouched rotation has no rounding to allow for.
	for(Transform *part : {pivot, frontWheel, rearWheel})
		EXPECT_EQ(AngleBetween(part->localRotation, glm::quat(1.f, 0.f, 0.f, 0.f)), 0.f)
		    << part->gameObject().name;
}
