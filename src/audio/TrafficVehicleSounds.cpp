// SPDX-License-Identifier: MIT
#include "audio/TrafficVehicleSounds.h"

#include "audio/SoundManager.h"
#include "platform/StaticState.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"

#include <glm/geometric.hpp>
#include <string>

namespace {
	// World units within which each kind is heard, and the bus's re-arm delay (s).
	constexpr float BUS_DISTANCE = 15.f;
	constexpr float TRUCK_DISTANCE = 20.f;
	constexpr float POLICE_DISTANCE = 60.f;
	constexpr float BUS_REARM_DELAY = 2.f;

	StaticReset resetGameOverCheck{[] { PoliceCarSound::GameOverCheck = false; }};

	bool NameContains(const GameObject &object, const char *part)
	{
		return object.name.find(part) != std::string::npos;
	}

	bool IsPlaying(const Ref<AudioSource> &source)
	{
		return source && source->IsPlaying();
	}
} // namespace

void TrafficVehicleSound::Start()
{
	PlayerCar = world().FindWithTag("Car");
}

float TrafficVehicleSound::MeasureDistance()
{
	// A pooled car outlives the player car of one ride; look again when it is gone.
	if(!PlayerCar)
		PlayerCar = world().FindWithTag("Car");
	if(!PlayerCar)
		return -1.f;
	Distance = glm::distance(transform().Position(), PlayerCar->transform().Position());
	return Distance;
}

void BusSound::Start()
{
	TrafficVehicleSound::Start();
	RunOnce = true;
}

void BusSound::FixedUpdate()
{
	const float distance = MeasureDistance();
	SoundManager *sound = world().Service<SoundManager>();
	if(distance < 0.f || !sound || distance >= BUS_DISTANCE || PoliceCarSound::GameOverCheck ||
	   !NameContains(gameObject(), "OtherBus") || IsPlaying(sound->BusSound) || !RunOnce)
		return;
	sound->PlayBUSSound(true);
	RunOnce = false;
	Invoke("SetSoundAfter", BUS_REARM_DELAY, [this] { SetSoundAfter(); });
}

void TruckSound::FixedUpdate()
{
	const float distance = MeasureDistance();
	SoundManager *sound = world().Service<SoundManager>();
	if(distance < 0.f || !sound || distance >= TRUCK_DISTANCE || PoliceCarSound::GameOverCheck ||
	   !NameContains(gameObject(), "OtherTruck") || IsPlaying(sound->TruckSound))
		return;
	sound->PlayTruckSound(true);
}

void PoliceCarSound::FixedUpdate()
{
	const float distance = MeasureDistance();
	SoundManager *sound = world().Service<SoundManager>();
	if(distance < 0.f || !sound || distance >= POLICE_DISTANCE || GameOverCheck ||
	   !(NameContains(gameObject(), "OtherCar12") || NameContains(gameObject(), "OtherCar24")) ||
	   IsPlaying(sound->PoliceSound))
		return;
	sound->PlayPoliceSound(true);
}
