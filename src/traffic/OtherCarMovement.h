// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Transform.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Registry.h"

#include <vector>

class CheckSideTraffic;

// The driver of one traffic car, on the root of every traffic car template (tag "OtherCar").
// It drives the car straight ahead at a speed drawn at each spawn, pushes a slower car ahead
// along, lets willing cars give way to the approaching player with a blinking indicator,
// reacts to the player's hit (stop, hazard lights, horn, a small turn away) and returns the
// car to the pool "OtherCars" once the player has passed it or it has left the road. The
// spawner turns oncoming cars and sets isInOppositeSide 0.2 s after the spawn.
class OtherCarMovement : public Component {
public:
	int speed = 0;                    // world units/s along the car's forward axis; 0 once hit by the player
	Ref<Transform> rayCastPosition;   // front marker: origin and axes of the forward and ground probes
	Ref<GameObject> playerCurrentCar; // the player car, taken from the follow camera before the first frame
	bool isInOppositeSide = false;    // drives against the player (TwoWay oncoming lanes)
	Ref<CheckSideTraffic> leftSideTrigger;  // lane-free detector on the car's own left
	Ref<CheckSideTraffic> rightSideTrigger; // lane-free detector on the car's own right
	Ref<GameObject> leftIndicatorOfAICar;   // indicator lamps, shown while switched on
	Ref<GameObject> rightIndicatorOfAICar;
	Ref<GameObject> brakeLight;
	std::vector<Ref<Transform>> carTyres;    // wheels spun while the car drives (when drawn)
	int tyreRotationDirection = 1;           // -1 if isInOppositeSide was set when the car was enabled
	bool isCollisionWithOtherCar = true;     // contact latch: the next continued contact is acted on
	bool isCarCollide = false;               // hit by the player, or jammed against another traffic car
	RaycastHit hit;                          // the latest probe's result
	bool canMove = false;                    // may drive; false after game over
	bool isCarGivingSideToPlayerCar = false; // a give-way check or sideways move has started in this life
	Ref<Transform> thisTransform;            // the car's own placement, cached at creation
	bool canMoveToSide = false;              // willing to give way in this life

	OtherCarMovement() = default;
	OtherCarMovement(const OtherCarMovement &) = default;
	~OtherCarMovement() override;
	// The traffic cars switched on, in no particular order: for frame code that looks at every
	// car, without searching the scene.
	static const std::vector<OtherCarMovement *> &Enabled();
	// The player's horn asks this car to give way: it checks the lanes beside it and, if one is
	// clear, moves itself across (see GiveWay).
	void GiveWayToHorn();
	// Turns the tyres by what the car has driven since they last turned. Their spin is
	// decoration: the car only adds up the turn as it drives, and a wheel about to be drawn
	// asks for it (see Rotation), so a headless ride and a car out of sight turn no tyres.
	void TurnTyresForDrawing();

protected:
	// Runtime callbacks, in the order the runtime calls them.
	void Awake() override;
	// Every spawn: fresh speed, lamps off, detectors off, facing the player's direction.
	void OnEnable() override;
	// Takes the player car from the follow camera and lets the car drive.
	void Start() override;
	// Drives, gives way, despawns when passed, pushes the car ahead; the off-road and ground
	// probes run whatever the game state.
	void Update() override;
	// First contact: only a body tagged "Car" (the player) counts.
	void OnCollisionEnter(const Collision &collision) override;
	// Continued contact, each physics step, at most one reaction every 3 s.
	void OnCollisionStay(const Collision &collision) override;
	void OnDisable() override;

private:
	void CarMovement();
	void TyreRotation();
	void GiveSideToPlayerCar();
	// The car's own z and its front marker's placement as Update has read them this frame.
	void DespawnTheCarAfterPlayerOvertake(float carZ);
	void PushTheCarAhead(const glm::vec3 &probeOrigin, const glm::vec3 &probeForward);
	// Returns the car to the pool "OtherCars" (or switches it off if it belongs to no pool).
	void Despawn();
	// GameSignals::onGameOver: the car stops where it is.
	void OnGameOver();

	Routine RotateCarWhenCollideWithPlayerCar(float targetAngle);
	Routine WaitForIncreaseSpeed();

	bool IsPlayerCar(const Collision &collision) const;

	RegistrySlot registrySlot;
	// Degrees about the car's right axis the tyres are owed (less whole turns); one frame's
	// worth while the car stays in view.
	float tyreDegreesOwed = 0.f;
	// A car driving straight at a steady frame rate turns its tyres by the same angles each frame.
	Transform::KeptTurn tyreTurns;
};
