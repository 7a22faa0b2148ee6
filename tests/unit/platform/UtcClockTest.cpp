// SPDX-License-Identifier: MIT
#include "platform/UtcClock.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
	// Checks how UtcClock turns milliseconds since the epoch into text and back, and how its clock
	// behaves when set by hand or left on system time. Tests with many inputs walk a table whose
	// `why` goes to SCOPED_TRACE, so a failure names its row. Tests of system time take one
	// reading from this helper before Now() and one after it, and expect the clock's answer to lie
	// between them.
	int64_t SystemMilliseconds()
	{
		// The tick length of system_clock differs between platforms, so the cast brings it to the
		// whole milliseconds that UtcTime counts in.
		const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
		return std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
	}
} // namespace

TEST(UtcClock, FormatAndParseRoundTripAcrossCalendarEdges)
{
	struct Case {
		int64_t milliseconds;
		const char *text;
		const char *why;
	};
	// Milliseconds cross-checked against an independent calendar library.
	const Case cases[] = {
	    {0, "1970-01-01T00:00:00Z", "the epoch"},
	    {1798020000000, "2026-12-23T10:00:00Z", "a daily-reward time stamp"},
	    {1709210096000, "2024-02-29T12:34:56Z", "a leap day"},
	    {946684799000, "1999-12-31T23:59:59Z", "the last second of a year"},
	    {946684800000, "2000-01-01T00:00:00Z", "the first second of the next"},
	    {951782400000, "2000-02-29T00:00:00Z", "a century divisible by 400 is a leap year"},
	    {4107542400000, "2100-03-01T00:00:00Z", "2100 is not a leap year: March follows Feb 28"},
	    {-14182940000, "1969-07-20T20:17:40Z", "before the epoch"},
	    {-11670976800000, "1600-02-29T06:00:00Z", "a leap day four centuries back"},
	    {-62167219200000, "0000-01-01T00:00:00Z", "the first parseable year"},
	    {253402300799000, "9999-12-31T23:59:59Z", "the last parseable second"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Format and Parse are each held against the table's fixed values, not only against each
		// other, so a calendar mistake shared by both cannot cancel out.
		EXPECT_EQ(UtcClock::Format({c.milliseconds}), c.text);
		const std::optional<UtcTime> parsed = UtcClock::Parse(c.text);
		// Parsing must have succeeded before the next line reads through the optional; a failure
		// here ends the whole test, not just this row.
		ASSERT_TRUE(parsed.has_value());
		EXPECT_EQ(parsed->milliseconds, c.milliseconds);
	}
}

// Seconds have to be floored, not cut towards zero. Integer division gives -1 / 1000 = 0, which
// would print the epoch itself, while the floor is -1 and prints 23:59:59 of the day before.
// Likewise -1001 floors to -2, hence second 58.
TEST(UtcClock, FormatDropsFractionTowardsThePast)
{
	struct Case {
		int64_t milliseconds;
		const char *text;
		const char *why;
	};
	const Case cases[] = {
	    {999, "1970-01-01T00:00:00Z", "a fraction after the epoch is dropped"},
	    {1798020000999, "2026-12-23T10:00:00Z", "a fraction never rounds up to the next second"},
	    {-1, "1969-12-31T23:59:59Z", "1 ms before the epoch belongs to the second before it"},
	    {-1000, "1969-12-31T23:59:59Z", "an exact second before the epoch"},
	    {-1001, "1969-12-31T23:59:58Z", "just over a second before the epoch"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(UtcClock::Format({c.milliseconds}), c.text);
	}
}

// Fraction digits count by their place, not as a plain number: ".07" is 70 ms, not 7. Nine digits
// are the longest fraction accepted; the rejection test below holds the ten-digit case.
TEST(UtcClock, ParseReadsOptionalFractionToMilliseconds)
{
	constexpr int64_t BASE = 1798020000000; // 2026-12-23T10:00:00Z
	struct Case {
		const char *text;
		int64_t milliseconds;
		const char *why;
	};
	const Case cases[] = {
	    {"2026-12-23T10:00:00.250Z", BASE + 250, "milliseconds"},
	    {"2026-12-23T10:00:00.5Z", BASE + 500, "one digit is tenths"},
	    {"2026-12-23T10:00:00.07Z", BASE + 70, "two digits are hundredths"},
	    {"2026-12-23T10:00:00.999999999Z", BASE + 999, "digits past milliseconds are dropped, not rounded"},
	    {"2026-12-23T10:00:00.000Z", BASE, "a zero fraction"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		const std::optional<UtcTime> parsed = UtcClock::Parse(c.text);
		ASSERT_TRUE(parsed.has_value());
		EXPECT_EQ(parsed->milliseconds, c.milliseconds);
	}
}

// Apart from the empty text, each row spoils one thing in an otherwise well-formed time stamp, so
// a row that gets accepted points straight at the rule that was lost.
TEST(UtcClock, ParseRejectsMalformedAndImpossibleTimes)
{
	struct Case {
		const char *text;
		const char *why;
	};
	const Case cases[] = {
	    {"", "empty"},
	    {"2026-12-23T10:00:00", "missing Z"},
	    {"2026-12-23T10:00:00z", "lower-case z"},
	    {"2026-12-23t10:00:00Z", "lower-case t"},
	    {"2026-12-23 10:00:00Z", "space instead of T"},
	    {"2026-12-23T10:00:00+00:00", "offset instead of Z"},
	    {"2026-12-23T10:00:00Zx", "trailing garbage"},
	    {"2026-12-23T10:00:00Z ", "trailing space"},
	    {" 2026-12-23T10:00:00Z", "leading space"},
	    {"2026-12-23T24:00:00Z", "hour 24"},
	    {"2026-12-23T10:60:00Z", "minute 60"},
	    {"2026-12-23T10:00:60Z", "second 60 (no leap seconds)"},
	    {"2026-13-01T10:00:00Z", "month 13"},
	    {"2026-00-01T10:00:00Z", "month 0"},
	    {"2026-12-00T10:00:00Z", "day 0"},
	    {"2026-04-31T10:00:00Z", "April has 30 days"},
	    {"2026-02-30T10:00:00Z", "Feb 30"},
	    {"2023-02-29T10:00:00Z", "Feb 29 in a non-leap year"},
	    {"1900-02-29T10:00:00Z", "Feb 29 in a century not divisible by 400"},
	    {"26-12-23T10:00:00Z", "two-digit year"},
	    {"2026-1-23T10:00:00Z", "one-digit month"},
	    {"2026-12-23T1:00:00Z", "one-digit hour"},
	    {"2026-12-23T10:00Z", "missing seconds"},
	    {"+026-12-23T10:00:00Z", "a sign inside a number field"},
	    {"2026-12-23T10:00:00.Z", "a point without fraction digits"},
	    {"2026-12-23T10:00:00.1234567890Z", "more than nine fraction digits"},
	    {"2026-12-23T10:00:00,5Z", "comma as decimal mark"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_FALSE(UtcClock::Parse(c.text).has_value()) << c.text;
	}
}

TEST(UtcClock, ManualClockMovesOnlyWhenAdvanced)
{
	constexpr int64_t START = 1798020000000; // 2026-12-23T10:00:00Z
	UtcClock clock;
	clock.Set({START});
	EXPECT_TRUE(clock.IsManual());
	EXPECT_EQ(clock.Now().milliseconds, START);
	EXPECT_EQ(clock.Now().milliseconds, START) << "a manual clock does not run by itself";

	clock.Advance(1.5);
	EXPECT_EQ(clock.Now().milliseconds, START + 1500);

	// One step is 16.67 ms. Cutting each to whole milliseconds would add up to 960 and rounding
	// each to 1020; the clock reaches 1000 only by carrying the fractions along.
	for(int i = 0; i < 60; ++i)
		clock.Advance(1. / 60.);
	EXPECT_EQ(clock.Now().milliseconds, START + 2500) << "frame-sized steps must not drift";

	clock.Advance(-0.5);
	EXPECT_EQ(clock.Now().milliseconds, START + 2000);

	// A NaN added to a running sum would stay there and spoil each later reading, so such a step
	// must be dropped before it is added.
	clock.Advance(std::numeric_limits<double>::quiet_NaN());
	clock.Advance(std::numeric_limits<double>::infinity());
	EXPECT_EQ(clock.Now().milliseconds, START + 2000) << "non-finite steps are ignored";

	// The advances so far come to 1.5 + 1 - 0.5 = 2 s. Were they kept, the clock would read START
	// - 8000 here.
	clock.Set({START - 10000});
	EXPECT_EQ(clock.Now().milliseconds, START - 10000) << "Set() forgets earlier advances";
}

TEST(UtcClock, AdvanceDoesNothingOnSystemClock)
{
	UtcClock clock;
	EXPECT_FALSE(clock.IsManual());
	clock.Advance(1e6); // s, about eleven days
	// Had the advance above been kept, Now() would lie about 1e9 ms beyond `after`.
	const int64_t before = SystemMilliseconds();
	const int64_t now = clock.Now().milliseconds;
	const int64_t after = SystemMilliseconds();
	EXPECT_GE(now, before);
	EXPECT_LE(now, after);
	EXPECT_FALSE(clock.IsManual());
}

TEST(UtcClock, UseSystemDropsManualTime)
{
	UtcClock clock;
	// Leaves the manual clock at 60000 ms, a minute into 1970, so any manual time surviving
	// UseSystem() would fall far below `before`.
	clock.Set({0});
	clock.Advance(60.);
	clock.UseSystem();
	EXPECT_FALSE(clock.IsManual());
	const int64_t before = SystemMilliseconds();
	const int64_t now = clock.Now().milliseconds;
	const int64_t after = SystemMilliseconds();
	EXPECT_GE(now, before);
	EXPECT_LE(now, after);
}

TEST(UtcClock, TimesCompareAndSubtractInSeconds)
{
	const UtcTime earlier{1000};
	const UtcTime later{3500};
	EXPECT_LT(earlier, later);
	EXPECT_EQ(earlier, UtcTime{1000});
	EXPECT_NE(earlier, later);
	// 3500 - 1000 = 2500 ms, given as 2.5 s. The sign follows the order: a time earlier than the
	// argument gives a negative result.
	EXPECT_DOUBLE_EQ(later.SecondsSince(earlier), 2.5);
	EXPECT_DOUBLE_EQ(earlier.SecondsSince(later), -2.5);
}

TEST(UtcClock, SplitGivesCountdownParts)
{
	struct Case {
		double seconds;
		UtcClock::Span span;
		const char *why;
	};
	// NaN compares false with everything, so a plain "below zero" test lets it through, and
	// converting NaN or an out-of-range double to an integer is undefined. Split has to settle
	// these values before it converts.
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const double infinity = std::numeric_limits<double>::infinity();
	// The largest int64 is 2562047788015215 whole hours and 1807 s over; 1807 s is 30 min 7 s,
	// which gives the saturated rows their {maxHours, 30, 7}.
	const int64_t maxHours = std::numeric_limits<int64_t>::max() / 3600;
	// Hours are not wrapped into days: 90061.5 s loses its half second, and 90061 = 25 * 3600 + 1
	// * 60 + 1 gives {25, 1, 1}.
	const Case cases[] = {
	    {0., {0, 0, 0}, "nothing left"},
	    {59.999, {0, 0, 59}, "the fraction is dropped, not rounded up"},
	    {60., {0, 1, 0}, "a whole minute"},
	    {3599., {0, 59, 59}, "one second short of an hour"},
	    {3600., {1, 0, 0}, "a whole hour"},
	    {86399.9, {23, 59, 59}, "the daily-reward wait just after claiming"},
	    {90061.5, {25, 1, 1}, "hours go past 23"},
	    {-5., {0, 0, 0}, "negative is all zero"},
	    {-0.5, {0, 0, 0}, "a negative fraction is zero too"},
	    {nan, {0, 0, 0}, "NaN is all zero"},
	    {1e30, {maxHours, 30, 7}, "huge values saturate at the int64 range"},
	    {infinity, {maxHours, 30, 7}, "infinity saturates too"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		const UtcClock::Span span = UtcClock::Split(c.seconds);
		EXPECT_EQ(span.hours, c.span.hours);
		EXPECT_EQ(span.minutes, c.span.minutes);
		EXPECT_EQ(span.seconds, c.span.seconds);
	}
}
