// SPDX-License-Identifier: MIT
#pragma once

#include "platform/prefs/RideRecord.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The preference store: every value the game keeps between launches (money, high scores,
// settings), as typed values under string keys. Reads come from an in-memory cache filled at
// open and never touch the disk; writes update the cache and are queued until Commit(), which
// the runtime calls once at the end of each frame. One instance per installation, main thread only.

enum class PrefType { Int, Float, String };

// One stored value. Only the field of its type is meaningful; the others stay at their defaults.
struct PrefValue {
	PrefType type;
	int intValue = 0;
	float floatValue = 0;
	std::string stringValue = {}; // the initialiser lets callers write PrefValue{PrefType::Int, 3}

	bool operator==(const PrefValue &other) const = default;
};

class PrefStore {
public:
	PrefStore() = default;
	PrefStore(const PrefStore &) = delete;
	PrefStore &operator=(const PrefStore &) = delete;
	virtual ~PrefStore() = default;

	// True if a value of any type is stored under key.
	bool HasKey(std::string_view key) const;
	// The stored value, or defaultValue if the key is absent or holds another type
	// (a float is never read as an int or the other way round).
	int GetInt(std::string_view key, int defaultValue = 0) const;
	float GetFloat(std::string_view key, float defaultValue = 0.f) const;
	std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

	// Store value under key, replacing any earlier value of any type. Visible to reads at once;
	// written by the next successful Commit(). A key written several times before a commit is
	// written once, with its last value.
	void SetInt(std::string_view key, int value);
	void SetFloat(std::string_view key, float value);
	void SetString(std::string_view key, std::string_view value);

	// All stored keys with their values, sorted by key (for `prefs dump`).
	std::vector<std::pair<std::string, PrefValue>> All() const;

	// Commits every write since the last successful commit as one transaction. Called once at
	// the end of each frame by the runtime. Returns false if the commit failed: the writes then
	// stay pending and are retried at the next call. A failure is logged once (one Log::Error
	// line) until a commit succeeds again, and is never reported as saved.
	virtual bool Commit() = 0;
	// True while some write (a value or a ride) has not been committed yet.
	bool HasPendingWrites() const { return !pending.empty() || areRidesPending; }
	// The keys written since the last successful commit, in order of first write.
	std::vector<std::string> PendingKeys() const;
	// True from a failed commit until the next one succeeds: values are kept in memory only
	// (the game tells the player so).
	bool IsSaveFailing() const { return isCommitFailing; }
	// While saving fails, the line that was logged for it (with the system's reason); else empty.
	const std::string &SaveFailure() const { return failureText; }

	// The leaderboard's rides: the best RideTable::KEPT_PER_MODE of each mode, in the order
	// they were added. Read from the cache like the values.
	const std::vector<RideRecord> &Rides() const { return rides; }
	// Adds a finished ride (its number is set here, one past the highest so far) and drops the
	// mode's rides that no longer rank among the kept ones. Returns the ride's rank in its mode
	// (1 for the best), or 0 when it does not rank among them and was not kept. Written with
	// the next successful Commit(), in the same transaction as the values.
	int AddRide(RideRecord ride);
	// The number of the ride the last AddRide kept, 0 when it kept none (or after TakeLastRide).
	long long TakeLastRide()
	{
		const long long number = lastAddedRide;
		lastAddedRide = 0;
		return number;
	}
	// Gives the ride with this number its replay when it is the best of its mode, and drops the
	// replays of the mode's other rides; a ride that is not the best keeps none. Returns whether
	// the replay was kept.
	bool KeepRideReplay(long long number, std::vector<unsigned char> replay);

protected:
	struct Entry {
		PrefValue value;
		bool isPending = false;
	};
	// Transparent comparison so reads and writes look keys up by string_view without a copy.
	using Cache = std::map<std::string, Entry, std::less<>>;
	using CacheSlot = Cache::value_type;

	// Puts a value read from the backing file into the cache, without queueing a write.
	void LoadValue(std::string key, PrefValue value);
	// The cache slots written since the last successful commit, in order of first write. Each
	// slot holds its latest value; pointers stay valid because keys are never removed.
	const std::vector<CacheSlot *> &PendingWrites() const { return pending; }
	// Marks every pending write as saved; called by Commit() once its transaction is durable.
	void ClearPendingWrites();
	// Whether the rides changed since the last successful commit (a commit then rewrites them).
	bool AreRidesPending() const { return areRidesPending; }
	// Puts a ride read from the backing file into the cache, without queueing a write.
	void LoadRide(RideRecord ride) { rides.push_back(std::move(ride)); }

	// Reporting for Commit(): the first failure after a success logs reason as one Log::Error
	// line, later failures stay silent; the first success after failures logs recoveredText
	// as one Log::Info line.
	void ReportCommitFailed(std::string_view reason);
	void ReportCommitSucceeded(std::string_view recoveredText);
	bool IsCommitFailing() const { return isCommitFailing; }

private:
	// The slot for key, created with an Int 0 value if absent, marked pending.
	Entry &Write(std::string_view key);

	Cache cache;
	std::vector<CacheSlot *> pending;
	std::vector<RideRecord> rides;
	bool areRidesPending = false;
	long long lastAddedRide = 0;
	bool isCommitFailing = false;
	std::string failureText;
};
