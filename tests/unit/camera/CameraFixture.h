// SPDX-License-Identifier: MIT
#pragma once

#include "camera/CameraVibration.h"
#include "camera/SmoothFollow1.h"
#include "core/GameManager.h"
#include "garage/UpgradeManager.h"
#include "platform/World.h"
#include "platform/prefs/PrefStore.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

// A road level reduced to what the follow camera needs: the game state, the race car
// templates (each a root with a "camPosition" child 1.6 units up) and an ambulance template.
class CameraFixture : public ::testing::Test {
protected:
	static constexpr int CAR_COUNT = 3;
	static constexpr float DISTANCE = 9.f; // world units behind the marker
	static constexpr float HEIGHT = 3.5f;  // world units above it
	static constexpr float MARKER_HEIGHT = 1.6f;

	void SetUp() override { Restart(); }
	void TearDown() override { world.reset(); }

	// A fresh world with the managers and templates; the stored car id, if any, is set first.
	void Restart(int storedCarId = -1, int mode = 1)
	{
		world.reset();
		world = std::make_unique<World>();
		if(storedCarId >= 0)
			world->prefs().SetInt("currentCar", storedCarId);
		GameObject &managers = world->CreateObject("MainParent");
		game = &managers.AddComponent<GameManager>();
		game->currentMode = mode;
		upgrades = &managers.AddComponent<UpgradeManager>();
		for(int i = 0; i < CAR_COUNT; ++i)
			upgrades->PlayerCars.push_back(&CarTemplate("Car" + std::to_string(i)));
		ambulance = &CarTemplate("Ambulance");
	}

	GameObject &CarTemplate(const std::string &name)
	{
		GameObject &car = world->CreateTemplate(name);
		GameObject &marker = world->CreateObject("camPosition", &car.transform());
		marker.transform().localPosition = {0.f, MARKER_HEIGHT, 0.f};
		return car;
	}

	// The level's camera at z = -9, woken with its fields set, as the scene builds it.
	SmoothFollow1 &BuildCamera()
	{
		World::Batch batch(*world);
		GameObject &cameraObject = world->CreateObject("MainCamera");
		cameraObject.transform().SetPosition({0.f, 5.f, -DISTANCE});
		GameObject &lens = world->CreateObject("CameraLens", &cameraObject.transform());
		vibration = &lens.AddComponent<CameraVibration>();
		camera = &cameraObject.AddComponent<SmoothFollow1>();
		camera->distance = DISTANCE;
		camera->height = HEIGHT;
		camera->heightDamping = 2.f;
		camera->rotationDamping = 3.f;
		camera->playerAmbulance = ambulance;
		camera->cameraVibration = vibration;
		return *camera;
	}

	Transform &CameraTransform() { return camera->transform(); }
	Transform &Car() { return camera->playerCar->transform(); }

	std::unique_ptr<World> world;
	GameManager *game = nullptr;
	UpgradeManager *upgrades = nullptr;
	GameObject *ambulance = nullptr;
	SmoothFollow1 *camera = nullptr;
	CameraVibration *vibration = nullptr;
};
