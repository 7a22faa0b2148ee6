// SPDX-License-Identifier: MIT
#include "vehicle/PlayerCar.h"

#include "controls/InputManager.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "core/RideLinks.h"
#include "platform/StaticState.h"
#include "platform/World.h"
#include "vehicle/CarSetup.h"
#include "vehicle/DrivingRules.h"
#include "vehicle/LatestInWorld.h"
#include "vehicle/RideStatistics.h"

namespace {
	// Process-wide: the registry itself, which the game and every test world share; each world
	// sees only its own entry.
	LatestInWorld<PlayerCar> liveCars;
	StaticReset resetLiveCars{[] { liveCars.Clear(); }};

	constexpr float SKID_SECONDS = 0.5f;      // s of game time a skid mark stays
	constexpr float SKID_INPUT_LIMIT = 0.75f; // |smoothed steering input| from which a hard turn skids

	void TyreSkidSound(bool isOn)
	{
		if(CarSounds *sound = World::Current().Service<CarSounds>())
			sound->PlayTyreSkidSound(isOn);
	}

	// The road is two-way only in TwoWay; the screen controller keeps that as isSingleWay.
	bool IsSingleWayRoad()
	{
		if(const RideScreens *screens = World::Current().Service<RideScreens>())
			return screens->IsSingleWay();
		return GameManager::Instance()->currentMode != GameMode::TwoWay;
	}
} // namespace

PlayerCar *PlayerCar::Of(GameObject &part)
{
	if(PlayerCar *own = part.GetComponentInParent<PlayerCar>())
		return own;
	return InWorld(part.world());
}

PlayerCar *PlayerCar::InWorld(const World &world)
{
	return liveCars.In(world);
}

void PlayerCar::Awake()
{
	liveCars.Set(world(), *this);
	originCarPos = transform().Position();
}

void PlayerCar::Start()
{
	// The daily ride's ambulance keeps the values of its template.
	if(GameManager::Instance()->currentMode != GameMode::DailyReward)
		SetInitialCarParameters();
}

void PlayerCar::OnDestroy()
{
	liveCars.Withdraw(world(), *this);
}

void PlayerCar::SetInitialCarParameters()
{
	CarParameters base;
	base.sideSpeed = sideSpeed;
	base.currentBrakeSpeed = currentBrakeSpeed;
	base.minimumForwardSpeedPercentage = minimumForwardSpeedPercentage;
	base.maxForwardSpeed = maxForwardSpeed;
	const UpgradeLevels levels{currentSpeedUpgrade, currentHandlingUpgrade, currentBrakeUpgrade};
	const CarParameters upgraded =
	    UpgradedParameters(base, levels, maxSpeedUpgradeFactor, handlingUpgradeFactor);
	currentBrakeSpeed = upgraded.currentBrakeSpeed;
	sideSpeed = upgraded.sideSpeed;
	minimumForwardSpeedPercentage = upgraded.minimumForwardSpeedPercentage;
	maxForwardSpeed = upgraded.maxForwardSpeed;
	AttachSelectedTyres();
}

void PlayerCar::AttachSelectedTyres()
{
	for(size_t i = 0; i < Tyres.size(); ++i)
	{
		GameObject *tyres = Tyres[i].Get();
		if(!tyres)
			continue;
		tyres->SetActive(false);
		if(static_cast<int>(i) != currentTyreMaterialID)
			continue;
		tyres->SetActive(true);
		// The skid marks hang under the shown wheels so that they follow them.
		for(const Ref<GameObject> *skid : {&leftTyreSkid, &rightTyreSkid})
			if(GameObject *mark = skid->Get())
				mark->transform().SetParent(&tyres->transform());
	}
}

int PlayerCar::SpeedCalculation()
{
	GameManager &game = *GameManager::Instance();
	game.CurrentSpeedPerKM = KilometresPerHour(forwardSpeed);
	return game.CurrentSpeedPerKM;
}

