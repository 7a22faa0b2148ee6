// SPDX-License-Identifier: MIT
#include "vehicle/OvertakeRules.h"

#include "core/GameMode.h"

#include <gtest/gtest.h>

// Pins the rules that turn a crash or a close pass into a result, using plain mode numbers and
// whole km/h, with no world or car. Crashes map to an outcome; passes map first to a kind, then to
// points and to a level that says how many speed thresholds were beaten. The limits are strict, so
// the tables pair a limit with the next whole number above it.
TEST(OvertakeRules, CrashOutcomeDependsOnModeSpeedAndDirection)
{
	struct Case {
		int mode;
		int kmh;
		bool isOncoming;
		CrashOutcome outcome;
		const char *why;
	};
	// In TwoWay an oncoming car is fatal before speed is considered, as the 30 km/h row shows. In
	// DailyReward the speed decides whether the camera is released, even for an oncoming car: 70
	// gives Reset, 71 gives ResetReleasingCamera.
	const Case cases[] = {
	    {GameMode::OneWay, 70, false, CrashOutcome::Reset, "exactly 70 km/h is harmless"},
	    {GameMode::OneWay, 71, false, CrashOutcome::Fatal, "above 70 km/h ends the ride"},
	    {GameMode::TwoWay, 30, true, CrashOutcome::Fatal, "an oncoming car ends the ride at any speed"},
	    {GameMode::TwoWay, 70, false, CrashOutcome::Reset, "same-direction car at 70 in TwoWay"},
	    {GameMode::TimeTrial, 150, false, CrashOutcome::ResetReleasingCamera, "never fatal in TimeTrial"},
	    {GameMode::FreeRide, 300, true, CrashOutcome::ResetReleasingCamera, "never fatal in FreeRide"},
	    {GameMode::DailyReward, 71, false, CrashOutcome::ResetReleasingCamera,
	     "never fatal in the daily ride"},
	    {GameMode::DailyReward, 70, true, CrashOutcome::Reset, "slow crashes keep the camera following"},
	    {GameMode::None, 200, true, CrashOutcome::Ignored, "no mode chosen: no crash rule applies"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(CrashOutcomeFor(c.mode, c.kmh, c.isOncoming), c.outcome);
	}
}

TEST(OvertakeRules, OnlyFastPassesCountAndEachModeCountsItsOwnWay)
{
	struct Case {
		int mode;
		int kmh;
		bool isOtherCar;
		OvertakeKind kind;
		const char *why;
	};
	// The traffic-car flag matters to the combo modes but not to DailyReward, where a pass with
	// false still counts once it is above 100 km/h.
	const Case cases[] = {
	    {GameMode::OneWay, 101, true, OvertakeKind::Combo, "101 km/h counts"},
	    {GameMode::OneWay, 100, true, OvertakeKind::None, "exactly 100 km/h does not"},
	    {GameMode::TwoWay, 150, false, OvertakeKind::None, "something that is not a traffic car"},
	    {GameMode::TimeTrial, 150, true, OvertakeKind::Combo, "TimeTrial chains combos"},
	    {GameMode::DailyReward, 150, false, OvertakeKind::Daily, "the daily ride counts every overlap"},
	    {GameMode::DailyReward, 100, true, OvertakeKind::None, "but also only above 100 km/h"},
	    {GameMode::FreeRide, 300, true, OvertakeKind::None, "FreeRide counts nothing"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(OvertakeKindFor(c.mode, c.kmh, c.isOtherCar), c.kind);
	}
}

TEST(OvertakeRules, PointsGrowWithTheChain)
{
	EXPECT_EQ(ComboOvertakePoints(1), 100);
	EXPECT_EQ(ComboOvertakePoints(3), 300);
	// The text multiplies the points of one pass by the chain length, 100 x 3, and prints a whole
	// number with a plus sign.
	EXPECT_EQ(OvertakePointsText(100.f, 3), "+300");
	EXPECT_EQ(OvertakePointsText(50.f, 1), "+50");
}

TEST(OvertakeRules, SpeedyOvertakeLevelCountsExceededThresholds)
{
	struct Case {
		int kmh;
		int level;
		const char *why;
	};
	// The thresholds are 100, 140, 175 and 200. A speed of 200 beats the first three and gives 3;
	// a level of 4 needs at least 201.
	const Case cases[] = {
	    {100, 0, "100 must be exceeded"},
	    {101, 1, "above 100"},
	    {141, 2, "above 140"},
	    {175, 2, "175 is not above 175"},
	    {200, 3, "200 is not above 200"},
	    {210, 4, "210 raises all four"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(SpeedyOvertakeLevel(c.kmh), c.level);
	}
}
