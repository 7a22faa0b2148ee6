// SPDX-License-Identifier: MIT
#include "platform/NumberFormat.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {
	constexpr int FLOAT_DIGITS = 7;           // significant digits of the general float format
	constexpr int PATTERN_DIGITS = 15;        // significant digits a pattern starts from
	constexpr int MAX_DIGITS = 17;            // enough to tell any two doubles apart
	constexpr int LOWEST_FIXED_EXPONENT = -4; // 0.0001 is still fixed, 0.00001 is "1E-05"
	// From here on a double has no fraction to round, and skipping the scaling keeps value * 100
	// from overflowing to infinity near the top of the double range.
	constexpr double NO_FRACTION_LIMIT = 1e16;
	constexpr double HUNDRED = 100.; // two decimals

	// The decimal digits of a magnitude: value = 0.d1 d2 d3 ... * 10^pointPosition, i.e. the
	// first pointPosition digits are the integer part (negative: leading zeros after the point).
	struct Decimal {
		std::string digits;
		int pointPosition = 0;
	};

	// printf's %e rounds correctly (half to even on the exact binary value) on the C libraries
	// the game builds with, which is what both the general format and patterns need.
	Decimal ToDecimal(double magnitude, int significantDigits)
	{
		char buffer[64];
		std::snprintf(buffer, sizeof(buffer), "%.*e", significantDigits - 1, magnitude);
		Decimal decimal;
		const char *c = buffer;
		for(; *c != 'e'; ++c)
			if(*c != '.')
				decimal.digits += *c;
		decimal.pointPosition = static_cast<int>(std::strtol(c + 1, nullptr, 10)) + 1;
		return decimal;
	}

	std::optional<std::string> NonFinite(double value)
	{
		if(std::isnan(value))
			return "NaN";
		if(std::isinf(value))
			return value < 0 ? "-Infinity" : "Infinity";
		return std::nullopt;
	}

	struct ParsedPattern {
		int minimumIntegerDigits = 0;
		int decimals = 0;
		int minimumDecimals = 0;
	};

	std::optional<ParsedPattern> ParsePattern(std::string_view pattern)
	{
		if(pattern.find_first_not_of("#0.") != std::string_view::npos)
			return std::nullopt;
		const size_t point = pattern.find('.');
		if(point != std::string_view::npos && pattern.find('.', point + 1) != std::string_view::npos)
			return std::nullopt;
		const std::string_view integer = pattern.substr(0, point);
		const std::string_view fraction = point == std::string_view::npos ? "" : pattern.substr(point + 1);
		ParsedPattern parsed;
		const size_t firstZero = integer.find('0');
		if(firstZero != std::string_view::npos)
			parsed.minimumIntegerDigits = static_cast<int>(integer.size() - firstZero);
		parsed.decimals = static_cast<int>(fraction.size());
		const size_t lastZero = fraction.rfind('0');
		if(lastZero != std::string_view::npos)
			parsed.minimumDecimals = static_cast<int>(lastZero + 1);
		return parsed;
	}

	// Rounds the digits half away from zero so that `decimals` places stay after the point.
	void RoundHalfAwayFromZero(Decimal &decimal, int decimals)
	{
		const int keep = decimal.pointPosition + decimals;
		if(keep >= static_cast<int>(decimal.digits.size()))
			return;
		if(keep < 0)
		{
			decimal.digits.clear();
			return;
		}
		const bool isRoundingUp = decimal.digits[keep] >= '5';
		decimal.digits.resize(keep);
		if(!isRoundingUp)
			return;
		int i = keep - 1;
		for(; i >= 0 && decimal.digits[i] == '9'; --i)
			decimal.digits[i] = '0';
		if(i >= 0)
			++decimal.digits[i];
		else
		{
			decimal.digits.insert(decimal.digits.begin(), '1');
			++decimal.pointPosition;
		}
	}

	// Ties to even without depending on the floating-point rounding mode in effect.
	double RoundHalfToEven(double value)
	{
		const double away = std::round(value);
		if(std::fabs(away - value) != 0.5)
			return away;
		return 2. * std::round(value / 2.);
	}
} // namespace

