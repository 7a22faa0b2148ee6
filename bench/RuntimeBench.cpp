// SPDX-License-Identifier: MIT
// The cost of the runtime's frame itself: many idle components, many waiting routines.
#include "AllocationCounter.h"
#include "platform/Log.h"
#include "platform/World.h"

#include <benchmark/benchmark.h>

namespace {
	// Measures what World::Tick costs with many idle components, with many waiting routines, and
	// with a template copied and destroyed in each iteration. The two frame benchmarks share a
	// shape: fill the world, run ten frames untimed, note the allocation count, then tick once per
	// iteration and report the allocations gained per frame. The empty overrides here leave the
	// calls themselves as the cost.
	class Idle : public Component {
	protected:
		void FixedUpdate() override {}
		void Update() override {}
		void LateUpdate() override {}
	};

	class Sleeper : public Component {
	public:
		Routine Sleep()
		{
			for(;;)
				co_await WaitForSeconds{1000.f};
		}
		Routine Tick()
		{
			for(;;)
				co_await NextFrame{};
		}
	};

	void FrameWithIdleComponents(benchmark::State &state)
	{
		World world;
		const int count = static_cast<int>(state.range(0));
		for(int i = 0; i < count; ++i)
			world.CreateObject("idle").AddComponent<Idle>();
		// Comes before the count is taken, so what the first ten frames allocate stays out of the
		// figure.
		world.RunFrames(10);
		const size_t before = AllocationCounter::Count();
		for(auto _ : state)
			world.Tick();
		// kAvgIterations divides the total by the iterations, each of them one frame: 300
		// allocations over 100 iterations show as 3.
		state.counters["allocs/frame"] = benchmark::Counter(
		    static_cast<double>(AllocationCounter::Count() - before), benchmark::Counter::kAvgIterations);
	}
	BENCHMARK(FrameWithIdleComponents)->Arg(500);

	void FrameWithWaitingRoutines(benchmark::State &state)
	{
		World world;
		const int count = static_cast<int>(state.range(0));
		for(int i = 0; i < count; ++i)
		{
			Sleeper &sleeper = world.CreateObject("sleeper").AddComponent<Sleeper>();
			// Half wait in game time, half resume every frame.
			if(i % 2 == 0)
				sleeper.StartRoutine("sleep", sleeper.Sleep());
			else
				sleeper.StartRoutine("tick", sleeper.Tick());
		}
		world.RunFrames(10);
		const size_t before = AllocationCounter::Count();
		for(auto _ : state)
			world.Tick();
		state.counters["allocs/frame"] = benchmark::Counter(
		    static_cast<double>(AllocationCounter::Count() - before), benchmark::Counter::kAvgIterations);
	}
	BENCHMARK(FrameWithWaitingRoutines)->Arg(200);

	void InstantiateCarTemplate(benchmark::State &state)
	{
		World world;
		GameObject &car = world.CreateTemplate("Car");
		for(int i = 0; i < 8; ++i)
			world.CreateObject("part", &car.transform()).AddComponent<Idle>();
		for(auto _ : state)
		{
			GameObject &copy = world.Instantiate(car);
			world.Destroy(copy);
			// Timed as well, so an iteration covers the copy, its removal and one whole frame.
			world.Tick();
		}
	}
	BENCHMARK(InstantiateCarTemplate);
} // namespace
