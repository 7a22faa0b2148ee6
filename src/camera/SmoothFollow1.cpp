// SPDX-License-Identifier: MIT
#include "camera/SmoothFollow1.h"

#include "audio/SoundManager.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "core/PrefKeys.h"
#include "garage/UpgradeManager.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
	constexpr float RELEASE_DISTANCE = 40.f; // world units from the wreck at which the drifting camera stops
	constexpr float DRIFT_SPEED = 30.f;      // world units per second of the released camera
	constexpr const char *MARKER_NAME = "camPosition";
	constexpr const char *VIBRATION_TRIGGER = "isCameraVibrate";

	// The clamp matters because callers pass rate times frame time: a rate of 2 with a 0.6 s frame
	// gives 1.2, which lands on the goal instead of shooting past it.
	float Lerp(float from, float to, float t)
	{
		return from + (to - from) * std::clamp(t, 0.f, 1.f);
	}

	// Interpolates between two headings (degrees) the shorter way round.
	float LerpAngle(float from, float to, float t)
	{
		// fmod keeps the sign of the difference, so the two corrections below bring it into -180
		// to 180. From 350 to 10 the difference is -340, which becomes 20; from 10 to 350 it is
		// 340, which becomes -20. The result is not wrapped: the first case ends at 370.
		float delta = std::fmod(to - from, 360.f);
		if(delta < 0.f)
			delta += 360.f;
		if(delta > 180.f)
			delta -= 360.f;
		return from + delta * std::clamp(t, 0.f, 1.f);
	}

	// Searches depth first, testing a child before its own children, and returns the first match.
	// The root's own name is not tested; null means no descendant has the name.
	Transform *FindDescendant(Transform &root, std::string_view name)
	{
		for(Transform *child : root.Children())
		{
			if(child->gameObject().name == name)
				return child;
			if(Transform *found = FindDescendant(*child, name))
				return found;
		}
		return nullptr;
	}
} // namespace

void SmoothFollow1::Awake()
{
	thisTransform = &transform();
	world().Publish<SmoothFollow1>(*this);
	world().Publish<FollowCamera>(*this);
	const GameManager *game = world().Service<GameManager>();
	// Without a GameManager the ride counts as an ordinary one and takes the garage path.
	const bool isDailyRide = game && game->currentMode == GameMode::DailyReward;
	if(isDailyRide && playerAmbulance)
		AdoptPlayerCar(world().Instantiate(*playerAmbulance));
	else
	{
		if(isDailyRide)
			Log::Error("SmoothFollow1: the daily ride has no playerAmbulance template in this level; "
			           "driving the car chosen in the garage instead");
		const int carId = world().prefs().GetInt(PrefKeys::CurrentCar, 0);
		UpgradeManager *upgrades = world().Service<UpgradeManager>();
		GameObject *chosen = upgrades ? upgrades->RaceCarTemplate(carId) : nullptr;
		// A stored id outside the roster (an older save, a hand-edited store) must not leave
		// the ride without a car: the first car stands in.
		if(!chosen && upgrades && carId != 0)
		{
			Log::Warning("SmoothFollow1: no race car " + std::to_string(carId) +
			             " for the stored \"currentCar\"; driving car 0 instead");
			chosen = upgrades->RaceCarTemplate(0);
		}
		// May be null here, when there is no UpgradeManager or no template was found;
		// InitializeTheCar reports that and leaves playerCar and target as they are.
		carClone = chosen;
		InitializeTheCar();
	}
	// Set even when no car was created: Follow returns early while target is null.
	canFollowTheCar = true;
}

void SmoothFollow1::InitializeTheCar()
{
	if(!carClone)
	{
		Log::Error("SmoothFollow1: no race car template to create the player car from; "
		           "set UpgradeManager::PlayerCars in the menu level");
		return;
	}
	AdoptPlayerCar(world().Instantiate(*carClone));
}

void SmoothFollow1::AdoptPlayerCar(GameObject &copy)
{
	// Both ways of creating the car end here, so playerCar and target refer to the same copy.
	playerCar = &copy;
	Transform *marker = FindDescendant(copy.transform(), MARKER_NAME);
	if(!marker)
	{
		Log::Error("SmoothFollow1: player car '" + copy.name + "' has no child \"" + MARKER_NAME +
		           "\"; the camera follows the car's root instead");
		marker = &copy.transform();
	}
	target = marker;
}

glm::vec3 SmoothFollow1::CameraPosition() const
{
	return transform().Position();
}

GameObject *SmoothFollow1::FollowedCar() const
{
	return playerCar.Get();
}

void SmoothFollow1::CameraVibrate()
{
	if(cameraVibration)
		cameraVibration->SetTrigger(VIBRATION_TRIGGER);
}

void SmoothFollow1::LateUpdate()
{
	if(!thisTransform)
		return;
	// SetFollowsCar(false) hands the camera to DriveOn from the next LateUpdate on; DriveOn can
	// hand it back by setting the flag itself.
	if(canFollowTheCar)
		Follow();
	else
		DriveOn();
}

void SmoothFollow1::OnDestroy()
{
	world().Withdraw<SmoothFollow1>(*this);
	world().Withdraw<FollowCamera>(*this);
}

void SmoothFollow1::Follow()
{
	if(!target)
		return;
	Transform &self = *thisTransform;
	const float dt = world().time.DeltaTime();
	const glm::vec3 targetPosition = target->Position();
	const float wantedHeading = target->EulerAngles().y;
	const float wantedHeight = targetPosition.y + height;
	// Blends from the camera's present heading. Since the rotation is not written here, the result
	// serves only to place the camera and does not build up from frame to frame.
	const float heading = LerpAngle(self.EulerAngles().y, wantedHeading, rotationDamping * dt);
	const float newHeight = Lerp(self.Position().y, wantedHeight, heightDamping * dt);

	// The camera's own x stays: only the heading's sideways share of `distance` moves it, so
	// steering across the lanes does not swing the view. Its rotation is never touched.
	glm::vec3 position(self.Position().x, targetPosition.y, targetPosition.z);
	// With heading 0 and distance 10, a marker at z = 100 puts the camera at z = 90 and leaves x
	// alone.
	position -= Transform::FromEuler({0.f, heading, 0.f}) * glm::vec3(0.f, 0.f, 1.f) * distance;
	// The offset is horizontal, so y still holds the marker's height and is replaced by the damped
	// one.
	position.y = newHeight;
	self.SetPosition(position);
}

void SmoothFollow1::DriveOn()
{
	if(!playerCar)
		return;
	Transform &self = *thisTransform;
	// Measured on all three axes from the car's present position, so a wreck that still slides
	// changes the moment of release.
	if(glm::distance(self.Position(), playerCar->transform().Position()) > RELEASE_DISTANCE)
	{
		if(SoundManager *sound = world().Service<SoundManager>())
			sound->PlayOtherCarHorn(false);
		const GameManager *game = world().Service<GameManager>();
		if(game && (game->currentMode == GameMode::OneWay || game->currentMode == GameMode::TwoWay))
		{
			// Makes the next LateUpdate call Follow instead of this method, so Gameover is
			// requested once per release, not on every frame beyond the limit.
			canFollowTheCar = true;
			if(RideScreens *screens = world().Service<RideScreens>())
				screens->Gameover();
		}
		return;
	}
	// Moves along the camera's own z axis, about 0.5 units per frame at 60 frames per second.
	self.Translate({0.f, 0.f, DRIFT_SPEED * world().time.DeltaTime()}, Space::Self);
}
