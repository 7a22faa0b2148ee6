// SPDX-License-Identifier: MIT
#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>

class Component;
class RoutineScheduler;
struct AsyncOperationState;

// What a routine can wait for. Waits in game time stretch with the time scale (at time
// scale 0 they never end); "next frame" resumes once per frame.
struct WaitForSeconds {
	float seconds; // s of scaled game time
};
struct WaitForRealSeconds {
	float seconds; // s of unscaled time
};
struct NextFrame {};

// Identifies a started routine; stays valid (reading as not running) after it ends.
class RoutineHandle {
public:
	RoutineHandle() = default;
	bool IsValid() const { return scheduler != nullptr; }
	// True while the routine has neither finished nor been stopped.
	bool IsRunning() const;

private:
	RoutineHandle(RoutineScheduler *scheduler, uint32_t slot, uint32_t generation)
	    : scheduler(scheduler), slot(slot), generation(generation)
	{
	}
	RoutineScheduler *scheduler = nullptr;
	uint32_t slot = 0;
	uint32_t generation = 0;
	friend class RoutineScheduler;
};

// A background load of a level (or any other operation that completes later); a routine
// can co_await it. Completion happens on the main thread at a defined point of the frame.
class AsyncOperation {
public:
	AsyncOperation() = default;
	explicit AsyncOperation(std::shared_ptr<AsyncOperationState> state) : state(std::move(state)) {}
	bool IsValid() const { return state != nullptr; }
	bool IsDone() const;
	float Progress() const;
	const std::shared_ptr<AsyncOperationState> &State() const { return state; }

private:
	std::shared_ptr<AsyncOperationState> state;
};

struct AsyncOperationState {
	bool isDone = false;
	float progress = 0.f;
};

// A timed routine: a C++20 coroutine owned by a component. Write it as a member function
// returning Routine that uses co_await WaitForSeconds{s}, NextFrame{}, another Routine
// (started and awaited), a RoutineHandle or an AsyncOperation, and start it with
// Component::StartRoutine. It runs at once up to its first wait; afterwards the runtime
// resumes it once per frame, after Update, when its wait is over. Stopping it (by name, by
// handle, or by switching its object off) destroys the coroutine at its current wait.
class Routine {
public:
	struct promise_type;
	using Handle = std::coroutine_handle<promise_type>;

	struct promise_type {
		RoutineScheduler *scheduler = nullptr;
		uint32_t slot = 0;

		Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
		std::suspend_always initial_suspend() noexcept { return {}; }
		std::suspend_always final_suspend() noexcept { return {}; }
		void return_void() {}
		void unhandled_exception();

		struct Awaiter {
			bool ready;
			bool await_ready() const noexcept { return ready; }
			void await_suspend(Handle) const noexcept {}
			void await_resume() const noexcept {}
		};
		Awaiter await_transform(WaitForSeconds wait);
		Awaiter await_transform(WaitForRealSeconds wait);
		Awaiter await_transform(NextFrame);
		Awaiter await_transform(RoutineHandle other);
		Awaiter await_transform(Routine &&child);
		Awaiter await_transform(const AsyncOperation &operation);
	};

	Routine(Routine &&other) noexcept : handle(other.handle) { other.handle = nullptr; }
	Routine &operator=(Routine &&other) noexcept;
	Routine(const Routine &) = delete;
	Routine &operator=(const Routine &) = delete;
	~Routine();

private:
	explicit Routine(Handle handle) : handle(handle) {}
	Handle Release()
	{
		Handle h = handle;
		handle = nullptr;
		return h;
	}
	Handle handle;
	friend class RoutineScheduler;
};
