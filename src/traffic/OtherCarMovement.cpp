// SPDX-License-Identifier: MIT
#include "traffic/OtherCarMovement.h"

#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "core/GameSignals.h"
#include "core/RideLinks.h"
#include "platform/Pool.h"
#include "platform/StaticState.h"
#include "platform/World.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "traffic/CheckSideTraffic.h"
#include "traffic/GiveWay.h"
#include "traffic/TrafficRules.h"

#include <algorithm>
#include <cmath>

namespace {
	const char *const POOL_NAME = "OtherCars";
	constexpr float FORWARD_PROBE_LENGTH = 20.f;   // world units along the front marker's forward axis
	constexpr float GROUND_PROBE_LENGTH = 20.f;    // world units below the front marker
	constexpr int PUSH_SPEED_MARGIN = 2;           // world units/s above the pushing car's speed
	constexpr float TYRE_DEGREES_PER_SPEED = 15.f; // degrees per second per world unit/s
	constexpr float HIT_TURN_RATE = 0.5f;          // growth of the turn blend after a hit, per second
	constexpr float CONTACT_REARM_DELAY = 3.f;     // s before a continued contact is acted on again

	Registry<OtherCarMovement> enabledCars;
	StaticReset resetCars{[] { enabledCars.Clear(); }};
} // namespace

OtherCarMovement::~OtherCarMovement()
{
	enabledCars.Remove(registrySlot);
}

const std::vector<OtherCarMovement *> &OtherCarMovement::Enabled()
{
	return enabledCars.Items();
}

void OtherCarMovement::Awake()
{
	thisTransform = &transform();
}

void OtherCarMovement::OnEnable()
{
	enabledCars.Add(*this, registrySlot);
	isCollisionWithOtherCar = true;
	GameSignals::onGameOver.Subscribe<&OtherCarMovement::OnGameOver>(this);
	if(brakeLight)
		brakeLight->SetActive(false);
	isCarCollide = false;
	speed = TrafficRules::DrawTrafficSpeed(world().random);
	// Facing the player's direction until the spawner turns an oncoming car.
	transform().localRotation = glm::quat(1.f, 0.f, 0.f, 0.f);
	for(GameObject *indicator : {leftIndicatorOfAICar.Get(), rightIndicatorOfAICar.Get()})
		if(indicator)
			indicator->SetActive(false);
	for(CheckSideTraffic *detector : {leftSideTrigger.Get(), rightSideTrigger.Get()})
		if(detector)
			detector->gameObject().SetActive(false);
	const GameManager *game = world().Service<GameManager>();
	canMoveToSide =
	    TrafficRules::DrawGiveWayWillingness(world().random, game ? game->totalDistanceCovered : 0.f);
	// The spawner flags an oncoming car only 0.2 s after this, so a car reads the flag of its
	// previous life here.
	tyreRotationDirection = isInOppositeSide ? -1 : 1;
	tyreDegreesOwed = 0.f;
	// A pooled car comes back ready to give way again: a give-way that was cut short by the
	// return to the pool must not leave the instance unwilling for the rest of the ride.
	isCarGivingSideToPlayerCar = false;
}

void OtherCarMovement::Start()
{
	canMove = true;
	const FollowCamera *camera = world().Service<FollowCamera>();
	playerCurrentCar = camera ? camera->FollowedCar() : nullptr;
}

void OtherCarMovement::OnDisable()
{
	enabledCars.Remove(registrySlot);
	GameSignals::onGameOver.Unsubscribe<&OtherCarMovement::OnGameOver>(this);
}

void OtherCarMovement::Update()
{
	const GameManager *game = world().Service<GameManager>();
	const bool isDriving = game && game->isGameStart && !game->isGamePause && canMove;
	if(isDriving)
	{
		CarMovement();
		GiveSideToPlayerCar();
	}
	// From here on nothing writes a placement (the probes' casts only read them, a push sets
	// the other car's speed), so the car's own and its front marker's are read once.
	const glm::vec3 position = transform().Position();
	if(isDriving)
	{
		DespawnTheCarAfterPlayerOvertake(position.z);
		if(!gameObject().ActiveInHierarchy())
			return;
	}
	const Transform::Placement probe =
	    rayCastPosition ? rayCastPosition->WorldPlacement()
	                    : Transform::Placement{glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f)};
	const glm::vec3 &probeOrigin = probe.position;
	const glm::quat &probeTurn = probe.rotation;
	if(isDriving)
		PushTheCarAhead(probeOrigin, probeTurn * glm::vec3(0.f, 0.f, 1.f));
	if(TrafficRules::IsOffRoad(position.x))
	{
		Despawn();
		return;
	}
	// A car left where a road segment has been moved away has nothing below it and vanishes.
	if(rayCastPosition)
	{
		RaycastHit ground;
		if(!world().physics().Raycast(probeOrigin, -(probeTurn * glm::vec3(0.f, 1.f, 0.f)), ground,
		                              GROUND_PROBE_LENGTH, PhysicsWorld::ALL_LAYERS, false))
			Despawn();
		else
			hit = ground;
	}
}

void OtherCarMovement::CarMovement()
{
	const float step = static_cast<float>(speed) * world().time.DeltaTime();
	transform().Translate(glm::vec3(0.f, 0.f, step), Space::Self);
	TyreRotation();
}

void OtherCarMovement::TyreRotation()
{
	const float degrees = static_cast<float>(tyreRotationDirection) * world().time.DeltaTime() *
	                      static_cast<float>(speed) * TYRE_DEGREES_PER_SPEED;
	tyreDegreesOwed += degrees;
	if(std::abs(tyreDegreesOwed) >= 360.f)
		tyreDegreesOwed = std::fmod(tyreDegreesOwed, 360.f);
}

