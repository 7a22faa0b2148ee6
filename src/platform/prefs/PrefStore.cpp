// SPDX-License-Identifier: MIT
#include "platform/prefs/PrefStore.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>

bool PrefStore::HasKey(std::string_view key) const
{
	return cache.find(key) != cache.end();
}

int PrefStore::GetInt(std::string_view key, int defaultValue) const
{
	auto it = cache.find(key);
	if(it == cache.end() || it->second.value.type != PrefType::Int)
		return defaultValue;
	return it->second.value.intValue;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const
{
	auto it = cache.find(key);
	if(it == cache.end() || it->second.value.type != PrefType::Float)
		return defaultValue;
	return it->second.value.floatValue;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const
{
	auto it = cache.find(key);
	if(it == cache.end() || it->second.value.type != PrefType::String)
		return std::string(defaultValue);
	return it->second.value.stringValue;
}

void PrefStore::SetInt(std::string_view key, int value)
{
	PrefValue &slot = Write(key).value;
	slot.type = PrefType::Int;
	slot.intValue = value;
	slot.floatValue = 0.f;
	slot.stringValue.clear();
}

void PrefStore::SetFloat(std::string_view key, float value)
{
	PrefValue &slot = Write(key).value;
	slot.type = PrefType::Float;
	slot.intValue = 0;
	slot.floatValue = value;
	slot.stringValue.clear();
}

void PrefStore::SetString(std::string_view key, std::string_view value)
{
	PrefValue &slot = Write(key).value;
	slot.type = PrefType::String;
	slot.intValue = 0;
	slot.floatValue = 0.f;
	// assign() reuses the string's buffer, so rewriting a key with a text of similar length
	// (the garage records, every change) allocates nothing.
	slot.stringValue.assign(value);
}

std::vector<std::pair<std::string, PrefValue>> PrefStore::All() const
{
	std::vector<std::pair<std::string, PrefValue>> all;
	all.reserve(cache.size());
	for(const auto &[key, entry] : cache)
		all.emplace_back(key, entry.value);
	return all;
}

std::vector<std::string> PrefStore::PendingKeys() const
{
	std::vector<std::string> keys;
	keys.reserve(pending.size());
	for(const CacheSlot *slot : pending)
		keys.push_back(slot->first);
	return keys;
}

void PrefStore::LoadValue(std::string key, PrefValue value)
{
	auto it = cache.try_emplace(std::move(key)).first;
	it->second.value = std::move(value);
}

void PrefStore::ClearPendingWrites()
{
	for(CacheSlot *slot : pending)
		slot->second.isPending = false;
	// clear() keeps the capacity, so a steady frame rhythm queues writes without allocating.
	pending.clear();
	areRidesPending = false;
}

int PrefStore::AddRide(RideRecord ride)
{
	// A score or distance that is no number could not be ranked (nor stored): not kept.
	if(!std::isfinite(ride.score) || !std::isfinite(ride.distance))
		return 0;
	long long highest = 0;
	for(const RideRecord &kept : rides)
		highest = std::max(highest, kept.number);
	ride.number = highest + 1;
	const int mode = ride.mode;
	const long long number = ride.number;
	rides.push_back(std::move(ride));
	areRidesPending = true;

	const std::vector<RideRecord> kept = RideTable::OfMode(rides, mode);
	int rank = 0;
	for(size_t i = 0; i < kept.size(); ++i)
		if(kept[i].number == number)
			rank = static_cast<int>(i) + 1;
	// The mode's rides that fell out of the kept ones go; the others keep their order.
	std::erase_if(rides, [&](const RideRecord &r) {
		return r.mode == mode && std::none_of(kept.begin(), kept.end(),
		                                      [&](const RideRecord &k) { return k.number == r.number; });
	});
	lastAddedRide = rank > 0 ? number : 0;
	return rank;
}

bool PrefStore::KeepRideReplay(long long number, std::vector<unsigned char> replay)
{
	const auto ride =
	    std::find_if(rides.begin(), rides.end(), [&](const RideRecord &r) { return r.number == number; });
	if(ride == rides.end() || replay.empty() || replay.size() > RideTable::MAX_REPLAY_BYTES)
		return false;
	const std::vector<RideRecord> kept = RideTable::OfMode(rides, ride->mode);
	if(kept.empty() || kept.front().number != number)
		return false;
	const int mode = ride->mode;
	for(RideRecord &other : rides)
		if(other.mode == mode && other.number != number)
			other.replay.clear();
	ride->replay = std::move(replay);
	areRidesPending = true;
	return true;
}

void PrefStore::ReportCommitFailed(std::string_view reason)
{
	if(isCommitFailing)
		return;
	isCommitFailing = true;
	failureText.assign(reason);
	Log::Error(reason);
}

void PrefStore::ReportCommitSucceeded(std::string_view recoveredText)
{
	if(!isCommitFailing)
		return;
	isCommitFailing = false;
	failureText.clear();
	Log::Info(recoveredText);
}

PrefStore::Entry &PrefStore::Write(std::string_view key)
{
	// One search serves both cases: an existing key is updated in place (no allocation), a new
	// one is inserted at the position the search found.
	auto it = cache.lower_bound(key);
	if(it == cache.end() || it->first != key)
		it = cache.emplace_hint(it, std::string(key), Entry{PrefValue{PrefType::Int}, false});
	Entry &entry = it->second;
	if(!entry.isPending)
	{
		entry.isPending = true;
		pending.push_back(&*it);
	}
	return entry;
}
