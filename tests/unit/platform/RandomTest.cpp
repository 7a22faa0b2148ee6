// SPDX-License-Identifier: MIT
#include "platform/Random.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <vector>

// Pins down the exact number stream of the generator and the bounds of the draws built on it. Most
// tests compare two generators that share a seed: as long as both take the same number of draws
// they stay in step, so a draw too many or too few shows up as a mismatch. The int range leaves
// out its upper bound and takes no draw when empty, while the float range and Value() can return
// their upper bound. Seeds are fixed, so a failure repeats on each run.
TEST(Random, ReplaysGoldenRowForSeed42)
{
	// Cross-checked against a separate implementation of splitmix64 seeding and the reference
	// PCG32 (which itself reproduces the published pcg32 demo row for state 42, stream 54).
	// A change here means every recorded ride replays differently.
	const uint32_t golden[] = {0xd11dd51fu, 0xa9b04c45u, 0xb5d97aa9u, 0xa9eab6ceu, 0xf63fd201u, 0x9d8fefebu};
	Random random(42);
	// The six values are consecutive and start with the first draw after seeding, so one extra
	// step while seeding would shift the whole row.
	for(uint32_t expected : golden)
		EXPECT_EQ(random.NextUInt(), expected);
}

TEST(Random, SameSeedReplaysSameSequenceAndSeedRestartsIt)
{
	// Takes the generator by reference, so each call moves the caller's generator on by 200
	// rounds. A double holds every uint32_t, int and float exactly, which lets the sequences be
	// compared with plain equality.
	const auto draw = [](Random &random) {
		std::vector<double> values;
		for(int i = 0; i < 200; ++i)
		{
			values.push_back(random.NextUInt());
			values.push_back(random.Range(-50, 50));
			values.push_back(random.Range(-1.f, 1.f));
			values.push_back(random.Value());
		}
		return values;
	};
	Random first(7);
	Random second(7);
	const std::vector<double> sequence = draw(first);
	EXPECT_EQ(draw(second), sequence);

	// The generator is already 200 rounds into its stream here, so only a full reset of its state
	// can give the first sequence again.
	first.Seed(7);
	EXPECT_EQ(draw(first), sequence) << "Seed() must restart the stream, not continue it";

	Random neighbour(8);
	EXPECT_NE(draw(neighbour), sequence) << "neighbouring seeds must give different rides";
}

TEST(Random, DefaultSeedIsOne)
{
	Random byDefault;
	Random one(1);
	for(int i = 0; i < 8; ++i)
		EXPECT_EQ(byDefault.NextUInt(), one.NextUInt());
}

TEST(Random, IntRangeStaysBelowUpperBoundAndCoversEveryValue)
{
	constexpr int INT_LOW = std::numeric_limits<int>::min();
	constexpr int INT_HIGH = std::numeric_limits<int>::max();
	struct Case {
		int min;
		int max;
		const char *why;
	};
	const Case cases[] = {
	    {0, 10, "the common lane or model pick"},
	    {-5, 5, "a range across zero"},
	    {-7, -4, "an all-negative range"},
	    {3, 4, "a single value"},
	    {INT_LOW, INT_LOW + 3, "the bottom of int must not overflow"},
	    {INT_HIGH - 3, INT_HIGH, "the top of int; the upper bound itself is excluded"},
	};
	Random random(2024);
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		std::set<int> seen;
		// Enough draws for each value of these small spans to turn up; the widest case has only
		// ten.
		for(int i = 0; i < 2000; ++i)
		{
			const int value = random.Range(c.min, c.max);
			ASSERT_GE(value, c.min);
			ASSERT_LT(value, c.max);
			seen.insert(value);
		}
		// With the upper bound left out, the number of values is max - min: -7 to -4 gives the
		// three values -7, -6 and -5.
		EXPECT_EQ(seen.size(), static_cast<size_t>(static_cast<int64_t>(c.max) - c.min));
	}
}

