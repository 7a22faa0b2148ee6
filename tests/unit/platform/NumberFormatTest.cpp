// SPDX-License-Identifier: MIT
#include "platform/NumberFormat.h"

#include "platform/Log.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// Pins down, case by case, how numbers become text or are rounded. General writes a limited number
// of significant digits and turns to scientific form for large and small exponents; Pattern writes
// fixed places as '#' and '0' ask; RoundToTwoDecimals returns a number. The three treat halves
// differently: General and RoundToTwoDecimals go to the even digit, judged on the binary value,
// while Pattern goes away from zero, judged on the decimal value. Most tests walk through a table
// whose why text is traced, so that a failure names the rule it broke.
TEST(NumberFormat, GeneralFloatShowsSevenSignificantDigitsWithoutTrailingZeros)
{
	struct Case {
		float value;
		const char *text;
		const char *why;
	};
	// Digits are counted from the first nonzero one, not from the point. 123456.7f is stored as
	// 123456.703125, whose first seven digits give 123456.7, and 0.00012345678f keeps seven digits
	// after its zeros.
	const Case cases[] = {
	    {0.f, "0", "zero"},
	    {1.f, "1", "a whole number has no point"},
	    {-1.f, "-1", "minus sign"},
	    {0.1f, "0.1", "0.1f is 0.100000001490116 in binary; the noise is past digit 7"},
	    {1.f / 3.f, "0.3333333", "seven digits, then cut"},
	    {2.f / 3.f, "0.6666667", "the seventh digit rounds up"},
	    {123456.7f, "123456.7", "seven digits across the point"},
	    {1234567.f, "1234567", "seven integer digits stay fixed"},
	    {2000.f, "2000", "zeros before the point are not trailing zeros"},
	    {3.21f, "3.21", "a short decimal"},
	    {385.2f, "385.2", "a speed label value"},
	    {-0.5f, "-0.5", "a negative fraction keeps its leading zero"},
	    {0.0001f, "0.0001", "exponent -4 is still fixed"},
	    {0.00012345678f, "0.0001234568", "seven significant digits after leading zeros"},
	    {9999999.f, "9999999", "the largest seven-digit integer stays fixed"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(NumberFormat::General(c.value), c.text);
	}
}

TEST(NumberFormat, GeneralFloatUsesScientificFromExponentSevenAndBelowMinusFour)
{
	struct Case {
		float value;
		const char *text;
		const char *why;
	};
	// Together with the table above this fixes both borders: 9999999 has exponent 6 and stays
	// fixed while 10000000 has 7 and does not, and 0.0001 has -4 and stays fixed while 0.00001 has
	// -5 and does not. The ties are real ones, as floats of this size hold every whole number:
	// 12345665 drops a 5 after an even 6, which stays, and 12345675 drops it after an odd 7, which
	// becomes 8.
	const Case cases[] = {
	    {12345678.f, "1.234568E+07", "eight digits do not fit in seven"},
	    {10000000.f, "1E+07", "exponent 7; mantissa has no point or zeros, exponent two digits"},
	    {99999995.f, "9.999999E+07", "the float is 99999992"},
	    {0.00001f, "1E-05", "exponent -5 is scientific"},
	    {0.0000015f, "1.5E-06", "a negative exponent keeps its sign and two digits"},
	    {-12345678.f, "-1.234568E+07", "a negative mantissa"},
	    {3.4e38f, "3.4E+38", "near the float maximum"},
	    {1e-45f, "1.401298E-45", "the smallest denormal"},
	    {12345665.f, "1.234566E+07", "an exact tie rounds to the even digit, here down"},
	    {12345675.f, "1.234568E+07", "an exact tie rounds to the even digit, here up"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(NumberFormat::General(c.value), c.text);
	}
}

TEST(NumberFormat, GeneralWritesNegativeZeroAsZeroAndNamesNonFinite)
{
	struct Case {
		float value;
		const char *text;
		const char *why;
	};
	const Case cases[] = {
	    {-0.f, "0", "negative zero shows as plain zero"},
	    {std::numeric_limits<float>::quiet_NaN(), "NaN", "not a number"},
	    {std::numeric_limits<float>::infinity(), "Infinity", "positive infinity"},
	    {-std::numeric_limits<float>::infinity(), "-Infinity", "negative infinity"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(NumberFormat::General(c.value), c.text);
		// Widening to double keeps NaN, the infinities and the sign of zero, so the double version
		// has to give the same texts.
		EXPECT_EQ(NumberFormat::General(static_cast<double>(c.value), 15), c.text);
	}
}

TEST(NumberFormat, GeneralDoubleUsesChosenSignificantDigits)
{
	struct Case {
		double value;
		int digits;
		const char *text;
		const char *why;
	};
	// The upper border moves with the digit count: with 15 digits, exponent 14 is fixed and 15 is
	// scientific. Notation is chosen after rounding, so 9999999.6 with 7 digits first becomes
	// 10000000, whose exponent 7 gives 1E+07. The digit count itself is held between 1 and 17.
	const Case cases[] = {
	    {0.1 + 0.2, 15, "0.3", "15 digits hide the binary noise of a double"},
	    {0.1 + 0.2, 17, "0.30000000000000004", "17 digits show it"},
	    {1. / 3., 15, "0.333333333333333", "fifteen threes"},
	    {999999999999999., 15, "999999999999999", "fifteen integer digits stay fixed"},
	    {1e15, 15, "1E+15", "exponent 15 with 15 digits is scientific"},
	    {123456789012345678., 15, "1.23456789012346E+17", "scientific with 15 digits"},
	    {9999999.6, 7, "1E+07", "rounding carries into a new digit and the notation follows it"},
	    {2.5, 1, "2", "one digit, tie to even"},
	    {3.7, 0, "4", "fewer than one digit is clamped to one"},
	    {1. / 3., 40, "0.33333333333333331", "more than 17 digits is clamped to 17"},
	    {-0.00001234, 15, "-1.234E-05", "a negative scientific value"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(NumberFormat::General(c.value, c.digits), c.text);
	}
}

TEST(NumberFormat, GeneralIntWritesEveryDigit)
{
	struct Case {
		int value;
		const char *text;
		const char *why;
	};
	// The argument's type selects this version, so ten digits come out in full where a float would
	// turn scientific. The smallest int has no positive counterpart, so code that negates before
	// writing would overflow on it.
	const Case cases[] = {
	    {0, "0", "zero"},
	    {-1, "-1", "minus sign"},
	    {1234567890, "1234567890", "more than seven digits never turns scientific"},
	    {std::numeric_limits<int>::max(), "2147483647", "the largest int"},
	    {std::numeric_limits<int>::min(), "-2147483648", "the smallest int"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(NumberFormat::General(c.value), c.text);
	}
}

TEST(NumberFormat, PatternOfHashesShowsOnlySignificantDigits)
{
	struct Case {
		double value;
		const char *text;
		const char *why;
	};
	// Rounding to two places comes first, and then zeros that '#' does not force are dropped. So
	// 99.999 becomes 100.00, loses both decimals and the point, and reads "100", while 0.004
	// becomes 0.00 and nothing is left to write. The sign is decided after rounding too, which is
	// why -0.004 gives no lone minus.
	const Case cases[] = {
	    {100., "100", "a whole value has no point"},
	    {99.5, "99.5", "no trailing zero for a '#' decimal"},
	    {1., "1", "one"},
	    {0.5, ".5", "no leading zero when the integer part is all '#'"},
	    {99.999, "100", "rounding carries into the integer part and drops the decimals"},
	    {0.004, "", "rounds to zero: the pattern writes nothing"},
	    {0., "", "zero writes nothing"},
	    {12.345, "12.35", "12.345 is below the half in binary, yet rounds up as a decimal"},
	    {1.005, "1.01", "the same for a value just above one"},
	    {0.005, ".01", "a half at the last place rounds away from zero"},
	    {0.125, ".13", "halves round away from zero, not to even"},
	    {12345.6, "12345.6", "integer digits beyond the pattern's still all show"},
	    {-3.456, "-3.46", "negative values get a sign and round away from zero"},
	    {-0.5, "-.5", "a negative fraction without leading zero"},
	    {-0.004, "", "a negative value that rounds to zero has no sign either"},
	    {1e20, "100000000000000000000", "a large value is written in full, not in scientific form"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(NumberFormat::Pattern(c.value, "###.##"), c.text);
	}
}

TEST(NumberFormat, PatternZerosForceDigits)
{
	struct Case {
		double value;
		const char *pattern;
		const char *text;
		const char *why;
	};
	// A '0' forces its own place and those between it and the point. With "00.0#", 1 becomes
	// "01.0": two integer digits and one decimal are forced, and the second decimal is zero and
	// left out. Where nothing is forced, as with "#", a value that rounds to zero leaves an empty
	// text.
	const Case cases[] = {
	    {0.5, "0.00", "0.50", "'0' forces the integer digit and both decimals"},
	    {12.345, "0.00", "12.35", "half away from zero on the decimal value"},
	    {100., "0.00", "100.00", "a whole value still gets forced decimals"},
	    {0.004, "0.00", "0.00", "rounds to zero but the zeros are forced"},
	    {-0.004, "0.00", "0.00", "a negative value that rounds to zero has no sign"},
	    {-0.5, "0.00", "-0.50", "negative with forced digits"},
	    {1., "00.0#", "01.0", "two forced integer digits, one forced decimal"},
	    {12.345, "00.0#", "12.35", "the '#' decimal shows when significant"},
	    {0.5, "#0.##", "0.5", "digits from the leftmost '0' are forced"},
	    {0.004, "#0.##", "0", "rounds to zero with a forced integer digit"},
	    {2.5, "0", "3", "no decimals: a half rounds away from zero"},
	    {-2.5, "0", "-3", "the same below zero"},
	    {0.5, "#", "1", "a half rounds up to a shown digit"},
	    {0.4, "#", "", "below the half it vanishes"},
	    {99.95, "#.#", "100", "a carry through every digit"},
	    {7., "#.", "7", "a point with no decimal places"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(NumberFormat::Pattern(c.value, c.pattern), c.text);
	}
}

TEST(NumberFormat, PatternWritesNonFiniteLikeGeneral)
{
	// The pattern plays no part for these values: no digits are forced, and infinity keeps its
	// sign.
	EXPECT_EQ(NumberFormat::Pattern(std::numeric_limits<double>::quiet_NaN(), "###.##"), "NaN");
	EXPECT_EQ(NumberFormat::Pattern(-std::numeric_limits<double>::infinity(), "0.00"), "-Infinity");
}

TEST(NumberFormat, PatternFallsBackToGeneralWhenPatternIsBad)
{
	struct Case {
		const char *pattern;
		bool isError;
		const char *why;
	};
	const Case cases[] = {
	    {"#,###.##", true, "thousands separators are not part of the pattern"},
	    {"#.#.#", true, "a second point"},
	    {"x", true, "a letter"},
	    {"", false, "the empty pattern means the general format and is no mistake"},
	};
	Log::SetEcho(false);
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Cleared for each case, so that a message from the case before cannot count for this one.
		Log::ClearHistory();
		// The value has eight significant digits, so the fallback must use the double's precision;
		// the seven digits of a float would give 1234.568.
		EXPECT_EQ(NumberFormat::Pattern(1234.5678, c.pattern), "1234.5678");
		// Looks for the pattern in quotes in the log, and in the last case checks that no such
		// message was written.
		EXPECT_EQ(Log::Contains(std::string("\"") + c.pattern + "\""), c.isError);
	}
	Log::SetEcho(true);
	Log::ClearHistory();
}

TEST(NumberFormat, RoundToTwoDecimalsRoundsHalvesToEvenOnTheBinaryValue)
{
	struct Case {
		double value;
		double rounded;
		const char *why;
	};
	// The value is scaled by 100, rounded to a whole number and scaled back: 0.125 gives 12.5,
	// then 12, then 0.12, while 0.375 gives 37.5, then 38, then 0.38. Whether something is a tie
	// depends on the product as a double holds it. This differs from Pattern, which writes 1.005
	// as "1.01" where this gives 1, so swapping one for the other changes results.
	const Case cases[] = {
	    {0.125, 0.12, "an exact half goes to the even neighbour, down"},
	    {0.375, 0.38, "an exact half goes to the even neighbour, up"},
	    {1.125, 1.12, "an exact half above one"},
	    {0.045, 0.04, "0.045 * 100 is exactly 4.5 in double: to even"},
	    {-0.125, -0.12, "negative halves go to even too"},
	    {1.005, 1., "1.005 * 100 is 100.49999999999999: below the half"},
	    {1.255, 1.25, "1.255 * 100 is 125.49999999999999: below the half"},
	    {2.345, 2.35, "2.345 * 100 is 234.50000000000003: above the half"},
	    {0.035, 0.04, "0.035 * 100 is 3.5000000000000004: above the half"},
	    {3.14159, 3.14, "an ordinary value"},
	    {2.5, 2.5, "already two decimals or fewer"},
	    {-7.006, -7.01, "negative, not a tie"},
	    {1e16, 1e16, "no fraction left to round"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Compared exactly, without a tolerance: the result has to be the very double that the
		// literal stands for.
		EXPECT_EQ(NumberFormat::RoundToTwoDecimals(c.value), c.rounded);
	}
}

TEST(NumberFormat, RoundToTwoDecimalsKeepsNonFiniteAndHugeValuesAndDropsNegativeZero)
{
	const double small = NumberFormat::RoundToTwoDecimals(-0.001);
	EXPECT_EQ(small, 0.);
	// -0 and 0 compare equal, so the check above would pass for either; only the sign bit tells
	// them apart.
	EXPECT_FALSE(std::signbit(small)) << "a value rounding to zero must not come back as -0";
	// NaN is unequal even to itself, so it cannot be tested with EXPECT_EQ.
	EXPECT_TRUE(std::isnan(NumberFormat::RoundToTwoDecimals(std::numeric_limits<double>::quiet_NaN())));
	EXPECT_EQ(NumberFormat::RoundToTwoDecimals(std::numeric_limits<double>::infinity()),
	          std::numeric_limits<double>::infinity());
	EXPECT_EQ(NumberFormat::RoundToTwoDecimals(1e300), 1e300) << "must not overflow when scaled by 100";
}
