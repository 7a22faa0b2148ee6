// SPDX-License-Identifier: MIT
// Physics cost on a scene of the game's size: 100 box colliders (20 moving cars, each with a
// body and a pickup sensor trigger, and 60 pieces of static scenery), one physics step, and a
// frame's worth of 60 ray casts with one sync per frame or one sync per cast.
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {
	constexpr int CARS = 20;
	constexpr int SCENERY = 60; // 20 road pieces, 20 rails on each side
	constexpr int CASTS_PER_FRAME = 60;

	// Cars in four lanes on a road of 20 pieces of 10 m with rails, close enough to touch
	// the rails now and then and to pass through each other's sensors.
	class Scene {
	public:
		Scene()
		{
			for(int i = 0; i < SCENERY / 3; ++i)
			{
				const float z = 10.f * static_cast<float>(i);
				AddStatic({0.f, -0.5f, z}, {8.f, 1.f, 10.f});
				AddStatic({-4.5f, 0.5f, z}, {1.f, 1.f, 10.f});
				AddStatic({4.5f, 0.5f, z}, {1.f, 1.f, 10.f});
			}
			for(int i = 0; i < CARS; ++i)
			{
				GameObject &car = world.CreateObject("car");
				car.transform().localPosition = {-3.f + 2.f * static_cast<float>(i % 4), 0.6f,
				                                 9.f * static_cast<float>(i)};
				car.AddComponent<RigidBody>();
				GameObject &body = world.CreateObject("body", &car.transform());
				body.AddComponent<BoxCollider>().size = {1.8f, 1.2f, 4.2f};
				GameObject &sensor = world.CreateObject("sensor", &car.transform());
				BoxCollider &trigger = sensor.AddComponent<BoxCollider>();
				trigger.size = {3.f, 1.f, 8.f};
				trigger.isTrigger = true;
				cars.push_back(&car.transform());
			}
		}

		// Moves every car a little, as a frame of driving does.
		void Drive()
		{
			++frame;
			for(size_t i = 0; i < cars.size(); ++i)
			{
				glm::vec3 &p = cars[i]->localPosition;
				p.z += 0.4f;
				if(p.z > 190.f)
					p.z -= 190.f;
				p.x = -3.f + 2.f * static_cast<float>(i % 4) + 0.6f * static_cast<float>((frame + i) % 5) -
				      1.2f;
			}
		}

		World world;
		std::vector<Transform *> cars;
		size_t frame = 0;

	private:
		void AddStatic(glm::vec3 position, glm::vec3 size)
		{
			GameObject &object = world.CreateObject("scenery");
			object.transform().localPosition = position;
			object.AddComponent<BoxCollider>().size = size;
		}
	};

	// Casts downwards and forwards from the cars, as ground and gap probes do.
	int CastFromCars(Scene &scene, bool syncEachCast)
	{
		int hits = 0;
		RaycastHit hit;
		for(int c = 0; c < CASTS_PER_FRAME; ++c)
		{
			const glm::vec3 origin = scene.cars[static_cast<size_t>(c) % scene.cars.size()]->localPosition;
			const glm::vec3 direction = c % 2 ? glm::vec3(0.f, -1.f, 0.f) : glm::vec3(0.f, 0.f, 1.f);
			if(syncEachCast)
				scene.world.physics().SyncTransforms();
			hits += scene.world.physics().Raycast(origin + glm::vec3(0.f, 2.f, 0.f), direction, hit, 40.f)
			            ? 1
			            : 0;
		}
		return hits;
	}
} // namespace

static void BM_PhysicsStep100Colliders(benchmark::State &state)
{
	Scene scene;
	for(int i = 0; i < 10; ++i)
	{
		scene.Drive();
		scene.world.physics().Step();
	}
	for(auto _ : state)
	{
		scene.Drive();
		scene.world.physics().Step();
	}
}
BENCHMARK(BM_PhysicsStep100Colliders);

static void BM_PhysicsSync100Colliders(benchmark::State &state)
{
	Scene scene;
	for(auto _ : state)
	{
		scene.Drive();
		scene.world.physics().SyncTransforms();
	}
}
BENCHMARK(BM_PhysicsSync100Colliders);

// A frame's casts with the automatic once-per-frame sync (one SyncTransforms, then 60 casts).
static void BM_Raycast60SyncOncePerFrame(benchmark::State &state)
{
	Scene scene;
	for(auto _ : state)
	{
		scene.Drive();
		scene.world.physics().SyncTransforms();
		benchmark::DoNotOptimize(CastFromCars(scene, false));
	}
}
BENCHMARK(BM_Raycast60SyncOncePerFrame);

// The alternative not taken: a full sync before every cast.
static void BM_Raycast60SyncEachCast(benchmark::State &state)
{
	Scene scene;
	for(auto _ : state)
	{
		scene.Drive();
		benchmark::DoNotOptimize(CastFromCars(scene, true));
	}
}
BENCHMARK(BM_Raycast60SyncEachCast);
