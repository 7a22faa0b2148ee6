// SPDX-License-Identifier: MIT
#include "vehicle/RideStatistics.h"

#include <gtest/gtest.h>

// Checks the arithmetic behind the ride's distance, score and stretch figures on plain values,
// with no world or car. Distance and score are computed afresh from their arguments. The two
// stretch functions instead take the previous Stretch and return the next, so the caller has to
// carry the result from call to call.
TEST(RideStatistics, DistanceIsTheGameKilometresFromTheStart)
{
	struct Case {
		glm::vec3 position;
		glm::vec3 origin;
		float kilometres;
		const char *why;
	};
	// The results fit a position reduced to its part along the forward vector, then measured to
	// the full origin and divided by 2000. A car at x = 5 loses the 5, but an origin at x = 2000
	// still adds 1 km.
	const Case cases[] = {
	    {{0.f, 0.f, 4000.f}, {0.f, 0.f, 0.f}, 2.f, "4000 world units are 2 km"},
	    {{5.f, 0.f, 4000.f}, {0.f, 0.f, 0.f}, 2.f, "the car's own sideways position does not count"},
	    {{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, 0.f, "no distance at the start"},
	    {{0.f, 0.f, 0.f}, {2000.f, 0.f, 0.f}, 1.f, "the start point's sideways offset counts"},
	    {{0.f, 0.f, 3333.f}, {0.f, 0.f, 0.f}, 1.67f, "two decimals (1.6665)"},
	    {{0.f, 0.f, 25.f}, {0.f, 0.f, 0.f}, 0.01f, "kept to hundredths (0.0125 -> 0.01)"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_FLOAT_EQ(RideDistance(c.position, {0.f, 0.f, 1.f}, c.origin), c.kilometres);
	}
}

TEST(RideStatistics, ScoreGrowsFromOneHundredKilometresPerHour)
{
	// The increment is twice the whole part of the speed, doubled again in the oncoming lanes:
	// 3.99 gives 3 x 2 = 6, and 4.1 gives 4 x 2 x 2 = 16.
	struct Case {
		int kmh;
		float speed;
		bool isOnOppositeSide;
		float increment;
		const char *why;
	};
	const Case cases[] = {
	    {50, 0.5f, false, 0.f, "50 km/h must be exceeded"},
	    {99, 0.99f, true, 0.f, "below 100 the whole speed units are 0"},
	    {100, 1.f, false, 2.f, "from 100 km/h: 2 per call"},
	    {100, 1.f, true, 4.f, "twice that in the oncoming lanes"},
	    {250, 2.5f, false, 4.f, "200-299 km/h: 4"},
	    {399, 3.99f, false, 6.f, "300-399 km/h: 6"},
	    {410, 4.1f, true, 16.f, "400 km/h and more in the oncoming lanes: 16"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_FLOAT_EQ(ScoreIncrement(c.kmh, c.speed, c.isOnOppositeSide), c.increment);
	}
}

TEST(RideStatistics, OppositeLaneStretchCountsOnlyOnTwoWayRoads)
{
	const float dt = 1.f / 60.f;
	// A Stretch lists the current stretch, the total and the flag, in that order. A broken stretch
	// resets only the current value; the total is never reduced.
	struct Case {
		Stretch before;
		int kmh;
		bool isSingleWay;
		float x;
		Stretch after;
		const char *why;
	};
	const Case cases[] = {
	    {{0.f, 0.f, false},
	     120,
	     false,
	     -2.f,
	     {0.01f, dt * 0.5f, true},
	     "oncoming half: the stretch grows, rounded"},
	    {{0.5f, 3.f, true}, 120, true, -6.f, {0.f, 3.f, true}, "a one-way road never counts; the flag stays"},
	    {{0.5f, 3.f, true},
	     50,
	     false,
	     -6.f,
	     {0.f, 3.f, true},
	     "at 50 km/h the stretch breaks but the flag stays"},
	    {{0.5f, 3.f, true}, 51, false, -1.f, {0.f, 3.f, false}, "back in its own half: both cleared"},
	    {{0.5f, 3.f, true}, 51, false, -1.6f, {0.f, 3.f, false}, "x = -1.6 is its own half"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		const Stretch after = OppositeLaneStep(c.before, c.kmh, c.isSingleWay, c.x, dt);
		EXPECT_FLOAT_EQ(after.current, c.after.current);
		EXPECT_FLOAT_EQ(after.total, c.after.total);
		EXPECT_EQ(after.isOn, c.after.isOn);
	}
}

TEST(RideStatistics, HighSpeedStretchStartsAboveOneHundred)
{
	const float dt = 1.f / 60.f;
	// Unlike the oncoming-lane step at its limit of 50, this step clears the flag as well when the
	// speed is not above 100.
	const Stretch atHundred = HighSpeedStep({0.3f, 2.f, true}, 100, dt);
	EXPECT_FLOAT_EQ(atHundred.current, 0.f);
	EXPECT_FLOAT_EQ(atHundred.total, 2.f);
	EXPECT_FALSE(atHundred.isOn);

	Stretch stretch;
	for(int call = 0; call < 30; ++call)
		stretch = HighSpeedStep(stretch, 101, dt);
	EXPECT_TRUE(stretch.isOn);
	// The total is not rounded, so 30 calls give 30/120 = 0.25, less than the 0.3 shown as the
	// current stretch.
	EXPECT_NEAR(stretch.total, 30.f * dt * 0.5f, 1e-5f);
	// Each call adds 1/120 and rounds to hundredths, so the shown stretch grows 0.01 a call.
	EXPECT_FLOAT_EQ(stretch.current, 0.3f);
}
