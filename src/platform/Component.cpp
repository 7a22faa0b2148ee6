// SPDX-License-Identifier: MIT
#include "platform/Component.h"

#include "platform/Log.h"
#include "platform/World.h"

namespace {
	// Forwards a component's requests to the world it lives in: switching goes to Reconcile, and
	// routines go to the world's routine runner with this component as their owner. Delayed and
	// repeated calls are coroutines started under a name, so the routine functions also cancel and
	// query them.
	Routine DelayedCall(float seconds, std::function<void()> fn)
	{
		co_await WaitForSeconds{seconds};
		fn();
	}

	Routine RepeatedCall(float delay, float interval, std::function<void()> fn)
	{
		// fn is held by value in the coroutine's frame, so it outlives the caller's statement. The
		// loop has no end of its own; StopRoutine with the routine's name ends it.
		co_await WaitForSeconds{delay};
		for(;;)
		{
			fn();
			// A zero interval would call fn every frame, which is what a caller asking for it means.
			if(interval > 0.f)
				co_await WaitForSeconds{interval};
			else
				co_await NextFrame{};
		}
	}
} // namespace

size_t ComponentTypes::NextSlot()
{
	// The row starts empty; IsA widens it on demand, filling new cells with UNKNOWN.
	table.emplace_back();
	return table.size() - 1;
}

Transform &Component::transform() const
{
	return owner->transform();
}

World &Component::world() const
{
	return owner->world();
}

void Component::SetEnabled(bool enabled)
{
	if(isEnabled == enabled)
		return;
	isEnabled = enabled;
	// A template or destroyed component only keeps the new flag.
	if(owner && !owner->IsTemplate() && !isDestroyed)
		owner->world().Reconcile(*owner);
}

bool Component::IsActiveAndEnabled() const
{
	return isEnabled && !isDestroyed && owner && owner->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine)
{
	return StartRoutine({}, std::move(routine));
}

RoutineHandle Component::StartRoutine(std::string_view name, Routine routine)
{
	if(!owner || !owner->ActiveInHierarchy() || isDestroyed)
	{
		Log::Warning("routine '" + std::string(name) + "' not started: object '" +
		             (owner ? owner->Path() : std::string("?")) + "' is inactive");
		return {};
	}
	return world().routines().Start(*this, name, std::move(routine));
}

void Component::StopRoutine(std::string_view name)
{
	world().routines().StopNamed(*this, name);
}

void Component::StopRoutine(RoutineHandle handle)
{
	world().routines().Stop(handle);
}

void Component::StopAllRoutines()
{
	world().routines().StopAll(*this);
}

bool Component::IsRoutineRunning(std::string_view name) const
{
	return world().routines().IsRunningNamed(*this, name);
}

void Component::Invoke(std::string_view name, float seconds, std::function<void()> fn)
{
	// While the object is inactive StartRoutine refuses this, so fn is dropped and never called.
	StartRoutine(name, DelayedCall(seconds, std::move(fn)));
}

void Component::InvokeRepeating(std::string_view name, float delay, float interval, std::function<void()> fn)
{
	StartRoutine(name, RepeatedCall(delay, interval, std::move(fn)));
}
