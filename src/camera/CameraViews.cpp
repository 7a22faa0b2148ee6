// SPDX-License-Identifier: MIT
#include "camera/CameraViews.h"

#include "camera/CrashView.h"
#include "camera/SmoothFollow1.h"
#include "core/GameManager.h"
#include "core/PrefKeys.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Camera.h"

namespace {
	constexpr const char *BODY_NAME = "Body";
	constexpr float DEFAULT_HALF_LENGTH = 2.2f; // world units; a car without a body collider

	// How far ahead of the car's root the front of its body lies, in its own axes.
	float FrontOf(const GameObject &car)
	{
		for(const Transform *child : car.transform().Children())
			if(child->gameObject().name == BODY_NAME)
				if(const BoxCollider *body = child->gameObject().GetComponent<BoxCollider>())
					return child->localPosition.z + body->center.z + body->size.z * 0.5f;
		return DEFAULT_HALF_LENGTH;
	}
} // namespace

const char *CameraViews::ViewName(View view)
{
	switch(view)
	{
	case View::Follow:
		return "Follow";
	case View::Chase:
		return "Chase";
	case View::Bumper:
		return "Bumper";
	}
	return "Follow";
}

void CameraViews::Awake()
{
	// The stored-value check at start holds the key to the views' range; a store edited while
	// the game runs is still kept inside it.
	const int stored = world().prefs().GetInt(PrefKeys::CameraView, 0);
	view = stored >= 0 && stored < VIEW_COUNT ? static_cast<View>(stored) : View::Follow;
	Place();
}

void CameraViews::Next()
{
	Show(static_cast<View>((static_cast<int>(view) + 1) % VIEW_COUNT));
}

void CameraViews::Show(View next)
{
	view = next;
	world().prefs().SetInt(PrefKeys::CameraView, static_cast<int>(view));
	Place();
}

void CameraViews::LateUpdate()
{
	const GameManager *game = world().Service<GameManager>();
	// Read through the frame's input like every other control, so a recorded ride carries it.
	if(world().input.GetActionDown(InputAction::Camera) && !(game && game->isGamePause))
		Next();
	else
		Place();
}

void CameraViews::Place()
{
	// The crash view holds what is drawn at the hit: the pose the view had then stays.
	if(const CrashView *crash = crashView.Get(); crash && crash->IsHolding())
		return;
	float pitch = settings.followPitch;
	float fieldOfView = settings.followFieldOfView;
	Transform &self = transform();
	switch(view)
	{
	case View::Follow:
		self.localPosition = glm::vec3(0.f);
		break;
	case View::Chase:
		self.localPosition = settings.chaseOffset;
		pitch = settings.chasePitch;
		fieldOfView = settings.chaseFieldOfView;
		break;
	case View::Bumper: {
		const SmoothFollow1 *camera = follow.Get();
		const GameObject *car = camera ? camera->playerCar.Get() : nullptr;
		if(car)
			self.SetPosition(car->transform().TransformPoint(
			    {0.f, settings.bumperHeight, FrontOf(*car) + settings.bumperAhead}));
		pitch = settings.bumperPitch;
		fieldOfView = settings.bumperFieldOfView;
		break;
	}
	}
	// The lens keeps its own pitch below; this object turns it to the view's.
	self.localRotation = Transform::FromEuler({pitch - settings.followPitch, 0.f, 0.f});
	if(Camera *camera = lens.Get())
		camera->fieldOfView = fieldOfView;
}
