// SPDX-License-Identifier: MIT
#include "core/StoredValues.h"

#include "core/PrefKeys.h"
#include "platform/Log.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {
	// Holds the stored numbers to a table of types, ranges and starting values. CheckStoredValues
	// walks the store, looks up each key's row with FindStoredKey and lets Convert try to express
	// the value in the row's type. A value that converts and lies in range stays, rewritten only
	// if its type differed; a failing one is copied to a side key and replaced by the row's
	// starting value. Keys without a row are left alone. The check has to run before other code
	// reads these numbers.
	constexpr double MAXIMUM_MONEY = 1e9; // far beyond what rides pay, well inside float
	constexpr double MAXIMUM_SCORE = 1e9;
	constexpr double MAXIMUM_CAR_ID = 999;             // a roster of any size; ids past it fall back to car 0
	constexpr double LARGEST_EXACT_FLOAT = 16777216.0; // 2^24: every int up to it is a float
	// A calibrated neutral tilt is an accelerometer reading, in g.
	constexpr double MAXIMUM_TILT = 1.0;

	// Flags read as "stored 1" or "non-zero": any int has its meaning, so only the type is held.
	constexpr StoredKey TABLE[] = {
	    {PrefKeys::PlayerMoney, PrefType::Float, 0, MAXIMUM_MONEY, PrefKeys::DEFAULT_PLAYER_MONEY},
	    {PrefKeys::EndlessOneWayHighScore, PrefType::Float, 0, MAXIMUM_SCORE, 0},
	    {PrefKeys::EndlessTwoWayHighScore, PrefType::Float, 0, MAXIMUM_SCORE, 0},
	    {PrefKeys::TimeTrialHighScore, PrefType::Float, 0, MAXIMUM_SCORE, 0},
	    {PrefKeys::DailyBonusHighScore, PrefType::Float, 0, MAXIMUM_SCORE, 0},
	    {PrefKeys::CurrentAcceleration, PrefType::Int, 0, 1, 0},
	    {PrefKeys::CurrentSteering, PrefType::Int, 0, 2, 0},
	    {PrefKeys::CanPlayerCarHorn, PrefType::Int, INT_MIN, INT_MAX, 1},
	    {PrefKeys::CanPlayerCarLight, PrefType::Int, INT_MIN, INT_MAX, 1},
	    {PrefKeys::IsCalibrate, PrefType::Int, INT_MIN, INT_MAX, 0},
	    {PrefKeys::CalibrateValue, PrefType::Float, -MAXIMUM_TILT, MAXIMUM_TILT,
	     PrefKeys::DEFAULT_CALIBRATE_VALUE},
	    {PrefKeys::CanPlayMusic, PrefType::Int, INT_MIN, INT_MAX, 1},
	    {PrefKeys::CanPlaySound, PrefType::Int, INT_MIN, INT_MAX, 1},
	    {PrefKeys::MusicVolume, PrefType::Float, 0, 1, 1},
	    {PrefKeys::SoundVolume, PrefType::Float, 0, 1, 1},
	    {PrefKeys::CurrentCar, PrefType::Int, 0, MAXIMUM_CAR_ID, 0},
	    {PrefKeys::CameraView, PrefType::Int, 0, 2, 0}, // CameraViews::View
	    {PrefKeys::IsForTheFirstTime, PrefType::Int, INT_MIN, INT_MAX, 1},
	};
	// One row serves every environment lock, so its key is only the prefix; writes must use the
	// key that was looked up, not the row's.
	constexpr StoredKey ENVIRONMENT_LOCK{PrefKeys::EnvironmentPrefix, PrefType::Int, INT_MIN, INT_MAX, 1};
	constexpr StoredKey ACHIEVEMENT{"", PrefType::Int, INT_MIN, INT_MAX, 0};

	bool IsEnvironmentKey(std::string_view key)
	{
		const std::string_view prefix = PrefKeys::EnvironmentPrefix;
		// The bare prefix is refused here because the digit loop below would accept an empty
		// remainder. "Environment12" passes, "Environment12a" does not.
		if(!key.starts_with(prefix) || key.size() == prefix.size())
			return false;
		for(const char c : key.substr(prefix.size()))
			if(c < '0' || c > '9')
				return false;
		return true;
	}

	std::string Describe(const PrefValue &value)
	{
		switch(value.type)
		{
		case PrefType::Int:
			return "int " + std::to_string(value.intValue);
		case PrefType::Float: {
			char text[32];
			// Nine significant digits are enough to tell any two floats apart, so the log shows
			// the exact value that was stored.
			std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value.floatValue));
			return std::string("float ") + text;
		}
		case PrefType::String:
			return "string \"" + value.stringValue.substr(0, 40) +
			       (value.stringValue.size() > 40 ? "...\"" : "\"");
		}
		return "?";
	}

	std::string Number(double value)
	{
		char text[32];
		std::snprintf(text, sizeof(text), "%.9g", value);
		return text;
	}

	// The value as the row's type, if it can be had without losing anything.
	bool Convert(const PrefValue &value, const StoredKey &row, double &number)
	{
		if(value.type == PrefType::String)
			return false;
		if(row.type == PrefType::Float)
		{
			// NaN and infinity pass through here and are left to the caller's range test. An int
			// is widened to double before abs, since negating INT_MIN as an int would overflow;
			// 16777217 is refused because a float would round it to 16777216.
			if(value.type == PrefType::Float)
				number = value.floatValue;
			else if(std::abs(static_cast<double>(value.intValue)) <= LARGEST_EXACT_FLOAT)
				number = value.intValue;
			else
				return false;
			return true;
		}
		if(value.type == PrefType::Int)
		{
			number = value.intValue;
			return true;
		}
		const double whole = value.floatValue;
		// The range is tested in double, where both int limits are exact, so the later cast to int
		// cannot overflow. 2.0 becomes 2, 2.5 is refused, and so is 2147483648.0, one past
		// INT_MAX.
		if(!std::isfinite(whole) || whole != std::trunc(whole) || whole < INT_MIN || whole > INT_MAX)
			return false;
		number = whole;
		return true;
	}

	void Write(PrefStore &store, const std::string &key, PrefType type, double number)
	{
		// The casts rely on the number already being within the row's range, or being its starting
		// value.
		if(type == PrefType::Float)
			store.SetFloat(key, static_cast<float>(number));
		else
			store.SetInt(key, static_cast<int>(number));
	}

	void WriteAside(PrefStore &store, const std::string &key, const PrefValue &value)
	{
		// Written in the value's own type and, unlike the log text, with strings uncut, so the
		// copy keeps what was stored.
		switch(value.type)
		{
		case PrefType::Int:
			store.SetInt(key, value.intValue);
			break;
		case PrefType::Float:
			store.SetFloat(key, value.floatValue);
			break;
		case PrefType::String:
			store.SetString(key, value.stringValue);
			break;
		}
	}
} // namespace