TEST(Random, IntRangeOverAllIntsStaysInside)
{
	constexpr int INT_LOW = std::numeric_limits<int>::min();
	constexpr int INT_HIGH = std::numeric_limits<int>::max();
	Random random(5);
	bool hasNegative = false;
	bool hasPositive = false;
	for(int i = 0; i < 1000; ++i)
	{
		// The span here is 2^32 - 1, which does not fit in an int, so a signed subtraction of the
		// bounds would overflow.
		const int value = random.Range(INT_LOW, INT_HIGH);
		ASSERT_LT(value, INT_HIGH);
		hasNegative |= value < 0;
		hasPositive |= value > 0;
	}
	EXPECT_TRUE(hasNegative && hasPositive);
}

TEST(Random, IntRangeHasNoModuloBias)
{
	// A span of 3 * 2^30: plain NextUInt() % span would land in the lowest third of the range
	// half of the time instead of a third, because 2^32 holds the span once and a third over.
	constexpr int64_t SPAN = 3LL << 30;
	constexpr int MIN = std::numeric_limits<int>::min();
	// The sum is made in 64 bits and then fits an int again: -2^31 + 3 * 2^30 is 2^30. THIRD comes
	// to -2^30 in the same way.
	constexpr int MAX = static_cast<int>(MIN + SPAN);
	constexpr int THIRD = static_cast<int>(MIN + SPAN / 3);
	constexpr int DRAWS = 30000;
	Random random(11);
	int inLowestThird = 0;
	for(int i = 0; i < DRAWS; ++i)
		inLowestThird += random.Range(MIN, MAX) < THIRD;
	const double share = static_cast<double>(inLowestThird) / DRAWS;
	// For a fair draw the standard deviation of the share is about 0.003, so 0.02 leaves ample
	// room, yet the biased share of 0.5 would miss by about 0.17.
	EXPECT_NEAR(share, 1. / 3., 0.02);
}

TEST(Random, IntRangeReturnsMinWithoutDrawingWhenEmpty)
{
	struct Case {
		int min;
		int max;
		const char *why;
	};
	const Case cases[] = {
	    {5, 5, "equal bounds"},
	    {5, 3, "bounds the wrong way round"},
	    {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), "extreme reversed bounds"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		Random random(3);
		// A twin with the same seed that never sees the empty range; its first draw must still be
		// the first draw of the other one.
		Random untouched(3);
		EXPECT_EQ(random.Range(c.min, c.max), c.min);
		EXPECT_EQ(random.NextUInt(), untouched.NextUInt()) << "an empty range must not use up a draw";
	}
}

TEST(Random, FloatRangeStaysInsideBoundsInEitherOrder)
{
	constexpr float BIG = std::numeric_limits<float>::max();
	struct Case {
		float min;
		float max;
		const char *why;
	};
	const Case cases[] = {
	    {0.f, 1.f, "the unit range"},
	    {-2.f, 3.f, "across zero"},
	    {5.f, -5.f, "reversed bounds still give a value between them"},
	    {1e-3f, 1.0001e-3f, "a tiny span"},
	    {-BIG, BIG, "the whole float range must not overflow to infinity"},
	};
	Random random(99);
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// The bounds are sorted here because a case may give them reversed: 5 and -5 are checked
		// as low -5 and high 5.
		const float low = std::fmin(c.min, c.max);
		const float high = std::fmax(c.min, c.max);
		for(int i = 0; i < 5000; ++i)
		{
			const float value = random.Range(c.min, c.max);
			ASSERT_GE(value, low);
			// Unlike the int range, a result equal to the upper bound is allowed.
			ASSERT_LE(value, high);
		}
	}
}

TEST(Random, FloatRangeHitsBothBoundsOfTheSmallestSpan)
{
	// Between a float and its neighbour the draw can only give one or the other; a range that
	// excluded its upper bound would never give the neighbour.
	const float low = 100.f;
	// Floats near 100 are 2^-17 apart, so high is about 100.0000076 and no float lies between the
	// two.
	const float high = std::nextafter(low, 200.f);
	Random random(4);
	bool hasLow = false;
	bool hasHigh = false;
	for(int i = 0; i < 200; ++i)
	{
		const float value = random.Range(low, high);
		hasLow |= value == low;
		hasHigh |= value == high;
	}
	EXPECT_TRUE(hasLow);
	EXPECT_TRUE(hasHigh);
}

