// SPDX-License-Identifier: MIT
#pragma once

#include "ScreenWorld.h"
#include "controls/InputManager.h"
#include "platform/Log.h"
#include "platform/ui/Sprite.h"
#include "screens/OptionView.h"
#include "vehicle/CarLights.h"
#include "vehicle/PlayerCar.h"
#include "vehicle/PlayerCarController.h"

#include <string>

// A road level with what the in-race buttons reach: the input manager, the touch steering,
// a player car (statistics and lamps, tagged "Car") and a controller holding its lights. The
// controller sits on an object of its own, so nothing moves the car.
class RideButtons : public ScreenWorld {
public:
	void SetUp() override
	{
		// The controller complains about the car parts it lacks; this world leaves them out.
		Log::SetEcho(false);
		ScreenWorld::SetUp();
		roadBuilder = [](World &w) {
			w.CreateObject("InputManager").AddComponent<InputManager>();
			BuildRideButtons(w);
			GameObject &car = w.CreateObject("Car");
			car.tag = "Car";
			PlayerCar &stats = car.AddComponent<PlayerCar>();
			stats.maxForwardSpeed = 2.f;
			stats.leftTyreSkid = &Hidden(w, "LeftTyreSkid", car);
			stats.rightTyreSkid = &Hidden(w, "RightTyreSkid", car);
			CarLights &lamps = car.AddComponent<CarLights>();
			lamps.Lights = {&w.CreateObject("DippedLeft", &car.transform()),
			                &w.CreateObject("DippedRight", &car.transform())};
			lamps.litLevelName = "Environment4";
			GameObject &controllerObject = w.CreateObject("Controller");
			PlayerCarController &controller = controllerObject.AddComponent<PlayerCarController>();
			controller.brakeLights = &Hidden(w, "BrakeLights", controllerObject);
			controller.headLight = &Hidden(w, "HeadLight", controllerObject);
			controller.ambulanceLights = &Hidden(w, "AmbulanceLights", controllerObject);
		};
	}

	void TearDown() override
	{
		ScreenWorld::TearDown();
		Log::SetEcho(true);
	}

	static GameObject &Hidden(World &w, const char *name, GameObject &parent)
	{
		GameObject &object = w.CreateObject(name, &parent.transform());
		object.SetActive(false);
		return object;
	}

	// A ride in the given control scheme, run until its controls are shown.
	void Ride(int mode, int steering, int throttle, int level = 1)
	{
		Start();
		game->SetCurrentSteering(steering);
		game->SetCurrentAcceleration(throttle);
		ui->optionViewObject->InitializeSetting();
		game->currentMode = mode;
		ui->LoadCurrentEnvironment(level, level == 4);
		ASSERT_TRUE(RunUntil([this] { return Object("InGamePlay/GamePlay").ActiveInHierarchy(); }, 11.0));
	}

	InputManager &Input() const { return *InputManager::Current(); }
	PlayerCarController &Controller() const { return *PlayerCarController::InWorld(*world); }
	PlayerCar &Car() const { return *PlayerCar::InWorld(*world); }
	bool IsShown(const Ref<GameObject> &object) const { return object->ActiveSelf(); }
	glm::vec2 CentreOf(const std::string &path) const { return Widget<::Widget>(path).CanvasRect().Center(); }
};
