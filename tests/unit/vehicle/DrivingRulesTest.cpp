// SPDX-License-Identifier: MIT
#include "vehicle/DrivingRules.h"

#include <gtest/gtest.h>
#include <limits>

// Pins the driving arithmetic with literal numbers: speed conversion, the per-frame throttle and
// brake steps, engine pitch, the split of a frame's motion, and the float and angle helpers under
// it. Speed is held in units where 1 means 100 km/h and 50 world units a second, and the expected
// values follow from that scale. The tests call free functions and share no state, so they can run
// in any order. Where a table is used, SCOPED_TRACE adds the row's reason to a failure.
TEST(DrivingRules, KilometresPerHourCutsTowardZero)
{
	struct Case {
		float speed;
		int kmh;
		const char *why;
	};
	// 0.7f is stored slightly below 0.7. Multiplied by 100 in single precision it rounds to
	// exactly 70, but a double product would stay below 70 and be cut to 69.
	const Case cases[] = {
	    {0.999f, 99, "just below 1 shows 99, not a rounded 100"},
	    {1.f, 100, "one speed unit is 100 km/h"},
	    {0.3f, 30, "the rolling speed at level start"},
	    {0.7f, 70, "the crash threshold itself survives single precision"},
	    {0.709f, 70, "fractions of a km/h are cut"},
	    {4.1f, 410, "the highest top speed"},
	    {0.005f, 0, "a car almost standing after a crash"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(KilometresPerHour(c.speed), c.kmh);
	}
}

TEST(DrivingRules, UnitsTieSpeedToDistance)
{
	EXPECT_FLOAT_EQ(WorldUnitsPerSecond(0.3f), 15.f); // 30 km/h rolls 15 world units a second
	EXPECT_FLOAT_EQ(WorldUnitsPerSecond(0.02f), 1.f); // 1 km/h is 0.5 world units a second
	// One game kilometre is 2000 world units, so 4000 / 2000 gives 2.
	EXPECT_FLOAT_EQ(GameKilometres(4000.f), 2.f);
	EXPECT_FLOAT_EQ(GameKilometres(1000.f), 0.5f);
}

TEST(DrivingRules, ThrottleStepAddsAndCoastsPerFrame)
{
	struct Case {
		float speed;
		bool isAccelerating;
		float expected;
		const char *why;
	};
	const float max = 2.9f;
	const float step = 0.001f;
	// With the throttle off there are three zones: above 0.304 a frame takes 0.004, at 0.3 or
	// below it gives back one step, and between them the speed holds. From 0.305 the loss lands on
	// 0.301, inside the holding zone, so the speed does not swing around the floor. In the last
	// row the throttle step and the creep step add up: 0.005 + 0.001 + 0.001 = 0.007.
	const Case cases[] = {
	    {1.f, true, 1.001f, "the throttle adds one step"},
	    {2.8995f, true, 2.9005f, "below the top speed a step may overshoot it"},
	    {2.9f, true, 2.9f, "at the top speed the throttle adds nothing"},
	    {1.f, false, 0.996f, "coasting loses 0.004"},
	    {0.305f, false, 0.301f, "coasting above 0.304 still loses a full step"},
	    {0.304f, false, 0.304f, "at 0.304 coasting stops"},
	    {0.3f, false, 0.301f, "at 0.3 the car creeps up again"},
	    {0.005f, false, 0.006f, "a crashed car creeps up with the throttle off"},
	    {0.005f, true, 0.007f, "with the throttle on it gains two steps below the floor"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_NEAR(ThrottleStep(c.speed, c.isAccelerating, max, step), c.expected, 1e-6f);
	}
}

TEST(DrivingRules, BrakeStepMovesTowardTheFloorAndNeverBelow)
{
	struct Case {
		float speed;
		float dt;
		float rate;
		float expected;
		const char *why;
	};
	// The step interpolates from the speed to 0.3 by dt x rate. At rate 6 that is 6 / 60 = 0.1 of
	// the gap of 2, giving 2.1. In the third row 0.5 x 5 = 2.5, which without the clamp would
	// carry the speed to -2.7.
	const Case cases[] = {
	    {2.3f, 1.f / 60.f, 6.f, 2.3f - 2.f * 0.1f, "a tenth of the way to 0.3 at rate 6"},
	    {2.3f, 0.f, 6.f, 2.3f, "a stopped clock brakes nothing"},
	    {2.3f, 0.5f, 5.f, 0.3f, "the interpolation parameter is clamped to 1"},
	    {0.3f, 1.f / 60.f, 50.f, 0.3f, "at the floor braking does nothing"},
	    {0.1f, 1.f / 60.f, 50.f, 0.1f, "below the floor braking does not push the car up"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_NEAR(BrakeStep(c.speed, c.dt, c.rate), c.expected, 1e-5f);
	}
}

TEST(DrivingRules, EnginePitchIsHalfTheSpeedWithinLimits)
{
	// Half of 0.3 is 0.15, raised to the lower limit 0.4; half of 4.1 is 2.05, cut to the upper
	// limit 1.6.
	EXPECT_FLOAT_EQ(EnginePitch(0.3f), 0.4f);
	EXPECT_FLOAT_EQ(EnginePitch(2.f), 1.f);
	EXPECT_FLOAT_EQ(EnginePitch(4.1f), 1.6f);
}

TEST(DrivingRules, FrameDisplacementSplitsTheMotion)
{
	const glm::vec3 road(0.f, 0.f, 1.f);
	const glm::vec3 steered(0.f, 0.f, 1.f);
	const float dt = 1.f / 60.f;
	struct Case {
		float side;
		float speed;
		float sideSpeed;
		glm::vec3 steeredPart;
		glm::vec3 roadPart;
		const char *why;
	};
	// In the fast row 0.5 of the speed goes to the steered part and 1.5 to the road part, so
	// together they still cover 2 x 50 x dt. The sideways 0.15 x side comes on top and is a fixed
	// step per call, not scaled by dt.
	const Case cases[] = {
	    {0.f, 0.3f, 0.5f, {0.f, 0.f, 0.f}, {0.f, 0.f, 0.25f}, "straight: all along the road, 15 units/s"},
	    {1.f,
	     2.f,
	     0.5f,
	     {0.15f, 0.f, 0.5f * 50.f * dt},
	     {0.f, 0.f, 1.5f * 50.f * dt},
	     "fast: the share sideSpeed is steered, the rest follows the road"},
	    {-0.5f,
	     0.005f,
	     0.5f,
	     {-0.075f, 0.f, 0.005f * 50.f * dt},
	     {0.f, 0.f, 0.f},
	     "slower than sideSpeed: everything follows the steered heading"},
	    {std::numeric_limits<float>::denorm_min(),
	     1.f,
	     0.5f,
	     {0.f, 0.f, 0.f},
	     {0.f, 0.f, 50.f * dt},
	     "a vanishing input counts as straight"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		const Displacement move = FrameDisplacement(steered, road, c.side, c.speed, c.sideSpeed, dt);
		for(int axis = 0; axis < 3; ++axis)
		{
			EXPECT_NEAR(move.steered[axis], c.steeredPart[axis], 1e-6f);
			EXPECT_NEAR(move.road[axis], c.roadPart[axis], 1e-6f);
		}
	}
}

TEST(DrivingRules, FrameDisplacementFollowsATurnedHeading)
{
	const glm::vec3 turned = glm::normalize(glm::vec3(1.f, 0.f, 1.f));
	// Speed equals sideSpeed, so nothing is left for the road part. The heading carries 1 x 50 x
	// 0.1 = 5 units, and the sideways 0.15 goes along world x, which is why z gets no share of it.
	const Displacement move = FrameDisplacement(turned, {0.f, 0.f, 1.f}, 1.f, 1.f, 1.f, 0.1f);
	// All of the speed follows the heading at 45 degrees, plus the sideways step.
	EXPECT_NEAR(move.steered.x, turned.x * 5.f + 0.15f, 1e-5f);
	EXPECT_NEAR(move.steered.z, turned.z * 5.f, 1e-5f);
}

TEST(DrivingRules, ApproximatelyHoldsOnlyForNegligibleDifferences)
{
	const float tiny = std::numeric_limits<float>::denorm_min();
	EXPECT_TRUE(Approximately(0.f, 0.f));
	EXPECT_TRUE(Approximately(0.f, tiny));
	EXPECT_FALSE(Approximately(0.f, 1e-30f));
	// The tolerance grows with the values: 0.0005 is negligible beside 1000, while the far smaller
	// 0.00001 is not beside 1.
	EXPECT_TRUE(Approximately(1000.f, 1000.0005f));
	EXPECT_FALSE(Approximately(1.f, 1.00001f));
}

TEST(DrivingRules, LerpAngleTakesTheShorterWay)
{
	// The raw difference of -340 wraps to +20, and half of it is added to 350. The result is not
	// wrapped back, hence 360 and not 0.
	EXPECT_FLOAT_EQ(LerpAngle(350.f, 10.f, 0.5f), 360.f);
	EXPECT_FLOAT_EQ(LerpAngle(10.f, 350.f, 0.5f), 0.f);
	EXPECT_FLOAT_EQ(LerpAngle(0.f, 90.f, 2.f), 90.f);
	EXPECT_FLOAT_EQ(LerpAngle(0.f, 90.f, -1.f), 0.f);
}
