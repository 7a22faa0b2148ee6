// SPDX-License-Identifier: MIT
// The leaderboard's words: ordinals, the summary's rank line, which rides count, and the
// names of exported replays.
#include "core/LeaderBoard.h"

#include "core/GameMode.h"

#include <gtest/gtest.h>
#include <tuple>

// Covers the text helpers of the leaderboard and the rule for which rides enter it. All are called
// as static functions on plain values, so no world or store is needed. Ordinals feed the rank
// line, dates are shortened for display, and the file name of an exported replay is built from the
// mode and the date's digits.
TEST(LeaderBoard, OrdinalsAndTheRankLineReadAsEnglish)
{
	// 11, 12 and 13 take "th" by their last two digits, so 111 gives "111th" although 101 gives
	// "101st".
	const std::pair<int, const char *> ordinals[] = {
	    {1, "1st"},   {2, "2nd"},     {3, "3rd"},     {4, "4th"},     {10, "10th"},
	    {11, "11th"}, {12, "12th"},   {13, "13th"},   {21, "21st"},   {22, "22nd"},
	    {23, "23rd"}, {101, "101st"}, {111, "111th"}, {112, "112th"}, {0, "0th"},
	};
	for(const auto &[number, text] : ordinals)
		EXPECT_EQ(LeaderBoard::Ordinal(number), text) << number;
	EXPECT_EQ(LeaderBoard::RankLine(3, GameMode::OneWay), "3rd best One Way ride");
	EXPECT_EQ(LeaderBoard::RankLine(1, GameMode::DailyReward), "1st best Daily Reward ride");
	// Seconds and zone are dropped; text that is no date is returned unchanged.
	EXPECT_EQ(LeaderBoard::ShownDate("2026-12-23T10:04:59Z"), "2026-12-23 10:04");
	EXPECT_EQ(LeaderBoard::ShownDate("yesterday"), "yesterday");
}

TEST(LeaderBoard, RidesOfModesWithoutAScoreCountOnlyWithOne)
{
	struct Case {
		int mode;
		float score;
		bool counts;
	};
	// A score of 0 counts in the first three modes but not in the free or daily ride. None and the
	// unknown mode 9 stay out whatever the score.
	const Case cases[] = {
	    {GameMode::OneWay, 0.f, true},
	    {GameMode::TwoWay, 5.f, true},
	    {GameMode::TimeTrial, 0.f, true},
	    {GameMode::FreeRide, 0.f, false},
	    {GameMode::FreeRide, 12.f, true},
	    {GameMode::DailyReward, 0.f, false},
	    {GameMode::DailyReward, 150.f, true},
	    {GameMode::None, 100.f, false},
	    {9, 100.f, false},
	};
	for(const Case &c : cases)
		EXPECT_EQ(LeaderBoard::Counts(c.mode, c.score), c.counts)
		    << "mode " << c.mode << " score " << c.score;
}

TEST(LeaderBoard, AnExportedReplaysNameComesFromTheModeAndTheDatesDigitsAlone)
{
	// The first eight digits form the date and the next six the time; digits after that are
	// ignored. With only eight the time is left out, with none the whole stamp is, and an unknown
	// mode is named "Ride".
	const std::tuple<int, const char *, const char *> cases[] = {
	    {GameMode::TimeTrial, "2026-12-23T10:04:59Z", "TimeTrial-20261223-100459.ssreplay"},
	    {GameMode::OneWay, "2026-12-23", "OneWay-20261223.ssreplay"},
	    // A stored date that is no date never puts a folder or a dot into the name.
	    {GameMode::TwoWay, "../../home/x/.profile", "TwoWay.ssreplay"},
	    {GameMode::FreeRide, "2026/12/23 10:04:59 and more 123456", "FreeRide-20261223-100459.ssreplay"},
	    {99, "2026-12-23T10:04:59Z", "Ride-20261223-100459.ssreplay"},
	};
	for(const auto &[mode, date, name] : cases)
		EXPECT_EQ(LeaderBoard::ReplayFileName(mode, date), name) << date;
}
