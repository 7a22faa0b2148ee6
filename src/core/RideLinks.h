// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Ref.h"

#include <glm/vec3.hpp>

class AudioSource;
class GameObject;
class Label;
class Slider;
class Tween;
class TweenPosition;

// The player car, the traffic and the follow camera talk to parts of a ride that live in
// folders above them (the sound switchboard, the follow camera, the HUD, the screen
// controller, the traffic density panel). They may not name those classes, so each of those
// parts implements one of the small faces below and publishes itself as that face in its
// World from its Awake to its OnDestroy (World::Publish); the lower code looks the face up
// (world().Service<CarSounds>()) and does nothing when none is published (a test world, a
// menu level).

// The car sounds of a ride (audio's SoundManager).
class CarSounds {
public:
	virtual void PlayEngineSound(bool flag) = 0;
	virtual void PlayBUSSound(bool flag) = 0;
	virtual void PlayTruckSound(bool flag) = 0;
	virtual void PlayCarHorn(bool flag) = 0;
	virtual void PlayAmbulanceSiren(bool flag) = 0;
	virtual void PlayTyreSkidSound(bool flag) = 0;
	virtual void PlayInGamePlayMusic(bool flag) = 0;
	virtual void PlayOtherCarHorn(bool flag) = 0;
	virtual void CrashSound() = 0;
	virtual void PlayCollideCarSound() = 0;
	virtual void ChangeCarSound(float leftOrRight) = 0;
	virtual void CloseOvertakeWhoosh(float passSide) = 0;
	// The player's engine, whose pitch the player car sets; null when the scene has none.
	virtual AudioSource *EngineSource() const = 0;

protected:
	~CarSounds() = default;
};

// The camera that follows the player car (camera's SmoothFollow1).
class FollowCamera {
public:
	// Shakes the view (a crash or a scrape of the road edge).
	virtual void CameraVibrate() = 0;
	// Follows the car again (true) or lets it go, driving on alone (false).
	virtual void SetFollowsCar(bool follows) = 0;
	// Where the camera is now.
	virtual glm::vec3 CameraPosition() const = 0;
	// The player car the camera created; null before it has one.
	virtual GameObject *FollowedCar() const = 0;

protected:
	~FollowCamera() = default;
};

// The HUD readouts the player car writes on a close overtake (screens' InGamePlayView).
struct OvertakeHud {
	// The close-overtake chain and its slide-in.
	Ref<Label> totalComboOvertakes;
	Ref<TweenPosition> comboOvertakesParent;
	// The two point pop-ups of close overtakes, used alternately by the player car: each
	// label sits on the object of its animation; play it from the start (ResetToBeginning,
	// PlayForward) and hide the object when done.
	Ref<Label> overtakePointText1;
	Ref<Label> overtakePointText2;
	Ref<Tween> overtakePoint1;
	Ref<Tween> overtakePoint2;
};

// The FreeRide traffic density the traffic reads when a level starts (screens'
// TrafficDensityView).
struct TrafficDensitySetting {
	Ref<Slider> trafficDensityValue; // 0-1; its starting value is the scene's
};

// What the ride asks of the screen controller (screens' UIManager).
class RideScreens {
public:
	// The chosen mode has traffic in one direction only (false only for TwoWay).
	virtual bool IsSingleWay() const = 0;
	// Opens the end-of-ride summary.
	virtual void Gameover() = 0;

protected:
	~RideScreens() = default;
};
