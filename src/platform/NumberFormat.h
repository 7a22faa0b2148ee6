// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// How the game writes numbers on labels: the general format of floats, ints and doubles,
// custom digit patterns such as "###.##", and rounding to two decimals. Pure functions with
// fixed rules ('.' decimal point, '-' sign, no thousands separators), whatever the locale.
namespace NumberFormat {
	// The general format of a float: at most 7 significant digits, rounded half to even on the
	// float's exact binary value, and no trailing zeros ("0.1", "0.3333333", "123456.7").
	// Scientific notation is used only when the decimal exponent is 7 or more, or -5 or less:
	// "1.234568E+07", "1E-05", with the exponent's sign always shown and at least two digits.
	// Negative zero shows as "0"; NaN as "NaN", infinities as "Infinity" and "-Infinity".
	std::string General(float value);
	// The same rules with the given number of significant digits (15 shows a double without
	// noise), which is also where scientific notation starts. Clamped to 1-17 digits.
	std::string General(double value, int significantDigits);
	// All digits, with '-' for negative values ("-2147483648").
	std::string General(int value);

	// A custom pattern of '#' and '0' digits and at most one '.', as in "###.##" or "0.00".
	// - The value is first taken to 15 significant digits, which drops binary representation
	//   noise (12.345 is 12.3450000000000), then rounded half away from zero to the pattern's
	//   number of decimal places: 12.345 -> "12.35", 99.999 -> "100".
	// - Decimals up to the rightmost '0' after the point always show; '#' decimals show only
	//   when not a trailing zero, and a value without shown decimals has no point.
	// - Integer digits from the leftmost '0' before the point always show, so "###.##" writes
	//   0.5 as ".5" and "0.00" writes it as "0.50". Integer digits beyond the pattern's still
	//   all show (12345.6 with "###.##" is "12345.6").
	// - A value that rounds to zero under a pattern without '0' gives "" (0.004 with "###.##").
	// - Negative values get '-', unless they round to zero.
	// NaN and infinities are written as by General. A pattern holding any other character, or
	// a second '.', is a programming error: it is logged and the value is written as
	// General(value, 15). The empty pattern means General(value, 15) too.
	std::string Pattern(double value, std::string_view pattern);

	// Rounds to two decimals the way the game's prices and distances are rounded: value * 100
	// is rounded to a whole number with halves to even, then divided by 100, all in double.
	// The half is judged on the double value * 100, not on the decimal text: 0.125 -> 0.12 and
	// 0.375 -> 0.38 (exact halves), but 1.005 -> 1 because 1.005 * 100 is 100.49999999999999
	// in binary, and 2.345 -> 2.35 because 2.345 * 100 is 234.50000000000003.
	// Values of 1e16 or more in magnitude have no fraction to round and come back unchanged, as
	// do NaN and infinities. A result of negative zero is returned as 0.
	double RoundToTwoDecimals(double value);
} // namespace NumberFormat