TEST(Random, FloatRangeWithEqualBoundsGivesThatBound)
{
	Random random(6);
	for(int i = 0; i < 100; ++i)
		ASSERT_EQ(random.Range(-2.5f, -2.5f), -2.5f);
}

// The unit value is the top 24 bits divided by 16777215, that is 2^24 - 1. For 0xFFFFFEFF the
// shift by 8 leaves 16777214, one step short of 1. A float holds 24-bit integers exactly, so the
// results are compared without a tolerance.
TEST(Random, UnitFromBitsReachesZeroAndOneExactly)
{
	struct Case {
		uint32_t bits;
		float unit;
		const char *why;
	};
	const Case cases[] = {
	    {0u, 0.f, "all zero bits are exactly 0"},
	    {0x000000FFu, 0.f, "the low 8 bits do not count"},
	    {0xFFFFFFFFu, 1.f, "all one bits are exactly 1, so Value() includes 1"},
	    {0xFFFFFF00u, 1.f, "the top 24 bits alone decide"},
	    {0xFFFFFEFFu, 16777214.f / 16777215.f, "one step below 1"},
	    {0x00000100u, 1.f / 16777215.f, "one step above 0"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(Random::UnitFromBits(c.bits), c.unit);
	}
	// The expected values in the table are rounded floats themselves. These strict comparisons
	// make sure that the steps next to the ends did not round onto 1 or 0, which the equality
	// above would let through.
	EXPECT_LT(Random::UnitFromBits(0xFFFFFEFFu), 1.f);
	EXPECT_GT(Random::UnitFromBits(0x00000100u), 0.f);
}

TEST(Random, ValueAndFloatRangeUseExactlyOneDrawEach)
{
	Random random(42);
	// Supplies the raw bits behind each draw of the other generator. Should Value() or Range() use
	// more or less than one draw, the two fall out of step and a later comparison fails.
	Random bits(42);
	for(int i = 0; i < 100; ++i)
	{
		ASSERT_EQ(random.Value(), Random::UnitFromBits(bits.NextUInt()));
		const float t = Random::UnitFromBits(bits.NextUInt());
		// Compares with a small tolerance, as the range may round its steps in another order; t =
		// 0.25 should give 2.5.
		ASSERT_FLOAT_EQ(random.Range(2.f, 4.f), 2.f + 2.f * t);
	}
}

TEST(Random, FloatDrawsReachTheirUpperBoundExactly)
{
	// Find the first draw of seed 42 whose top 24 bits are all ones (about one in 16.7 million;
	// for this seed it comes after some four million) and keep the generator just before it.
	constexpr uint64_t SEARCH_LIMIT = 1ULL << 28; // draws; the chance of none is below 1e-6
	Random search(42);
	Random beforeTop = search;
	uint64_t index = 0;
	for(; index < SEARCH_LIMIT; ++index)
	{
		// Copied before the draw, so that when the loop breaks the copy still has the all-ones
		// draw ahead of it.
		beforeTop = search;
		if((search.NextUInt() >> 8) == 0xFFFFFFu)
			break;
	}
	ASSERT_LT(index, SEARCH_LIMIT);

	struct Case {
		float min;
		float max;
		const char *why;
	};
	const Case cases[] = {
	    {0.f, 1.f, "the unit range includes 1"},
	    {-3.f, 7.f, "an ordinary range includes its upper bound"},
	    {1e30f, 1e-30f,
	     "reversed, with bounds so far apart that the sum of min and the difference rounds to 0"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// A fresh copy for each case, because one draw uses up the rare value.
		Random random = beforeTop;
		// The draw is exactly 1, so the result must be max to the bit. From -3 to 7 the plain sum
		// gives -3 + 10 * 1 = 7, but from 1e30 to 1e-30 it gives 0, which is below both bounds.
		EXPECT_EQ(random.Range(c.min, c.max), c.max);
	}
	Random random = beforeTop;
	EXPECT_EQ(random.Value(), 1.f);
}