void OtherCarMovement::TurnTyresForDrawing()
{
	if(tyreDegreesOwed == 0.f)
		return;
	// Every tyre turns by the same amount: the turn is made once, and kept for the next frames.
	const Transform::WorldTurn tyreTurn(transform(), tyreTurns.Of(transform().Right() * tyreDegreesOwed));
	tyreDegreesOwed = 0.f;
	for(const Ref<Transform> &tyre : carTyres)
		if(tyre)
			tyreTurn.Apply(*tyre);
}

void OtherCarMovement::GiveSideToPlayerCar()
{
	// A check already under way lets no later one act, so none is started for it (the rule's
	// later checks only wait a frame and end).
	if(!canMoveToSide || isCarGivingSideToPlayerCar || !playerCurrentCar)
		return;
	if(TrafficRules::IsInGiveWayWindow(playerCurrentCar->transform().Position().z, transform().Position().z))
		GiveWay::Start(*this, GiveWay::BY_ITSELF);
}

void OtherCarMovement::GiveWayToHorn()
{
	GiveWay::Start(*this, GiveWay::FOR_HORN);
}

void OtherCarMovement::DespawnTheCarAfterPlayerOvertake(float carZ)
{
	if(playerCurrentCar && TrafficRules::IsPassedByPlayer(playerCurrentCar->transform().Position().z, carZ))
		Despawn();
}

void OtherCarMovement::PushTheCarAhead(const glm::vec3 &probeOrigin, const glm::vec3 &probeForward)
{
	if(!rayCastPosition || speed == 0)
		return;
	// Triggers are skipped: a neighbour's sensors reach into this lane, its body does not.
	RaycastHit ahead;
	if(!world().physics().Raycast(probeOrigin, probeForward, ahead, FORWARD_PROBE_LENGTH,
	                              PhysicsWorld::ALL_LAYERS, false))
		return;
	hit = ahead;
	if(!ahead.transform || !ahead.transform->gameObject().CompareTag("OtherCar"))
		return;
	OtherCarMovement *other = ahead.transform->gameObject().GetComponentInParent<OtherCarMovement>();
	// Pushed to a little above this car's speed, but never past the traffic's top speed: left
	// unbounded, a lane's pushes add up to cars faster than the player, which then stay on the
	// road ahead for ever.
	if(other && other != this)
		other->speed = std::min(speed + PUSH_SPEED_MARGIN, Constants::MAXIMUM_AI_CAR_SPEED);
}

void OtherCarMovement::Despawn()
{
	ObjectPool *pool = world().pools().Get(POOL_NAME);
	if(pool && pool->IsSpawned(transform()))
		pool->Despawn(transform());
	else
		gameObject().SetActive(false);
}

void OtherCarMovement::OnGameOver()
{
	canMove = false;
}

bool OtherCarMovement::IsPlayerCar(const Collision &collision) const
{
	// The player car's collider sits on a child; the tag may be on it or on the car's root.
	if(collision.gameObject && collision.gameObject->CompareTag("Car"))
		return true;
	return collision.rigidBody && collision.rigidBody->gameObject().CompareTag("Car");
}

void OtherCarMovement::OnCollisionEnter(const Collision &collision)
{
	if(!IsPlayerCar(collision))
		return;
	isCarCollide = true;
	speed = 0;
	if(brakeLight)
		brakeLight->SetActive(true);
	if(CarSounds *sound = world().Service<CarSounds>())
		sound->PlayCollideCarSound();
	// Hazard lights for the rest of the car's life: a blink still running would switch one off.
	StopRoutine(GiveWay::BLINK_ROUTINE);
	for(GameObject *indicator : {leftIndicatorOfAICar.Get(), rightIndicatorOfAICar.Get()})
		if(indicator)
			indicator->SetActive(true);
	if(CarSounds *sound = world().Service<CarSounds>())
		sound->PlayOtherCarHorn(true);
	if(isInOppositeSide)
		return;
	const Transform *player = playerCurrentCar      ? &playerCurrentCar->transform()
	                          : collision.rigidBody ? &collision.rigidBody->transform()
	                                                : collision.transform;
	const float playerX = player ? player->Position().x : transform().Position().x;
	const int angle = TrafficRules::DrawHitTurnAngle(world().random, playerX, transform().Position().x);
	StartRoutine(RotateCarWhenCollideWithPlayerCar(static_cast<float>(angle)));
}

void OtherCarMovement::OnCollisionStay(const Collision &collision)
{
	if(!isCollisionWithOtherCar)
		return;
	isCollisionWithOtherCar = false;
	const bool isOtherCar = (collision.gameObject && collision.gameObject->CompareTag("OtherCar")) ||
	                        (collision.rigidBody && collision.rigidBody->gameObject().CompareTag("OtherCar"));
	if(isOtherCar)
	{
		isCarCollide = true;
		speed = TrafficRules::DrawTrafficSpeed(world().random);
	}
	StartRoutine(WaitForIncreaseSpeed());
}

Routine OtherCarMovement::RotateCarWhenCollideWithPlayerCar(float targetAngle)
{
	float t = 0.f;
	float yaw = 0.f;
	while(t < 1.f)
	{
		t += world().time.DeltaTime() * HIT_TURN_RATE;
		yaw = TrafficRules::Lerp(yaw, targetAngle, t);
		transform().SetRotation(Transform::FromEuler(glm::vec3(0.f, yaw, 0.f)));
		co_await NextFrame{};
	}
	co_await NextFrame{};
}

Routine OtherCarMovement::WaitForIncreaseSpeed()
{
	co_await WaitForSeconds{CONTACT_REARM_DELAY};
	isCollisionWithOtherCar = true;
}