std::string NumberFormat::General(float value)
{
	// The float widens to double exactly, so %e rounds the float's own binary value.
	return General(static_cast<double>(value), FLOAT_DIGITS);
}

std::string NumberFormat::General(double value, int significantDigits)
{
	if(const auto text = NonFinite(value))
		return *text;
	if(value == 0.)
		return "0";
	const int digitCount = std::clamp(significantDigits, 1, MAX_DIGITS);
	Decimal decimal = ToDecimal(std::fabs(value), digitCount);
	// Rounding may carry into a new digit (9999999.5 becomes 1.000000e+07); the exponent
	// printf reports already includes it, so the choice of notation follows the shown value.
	const int exponent = decimal.pointPosition - 1;
	const size_t lastNonZero = decimal.digits.find_last_not_of('0');
	decimal.digits.resize(lastNonZero + 1);

	// Built with append rather than operator+ chains, which GCC 12 misreports under -Wrestrict.
	std::string text = value < 0 ? "-" : "";
	if(exponent >= digitCount || exponent < LOWEST_FIXED_EXPONENT)
	{
		text.push_back(decimal.digits[0]);
		if(decimal.digits.size() > 1)
			text.append(".").append(decimal.digits, 1);
		char exponentText[16];
		std::snprintf(exponentText, sizeof(exponentText), "E%c%02d", exponent < 0 ? '-' : '+',
		              std::abs(exponent));
		return text.append(exponentText);
	}
	if(exponent < 0)
		return text.append("0.").append(-exponent - 1, '0').append(decimal.digits);
	const size_t integerDigits = static_cast<size_t>(exponent) + 1;
	if(decimal.digits.size() <= integerDigits)
		return text.append(decimal.digits).append(integerDigits - decimal.digits.size(), '0');
	return text.append(decimal.digits, 0, integerDigits).append(".").append(decimal.digits, integerDigits);
}

std::string NumberFormat::General(int value)
{
	return std::to_string(value);
}

std::string NumberFormat::Pattern(double value, std::string_view pattern)
{
	if(const auto text = NonFinite(value))
		return *text;
	if(pattern.empty())
		return General(value, PATTERN_DIGITS);
	const std::optional<ParsedPattern> parsed = ParsePattern(pattern);
	if(!parsed)
	{
		Log::Error("number pattern \"" + std::string(pattern) +
		           "\" may hold only '#', '0' and one '.'; wrote the value in the general format instead");
		return General(value, PATTERN_DIGITS);
	}

	// Starting from 15 significant digits rather than the exact binary value makes 12.345 a
	// true half, as a player reading the number expects, instead of 12.3449999999999997513.
	Decimal decimal = ToDecimal(std::fabs(value), PATTERN_DIGITS);
	RoundHalfAwayFromZero(decimal, parsed->decimals);

	const auto digitAt = [&decimal](int index) {
		return index >= 0 && index < static_cast<int>(decimal.digits.size()) ? decimal.digits[index] : '0';
	};
	std::string integer;
	for(int i = 0; i < decimal.pointPosition; ++i)
		integer += digitAt(i);
	std::string fraction;
	for(int i = 0; i < parsed->decimals; ++i)
		fraction += digitAt(decimal.pointPosition + i);

	const size_t firstNonZero = integer.find_first_not_of('0');
	integer.erase(0, firstNonZero == std::string::npos ? integer.size() : firstNonZero);
	const bool isZero = integer.empty() && fraction.find_first_not_of('0') == std::string::npos;
	if(static_cast<int>(integer.size()) < parsed->minimumIntegerDigits)
		integer.insert(0, parsed->minimumIntegerDigits - integer.size(), '0');
	while(static_cast<int>(fraction.size()) > parsed->minimumDecimals && fraction.back() == '0')
		fraction.pop_back();

	std::string text = value < 0 && !isZero ? "-" : "";
	text += integer;
	if(!fraction.empty())
		text.append(".").append(fraction);
	return text;
}

double NumberFormat::RoundToTwoDecimals(double value)
{
	if(!std::isfinite(value) || std::fabs(value) >= NO_FRACTION_LIMIT)
		return value;
	// Adding 0 turns a negative zero (from -0.001) into 0, so it never shows as "-0".
	return RoundHalfToEven(value * HUNDRED) / HUNDRED + 0.;
}
