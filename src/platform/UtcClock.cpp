// SPDX-License-Identifier: MIT
#include "platform/UtcClock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {
	constexpr int64_t MS_PER_SECOND = 1000;
	constexpr int64_t SECONDS_PER_DAY = 86400;
	constexpr int64_t SECONDS_PER_HOUR = 3600;
	constexpr int64_t DAYS_PER_ERA = 146097;         // days in 400 Gregorian years
	constexpr int64_t EPOCH_FROM_YEAR_ZERO = 719468; // days from 0000-03-01 to 1970-01-01
	constexpr int MAX_FRACTION_DIGITS = 9;           // nanoseconds; longer fractions are not a time stamp

	// Floor division: the fraction of a time before 1970 must go towards the past, while C++
	// integer division truncates towards zero.
	int64_t FloorDiv(int64_t a, int64_t b)
	{
		const int64_t q = a / b;
		return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
	}

	// Days since 1970-01-01 of a proleptic Gregorian date, and back: the well-known era-based
	// days-from-civil algorithms. They count in 400-year eras, whose length in days is fixed,
	// and start each year in March so the leap day is the year's last; no loop, no table. The
	// (153 * month + 2) / 5 term is the day a month starts on, counted from March 1.
	int64_t DaysFromCivil(int64_t year, int month, int day)
	{
		year -= month <= 2;
		const int64_t era = FloorDiv(year, 400);
		const int64_t yearOfEra = year - era * 400;                                         // [0, 399]
		const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1; // [0, 365]
		const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
		return era * DAYS_PER_ERA + dayOfEra - EPOCH_FROM_YEAR_ZERO;
	}

	struct CivilDate {
		int64_t year;
		int month;
		int day;
	};

	CivilDate CivilFromDays(int64_t days)
	{
		days += EPOCH_FROM_YEAR_ZERO;
		const int64_t era = FloorDiv(days, DAYS_PER_ERA);
		const int64_t dayOfEra = days - era * DAYS_PER_ERA; // [0, 146096]
		const int64_t yearOfEra =
		    (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;            // [0, 399]
		const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100); // [0, 365]
		const int64_t monthIndex = (5 * dayOfYear + 2) / 153; // [0, 11], from March
		const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
		const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
		return {era * 400 + yearOfEra + (month <= 2), month, day};
	}

	bool IsLeapYear(int64_t year)
	{
		return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
	}

	int DaysInMonth(int64_t year, int month)
	{
		constexpr int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
		return month == 2 && IsLeapYear(year) ? 29 : DAYS[month - 1];
	}

	// Reads exactly `count` decimal digits at `pos`, or fails; no sign and no spaces, which
	// sscanf-style parsing would let through.
	bool ReadDigits(std::string_view text, size_t &pos, size_t count, int &value)
	{
		if(text.size() < pos + count)
			return false;
		value = 0;
		for(size_t i = 0; i < count; ++i)
		{
			const char c = text[pos + i];
			if(c < '0' || c > '9')
				return false;
			value = value * 10 + (c - '0');
		}
		pos += count;
		return true;
	}

	bool ReadChar(std::string_view text, size_t &pos, char expected)
	{
		if(pos >= text.size() || text[pos] != expected)
			return false;
		++pos;
		return true;
	}
} // namespace

UtcTime UtcClock::Now() const
{
	if(isManual)
		return {manualStart.milliseconds + std::llround(advancedSeconds * MS_PER_SECOND)};
	const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
	return {std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count()};
}

void UtcClock::Set(UtcTime time)
{
	isManual = true;
	manualStart = time;
	advancedSeconds = 0.;
}

void UtcClock::Advance(double seconds)
{
	if(!isManual || !std::isfinite(seconds))
		return;
	// Summing the unrounded seconds and rounding once in Now() keeps frame-sized steps from
	// gaining a fraction of a millisecond each.
	advancedSeconds += seconds;
}

void UtcClock::UseSystem()
{
	isManual = false;
	manualStart = {};
	advancedSeconds = 0.;
}

std::string UtcClock::Format(UtcTime time)
{
	const int64_t totalSeconds = FloorDiv(time.milliseconds, MS_PER_SECOND);
	const int64_t days = FloorDiv(totalSeconds, SECONDS_PER_DAY);
	const int64_t secondOfDay = totalSeconds - days * SECONDS_PER_DAY;
	const CivilDate date = CivilFromDays(days);
	const int hour = static_cast<int>(secondOfDay / SECONDS_PER_HOUR);
	const int minute = static_cast<int>(secondOfDay % SECONDS_PER_HOUR / 60);
	const int second = static_cast<int>(secondOfDay % 60);

	char buffer[64];
	std::snprintf(buffer, sizeof(buffer), "%04lld-%02d-%02dT%02d:%02d:%02dZ",
	              static_cast<long long>(date.year), date.month, date.day, hour, minute, second);
	return buffer;
}

std::optional<UtcTime> UtcClock::Parse(std::string_view text)
{
	size_t pos = 0;
	int year, month, day, hour, minute, second;
	const bool isWellFormed =
	    ReadDigits(text, pos, 4, year) && ReadChar(text, pos, '-') && ReadDigits(text, pos, 2, month) &&
	    ReadChar(text, pos, '-') && ReadDigits(text, pos, 2, day) && ReadChar(text, pos, 'T') &&
	    ReadDigits(text, pos, 2, hour) && ReadChar(text, pos, ':') && ReadDigits(text, pos, 2, minute) &&
	    ReadChar(text, pos, ':') && ReadDigits(text, pos, 2, second);
	if(!isWellFormed)
		return std::nullopt;

	int milliseconds = 0;
	if(ReadChar(text, pos, '.'))
	{
		int digits = 0;
		for(; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, ++digits)
			if(digits < 3)
				milliseconds = milliseconds * 10 + (text[pos] - '0');
		if(digits == 0 || digits > MAX_FRACTION_DIGITS)
			return std::nullopt;
		for(; digits < 3; ++digits)
			milliseconds *= 10;
	}
	if(!ReadChar(text, pos, 'Z') || pos != text.size())
		return std::nullopt;

	if(month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
	   second > 59)
		return std::nullopt;

	const int64_t days = DaysFromCivil(year, month, day);
	const int64_t seconds = days * SECONDS_PER_DAY + hour * SECONDS_PER_HOUR + minute * 60 + second;
	return UtcTime{seconds * MS_PER_SECOND + milliseconds};
}

UtcClock::Span UtcClock::Split(double seconds)
{
	// !(seconds > 0) also catches NaN.
	if(!(seconds > 0.))
		return {};
	// 2^63 as a double; anything at or above it would overflow the conversion.
	constexpr double INT64_LIMIT = 9223372036854775808.; // s
	const int64_t whole =
	    seconds >= INT64_LIMIT ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(seconds);
	return {whole / SECONDS_PER_HOUR, static_cast<int>(whole % SECONDS_PER_HOUR / 60),
	        static_cast<int>(whole % 60)};
}
