// SPDX-License-Identifier: MIT
#pragma once

#include "platform/render/Animator.h"

#include <glm/glm.hpp>

// The follow camera's vibration: an Animator for the camera's lens that carries the vibration
// clip and plays it once on the trigger "isCameraVibrate" (a crash, a scrape of the road edge).
// The clip swings the lens to alternate sides with a fading reach and ends at rest; like every
// clip it runs in game time and offsets the lens only where it is drawn, so the camera still
// follows while it plays.
class CameraVibration : public Animator {
public:
	// With the default vibration: 0.35 s, swings of (0.25, 0.15, 0) fading out, 12 each way per second.
	CameraVibration();

	// Replaces the vibration clip: swings every 1/(2 x frequency) s, alternating in sign, whose
	// reach starts at `amplitude` (world units per axis) and fades to nothing at `duration` (s).
	void SetVibration(float duration, glm::vec3 amplitude, float frequency);
	// That clip, named "CameraVibrate".
	static AnimationClip VibrationClip(float duration, glm::vec3 amplitude, float frequency);
};
