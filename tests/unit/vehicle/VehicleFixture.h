// SPDX-License-Identifier: MIT
#pragma once

#include "camera/CameraVibration.h"
#include "camera/SmoothFollow1.h"
#include "controls/InputManager.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "core/GameSignals.h"
#include "garage/UpgradeManager.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "screens/UIManager.h"
#include "traffic/CheckSideTraffic.h"
#include "traffic/OtherCarMovement.h"
#include "vehicle/DrivingRules.h"
#include "vehicle/PlayerCar.h"
#include "vehicle/PlayerCarController.h"
#include "vehicle/PlayerCarManeuvering.h"

#include <gtest/gtest.h>
#include <memory>

// A road level cut down to what the player car needs: the persistent managers, one race car
// template in the roster, the follow camera (which creates the car from it, as in a ride) and a
// switched-off input manager whose `side` a test sets by hand. Traffic cars are added on
// demand. 60 frames per second; each test gets a fresh World.
class VehicleWorld : public ::testing::Test {
protected:
	static constexpr float ROAD_EDGE = 7.f;         // world units
	static constexpr float BASE_SIDE_SPEED = 0.35f; // speed units before the handling upgrade
	static constexpr float SPEED_RATING = 50.f;     // percent: 2.9 speed units at level 1

	void SetUp() override { world = std::make_unique<World>(); }
	void TearDown() override { world.reset(); }

	// The template as a garage would leave it; tests change it before StartRide.
	GameObject &CarTemplate()
	{
		if(carTemplate)
			return *carTemplate;
		GameObject &root = world->CreateTemplate("TestCar");
		root.tag = "Car";
		PlayerCar &car = root.AddComponent<PlayerCar>();
		car.sideSpeed = BASE_SIDE_SPEED;
		car.tyreGrip = 1.5f;
		car.minimumForwardSpeedPercentage = SPEED_RATING;
		PlayerCarController &controller = root.AddComponent<PlayerCarController>();
		root.AddComponent<RigidBody>();
		world->CreateObject("camPosition", &root.transform()).transform().localPosition = {0.f, 1.5f, 0.f};
		GameObject &hornRay = world->CreateObject("HornRay", &root.transform());
		hornRay.transform().localPosition = {0.f, 0.7f, 2.3f};
		GameObject &spark = world->CreateObject("GameOverSpark", &root.transform());
		spark.SetActive(false);
		GameObject &maneuvering = world->CreateObject("Maneuvering", &root.transform());
		PlayerCarManeuvering &edge = maneuvering.AddComponent<PlayerCarManeuvering>();
		edge.maxRoadWidth = ROAD_EDGE;
		controller.maneuvering = &edge;
		GameObject &body = world->CreateObject("Body", &maneuvering.transform());
		body.tag = "Car";
		BoxCollider &collider = body.AddComponent<BoxCollider>();
		collider.center = {0.f, 0.7f, 0.f};
		collider.size = {2.f, 1.4f, 4.4f};
		GameObject &forward = world->CreateObject("forwardVector", &body.transform());
		GameObject &brakeLights = world->CreateObject("BrakeLights", &body.transform());
		brakeLights.SetActive(false);
		for(const char *name : {"WheelSet0", "WheelSet1", "WheelSet2"})
			car.Tyres.push_back(&world->CreateObject(name, &body.transform()));
		for(Ref<GameObject> *part :
		    {&car.leftTyreSkid, &car.rightTyreSkid, &car.leftTyreSmoke, &car.rightTyreSmoke})
		{
			GameObject &object = world->CreateObject("TyrePart", &body.transform());
			object.SetActive(false);
			*part = &object;
		}
		controller.forwardVector = &forward.transform();
		controller.targetRotation = {0.f, 8.f, 0.f};
		controller.PlayerCarBody = &body.transform();
		controller.playerCarBody = &body;
		controller.raycastPositionForHorn = &hornRay.transform();
		controller.gameOverSpark = &spark;
		controller.brakeLights = &brakeLights;
		carTemplate = &root;
		return root;
	}

