// SPDX-License-Identifier: MIT
#include "vehicle/PlayerCarController.h"

#include "controls/InputManager.h"
#include "core/GameManager.h"
#include "core/GameSignals.h"
#include "core/RideLinks.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/physics/BoxCollider.h"
#include "vehicle/CarEffects.h"
#include "vehicle/LatestInWorld.h"
#include "vehicle/PlayerCar.h"

namespace {
	// Process-wide: the registry itself, which the game and every test world share; each world
	// sees only its own entry.
	LatestInWorld<PlayerCarController> liveControllers;
	// Statics outlive any single world, so they are put back to their starting values together
	// with the registry. With flag false, the first pop-up afterwards uses slot 2.
	StaticReset resetStatics{[] {
		liveControllers.Clear();
		PlayerCarController::flag = false;
		PlayerCarController::isBrake = false;
		PlayerCarController::isCarAccelerate = false;
	}};
} // namespace

PlayerCarController *PlayerCarController::InWorld(const World &world)
{
	return liveControllers.In(world);
}

void PlayerCarController::Awake()
{
	liveControllers.Set(world(), *this);
	thisTransform = &transform();
	// May stay null: Update then does nothing, while contacts and triggers are still handed on.
	car = GetComponent<PlayerCar>();
	if(!car)
		Log::Error(
		    "PlayerCarController on '" + gameObject().Path() +
		    "' has no PlayerCar on its object; the car cannot move. Add one to the car template's root.");
	if(GameObject *body = playerCarBody.Get())
		carCollider = body->GetComponent<BoxCollider>();
	if(!carCollider)
		Log::Error(
		    "PlayerCarController on '" + gameObject().Path() +
		    "' found no BoxCollider on playerCarBody; crashes cannot be switched off during the respawn");
}

void PlayerCarController::OnEnable()
{
	// The flag is shared by the whole process, so a brake still held when an earlier controller
	// stopped would otherwise carry over to this one.
	isBrake = false;
	GameSignals::onGameOver.Subscribe<&PlayerCarController::OnGameOver>(this);
}

void PlayerCarController::Start()
{
	SetAcceleration();
	// The counters live in GameManager, not on the car, so a new car alone would not clear them.
	OvertakeScoring::ResetAchievementsValue();
}

void PlayerCarController::OnDisable()
{
	// Pairs with the subscription in OnEnable; the signal holds this object's pointer and must not
	// call it once it is disabled.
	GameSignals::onGameOver.Unsubscribe<&PlayerCarController::OnGameOver>(this);
}

void PlayerCarController::OnDestroy()
{
	liveControllers.Withdraw(world(), *this);
}

void PlayerCarController::SetAcceleration()
{
	if(world().Service<GameManager>()->CurrentAcceleration() == 0)
		isCarAccelerate = true;
}

PlayerCar *PlayerCarController::Car() const
{
	return car.Get();
}

bool PlayerCarController::IsRespawning() const
{
	// No separate flag is kept: the answer follows the routine's name, so stopping that routine
	// also ends the respawning state.
	return IsRoutineRunning(PlayerCarCrashes::RESPAWN_ROUTINE);
}

void PlayerCarController::Update()
{
	// Both jobs below are skipped without a PlayerCar, which holds the speed values.
	if(!car)
		return;
	motion.Update(*this);
	if(isHorn)
		horn.GetSideFromAboveVehicle(*this);
}

void PlayerCarController::OnCollisionEnter(const Collision &collision)
{
	crashes.OnCollisionEnter(*this, collision);
}

void PlayerCarController::OnTriggerEnter(Collider &other)
{
	overtakes.OnTriggerEnter(*this, other);
}

void PlayerCarController::OnGameOver()
{
	// A world without car sounds skips only this block; the car is still shut down.
	if(CarSounds *sound = CarEffects::Sound(world()))
	{
		sound->PlayAmbulanceSiren(false);
		sound->PlayCarHorn(false);
		sound->PlayInGamePlayMusic(false);
		sound->PlayEngineSound(false);
		sound->PlayTruckSound(false);
		sound->PlayBUSSound(false);
		// Played after the other sounds are switched off. It sounds at every game over, including
		// one caused by the timer.
		sound->CrashSound();
	}
	if(car)
		car->sideSpeed = 0.f;
	// A ride ended by the timer leaves the car standing too, so the half second before the
	// summary adds no score after the payout.
	motion.StopTheCar(*this);
	if(InputManager::Current())
		InputManager::Current()->SetEnabled(false);
	// Left to the end, once the car is standing and input is off; from here Update no longer
	// drives the motion or the horn.
	SetEnabled(false);
}
