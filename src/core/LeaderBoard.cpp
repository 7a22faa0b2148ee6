// SPDX-License-Identifier: MIT
#include "core/LeaderBoard.h"

#include "core/GameManager.h"
#include "core/GameMode.h"
#include "platform/World.h"
#include "platform/prefs/PrefStore.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {
	struct ModeNames {
		int mode;
		const char *displayName;
		const char *key;
	};
	// Ties each mode's number to its two names. GameMode::None has no row, so both lookups return
	// empty text for it.
	constexpr ModeNames MODE_NAMES[] = {
	    {GameMode::OneWay, "One Way", "OneWay"},
	    {GameMode::TwoWay, "Two Way", "TwoWay"},
	    {GameMode::TimeTrial, "Time Trial", "TimeTrial"},
	    {GameMode::FreeRide, "Free Ride", "FreeRide"},
	    {GameMode::DailyReward, "Daily Reward", "DailyReward"},
	};
} // namespace

std::string LeaderBoard::ModeDisplayName(int mode)
{
	for(const ModeNames &names : MODE_NAMES)
		if(names.mode == mode)
			return names.displayName;
	return {};
}

std::string LeaderBoard::ModeKey(int mode)
{
	for(const ModeNames &names : MODE_NAMES)
		if(names.mode == mode)
			return names.key;
	return {};
}

std::string LeaderBoard::Ordinal(int number)
{
	// The last two digits decide, because 11 to 13 take "th" whatever their last digit: 111 leaves
	// 11 and gets "th", while 121 leaves 21, then 1, and gets "st". The abs keeps both remainders
	// positive for a negative number.
	const int lastTwo = std::abs(number) % 100;
	const int last = lastTwo % 10;
	const char *suffix = "th";
	if(lastTwo < 11 || lastTwo > 13)
	{
		if(last == 1)
			suffix = "st";
		else if(last == 2)
			suffix = "nd";
		else if(last == 3)
			suffix = "rd";
	}
	return std::to_string(number) + suffix;
}

std::string LeaderBoard::RankLine(int rank, int mode)
{
	return Ordinal(rank) + " best " + ModeDisplayName(mode) + " ride";
}

bool LeaderBoard::Counts(int mode, float score)
{
	// The key lookup doubles as the test for a known mode, so a ride with mode 0 is refused.
	// OneWay, TwoWay and TimeTrial rides count even with a score of 0.
	if(ModeKey(mode).empty())
		return false;
	if(mode == GameMode::FreeRide || mode == GameMode::DailyReward)
		return score > 0.f;
	return true;
}

int LeaderBoard::RecordRide(World &world, std::string car, std::string environment)
{
	// Without a GameManager there is no ride to record, and the result is 0 as for a ride that
	// does not count.
	const GameManager *game = world.Service<GameManager>();
	if(!game || !Counts(game->currentMode, game->currentScore))
		return 0;
	RideRecord ride;
	ride.mode = game->currentMode;
	ride.score = game->currentScore;
	ride.distance = game->totalDistanceCovered;
	ride.car = std::move(car);
	ride.environment = environment.empty() ? world.LevelName() : std::move(environment);
	ride.date = UtcClock::Format(world.clock.Now());
	return world.prefs().AddRide(std::move(ride));
}

std::vector<RideRecord> LeaderBoard::Rows(World &world, int mode)
{
	return RideTable::OfMode(world.prefs().Rides(), mode);
}

std::string LeaderBoard::ShownDate(const std::string &date)
{
	// "YYYY-MM-DDTHH:MM:SSZ": the day and the minute.
	if(date.size() == 20 && date[10] == 'T' && date.back() == 'Z')
		return date.substr(0, 10) + " " + date.substr(11, 5);
	return date;
}

std::string LeaderBoard::ReplayFolder()
{
	// A variable that is set but empty is treated as unset; otherwise the path would begin at
	// /slipstream.
	if(const char *dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome)
		return std::string(dataHome) + "/slipstream/replays";
	if(const char *home = std::getenv("HOME"); home && *home)
		return std::string(home) + "/.local/share/slipstream/replays";
	return {};
}

std::string LeaderBoard::ReplayFileName(int mode, const std::string &date)
{
	constexpr size_t DAY_DIGITS = 8;  // 20261223
	constexpr size_t TIME_DIGITS = 6; // 100000
	std::string digits;
	// At most 8 + 1 + 6 = 15 characters are kept, the dash included: "2026-12-23T10:00:00Z" gives
	// "20261223-100000", and further digits are dropped.
	for(const char c : date)
		if(std::isdigit(static_cast<unsigned char>(c)) && digits.size() < DAY_DIGITS + 1 + TIME_DIGITS)
		{
			// The dash waits for a ninth digit, so a date without a time does not end in one.
			if(digits.size() == DAY_DIGITS)
				digits += '-';
			digits += c;
		}
	// An unknown mode falls back to "Ride"; without digits as well, the name is "Ride.ssreplay".
	const std::string key = ModeKey(mode).empty() ? std::string("Ride") : ModeKey(mode);
	return key + (digits.empty() ? "" : "-" + digits) + ".ssreplay";
}

int LeaderBoard::ReplayRow(const std::vector<RideRecord> &rows)
{
	for(size_t i = 0; i < rows.size(); ++i)
		if(!rows[i].replay.empty())
			return static_cast<int>(i);
	return -1;
}
