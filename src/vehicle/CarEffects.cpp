// SPDX-License-Identifier: MIT
#include "vehicle/CarEffects.h"

#include "core/RideLinks.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace CarEffects {
	void Show(const Ref<GameObject> &object, bool shown)
	{
		if(GameObject *target = object.Get())
			target->SetActive(shown);
	}

	void ShakeCamera(const World &world)
	{
		// Looked up afresh on every call, so no pointer to the camera is kept here between calls.
		if(FollowCamera *camera = world.Service<FollowCamera>())
			camera->CameraVibrate();
	}

	void SetCameraFollows(const World &world, bool follows)
	{
		if(FollowCamera *camera = world.Service<FollowCamera>())
			camera->SetFollowsCar(follows);
	}

	float CameraZ(const World &world, float fallback)
	{
		// fallback stands in only for an absent camera; a camera at z 0 still returns 0.
		if(const FollowCamera *camera = world.Service<FollowCamera>())
			return camera->CameraPosition().z;
		return fallback;
	}

	// Hands the lookup's result straight back, so the caller must test it for null, unlike with
	// the functions above.
	CarSounds *Sound(const World &world)
	{
		return world.Service<CarSounds>();
	}
} // namespace CarEffects
