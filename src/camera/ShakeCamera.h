// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"

#include <glm/glm.hpp>

// A free camera shake kept with the follow camera's lens. Each frame it picks new shake
// targets around its rest place, in a normal or a stronger collide mode; the crash view
// (CrashView) starts the motion that moves the lens there (StartShakin, with ApplyCollideShake)
// when a crash ends the ride, and stops it when the summary opens. The jolt of any other hit
// is CameraVibration's clip.
class ShakeCamera : public Component {
public:
	glm::vec3 maxNormalShakeThresh{0.f};  // world units around the current position, per axis (scene)
	glm::vec3 maxCollideShakeThresh{0.f}; // the same in collide mode (scene)
	float normalShakeSpeed = 0.f;         // s; the largest wait between two targets (scene)
	float collideShakeSpeed = 0.f;        // s; the same in collide mode, at least 0.05 (scene)
	bool isCollideShake = false;          // collide mode: larger targets, faster blending
	glm::vec3 targetVector{0.f};          // the local position the shake moves towards
	glm::vec3 initPos{0.f};               // the local position before the first frame
	float timer = 0.f;                    // game clock (s) after which the next target is drawn
	// Mounted below a moving parent (the lens): targets are drawn around its local position,
	// since its world position says nothing about its rest place. False: a root object, whose
	// local and world positions are the same.
	bool isMounted = false;

	// Blends the local position towards targetVector every frame, with a factor that starts at
	// one frame time and grows by the frame time per frame (50 times that in collide mode).
	// Runs until stopped.
	Routine StartShakin();
	// Collide mode for 3 s of game time.
	Routine ApplyCollideShake();
	// Does nothing (kept for the callers of the shake's interface).
	void CollideShake() {}

protected:
	void Start() override;
	void Update() override;

private:
	// A new target: each axis random within the threshold of the current world position,
	// clamped around initPos.
	void PickTarget();
};