	// Builds the level as a scene would, in one batch, and keeps handles on the player car.
	void StartRide(int mode, bool isGameStart = true, int acceleration = 0)
	{
		{
			World::Batch batch(*world);
			GameObject &root = world->CreateObject("MainParent");
			game = &root.AddComponent<GameManager>();
			DataManager &data = root.AddComponent<DataManager>();
			ui = &root.AddComponent<UIManager>();
			UpgradeManager &upgrades = root.AddComponent<UpgradeManager>();
			// Their Awakes publish them when the batch ends; the settings below need them now.
			world->Publish(*game);
			world->Publish(data);
			game->currentMode = mode;
			game->isGameStart = isGameStart;
			game->SetCurrentAcceleration(acceleration);
			ui->isSingleWay = mode != GameMode::TwoWay;
			upgrades.PlayerCars.push_back(&CarTemplate());
			input = &world->CreateObject("InputManager").AddComponent<InputManager>();
			GameObject &cameraObject = world->CreateObject("Main Camera");
			cameraObject.transform().SetPosition({0.f, 5.f, -10.f});
			camera = &cameraObject.AddComponent<SmoothFollow1>();
			camera->playerAmbulance = &CarTemplate(); // the daily ride drives the same test car
			GameObject &lens = world->CreateObject("CameraLens", &cameraObject.transform());
			camera->cameraVibration = &lens.AddComponent<CameraVibration>();
		}
		input->SetEnabled(false);
		car = PlayerCar::InWorld(*world);
		controller = PlayerCarController::InWorld(*world);
		ASSERT_NE(car, nullptr);
		ASSERT_NE(controller, nullptr);
	}

	// A traffic car with its body, side sensors (off) and indicators, at a world position.
	// An oncoming car is turned to face the player after it wakes, as the spawner turns it.
	OtherCarMovement &AddTrafficCar(glm::vec3 position, bool isOncoming = false)
	{
		OtherCarMovement &movement = BuildTrafficCar(position, isOncoming);
		if(isOncoming)
			movement.transform().SetEulerAngles({0.f, 180.f, 0.f});
		return movement;
	}

	OtherCarMovement &BuildTrafficCar(glm::vec3 position, bool isOncoming)
	{
		World::Batch batch(*world);
		GameObject &root = world->CreateObject("OtherCar");
		root.tag = "OtherCar";
		root.transform().SetPosition(position);
		root.AddComponent<RigidBody>();
		OtherCarMovement &movement = root.AddComponent<OtherCarMovement>();
		movement.isInOppositeSide = isOncoming;
		GameObject &body = world->CreateObject("Body", &root.transform());
		body.tag = "OtherCar";
		BoxCollider &collider = body.AddComponent<BoxCollider>();
		collider.center = {0.f, 0.75f, 0.f};
		collider.size = {1.8f, 1.5f, 4.4f};
		auto sensor = [&](const char *name, float x) {
			GameObject &object = world->CreateObject(name, &root.transform());
			object.transform().localPosition = {x, 0.75f, 0.f};
			BoxCollider &volume = object.AddComponent<BoxCollider>();
			volume.isTrigger = true;
			volume.size = {3.f, 1.5f, 12.f};
			return &object.AddComponent<CheckSideTraffic>();
		};
		movement.leftSideTrigger = sensor("LeftSideTrigger", -4.f);
		movement.rightSideTrigger = sensor("RightSideTrigger", 4.f);
		movement.leftIndicatorOfAICar = &world->CreateObject("LeftIndicator", &root.transform());
		movement.rightIndicatorOfAICar = &world->CreateObject("RightIndicator", &root.transform());
		return movement;
	}

	// How often the camera was asked to vibrate.
	int Shakes() const { return camera->cameraVibration->TriggerCount("isCameraVibrate"); }

	// The body's yaw in degrees, signed.
	float YawOfBody() const { return YawOf(controller->PlayerCarBody->localRotation); }

	// Puts the car's root at x (and z, if given) without disturbing anything else.
	void PlaceCar(float x, float z) { car->transform().SetPosition({x, car->transform().Position().y, z}); }

	std::unique_ptr<World> world;
	GameObject *carTemplate = nullptr;
	GameManager *game = nullptr;
	UIManager *ui = nullptr;
	InputManager *input = nullptr;
	SmoothFollow1 *camera = nullptr;
	PlayerCar *car = nullptr;
	PlayerCarController *controller = nullptr;
};

// Counts the end-of-ride events raised while it lives.
struct GameOverCounter {
	GameOverCounter() { GameSignals::onGameOver.Subscribe<&GameOverCounter::OnGameOver>(this); }
	~GameOverCounter() { GameSignals::onGameOver.Unsubscribe<&GameOverCounter::OnGameOver>(this); }
	GameOverCounter(const GameOverCounter &) = delete;
	GameOverCounter &operator=(const GameOverCounter &) = delete;
	void OnGameOver() { ++count; }
	int count = 0;
};
