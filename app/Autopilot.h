// SPDX-License-Identifier: MIT
#pragma once

#include "Script.h"
#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>

class World;
class Button;
class PlayerCar;
class PlayerCarController;

// The script driver's autopilot (`autopilot off | avoid | lane X`), a ScriptRunner::
// AutopilotDriver. It installs an Autopilot component on the player car, or re-aims the one
// there, and returns an empty string, or the reason it cannot drive (no player car in this
// game state). `off` lets go of every input the autopilot holds and removes it.
std::string DriveAutopilot(World &world, const ScriptCommand &command);

// A driver on the player car that steers through the player's own inputs for the control
// scheme in force (GameManager::CurrentSteering()): the accelerometer for "Tilt", touches on
// the HUD's steering zones (or the LeftSide/RightSide buttons where no zone can be touched)
// for "Touch", the controller stick for "Analog". In Avoid it looks ahead at the traffic and
// changes lanes to dodge it, holding the brake while every reachable lane is blocked; in
// HoldLane it keeps the lane at x = laneX and dodges nothing. Outside a running ride
// (countdown, pause, after the end) it holds nothing. Switching it off lets go of everything.
class Autopilot : public Component {
public:
	enum class Mode { Avoid, HoldLane };

	Mode mode = Mode::Avoid;
	float laneX = 0.f; // world x held in HoldLane

	// The lane centre the car steers for now (world x).
	float TargetX() const { return targetX; }
	// Whether it holds the brake now (Avoid, every lane blocked).
	bool IsBraking() const { return isBraking; }
	// Lets go of every input it holds (keys and stick are left alone unless it set them).
	void ReleaseAll();

protected:
	void Start() override;
	void Update() override;
	void OnDisable() override;
	void OnDestroy() override;

private:
	// Avoid: the lane centre to head for, from the traffic around the car at (x, z) driving at
	// `speed` world units per second; holds the brake while the best lane is met too soon.
	float ChooseLane(float x, float z, float speed);
	void SteerByTilt(float steer);
	void SteerByTouch(float steer);
	void SteerByStick(float steer);
	void SetBrake(bool on);
	// Holds or lets go of one steering zone: -1 left, +1 right, 0 none.
	void HoldZone(int zone);

	Ref<PlayerCarController> controller; // of the car it drives, looked up at its start
	Ref<PlayerCar> car;
	float targetX = 0.f;
	float lastX = 0.f;
	bool hasLastX = false;
	bool isBraking = false;
	bool isTilting = false;    // it set the accelerometer
	bool isUsingStick = false; // it set the stick axis
	int heldZone = 0;          // -1 or +1 while it holds a zone
	bool isZoneTouch = false;  // the held zone is held by a touch (else by a button press)
	glm::vec2 touchPoint{0.f}; // canvas point of the held touch
	float noZoneSeconds = 0.f; // s of driving with a zone wanted and none shown
	bool hasWarnedNoZone = false;
	Ref<Button> heldButton;  // the button pressed for the held zone, if any
	Ref<Button> brakeButton; // the brake pedal while it holds it
	int steeringScheme = -1; // the scheme its inputs were made for
	// Each traffic car's half size (HalfSize), measured the first time the car is looked at: a
	// traffic car's solid colliders never change (only its triggers and lamps are switched), so
	// the walk through its objects is done once, not every frame. The car's life token tells a
	// car destroyed and another made at the same address apart.
	struct KnownSize {
		std::weak_ptr<char> life; // expired (or empty) until measured, and once the car is gone
		glm::vec2 half{0.f};
	};
	std::unordered_map<const GameObject *, KnownSize> trafficSizes;
	glm::vec2 TrafficHalfSize(const GameObject &car);
};
