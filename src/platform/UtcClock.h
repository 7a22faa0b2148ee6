// SPDX-License-Identifier: MIT
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A moment in UTC: milliseconds since 1970-01-01T00:00:00Z, negative before it.
struct UtcTime {
	int64_t milliseconds = 0;

	auto operator<=>(const UtcTime &) const = default;
	// Seconds from earlier to this time; negative when earlier is in fact later.
	double SecondsSince(UtcTime earlier) const { return (milliseconds - earlier.milliseconds) / 1000.0; }
};

// The game's UTC wall clock. It reads the system clock until a test or script sets a time;
// from then on it is manual and moves only when advanced, until UseSystem() hands it back.
// Also holds the clock's text form, "2026-12-23T10:00:00Z", used in saves and scripts.
class UtcClock {
public:
	// The system time, or in manual mode the time last set plus every advance since.
	UtcTime Now() const;
	// Switches to manual mode at the given time; advances made before are forgotten.
	void Set(UtcTime time);
	// Moves a manual clock on by the given seconds (negative moves it back); the sum of all
	// advances since Set() is rounded to the nearest millisecond, so 60 advances of 1/60 s make
	// exactly one second. Does nothing in system mode, or for an infinite or NaN step.
	void Advance(double seconds);
	bool IsManual() const { return isManual; }
	// Back to the system clock; the manual time is dropped.
	void UseSystem();

	// "YYYY-MM-DDTHH:MM:SSZ" in whole seconds: the fraction is dropped towards the past, also
	// before 1970 (-1 ms formats as 1969-12-31T23:59:59Z). Years outside 0000-9999 are written
	// with as many digits as they need (and a '-' before year 0) and do not parse back.
	static std::string Format(UtcTime time);
	// Reads exactly "YYYY-MM-DDTHH:MM:SSZ", optionally with a fraction of 1 to 9 digits before
	// the Z ("...:00.250Z"); digits past milliseconds are dropped. Returns nullopt for anything
	// else: other separators or letter case, missing fields, spaces, trailing text, hour 24,
	// second 60, or a date that does not exist (2023-02-29).
	static std::optional<UtcTime> Parse(std::string_view text);

	// A length of time split the way the daily-reward countdown shows it.
	struct Span {
		int64_t hours = 0; // whole hours, may exceed 23
		int minutes = 0;   // 0-59
		int seconds = 0;   // 0-59
		bool operator==(const Span &) const = default;
	};
	// Splits a number of seconds, dropping the fraction. Negative or NaN gives all zero; values
	// past the int64 range of seconds saturate.
	static Span Split(double seconds);

private:
	bool isManual = false;
	UtcTime manualStart;
	double advancedSeconds = 0.; // s since manualStart, summed unrounded
};
