// SPDX-License-Identifier: MIT
#include "platform/prefs/RideRecord.h"

#include <algorithm>

// Sorts copies of one mode's rides and cuts the list, leaving the caller's rides untouched.
bool RideTable::RanksAbove(const RideRecord &a, const RideRecord &b)
{
	if(a.score != b.score)
		return a.score > b.score;
	return a.number < b.number;
}

std::vector<RideRecord> RideTable::OfMode(const std::vector<RideRecord> &rides, int mode)
{
	std::vector<RideRecord> ofMode;
	for(const RideRecord &ride : rides)
		if(ride.mode == mode)
			ofMode.push_back(ride);
	std::sort(ofMode.begin(), ofMode.end(), RanksAbove);
	// Without this test, resize would pad a shorter list with default rides.
	if(ofMode.size() > KEPT_PER_MODE)
		ofMode.resize(KEPT_PER_MODE);
	return ofMode;
}
