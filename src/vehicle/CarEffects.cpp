// SPDX-License-Identifier: MIT
#include "vehicle/CarEffects.h"

#include "audio/SoundManager.h"
#include "camera/SmoothFollow1.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace CarEffects {
	void Show(const Ref<GameObject> &object, bool shown)
	{
		if(GameObject *target = object.Get())
			target->SetActive(shown);
	}

	void ShakeCamera()
	{
		if(SmoothFollow1 *camera = SmoothFollow1::instance)
			camera->CameraVibrate();
	}

	void SetCameraFollows(bool follows)
	{
		if(SmoothFollow1 *camera = SmoothFollow1::instance)
			camera->canFollowTheCar = follows;
	}

	float CameraZ(float fallback)
	{
		return SmoothFollow1::instance ? SmoothFollow1::instance->transform().Position().z : fallback;
	}

	SoundManager *Sound()
	{
		return SoundManager::instance;
	}
} // namespace CarEffects
