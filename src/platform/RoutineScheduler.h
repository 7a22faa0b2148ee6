// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Routine.h"

#include <string>
#include <string_view>
#include <vector>

class Time;

// Owns every running routine of a World and resumes them once per frame. Slots are
// reused, so a frame in which routines only wait allocates nothing.
class RoutineScheduler {
public:
	explicit RoutineScheduler(const Time &time);
	~RoutineScheduler();

	// Adopts the routine, runs it up to its first wait and returns its handle. The name may be
	// empty. A routine that finishes at once returns a handle that reads as not running.
	RoutineHandle Start(Component &owner, std::string_view name, Routine routine);
	// Resumes every routine whose wait is over; routines started during this call wait for the next.
	void ResumeReady();

	void Stop(RoutineHandle handle);
	void StopNamed(const Component &owner, std::string_view name);
	void StopAll(const Component &owner);
	bool IsRunning(RoutineHandle handle) const;
	bool IsRunningNamed(const Component &owner, std::string_view name) const;
	size_t RunningCount() const;
	// Reserves room for this many routines, so that starting them later does not grow the table.
	void Reserve(size_t count);
	// Called as a level is built, once the old level's routines are gone: routines started from
	// now on take slots after every routine still running, lowest first, so they resume after
	// those and in the same order whatever ran before (a ride's replay relies on it). The free
	// slots below the highest one in use wait for the next call.
	void SettleFreeSlots();

private:
	enum class Wait { None, NextFrame, GameTime, RealTime, Routine, Operation };
	struct Slot {
		Routine::Handle handle;
		Component *owner = nullptr;
		std::string name;
		uint32_t generation = 0;
		bool inUse = false;
		bool running = false; // inside resume() right now
		bool stopRequested = false;
		Wait wait = Wait::None;
		double until = 0.0;
		uint64_t frame = 0;
		RoutineHandle target;
		std::shared_ptr<AsyncOperationState> operation;
	};

	bool IsReady(const Slot &slot) const;
	void Resume(uint32_t index);
	void Free(uint32_t index);
	void RequestStop(uint32_t index);

	const Time &time;
	std::vector<Slot> slots;
	std::vector<uint32_t> freeSlots;
	size_t running = 0;
	friend struct Routine::promise_type;
	friend class RoutineHandle;
};
