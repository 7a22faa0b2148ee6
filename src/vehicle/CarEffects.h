// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Ref.h"

class CarSounds;
class GameObject;
class World;

// What the player car's jobs do to the world around the car, gathered in one place: showing
// its lamps and parts, the follow camera's shake and hold, and the car sounds. The camera and
// the sounds live in folders above this one: they are found through the faces they publish in
// the car's World (core/RideLinks.h), and nothing happens where none is published.
namespace CarEffects {
	// Shows or hides the object; does nothing for an empty reference.
	void Show(const Ref<GameObject> &object, bool shown);
	// The follow camera's shake at a scrape or a crash.
	void ShakeCamera(const World &world);
	// false: the follow camera holds where it is (a crash); true: it follows the car again.
	void SetCameraFollows(const World &world, bool follows);
	// World z of the follow camera, or fallback without one.
	float CameraZ(const World &world, float fallback);
	// The ride's car sounds, or null.
	CarSounds *Sound(const World &world);
} // namespace CarEffects
