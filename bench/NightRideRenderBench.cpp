// SPDX-License-Identifier: MIT
// Drawing cost of the real game in its busiest level: the city at night, reached from the
// home screen as a player gets there, with the traffic topped up to 60 cars, drawn at
// the window size and render scale of its arguments (width, height, scale in percent) with
// the HUD. Each iteration draws a frame, runs one game tick while the frame
// is still being rasterised (as the play loop does), then waits for the frame (glFinish) and
// presents it, so the time is the whole frame's, split into the counters submit_ms, tick_ms,
// wait_ms and present_ms; the last frame's triangles, draw calls, clears, program binds and
// uniform uploads are counters too. One frame before the timing counts the fragments of each part
// (frags_* counters). Needs a display;
// quoted figures come from Xvfb with Mesa's llvmpipe on two threads:
//   LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1920x1080x24"
//   build/bench/slipstream_bench --benchmark_filter=NightRide --benchmark_repetitions=5
#include "Autopilot.h"
#include "BenchRoute.h"
#include "BenchWindow.h"
#include "GameSession.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "core/PrefKeys.h"
#include "garage/EnvironmentSelection.h"
#include "garage/UpgradeManager.h"
#include "platform/Log.h"
#include "platform/Pool.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/gl/Renderer.h"
#include "platform/render/gl/Window.h"
#include "traffic/OtherCarMovement.h"
#include "traffic/TrafficRules.h"
#include "vehicle/PlayerCar.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <epoxy/gl.h>
#include <memory>
#include <string>
#include <variant>

namespace {
	constexpr int TRAFFIC_CARS = 60;
	constexpr float FIRST_CAR_AHEAD = 40.f; // world units ahead of the player
	constexpr float ROW_SPACING = 14.f;     // world units between rows of added traffic
	// From the home screen into a one-way ride in the city at night, driving.
	constexpr const char *TO_THE_RIDE = "tap Play\n"
	                                    "until screen carSelectionObject timeout 6\n"
	                                    "tap StartGame\n"
	                                    "tap Mode_Btn_OneWay\n"
	                                    "tap EnvCityNight\n"
	                                    "until time.level == 4 timeout 5\n"
	                                    "until game.isGameStart == true timeout 15\n"
	                                    "autopilot avoid\n"
	                                    "wait 3\n";

	// Spawns traffic from the level's own pool, in rows ahead of the player, until 60 drive.
	void TopUpTraffic(World &world)
	{
		ObjectPool *pool = world.pools().Get("OtherCars");
		if(!pool || pool->prefabs.empty() || !PlayerCar::InWorld(world))
			return;
		const float playerZ = PlayerCar::InWorld(world)->transform().Position().z;
		int added = 0;
		while(world.FindObjectsOfType<OtherCarMovement>().size() < TRAFFIC_CARS && added < TRAFFIC_CARS * 2)
		{
			const size_t lane = static_cast<size_t>(added) % TrafficRules::LANE_COUNT;
			const float z = playerZ + FIRST_CAR_AHEAD +
			                ROW_SPACING * static_cast<float>(added / TrafficRules::LANE_COUNT);
			const GameObject *prefab =
			    pool->prefabs[static_cast<size_t>(added) % pool->prefabs.size()].prefab.Get();
			if(prefab)
				pool->Spawn(prefab->name, {TrafficRules::LANE_CENTRES[lane], 0.f, z},
				            glm::quat(1.f, 0.f, 0.f, 0.f));
			++added;
		}
	}

