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

	void ShakeCamera()
	{
		if(FollowCamera *camera = World::Current().Service<FollowCamera>())
			camera->CameraVibrate();
	}

	void SetCameraFollows(bool follows)
	{
		if(FollowCamera *camera = World::Current().Service<FollowCamera>())
			camera->SetFollowsCar(follows);
	}

	float CameraZ(float fallback)
	{
		if(const FollowCamera *camera = World::Current().Service<FollowCamera>())
			return camera->CameraPosition().z;
		return fallback;
	}

	CarSounds *Sound()
	{
		return World::Current().Service<CarSounds>();
	}
} // namespace CarEffects
