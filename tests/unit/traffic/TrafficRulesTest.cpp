// SPDX-License-Identifier: MIT
// The road's rules without a world: lanes, batch sizes, patterns, draws and limits.
#include "traffic/TrafficRules.h"

#include "core/GameMode.h"
#include "platform/Random.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <string>

using namespace TrafficRules;

// Calls the pure traffic rules with plain numbers, mode ids and seeded generators, so no world has
// to be built or stepped. Most tests walk a table whose why text goes to SCOPED_TRACE, which names
// the failing row. Random rules are sampled many times from a fixed seed, then the set or the
// extremes seen are compared with the expected ones. Rows of one table share one generator there,
// so adding or moving a row changes the samples of the rows after it.
TEST(TrafficRules, LaneOfXSplitsTheRoadAtTheLaneLines)
{
	struct Case {
		float x;
		int lane;
		const char *why;
	};
	const Case cases[] = {
	    {-6.f, 0, "centre of the leftmost lane"},
	    {-4.01f, 0, "just left of the first lane line"},
	    {-4.f, 1, "a lane line belongs to the lane on its right"},
	    {-2.f, 1, "centre of the inner left lane"},
	    {0.f, 2, "the centre line counts as the right half"},
	    {2.f, 2, "centre of the inner right lane"},
	    {6.f, 3, "centre of the rightmost lane"},
	    {-9.f, 0, "off the road on the left clamps to the outer lane"},
	    {9.f, 3, "off the road on the right clamps to the outer lane"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(LaneOfX(c.x), c.lane);
		// The round trip covers all four lanes, since the table names each of 0 to 3 at least
		// once.
		EXPECT_EQ(LaneOfX(LaneCentreX(c.lane)), c.lane) << "a lane's centre lies in the lane";
	}
	// Lane numbers outside 0 to 3 clamp to the outer lanes: -1 gives lane 0's centre and 7 gives
	// lane 3's.
	EXPECT_EQ(LaneCentreX(-1), -6.f);
	EXPECT_EQ(LaneCentreX(7), 6.f);
}

TEST(TrafficRules, OncomingLanesAreTheLeftHalfInTwoWayOnly)
{
	struct Case {
		float x;
		int mode;
		bool oncoming;
		const char *why;
	};
	const Case cases[] = {
	    {-6.f, GameMode::TwoWay, true, "outer left lane in TwoWay"},
	    {-2.f, GameMode::TwoWay, true, "inner left lane in TwoWay"},
	    {2.f, GameMode::TwoWay, false, "right half keeps the player's direction"},
	    {0.f, GameMode::TwoWay, false, "x = 0 is not below 0"},
	    {-6.f, GameMode::OneWay, false, "OneWay has no oncoming traffic"},
	    {-6.f, GameMode::FreeRide, false, "FreeRide has no oncoming traffic"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Both conditions must hold: x strictly below 0 and TwoWay. At x = 0 this agrees with
		// LaneOfX, which puts the centre line in lane 2, the right half.
		EXPECT_EQ(IsOncomingLane(c.x, c.mode), c.oncoming);
	}
}

TEST(TrafficRules, StartingBoundsComeFromTheDensityInFreeRideOnly)
{
	struct Case {
		int mode;
		float density;
		BatchBounds bounds;
		const char *why;
	};
	// Every ordered comparison with NaN is false, so a plain clamp lets it through, and converting
	// it to int is undefined. The rule has to catch it before that.
	const float notANumber = std::numeric_limits<float>::quiet_NaN();
	// Full density is {4, 7} and both ends scale with the slider before being cut: 0.24 gives 0.96
	// and 1.68, so {0, 1}; 0.99 gives 3.96 and 6.93, so {3, 6}.
	const Case cases[] = {
	    {GameMode::FreeRide, 0.5f, {2, 3}, "half density: 2 and 3.5 cut to 3"},
	    {GameMode::FreeRide, 1.f, {4, 7}, "full density"},
	    {GameMode::FreeRide, 0.f, {0, 0}, "no traffic"},
	    {GameMode::FreeRide, 0.24f, {0, 1}, "below a quarter the lower bound is 0"},
	    {GameMode::FreeRide, 0.99f, {3, 6}, "cut toward zero, not rounded"},
	    {GameMode::FreeRide, 1.5f, {4, 7}, "a value past the slider's end counts as full"},
	    {GameMode::FreeRide, -0.5f, {0, 0}, "a negative value counts as none"},
	    {GameMode::FreeRide, notANumber, {0, 0}, "not a number counts as none"},
	    {GameMode::OneWay, 1.f, {3, 5}, "other modes ignore the slider"},
	    {GameMode::TwoWay, 0.f, {3, 5}, "other modes ignore the slider"},
	    {GameMode::DailyReward, 0.5f, {3, 5}, "other modes ignore the slider"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(StartingBatchBounds(c.mode, c.density), c.bounds);
	}
}

TEST(TrafficRules, BoundsGrowPastTwoAndFourKilometres)
{
	struct Case {
		BatchBounds current;
		float distance;
		BatchBounds bounds;
		const char *why;
	};
	// Past 2 km the band replaces the current bounds instead of raising them, which is why {4, 7}
	// drops to {3, 6} at 3 km. Only up to 2 km do the current bounds matter.
	const Case cases[] = {
	    {{3, 5}, 0.f, {3, 5}, "the start keeps the creation bounds"},
	    {{3, 5}, 2.f, {3, 5}, "exactly 2 km is still the lower band"},
	    {{3, 5}, 2.01f, {3, 6}, "just past 2 km"},
	    {{3, 5}, 4.f, {3, 6}, "exactly 4 km is still the middle band"},
	    {{3, 5}, 4.01f, {7, 9}, "just past 4 km"},
	    {{4, 7}, 1.f, {4, 7}, "full FreeRide density holds below 2 km"},
	    {{4, 7}, 3.f, {3, 6}, "past 2 km the slider no longer counts"},
	    {{0, 0}, 30.f, {7, 9}, "an empty FreeRide fills up past 4 km"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(BatchBoundsAt(c.current, c.distance), c.bounds);
	}
}

TEST(TrafficRules, BatchSizesCoverTheBoundsWithoutTheUpperOne)
{
	struct Case {
		BatchBounds bounds;
		std::set<int> sizes;
		const char *why;
	};
	const Case cases[] = {
	    {{3, 5}, {3, 4}, "below 2 km: 3 or 4 cars"},   {{3, 6}, {3, 4, 5}, "past 2 km: 3 to 5 cars"},
	    {{7, 9}, {7, 8}, "past 4 km: 7 or 8 cars"},    {{0, 1}, {0}, "sparse FreeRide: empty batches"},
	    {{0, 0}, {0}, "equal bounds give that bound"}, {{2, 2}, {2}, "equal bounds give that bound"},
	};
	Random random(3);
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		std::set<int> seen;
		// With at most three sizes per row, 400 draws leave practically no chance of missing one.
		for(int draw = 0; draw < 400; ++draw)
			seen.insert(DrawBatchSize(random, c.bounds));
		// Comparing whole sets checks both directions: no size outside the bounds turns up, and
		// each allowed size does. Equal bounds are the exception to the excluded upper end, so {2,
		// 2} still yields 2.
		EXPECT_EQ(seen, c.sizes);
	}
}

TEST(TrafficRules, RowsInFreeRideAndPastTwelveKilometres)
{
	struct Case {
		int mode;
		float distance;
		bool rows;
		const char *why;
	};
	const Case cases[] = {
	    {GameMode::FreeRide, 0.f, true, "FreeRide has rows from the start"},
	    {GameMode::OneWay, 0.f, false, "staggered at the start"},
	    {GameMode::TwoWay, 12.f, false, "exactly 12 km is still staggered"},
	    {GameMode::TimeTrial, 12.01f, true, "rows past 12 km"},
	    {GameMode::DailyReward, 20.f, true, "rows past 12 km in every mode"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// FreeRide is decided by the mode alone, even at 0 km; the other modes switch strictly
		// after 12 km.
		EXPECT_EQ(UsesRowPattern(c.mode, c.distance), c.rows);
	}
}

TEST(TrafficRules, DrawsStayWithinTheirBoundsAndReachBothEnds)
{
	struct Case {
		// The three draws share one signature, so a function pointer lets a single loop test them
		// all.
		int (*draw)(Random &);
		int lowest, highest;
		const char *why;
	};
	const Case cases[] = {
	    {&DrawTrafficSpeed, 15, 39, "traffic speed: 15 up to but excluding 40"},
	    {&DrawRowGap, 15, 69, "gap between rows: 15 up to but excluding 70"},
	    {&DrawStaggerGap, 30, 49, "gap between staggered cars: 30 up to but excluding 50"},
	};
	Random random(11);
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Both start values lie outside every tested range, so the first draw replaces them.
		int lowest = 1000, highest = -1000;
		// The widest range, 15 to 69, has 55 values. If they are equally likely, 3000 draws miss a
		// given end with a chance of about e to the power of -55.
		for(int n = 0; n < 3000; ++n)
		{
			const int value = c.draw(random);
			lowest = std::min(lowest, value);
			highest = std::max(highest, value);
		}
		EXPECT_EQ(lowest, c.lowest);
		EXPECT_EQ(highest, c.highest);
	}
}

TEST(TrafficRules, WillingnessIsADrawBelowDistancePlusTwo)
{
	// The rule replayed on a twin generator: the same seed gives the same draw in 0-29.
	const float distances[] = {0.f, 0.5f, 1.f, 3.7f, 27.f, 28.f};
	for(const float distance : distances)
		for(uint64_t seed = 1; seed <= 40; ++seed)
		{
			SCOPED_TRACE("distance " + std::to_string(distance) + ", seed " + std::to_string(seed));
			Random rule(seed);
			Random twin(seed);
			// The twin stays in step only while the rule takes its number as the first draw, with
			// the same range. At distance 3.7 the limit is 5.7, so draws 0 to 5 are willing. At 27
			// the limit is 29 and a draw of 29 still refuses; at 28 no draw can.
			const int draw = twin.Range(0, 30);
			EXPECT_EQ(DrawGiveWayWillingness(rule, distance), static_cast<float>(draw) < distance + 2.f);
		}
	Random random(5);
	for(int n = 0; n < 200; ++n)
		ASSERT_TRUE(DrawGiveWayWillingness(random, 28.f)) << "past 27 km every car is willing";
}

TEST(TrafficRules, HitTurnPointsAwayFromThePlayer)
{
	struct Case {
		float playerX, carX;
		int sign;
		const char *why;
	};
	const Case cases[] = {
	    {4.f, 2.f, -1, "player on the right: the nose turns left"},
	    {0.f, 2.f, 1, "player on the left: the nose turns right"},
	    {2.f, 2.f, 1, "straight behind counts as not to the right"},
	};
	Random random(9);
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		std::set<int> seen;
		for(int n = 0; n < 300; ++n)
			seen.insert(DrawHitTurnAngle(random, c.playerX, c.carX));
		// The size of the turn is 5, 6 or 7 degrees and the sign comes from the player's side, so
		// sign -1 expects -5, -6 and -7. The outer parentheses keep the macro from splitting the
		// braced list at its commas.
		EXPECT_EQ(seen, (std::set<int>{5 * c.sign, 6 * c.sign, 7 * c.sign}));
	}
}

TEST(TrafficRules, WindowAndLimitsExcludeTheirEnds)
{
	struct Case {
		float playerZ, carZ;
		bool inWindow, passed;
		const char *why;
	};
	const Case cases[] = {
	    {70.f, 100.f, true, false, "30 behind: inside the give-way window"},
	    {40.f, 100.f, false, false, "exactly 60 behind: outside"},
	    {40.5f, 100.f, true, false, "just inside 60"},
	    {80.f, 100.f, false, false, "exactly 20 behind: outside"},
	    {90.f, 100.f, false, false, "too close for giving way"},
	    {120.f, 100.f, false, false, "exactly 20 past: not yet passed"},
	    {120.5f, 100.f, false, true, "more than 20 past"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Each row checks both rules on the same pair. The window needs carZ - playerZ strictly
		// between 20 and 60, while passing needs playerZ - carZ above 20, so no row can satisfy
		// both.
		EXPECT_EQ(IsInGiveWayWindow(c.playerZ, c.carZ), c.inWindow);
		EXPECT_EQ(IsPassedByPlayer(c.playerZ, c.carZ), c.passed);
	}
	// The limit itself still counts as on the road, on either side; only beyond 6.2 is a car off
	// it.
	EXPECT_FALSE(IsOffRoad(6.2f));
	EXPECT_FALSE(IsOffRoad(-6.2f));
	EXPECT_TRUE(IsOffRoad(6.21f));
	EXPECT_TRUE(IsOffRoad(-6.21f));
}

TEST(TrafficRules, SideChecksByLane)
{
	struct Case {
		float ownX;
		SideCheck check;
		const char *why;
	};
	const Case cases[] = {
	    {-6.f, SideCheck::Right, "leftmost lane only tries the right"},
	    {6.f, SideCheck::Left, "rightmost lane only tries the left"},
	    {2.f, SideCheck::LeftThenRight, "inner lane"},
	    {-5.f, SideCheck::LeftThenRight, "exactly -5 is not an outer lane"},
	    {5.01f, SideCheck::Left, "past 5 is the outer lane"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// The outer lanes are told apart by a distance of more than 5 from the centre, not by the
		// lane lines. A car at -5 is left of the line at -4 and still tries both sides.
		EXPECT_EQ(SideCheckFor(c.ownX), c.check);
	}
}

TEST(TrafficRules, LerpClampsItsParameter)
{
	EXPECT_EQ(Lerp(2.f, -2.f, 0.f), 2.f);
	// A quarter of the way from 2 to -2 is 2 - 4 * 0.25 = 1.
	EXPECT_EQ(Lerp(2.f, -2.f, 0.25f), 1.f);
	// Without the clamp, 1.7 would overshoot to -4.8 and the -1 below would give 6.
	EXPECT_EQ(Lerp(2.f, -2.f, 1.7f), -2.f);
	EXPECT_EQ(Lerp(2.f, -2.f, -1.f), 2.f);
}