	void BM_RenderNightRideFrame(benchmark::State &state)
	{
		Log::SetEchoLevel(Log::Level::Error);
		const glm::ivec2 size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
		std::unique_ptr<Window> window = OpenBenchWindow(state, "Slipstream night ride benchmark", size);
		if(!window)
			return;
		if(window->DrawableSize() != size)
		{
			state.SkipWithError("the window did not get its size: the display is smaller (xvfb-run -s "
			                    "\"-screen 0 1920x1080x24\")");
			return;
		}
		window->SetRenderScaleOverride(static_cast<float>(state.range(2)) / 100.f);
		std::string error;
		GameSession::Options sessionOptions;
		sessionOptions.audio = "null";
		std::unique_ptr<GameSession> session = GameSession::Start(sessionOptions, error);
		if(!session)
		{
			state.SkipWithError(("the game did not start: " + error).c_str());
			return;
		}
		World &world = *session->world;
		world.prefs().SetInt(PrefKeys::IsForTheFirstTime, 1);
		// The city at night is open, as after its purchase (the locks are read at start-up).
		UpgradeManager *upgrades = world.Service<UpgradeManager>();
		if(!upgrades || upgrades->environmentSelection.size() < 4 || !upgrades->environmentSelection[3])
		{
			state.SkipWithError("the menu level has no entry for the city at night");
			return;
		}
		upgrades->environmentSelection[3]->SetIsLocked(false);
		if(!RunRoute(state, world, "night-ride.script", TO_THE_RIDE))
			return;
		TopUpTraffic(world);
		// Warm up: meshes, textures and the font atlas are uploaded on the first frames.
		for(int frame = 0; frame < 3; ++frame)
		{
			world.Tick();
			window->Render(world);
			glFinish();
			window->Present();
		}
		// SLIPSTREAM_BENCH_FRAME=FILE keeps the first measured frame as a PNG, to compare the
		// look before and after a change to the drawing.
		if(const char *frameFile = std::getenv("SLIPSTREAM_BENCH_FRAME"); frameFile && *frameFile)
		{
			const std::string failed = window->WritePng(world, frameFile);
			if(!failed.empty())
				Log::Error("night ride benchmark: the frame was not saved: " + failed);
		}
		const FragmentCounts fragments = CountFragments(*window, world);
		// The work of every thread of the process, the rasteriser's included: steadier than the
		// wall clock on a shared machine, and what a change to the drawing saves.
		const auto processSeconds = [] {
			timespec now{};
			clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
			return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
		};
		const double cpuBefore = processSeconds();
		// Where the wall time of a frame goes: sending the frame's draws (the vertex stage and
		// binning run there, before the rasterisers start), the tick run beside the rasterisers,
		// the wait for what they have left, and the present.
		double submitSeconds = 0., tickSeconds = 0., waitSeconds = 0., presentSeconds = 0.;
		const auto wallSeconds = [] {
			timespec now{};
			clock_gettime(CLOCK_MONOTONIC, &now);
			return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
		};
		// SLIPSTREAM_BENCH_ALTERNATE=sky or flatten turns the sky's scissor (Renderer::SetCuttingSky)
		// or the canvas's flattened sprites (UiCollector::isFlattening) off every other frame, and
		// alt_on_ms and alt_off_ms are the mean wall time of the frames with it and without: what
		// it saves, measured frame by frame in one process, so the machine's load (which moves
		// whole runs by a fifth) falls on both alike.
		const char *alternateName = std::getenv("SLIPSTREAM_BENCH_ALTERNATE");
		const std::string alternate = alternateName ? alternateName : "";
		const auto setAlternate = [&](bool isOn) {
			if(alternate == "sky")
				window->renderer().SetCuttingSky(isOn);
			else if(alternate == "flatten")
				window->renderer().Canvas().isFlattening = isOn;
		};
		double secondsOn = 0., secondsOff = 0.;
		int64_t framesOn = 0, framesOff = 0;
		bool isOn = true;
		for(auto _ : state)
		{
			if(!alternate.empty())
			{
				isOn = !isOn;
				setAlternate(isOn);
			}
			const double start = wallSeconds();
			window->Render(world);
			const double submitted = wallSeconds();
			world.Tick();
			const double ticked = wallSeconds();
			glFinish();
			const double drawn = wallSeconds();
			window->Present();
			const double presented = wallSeconds();
			(isOn ? secondsOn : secondsOff) += presented - start;
			++(isOn ? framesOn : framesOff);
			submitSeconds += submitted - start;
			tickSeconds += ticked - submitted;
			waitSeconds += drawn - ticked;
			presentSeconds += presented - drawn;
		}
		const double cpuSeconds = processSeconds() - cpuBefore;
		setAlternate(true);
		if(!alternate.empty() && framesOn > 0 && framesOff > 0)
		{
			state.counters["alt_on_ms"] = secondsOn * 1e3 / static_cast<double>(framesOn);
			state.counters["alt_off_ms"] = secondsOff * 1e3 / static_cast<double>(framesOff);
		}
		const FrameStats &stats = window->renderer().Stats();
		state.counters["fps"] =
		    benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
		const double perFrameMs =
		    1e3 / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
		state.counters["submit_ms"] = submitSeconds * perFrameMs;
		state.counters["tick_ms"] = tickSeconds * perFrameMs;
		state.counters["wait_ms"] = waitSeconds * perFrameMs;
		state.counters["present_ms"] = presentSeconds * perFrameMs;
		state.counters["cpu_ms"] =
		    cpuSeconds * 1e3 /
		    static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
		state.counters["draw_calls"] = stats.drawCalls;
		state.counters["instances"] = stats.meshInstances;
		state.counters["batches"] = stats.meshBatches;
		state.counters["lights"] = stats.lights;
		state.counters["vertices"] = static_cast<double>(stats.vertices);
		state.counters["ui_quads"] = stats.uiQuads;
		// What a frame sends: the per-triangle and per-call work of the driver, beside the pixels.
		state.counters["triangles"] = static_cast<double>(stats.triangles);
		state.counters["clears"] = stats.clears;
		state.counters["program_binds"] = stats.programBinds;
		state.counters["uniforms"] = stats.uniformUploads;
		// The pixels the sky was drawn over (a rectangle round what the walls leave open).
		state.counters["sky_px"] = static_cast<double>(stats.skyPixels);
		SetFragmentCounters(state, fragments);
		state.counters["traffic"] = static_cast<double>(world.FindObjectsOfType<OtherCarMovement>().size());
		session.reset();
		Log::SetEchoLevel(Log::Level::Info);
	}
} // namespace

BENCHMARK(BM_RenderNightRideFrame)
    ->ArgNames({"width", "height", "scale%"})
    ->Args({1280, 720, 100})
    ->Args({1920, 1080, 100})
    ->Args({1280, 720, 75})
    ->Args({1920, 1080, 75})
    ->Args({1920, 1080, 50})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
