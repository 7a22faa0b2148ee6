// SPDX-License-Identifier: MIT
#pragma once

#include "controls/InputManager.h"
#include "core/GameManager.h"
#include "platform/World.h"
#include "vehicle/PlayerCar.h"
#include "vehicle/PlayerCarBodyController.h"
#include "vehicle/PlayerCarController.h"
#include "vehicle/PlayerCarManeuvering.h"
#include "vehicle/PlayerCarWheelController.h"

#include <gtest/gtest.h>
#include <memory>

// A player car reduced to its animated parts: a root with PlayerCar, a "Maneuvering" part, a
// tilting "Shell" and a front wheel pivot with one front and one rear wheel, plus a
// switched-off input manager whose values a test sets by hand. The ride is running (started,
// not paused) and the throttle and brake are off. 60 frames per second.
class CarAnimationWorld : public ::testing::Test {
protected:
	static constexpr float DT = 1.f / 60.f;
	static constexpr float GRIP = 1.5f;
	static constexpr float ROAD_EDGE = 7.f;
	static constexpr float MAX_STEER = 6.f;    // degrees
	static constexpr float BODY_ROLL = 3.f;    // degrees at full steering
	static constexpr float BRAKE_PITCH = 2.5f; // degrees
	static constexpr float WHEEL_STEER = 25.f; // degrees at full input

	void SetUp() override
	{
		world = std::make_unique<World>();
		{
			World::Batch batch(*world);
			game = &world->CreateObject("MainParent").AddComponent<GameManager>();
			game->isGameStart = true;
			game->isGamePause = false;
			game->currentMode = 5; // the daily ride keeps the template's values: no set-up
			input = &world->CreateObject("InputManager").AddComponent<InputManager>();
			GameObject &root = world->CreateObject("Car");
			car = &root.AddComponent<PlayerCar>();
			car->tyreGrip = GRIP;
			car->forwardSpeed = 2.f;
			car->currentBrakeSpeed = 5.f;
			GameObject &part = world->CreateObject("Maneuvering", &root.transform());
			maneuvering = &part.AddComponent<PlayerCarManeuvering>();
			maneuvering->maxRoadWidth = ROAD_EDGE;
			maneuvering->maxSteerAngle = MAX_STEER;
			GameObject &shellObject = world->CreateObject("Shell", &part.transform());
			shell = &shellObject.transform();
			body = &shellObject.AddComponent<PlayerCarBodyController>();
			body->targetRotation = {0.f, 0.f, BODY_ROLL};
			body->brakeRotation = {BRAKE_PITCH, 0.f, 0.f};
			GameObject &pivotObject = world->CreateObject("SteerFL", &part.transform());
			pivot = &pivotObject.transform();
			wheels = &pivotObject.AddComponent<PlayerCarWheelController>();
			wheels->targetRotation = {0.f, WHEEL_STEER, 0.f};
			frontWheel = &world->CreateObject("Wheel_FL", pivot).transform();
			rearWheel = &world->CreateObject("Wheel_RL", &part.transform()).transform();
			wheels->tyre1 = frontWheel;
			wheels->tyre3 = rearWheel;
		}
		// The input is set by hand; its own step would smooth it back to the keyboard's zero.
		input->SetEnabled(false);
		input->startTime = DT;
		PlayerCarController::isBrake = false;
		PlayerCarController::isCarAccelerate = false;
	}

	void TearDown() override
	{
		PlayerCarController::isBrake = false;
		PlayerCarController::isCarAccelerate = false;
		world.reset();
	}

	void Steer(float side, float turn)
	{
		input->side = side;
		input->inputAcceleration = turn;
	}

	// An angle in degrees in (-180, 180].
	static float Signed(float degrees) { return degrees > 180.f ? degrees - 360.f : degrees; }

	std::unique_ptr<World> world;
	GameManager *game = nullptr;
	InputManager *input = nullptr;
	PlayerCar *car = nullptr;
	PlayerCarManeuvering *maneuvering = nullptr;
	PlayerCarBodyController *body = nullptr;
	PlayerCarWheelController *wheels = nullptr;
	Transform *shell = nullptr;
	Transform *pivot = nullptr;
	Transform *frontWheel = nullptr;
	Transform *rearWheel = nullptr;
};
