// SPDX-License-Identifier: MIT
// One frame of a real ride's logic, everything but drawing: the game started as `script`
// starts it, a one-way ride in the desert reached from the home screen, the autopilot
// driving and overtaking, the level's spawner, HUD and overtake counting at work. The traffic
// is held at 8, 20 or 60 cars from the level's own pool: every half second (outside the
// timing) cars are added in rows beyond the farthest one, or the farthest ones returned.
// The slope between the three sizes is the cost of one traffic car; a steady frame should
// allocate nothing. Each run is a minute of the ride (3600 frames), short enough for the
// autopilot to come through without a crash.
//   build/bench/slipstream_bench --benchmark_filter=RideFrame --benchmark_repetitions=5
#include "AllocationCounter.h"
#include "Autopilot.h"
#include "BenchRoute.h"
#include "GameSession.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "Snapshot.h"
#include "core/PrefKeys.h"
#include "platform/Log.h"
#include "platform/Pool.h"
#include "platform/World.h"
#include "platform/prefs/PrefStore.h"
#include "traffic/OtherCarMovement.h"
#include "traffic/TrafficRules.h"
#include "vehicle/PlayerCar.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <variant>

namespace {
	constexpr float FIRST_ROW_AHEAD = 60.f; // world units ahead of the player for the first added row
	constexpr float ROW_SPACING = 25.f;     // world units between rows of added traffic
	constexpr int ADJUST_EVERY = 30;        // frames between corrections of the traffic's size
	constexpr const char *TO_THE_RIDE = "tap Play\n"
	                                    "until screen carSelectionObject timeout 6\n"
	                                    "tap StartGame\n"
	                                    "tap Mode_Btn_OneWay\n"
	                                    "tap EnvDesert\n"
	                                    "until game.isGameStart == true timeout 15\n"
	                                    "autopilot avoid\n"
	                                    "wait 3\n";

	// Spawns cars from the level's pool beyond the farthest one, or returns the farthest
	// ones, until `count` drive.
	void HoldTraffic(World &world, size_t count)
	{
		ObjectPool *pool = world.pools().Get("OtherCars");
		if(!pool || pool->prefabs.empty() || !PlayerCar::InWorld(world))
			return;
		const auto farthest = [] {
			OtherCarMovement *found = nullptr;
			for(OtherCarMovement *car : OtherCarMovement::Enabled())
				if(!found || car->transform().Position().z > found->transform().Position().z)
					found = car;
			return found;
		};
		while(OtherCarMovement::Enabled().size() > count)
			pool->Despawn(farthest()->transform());
		const float playerZ = PlayerCar::InWorld(world)->transform().Position().z;
		const OtherCarMovement *last = farthest();
		float rowZ =
		    std::max(playerZ + FIRST_ROW_AHEAD, last ? last->transform().Position().z + ROW_SPACING : 0.f);
		for(size_t added = 0; OtherCarMovement::Enabled().size() < count && added < count * 2; ++added)
		{
			const size_t lane = added % TrafficRules::LANE_COUNT;
			const GameObject *prefab = pool->prefabs[added % pool->prefabs.size()].prefab.Get();
			if(prefab)
				pool->Spawn(prefab->name, {TrafficRules::LANE_CENTRES[lane], 0.f, rowZ},
				            glm::quat(1.f, 0.f, 0.f, 0.f));
			if(lane + 1 == TrafficRules::LANE_COUNT)
				rowZ += ROW_SPACING;
		}
	}

	void RideFrame(benchmark::State &state)
	{
		Log::SetEchoLevel(Log::Level::Error);
		const size_t traffic = static_cast<size_t>(state.range(0));
		std::string error;
		GameSession::Options options;
		options.audio = "null";
		std::unique_ptr<GameSession> session = GameSession::Start(options, error);
		if(!session)
		{
			state.SkipWithError(("the game did not start: " + error).c_str());
			return;
		}
		World &world = *session->world;
		world.prefs().SetInt(PrefKeys::IsForTheFirstTime, 1);
		if(!RunRoute(state, world, "ride.script", TO_THE_RIDE))
			return;
		// Warm up: pools, contact lists and routines reach their steady sizes.
		for(int frame = 0; frame < 120; ++frame)
		{
			if(frame % ADJUST_EVERY == 0)
				HoldTraffic(world, traffic);
			world.Tick();
		}
		const size_t allocationsBefore = AllocationCounter::Count();
		size_t correctionAllocations = 0; // the corrections' own, not the frames'
		size_t carFrames = 0;
		int frame = 0;
		for(auto _ : state)
		{
			if(++frame % ADJUST_EVERY == 0)
			{
				state.PauseTiming();
				const size_t allocations = AllocationCounter::Count();
				HoldTraffic(world, traffic);
				correctionAllocations += AllocationCounter::Count() - allocations;
				state.ResumeTiming();
			}
			world.Tick();
			carFrames += OtherCarMovement::Enabled().size();
		}
		const nlohmann::ordered_json screens = TakeSnapshotFor(world, "screens")["screens"];
		if(screens.value("panelGameOver", false))
			state.SkipWithError("the ride ended during the benchmark (the autopilot crashed)");
		const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
		state.counters["allocs/frame"] =
		    static_cast<double>(AllocationCounter::Count() - allocationsBefore - correctionAllocations) /
		    frames;
		state.counters["traffic"] = static_cast<double>(carFrames) / frames;
		session.reset();
		Log::SetEchoLevel(Log::Level::Info);
	}
	BENCHMARK(RideFrame)->Arg(8)->Arg(20)->Arg(60)->Iterations(3600)->Unit(benchmark::kMicrosecond);
} // namespace
