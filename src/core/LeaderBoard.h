// SPDX-License-Identifier: MIT
#pragma once

#include "platform/prefs/RideRecord.h"

#include <string>
#include <vector>

class World;

// The local leaderboard: the best rides of each mode, kept in the preference store's ride
// table. A ride is added when its summary opens; FreeRide and DailyReward rides count only
// with a score above 0 (a free ride has no end of its own, a daily ride's score is its cash).
namespace LeaderBoard {
	// The modes in the order the screen's tabs and the snapshot list them.
	constexpr int MODES[] = {1, 2, 3, 4, 5};

	// "One Way", "Two Way", "Time Trial", "Free Ride", "Daily Reward" (the mode buttons'
	// captions); empty for a number that is no mode.
	std::string ModeDisplayName(int mode);
	// The name a snapshot and a script use for the mode: "OneWay" ... "DailyReward".
	std::string ModeKey(int mode);
	// An English ordinal: 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 102nd.
	std::string Ordinal(int number);
	// The summary's line for a ride of mode that ranks rank (1-based): "3rd best One Way ride".
	std::string RankLine(int rank, int mode);
	// Whether a ride of mode with this score goes on the leaderboard.
	bool Counts(int mode, float score);

	// Adds the ride that just ended (the game's mode, score and distance, the car's display
	// name, the environment's record name, or the level's name when it is empty, the clock's
	// time) to the world's store. Returns its rank in its mode, or 0 when it does not count or
	// ranks below the kept rides.
	int RecordRide(World &world, std::string car, std::string environment);
	// The kept rides of mode in the world's store, best first.
	std::vector<RideRecord> Rows(World &world, int mode);
	// "2026-12-23 10:00" from a stored date; a text of another form is shown as it is.
	std::string ShownDate(const std::string &date);

	// Where the leaderboard exports replays: $XDG_DATA_HOME/slipstream/replays, else
	// ~/.local/share/slipstream/replays; empty when neither variable is set.
	std::string ReplayFolder();
	// An exported replay's file name from the mode's key and the digits of the ride's date:
	// "TimeTrial-20261223-100000.ssreplay". Nothing else of the stored ride goes into it.
	std::string ReplayFileName(int mode, const std::string &date);
	// The first of rows (best first) that keeps a replay, or -1.
	int ReplayRow(const std::vector<RideRecord> &rows);
} // namespace LeaderBoard