float PlayerCar::DistanceCount()
{
	GameManager &game = *GameManager::Instance();
	game.totalDistanceCovered = RideDistance(transform().Position(), transform().Forward(), originCarPos);
	return game.totalDistanceCovered;
}

float PlayerCar::ScoreCalculation()
{
	GameManager &game = *GameManager::Instance();
	game.currentScore +=
	    ScoreIncrement(game.CurrentSpeedPerKM, forwardSpeed, game.isCarRunningOnOppositeSide);
	return game.currentScore;
}

float PlayerCar::CheckForOppositeDirection()
{
	GameManager &game = *GameManager::Instance();
	Stretch stretch{game.distanceCoveredInOppositeSide, game.totalCoveredDistanceInOppositeSide,
	                game.isCarRunningOnOppositeSide};
	stretch = OppositeLaneStep(stretch, game.CurrentSpeedPerKM, IsSingleWayRoad(), transform().Position().x,
	                           world().time.DeltaTime());
	game.distanceCoveredInOppositeSide = stretch.current;
	game.totalCoveredDistanceInOppositeSide = stretch.total;
	game.isCarRunningOnOppositeSide = stretch.isOn;
	return stretch.current;
}

float PlayerCar::HighSpeedDistanceCalculations()
{
	GameManager &game = *GameManager::Instance();
	Stretch stretch{game.distanceCoveredWithTheSpeedOf100KM, game.totalDistanceCoveredWithTheSpeedOf100KM,
	                game.isCarRunningAbove100kmSpeed};
	stretch = HighSpeedStep(stretch, game.CurrentSpeedPerKM, world().time.DeltaTime());
	game.distanceCoveredWithTheSpeedOf100KM = stretch.current;
	game.totalDistanceCoveredWithTheSpeedOf100KM = stretch.total;
	game.isCarRunningAbove100kmSpeed = stretch.isOn;
	return stretch.current;
}

void PlayerCar::Update()
{
	const GameManager &game = *GameManager::Instance();
	if(!game.isCarRunningAbove100kmSpeed || !game.isGameStart || game.isGamePause || isAnySkidActivated)
		return;
	const float turn = InputManager::Current() ? InputManager::Current()->inputAcceleration : 0.f;
	// A hard turn marks the road with the outer wheels of the turn.
	if(turn < -SKID_INPUT_LIMIT)
	{
		SetShown(rightTyreSmoke, true);
		StartRoutine(TyreSkid(rightTyreSkid));
		TyreSkidSound(true);
	}
	else if(turn > SKID_INPUT_LIMIT)
	{
		SetShown(leftTyreSmoke, true);
		StartRoutine(TyreSkid(leftTyreSkid));
		TyreSkidSound(true);
	}
	else
		StopSmokes();
}

Routine PlayerCar::TyreSkid(Ref<GameObject> tyre1, Ref<GameObject> tyre2)
{
	// The routine may run on another component (the brake button's); the car can be gone
	// by the time the wait ends, so it is held by a Ref rather than trusted.
	Ref<PlayerCar> self(this);
	isAnySkidActivated = true;
	SetShown(tyre1, true);
	if(tyre2)
	{
		SetShown(tyre2, true);
		SetShown(leftTyreSmoke, true);
		SetShown(rightTyreSmoke, true);
	}
	co_await WaitForSeconds{SKID_SECONDS};
	if(!self)
		co_return;
	SetShown(tyre1, false);
	SetShown(tyre2, false);
	TyreSkidSound(false);
	isAnySkidActivated = false;
	StopSmokes();
}

void PlayerCar::SetShown(const Ref<GameObject> &object, bool shown)
{
	if(GameObject *target = object.Get())
		target->SetActive(shown);
}

void PlayerCar::StopSmokes()
{
	SetShown(leftTyreSmoke, false);
	SetShown(rightTyreSmoke, false);
}
