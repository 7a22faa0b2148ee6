// SPDX-License-Identifier: MIT
#include "platform/RoutineScheduler.h"

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Time.h"

#include <exception>

namespace {
	// Waits end when the clock reaches their end time; the slack absorbs the rounding of
	// summed frame times, so that a 1 s wait at 60 frames per second ends on frame 60.
	constexpr double CLOCK_SLACK = 1e-7; // s
} // namespace

bool RoutineHandle::IsRunning() const
{
	return scheduler && scheduler->IsRunning(*this);
}

bool AsyncOperation::IsDone() const
{
	return state && state->isDone;
}

float AsyncOperation::Progress() const
{
	return state ? state->progress : 0.f;
}

Routine &Routine::operator=(Routine &&other) noexcept
{
	if(this != &other)
	{
		if(handle)
			handle.destroy();
		handle = other.handle;
		other.handle = nullptr;
	}
	return *this;
}

// Start empties the handle through Release, so what is destroyed here is a routine that was never
// started.
Routine::~Routine()
{
	if(handle)
		handle.destroy();
}

void Routine::promise_type::unhandled_exception()
{
	// Game logic reports failures without exceptions; one escaping a routine is a bug.
	try
	{
		// Rethrows the exception in flight to learn its type. Returning normally takes the
		// coroutine to its final suspend, where Resume finds it done and frees the slot.
		throw;
	}
	catch(const std::exception &e)
	{
		Log::Error(std::string("a routine threw an exception and was stopped: ") + e.what());
	}
	catch(...)
	{
		Log::Error("a routine threw an unknown exception and was stopped");
	}
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSeconds wait)
{
	RoutineScheduler::Slot &slot = scheduler->slots[this->slot];
	slot.wait = RoutineScheduler::Wait::GameTime;
	// A 0.5 s wait begun at game clock 2.0 gets until = 2.5.
	slot.until = scheduler->time.GameClock() + wait.seconds;
	// The frame is kept so that a wait of 0 s or less still lasts until a later frame.
	slot.frame = scheduler->time.FrameCount();
	return {false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForRealSeconds wait)
{
	RoutineScheduler::Slot &slot = scheduler->slots[this->slot];
	slot.wait = RoutineScheduler::Wait::RealTime;
	slot.until = scheduler->time.UnscaledTime() + wait.seconds;
	slot.frame = scheduler->time.FrameCount();
	return {false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame)
{
	RoutineScheduler::Slot &slot = scheduler->slots[this->slot];
	slot.wait = RoutineScheduler::Wait::NextFrame;
	slot.frame = scheduler->time.FrameCount();
	return {false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(RoutineHandle other)
{
	if(!other.IsRunning())
		return {true};
	RoutineScheduler::Slot &slot = scheduler->slots[this->slot];
	slot.wait = RoutineScheduler::Wait::Routine;
	slot.target = other;
	slot.frame = scheduler->time.FrameCount();
	return {false};
}

// The child shares the parent's owner, so StopAll reaches both, but has an empty name. Start runs
// it to its first wait; if it ends there, the parent goes on at once.
Routine::promise_type::Awaiter Routine::promise_type::await_transform(Routine &&child)
{
	Component *owner = scheduler->slots[this->slot].owner;
	RoutineHandle started = scheduler->Start(*owner, {}, std::move(child));
	// Start may have grown the slot table; look the slot up again.
	return await_transform(started);
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(const AsyncOperation &operation)
{
	if(!operation.IsValid() || operation.IsDone())
		return {true};
	RoutineScheduler::Slot &slot = scheduler->slots[this->slot];
	slot.wait = RoutineScheduler::Wait::Operation;
	slot.operation = operation.State();
	slot.frame = scheduler->time.FrameCount();
	return {false};
}

RoutineScheduler::RoutineScheduler(const Time &time) : time(time)
{
}

RoutineScheduler::~RoutineScheduler()
{
	for(uint32_t i = 0; i < slots.size(); ++i)
		if(slots[i].inUse && slots[i].handle)
			slots[i].handle.destroy();
}

void RoutineScheduler::Reserve(size_t count)
{
	slots.reserve(count);
	freeSlots.reserve(count);
}

void RoutineScheduler::SettleFreeSlots()
{
	// With slots 0 to 5 and 0 and 2 in use, firstFree is 3; the list becomes 5, 4, 3 and Start
	// takes 3 first.
	uint32_t firstFree = 0;
	for(uint32_t i = 0; i < slots.size(); ++i)
		if(slots[i].inUse)
			firstFree = i + 1;
	freeSlots.clear();
	// Taken from the back: the lowest slot first.
	for(uint32_t i = static_cast<uint32_t>(slots.size()); i > firstFree; --i)
		freeSlots.push_back(i - 1);
}

RoutineHandle RoutineScheduler::Start(Component &owner, std::string_view name, Routine routine)
{
	Routine::Handle handle = routine.Release();
	if(!handle)
		return {};
	uint32_t index;
	if(!freeSlots.empty())
	{
		index = freeSlots.back();
		freeSlots.pop_back();
	}
	else
	{
		index = static_cast<uint32_t>(slots.size());
		slots.emplace_back();
	}
	Slot &slot = slots[index];
	slot.handle = handle;
	slot.owner = &owner;
	slot.name.assign(name);
	slot.inUse = true;
	slot.stopRequested = false;
	slot.wait = Wait::None;
	slot.operation.reset();
	handle.promise().scheduler = this;
	handle.promise().slot = index;
	++running;
	// Built before Resume, since a routine that ends at once has its generation raised by Free,
	// and the handle must carry the old one to read as not running. The slot reference may also
	// dangle after Resume.
	const RoutineHandle result(this, index, slot.generation);
	Resume(index);
	return result;
}

bool RoutineScheduler::IsReady(const Slot &slot) const
{
	switch(slot.wait)
	{
	case Wait::None:
		return true;
	case Wait::NextFrame:
		return time.FrameCount() > slot.frame;
	case Wait::GameTime:
		return time.GameClock() + CLOCK_SLACK >= slot.until && time.FrameCount() > slot.frame;
	case Wait::RealTime:
		return time.UnscaledTime() + CLOCK_SLACK >= slot.until && time.FrameCount() > slot.frame;
	case Wait::Routine:
		// No frame check here: a waiter in a higher slot than the routine it awaits can go on in
		// the same pass, one in a lower slot in the next.
		return !IsRunning(slot.target);
	case Wait::Operation:
		return slot.operation->isDone;
	}
	return true;
}

void RoutineScheduler::ResumeReady()
{
	// Slots appended during the pass lie beyond count. A routine started into a free slot further
	// on is still visited, but the frame check holds back its NextFrame and timed waits.
	const uint32_t count = static_cast<uint32_t>(slots.size());
	for(uint32_t i = 0; i < count; ++i)
	{
		const Slot &slot = slots[i];
		if(slot.inUse && !slot.running && !slot.stopRequested && IsReady(slot))
			Resume(i);
	}
}

void RoutineScheduler::Resume(uint32_t index)
{
	// While running is set, RequestStop only marks the slot, because destroying a coroutine that
	// is not suspended is undefined behaviour.
	slots[index].running = true;
	slots[index].wait = Wait::None;
	slots[index].operation.reset();
	Routine::Handle handle = slots[index].handle;
	handle.resume();
	// The table may have grown while the routine ran.
	Slot &slot = slots[index];
	slot.running = false;
	// final_suspend leaves a finished frame in place, so done() may be asked here and Free must
	// destroy it.
	if(handle.done() || slot.stopRequested)
		Free(index);
}

void RoutineScheduler::Free(uint32_t index)
{
	// The slot is emptied and listed as free before the frame is destroyed, so a destructor that
	// starts a routine can take it; the reference is not used after that.
	Slot &slot = slots[index];
	Routine::Handle handle = slot.handle;
	slot.handle = nullptr;
	slot.inUse = false;
	slot.owner = nullptr;
	slot.operation.reset();
	// Handles from the slot's last use now mismatch: one holding generation 4 reads as not running
	// once this is 5.
	++slot.generation;
	--running;
	freeSlots.push_back(index);
	// Destroying the frame runs the routine's destructors, which may stop or start routines.
	if(handle)
		handle.destroy();
}

void RoutineScheduler::RequestStop(uint32_t index)
{
	Slot &slot = slots[index];
	if(!slot.inUse || slot.stopRequested)
		return;
	slot.stopRequested = true;
	// A routine that stops itself ends at its next wait; any other is destroyed now.
	if(!slot.running)
		Free(index);
}

void RoutineScheduler::Stop(RoutineHandle handle)
{
	if(IsRunning(handle))
		RequestStop(handle.slot);
}

void RoutineScheduler::StopNamed(const Component &owner, std::string_view name)
{
	// Goes by index and re-reads the size, since stopping runs destructors that may grow the table
	// and invalidate iterators.
	for(uint32_t i = 0; i < slots.size(); ++i)
		if(slots[i].inUse && slots[i].owner == &owner && slots[i].name == name)
			RequestStop(i);
}

void RoutineScheduler::StopAll(const Component &owner)
{
	for(uint32_t i = 0; i < slots.size(); ++i)
		if(slots[i].inUse && slots[i].owner == &owner)
			RequestStop(i);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const
{
	if(handle.scheduler != this || handle.slot >= slots.size())
		return false;
	const Slot &slot = slots[handle.slot];
	// A routine that has been asked to stop reads as ended at once, even while its code is still
	// running to its next wait.
	return slot.inUse && !slot.stopRequested && slot.generation == handle.generation;
}

bool RoutineScheduler::IsRunningNamed(const Component &owner, std::string_view name) const
{
	for(const Slot &slot : slots)
		if(slot.inUse && !slot.stopRequested && slot.owner == &owner && slot.name == name)
			return true;
	return false;
}

size_t RoutineScheduler::RunningCount() const
{
	return running;
}
