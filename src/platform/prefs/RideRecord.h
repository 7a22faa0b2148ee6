// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One finished ride as the leaderboard keeps it: the store holds the best rides of each mode
// in a table of its own, beside the settings, committed with the frame that adds them.
struct RideRecord {
	int mode = 0; // a GameMode number
	float score = 0.f;
	float distance = 0.f;    // game kilometres
	std::string car;         // the car's display name
	std::string environment; // the environment's display name
	std::string date;        // when the summary opened, in the clock's text form ("2026-12-23T10:00:00Z")
	// The ride's number in the order rides were added (1 for the first ever); set by the store.
	long long number = 0;
	// The ride's replay (a `.ssreplay` file's bytes), kept for the best ride of each mode
	// only; empty for none.
	std::vector<unsigned char> replay;

	bool operator==(const RideRecord &other) const = default;
};

namespace RideTable {
	// The rides kept for each mode; a ride that ranks below them is not kept.
	constexpr size_t KEPT_PER_MODE = 10;
	// A stored replay longer than this is not read (a replay file's own bound).
	constexpr size_t MAX_REPLAY_BYTES = 4u << 20;

	// Whether a ranks above b: the higher score first; on equal scores the ride driven first
	// keeps the higher rank (a later ride must beat a score to pass it).
	bool RanksAbove(const RideRecord &a, const RideRecord &b);

	// The kept rides of mode, best first.
	std::vector<RideRecord> OfMode(const std::vector<RideRecord> &rides, int mode);
} // namespace RideTable