const StoredKey *FindStoredKey(std::string_view key)
{
	// The returned pointer refers to a constant with static lifetime, so callers may keep it and
	// must not free it.
	for(const StoredKey &row : TABLE)
		if(key == row.key)
			return &row;
	if(IsEnvironmentKey(key))
		return &ENVIRONMENT_LOCK;
	for(const char *achievement : PrefKeys::ACHIEVEMENTS)
		if(key == achievement)
			return &ACHIEVEMENT;
	return nullptr;
}

const char *PrefTypeName(PrefType type)
{
	switch(type)
	{
	case PrefType::Int:
		return "int";
	case PrefType::Float:
		return "float";
	case PrefType::String:
		return "string";
	}
	return "?";
}

int CheckStoredValues(PrefStore &store, UtcTime now)
{
	int repaired = 0;
	for(const auto &[key, value] : store.All())
	{
		const StoredKey *row = FindStoredKey(key);
		if(!row)
			continue;
		double number = 0;
		const bool isConverted = Convert(value, *row, number);
		// NaN fails both comparisons, so it falls through to the replacement below without a test
		// of its own.
		if(isConverted && number >= row->minimum && number <= row->maximum)
		{
			if(value.type != row->type)
			{
				Write(store, key, row->type, number);
				Log::Info("stored \"" + key + "\" was a " + Describe(value) + "; converted to the " +
				          PrefTypeName(row->type) + " the game reads");
				++repaired;
			}
			continue;
		}
		// The suffix also keeps the copy of an environment lock from matching the digits-only
		// rule, so a later check does not pick it up as a lock.
		const std::string base = key + ".unreadable." + UtcClock::Format(now);
		std::string aside = base;
		// If the stamped name is taken, ".2", ".3" and so on are tried until one is free, so an
		// earlier copy is not overwritten.
		for(int n = 2; store.HasKey(aside); ++n)
			aside = base + "." + std::to_string(n);
		// The copy is made before the overwrite, so the old value is under at least one key at
		// every moment.
		WriteAside(store, aside, value);
		Write(store, key, row->type, row->startingValue);
		const std::string why =
		    isConverted ? "outside its range " + Number(row->minimum) + " to " + Number(row->maximum)
		                : std::string("not a ") + PrefTypeName(row->type) + " the game can read";
		Log::Warning("stored \"" + key + "\" (" + Describe(value) + ") is " + why + "; kept under \"" +
		             aside + "\" and replaced by its starting value " + Number(row->startingValue));
		++repaired;
	}
	return repaired;
}
