// SPDX-License-Identifier: MIT
#pragma once

#include "audio/SoundManager.h"
#include "camera/SmoothFollow1.h"
#include "core/GameManager.h"
#include "platform/Pool.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "scenes/RoadScene.h"
#include "traffic/OtherCarMovement.h"
#include "traffic/TrafficRules.h"

#include <gtest/gtest.h>
#include <memory>

// A small road world: the game state, a player car (tagged "Car") published through a follow
// camera that is never woken, a sound switchboard that is never woken (its horn latch is
// observable), a long straight road collider, and the pool "OtherCars" with a few traffic models
// built by the scene's own template builder. Stepped by hand at 60 frames per second.
class TrafficFixture : public ::testing::Test {
protected:
	static constexpr int MODEL_COUNT = 3; // the first names of otherCarsName

	void SetUp() override
	{
		world = std::make_unique<World>(World::Options{7, 1.f / 60.f, &store});
		World::Batch batch(*world);
		game = &world->CreateObject("MainParent").AddComponent<GameManager>();

		GameObject &road = world->CreateObject("Road");
		BoxCollider &surface = road.AddComponent<BoxCollider>();
		surface.center = glm::vec3(0.f, -0.5f, 2000.f);
		surface.size = glm::vec3(16.f, 1.f, 6000.f);

		player = &world->CreateObject("PlayerCar");
		player->tag = "Car";
		player->AddComponent<RigidBody>();
		GameObject &body = world->CreateObject("Body", &player->transform());
		body.tag = "Car";
		BoxCollider &box = body.AddComponent<BoxCollider>();
		box.center = glm::vec3(0.f, 0.9f, 0.f);
		box.size = glm::vec3(2.f, 1.4f, 4.4f);
		playerBody = &box;

		GameObject &cameraObject = world->CreateObject("Camera");
		cameraObject.SetActive(false);
		camera = &cameraObject.AddComponent<SmoothFollow1>();
		camera->playerCar = player;
		world->Publish<SmoothFollow1>(*camera);
		world->Publish<FollowCamera>(*camera);

		GameObject &soundObject = world->CreateObject("Sound");
		soundObject.SetActive(false);
		sound = &soundObject.AddComponent<SoundManager>();
		world->Publish<SoundManager>(*sound);
		world->Publish<CarSounds>(*sound);

		traffic = TestTraffic();
		templates.clear();
		for(const TrafficModel &model : traffic.models)
			templates.emplace_back(&BuildTrafficCarTemplate(*world, model, traffic));
		poolObject = &world->CreateObject("OtherCars");
		pool = &poolObject->AddComponent<ObjectPool>();
		pool->poolName = "OtherCars";
		for(const Ref<GameObject> &model : templates)
			pool->prefabs.push_back({model, 2});
	}

	void TearDown() override { world.reset(); }

	static TrafficContent TestTraffic()
	{
		TrafficContent content;
		content.spawnDistance = 100;
		for(int i = 0; i < MODEL_COUNT; ++i)
			content.models.push_back({std::string(TrafficRules::OTHER_CARS_NAME[static_cast<size_t>(i)]),
			                          glm::vec3(1.8f, 1.5f, 4.4f)});
		return content;
	}

	// Puts the player car's root at the given place.
	void PlacePlayer(const glm::vec3 &position) { player->transform().SetPosition(position); }

	// The ride has begun: frame steps of the traffic run.
	void StartRide(int mode)
	{
		game->currentMode = mode;
		game->isGameStart = true;
	}

	// A traffic car from the pool at the given place, facing the player's direction.
	OtherCarMovement &SpawnCar(const glm::vec3 &position, int model = 0)
	{
		Transform *car = pool->Spawn(std::string(TrafficRules::OTHER_CARS_NAME[static_cast<size_t>(model)]),
		                             position, glm::quat(1.f, 0.f, 0.f, 0.f));
		EXPECT_NE(car, nullptr);
		return *car->gameObject().GetComponent<OtherCarMovement>();
	}

	bool IsSpawned(const OtherCarMovement &car) const { return pool->IsSpawned(car.transform()); }

	void RunSeconds(float seconds) { world->RunFrames(static_cast<int>(seconds * 60.f + 0.5f)); }

	MemoryPrefStore store;
	std::unique_ptr<World> world;
	GameManager *game = nullptr;
	GameObject *player = nullptr;
	BoxCollider *playerBody = nullptr;
	SmoothFollow1 *camera = nullptr;
	SoundManager *sound = nullptr;
	TrafficContent traffic;
	std::vector<Ref<GameObject>> templates;
	GameObject *poolObject = nullptr;
	ObjectPool *pool = nullptr;
};
