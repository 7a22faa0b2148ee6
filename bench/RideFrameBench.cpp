// SPDX-License-Identifier: MIT
// One frame of a ride's logic: the player car (created by the follow camera from a race car
// template), its input manager and 60 traffic cars driving on a road, everything but drawing.
// A steady-state frame should allocate nothing.
#include "AllocationCounter.h"
#include "camera/SmoothFollow1.h"
#include "controls/InputManager.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "garage/UpgradeManager.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "scenes/CarTemplates.h"
#include "scenes/RoadScene.h"
#include "screens/UIManager.h"
#include "traffic/OtherCarMovement.h"
#include "traffic/TrafficRules.h"
#include "vehicle/PlayerCar.h"

#include <benchmark/benchmark.h>

namespace {
	constexpr int TRAFFIC_CARS = 60;
	constexpr float ROAD_LENGTH = 1.e6f; // world units: longer than any benchmark run drives
	constexpr float FIRST_CAR_Z = 40.f;  // world units ahead of the player
	constexpr float ROW_SPACING = 30.f;  // world units between rows of traffic
	// speed units (28 km/h, 14 world units/s), held below the slowest traffic so no car is passed
	constexpr float PLAYER_SPEED = 0.28f;

	void RideFrame(benchmark::State &state)
	{
		Log::SetEchoLevel(Log::Level::Error);
		World world;
		const std::vector<CarModel> cars = LoadCarModels();
		const TrafficContent traffic = LoadTrafficContent();
		if(cars.empty() || traffic.models.empty())
		{
			state.SkipWithError("content/cars.json or content/traffic.json could not be read");
			return;
		}
		{
			World::Batch batch(world);
			GameObject &root = world.CreateObject("MainParent");
			GameManager &game = root.AddComponent<GameManager>();
			UIManager &ui = root.AddComponent<UIManager>();
			UpgradeManager &upgrades = root.AddComponent<UpgradeManager>();
			game.currentMode = GameMode::OneWay;
			game.isGameStart = true;
			ui.isSingleWay = true;
			upgrades.PlayerCars.push_back(&BuildRaceCarTemplate(world, cars.front()));

			GameObject &road = world.CreateObject("Road");
			BoxCollider &surface = road.AddComponent<BoxCollider>();
			surface.center = {0.f, -0.5f, ROAD_LENGTH * 0.5f};
			surface.size = {16.f, 1.f, ROAD_LENGTH};

			std::vector<GameObject *> templates;
			for(const TrafficModel &model : traffic.models)
				templates.push_back(&BuildTrafficCarTemplate(world, model, traffic));
			for(int i = 0; i < TRAFFIC_CARS; ++i)
			{
				const float x = TrafficRules::LANE_CENTRES[static_cast<size_t>(i) % TrafficRules::LANE_COUNT];
				const float z = FIRST_CAR_Z + ROW_SPACING * static_cast<float>(i / TrafficRules::LANE_COUNT);
				world.Instantiate(*templates[static_cast<size_t>(i) % templates.size()], {x, 0.f, z},
				                  glm::quat(1.f, 0.f, 0.f, 0.f));
			}
			world.CreateObject("InputManager").AddComponent<InputManager>();
			world.CreateObject("Main Camera").AddComponent<SmoothFollow1>();
		}
		PlayerCar *car = PlayerCar::instance;
		if(!car)
		{
			state.SkipWithError("the follow camera created no player car");
			return;
		}
		// Warm up: routines, contact lists and pools reach their steady sizes.
		for(int frame = 0; frame < 120; ++frame)
		{
			car->forwardSpeed = PLAYER_SPEED;
			world.Tick();
		}
		const size_t before = AllocationCounter::Count();
		for(auto _ : state)
		{
			car->forwardSpeed = PLAYER_SPEED;
			world.Tick();
		}
		state.counters["allocs/frame"] = benchmark::Counter(
		    static_cast<double>(AllocationCounter::Count() - before), benchmark::Counter::kAvgIterations);
		state.counters["traffic"] = static_cast<double>(world.FindObjectsOfType<OtherCarMovement>().size());
	}
	BENCHMARK(RideFrame);
} // namespace
