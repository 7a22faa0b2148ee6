// SPDX-License-Identifier: MIT
#include "vehicle/CarSetup.h"

#include <gtest/gtest.h>

// Feeds a hand-filled base car and upgrade levels to UpgradedParameters and checks the driving
// values that come back, first row by row and then exactly at the speed cap.
TEST(CarSetup, UpgradeLevelsSetTheDrivingValues)
{
	struct Case {
		float rating;
		UpgradeLevels levels;
		float maxForwardSpeed;
		float sideSpeed;
		float brakeSpeed;
		const char *why;
	};
	const Case cases[] = {
	    {50.f,
	     {1, 1, 1},
	     2.9f,
	     0.65f,
	     5.f,
	     "level 1 everywhere: 290 km/h, level 1 handling already adds 0.15"},
	    {50.f, {5, 1, 1}, 4.06f, 0.65f, 5.f, "four speed levels add 20 percent: 406 km/h"},
	    {50.f, {6, 1, 1}, 4.1f, 0.65f, 5.f, "75 percent would be 4.35: capped at 410 km/h"},
	    {50.f, {1, 3, 1}, 2.9f, 0.95f, 5.f, "handling 3 adds 0.45"},
	    {50.f, {1, 1, 4}, 2.9f, 0.65f, 20.f, "the brake level multiplies the braking rate"},
	    {35.f, {2, 2, 2}, 40.f * 0.058f, 0.8f, 10.f, "every upgrade at once"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		CarParameters base;
		base.sideSpeed = 0.5f;
		base.currentBrakeSpeed = 5.f;
		base.minimumForwardSpeedPercentage = c.rating;
		// Speed level 5 raises rating 50 by 4 * 5 to 70, and 70 * 0.058 = 4.06. Handling counts
		// the level itself: 0.5 + 3 * 0.15 = 0.95.
		const CarParameters result = UpgradedParameters(base, c.levels, 0.058f, 0.15f);
		EXPECT_NEAR(result.maxForwardSpeed, c.maxForwardSpeed, 1e-5f);
		EXPECT_NEAR(result.sideSpeed, c.sideSpeed, 1e-6f);
		EXPECT_FLOAT_EQ(result.currentBrakeSpeed, c.brakeSpeed);
		// The rating keeps growing past the cap: level 6 returns 75 although the top speed stops
		// at 4.1.
		EXPECT_FLOAT_EQ(result.minimumForwardSpeedPercentage,
		                c.rating + 5.f * static_cast<float>(c.levels.speed - 1));
	}
}

TEST(CarSetup, SpeedLevelSixOnAFiftyPercentCarReachesExactlyTheCap)
{
	CarParameters base;
	base.minimumForwardSpeedPercentage = 50.f;
	// Exact equality holds only if the cap is returned as it is, not reached by arithmetic.
	EXPECT_EQ(UpgradedParameters(base, {6, 1, 1}, 0.058f, 0.15f).maxForwardSpeed, MAXIMUM_TOP_SPEED);
}
