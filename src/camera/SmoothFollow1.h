// SPDX-License-Identifier: MIT
#pragma once

#include "core/RideLinks.h"
#include "platform/Component.h"
#include "platform/Ref.h"

class Animator;

// The race camera of a road level, one per level. At its creation it creates the player's
// car: a copy of the race car template chosen in the garage (the car id stored under
// "currentCar" indexes UpgradeManager::PlayerCars), or of the ambulance in the daily ride.
// While it follows, it stays `distance` behind the car's "camPosition" marker at a damped
// `height` above it, keeping its own sideways position and its scene orientation. Once the
// player car's crash handling releases it, it drives on by itself; in the endless modes it
// ends the ride by opening the summary when it is more than 40 units from the wreck.
class SmoothFollow1 : public Component, public FollowCamera {
public:
	// The level's follow camera is published in its World (as itself and as the FollowCamera)
	// from its Awake to its OnDestroy: world().Service<SmoothFollow1>().

	Ref<Transform> target;           // the player car's child "camPosition": the point followed
	float distance = 10.f;           // world units behind the target
	float height = 5.f;              // world units above the target
	float heightDamping = 2.f;       // 1/s; rate of the height blend
	float rotationDamping = 3.f;     // 1/s; rate of the heading blend
	Ref<GameObject> playerCar;       // the player car instance this camera created
	bool canFollowTheCar = false;    // true while following; false after a crash until it follows again
	Ref<GameObject> playerAmbulance; // template: the player vehicle of the daily ride (scene)
	Ref<Animator> cameraVibration;   // plays the camera vibration on the trigger "isCameraVibrate" (scene)
	Ref<GameObject> carClone;        // the race car template whose copy becomes the player car
	Ref<Transform> thisTransform;    // the camera's own placement, cached at creation

	// Creates the player car as a copy of carClone (at the template's own placement);
	// playerCar and target follow the copy. With no carClone it logs an error and creates nothing.
	void InitializeTheCar();
	// Fires the trigger "isCameraVibrate" on cameraVibration (a crash or a scrape of the road edge).
	void CameraVibrate() override;

	// The follow camera's face to the player car and the traffic (published as FollowCamera).
	void SetFollowsCar(bool follows) override { canFollowTheCar = follows; }
	glm::vec3 CameraPosition() const override;
	GameObject *FollowedCar() const override;

protected:
	void Awake() override;
	void LateUpdate() override;
	void OnDestroy() override;

private:
	// Follows the target from behind (while canFollowTheCar).
	void Follow();
	// Drives on after a crash and, far enough from the wreck, ends the ride (while released).
	void DriveOn();
	// Points target at the copy's "camPosition", or at the copy itself (with an error line) if it has none.
	void AdoptPlayerCar(GameObject &copy);
};
