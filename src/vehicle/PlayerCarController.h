// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/physics/RaycastHit.h"

#include <glm/glm.hpp>

class BoxCollider;
class Label;
class Tween;
class OtherCarMovement;
class PlayerCar;
class Transform;

// Drives the player's car on its root object, one per player car: the per-frame throttle,
// coasting, braking, steering of the body, the road-edge limit, the engine pitch and the
// displacement of the root; and its contacts: crashes and the blinking respawn, close
// overtakes with their combos, the horn that asks the traffic ahead to give way, and the
// shut-down at the end of a ride. The speed values live on the car's PlayerCar.
class PlayerCarController : public Component {
public:
	// Process-wide -------------------------------------------------------------------------------
	static inline PlayerCarController *instance = nullptr; // the live player car's controller
	static inline bool flag = false;            // true: the next close overtake uses HUD slot 1, else slot 2
	static inline bool isBrake = false;         // the brake is held; cleared when a controller is enabled
	static inline bool isCarAccelerate = false; // the throttle is on

	// Motion, set by the car template ------------------------------------------------------------
	Ref<Transform> forwardVector;  // its forward direction is the heading of the steered share of the motion
	glm::vec3 targetRotation{0.f}; // degrees; only y is used: the body's yaw at full steering
	Ref<Transform> PlayerCarBody;  // the visible body that turns with the steering (local rotation)
	Ref<Transform> thisTransform;  // the moved root; set at creation to this controller's own object
	bool isCarOnRightSideBoundry = false; // scraped the right road edge and not yet back inside it
	bool isCarOnLeftSideBoundry = false;  // scraped the left road edge and not yet back inside it
	float pitch = 0.f;                    // the engine sound's pitch as last set, 0.4-1.6

	// Contacts, set by the car template -----------------------------------------------------------
	Ref<GameObject> playerCarBody; // the body that blinks during the respawn; carries the collider
	Ref<BoxCollider> carCollider;  // playerCarBody's collider, looked up at creation
	bool isHorn = false;           // the horn (or the daily ride's siren) is on; set by the horn/light button
	Ref<GameObject> headLight;     // switched by the horn/light button
	Ref<Transform> raycastPositionForHorn; // origin and direction of the horn's look-ahead ray
	Ref<GameObject> ambulanceLights;       // the ambulance's warning lights (daily ride); may be empty
	Ref<GameObject> gameOverSpark;         // shown at a crash that ends the ride
	Ref<GameObject> brakeLights;
	Ref<OtherCarMovement> otherCarMovement; // the traffic car most recently found by the look-ahead ray
	RaycastHit hit;                         // the last look-ahead ray's result
	glm::vec3 carGeneratePosition{0.f};     // where the respawn last put the car, world units
	// Where the car of the last close overtake was when it was passed (world units); the points
	// pop-up rises from its place on screen.
	glm::vec3 lastPassedPosition{0.f};
	// The game clock (s) when the running combo timer started; negative while none runs.
	float comboTimerStartedAt = -1.f;
	static constexpr float COMBO_CHAIN_SECONDS = 4.f; // s a chain waits for the next close overtake
	bool hasPassedPosition = false;

	// Throttle scheme: with "Auto" (GameManager::CurrentAcceleration() == 0) switches the
	// throttle on; with "Manual" changes nothing. Called before the first frame and by the respawn.
	void SetAcceleration();
	// Moves the root by this frame's displacement: forwardSpeed x 50 world units per second,
	// split between the steered heading (the share sideSpeed) and the road, plus a sideways
	// step of side x 0.15 world units per frame while steering.
	void AccelerateVehicle();
	// Turns the body toward side x targetRotation.y degrees of yaw (or back to straight).
	void PlayerCarTurnController();

	// The respawn routine after a harmless crash: the body blinks four times with its collider
	// off for about 1.5 s, the root is put in the middle of the road 14 units ahead of the camera.
	// Only carObject is used; the other two parameters are kept for callers' convenience.
	Routine DespawanTheCar(Ref<GameObject> carObject, bool isBothOtherCar, float newZ);
	// One look-ahead step of the horn: a 40-unit ray from raycastPositionForHorn; a traffic car
	// hit is asked to give way (a side check starts for it).
	void GetSideFromAboveVehicle();
	// Sets the four overtake-speed counters of GameManager to 0 (before the first frame).
	void ResetAchivementsValue();
	// onGameOver: silences the car's sounds, plays a crash, stops steering and input, and
	// disables this controller (which also ends its subscription).
	void OnGameOver();

	// A crash has ended the ride (set with the end-of-ride request).
	bool IsCrashed() const { return isCrashed; }
	// The blinking respawn after a harmless crash is running.
	bool IsRespawning() const;

	// m: where the car last passed lies along the player's right (below 0: on the left; 0 before any).
	float PassSide() const;

protected:
	void Awake() override;
	void OnEnable() override;
	void Start() override;
	void Update() override;
	void OnDisable() override;
	void OnDestroy() override;
	void OnCollisionEnter(const Collision &collision) override;
	void OnTriggerEnter(Collider &other) override;

private:
	// Motion steps of the frame.
	void BrakeTheCar();
	void AccelerateTheCar();
	void ClampTheSidePositionOfCar();
	void CheckPlayerCarBoundary();
	void SetSound();

	// Contacts.
	void CollideCarInMode_1_2(const OtherCarMovement *otherCar);
	void CollideCarInMode_3_4_5();
	void OnCollisioinEnter1();
	void CloseOvertake();
	void CloseOvertakeInDailyBonusMode();
	void CheckForSpeedyOvertakeAchivements();
	void DisplayOverTakePoint(Ref<Tween> overtakeAnimation, Ref<Label> overtakePointText);
	Routine WaitForComboOvertakes();
	Routine StopAnimation(Ref<Tween> overtakeAnimation);
	// Puts a points pop-up's rise over the passed car's place on screen (through the level's
	// camera); leaves it where it is without a camera or with the car behind it.
	void PlaceOverPassedCar(Tween &animation, const Label &text) const;

	// The horn's give-way request to a traffic car.
	Routine CheckForSide(Ref<Transform> otherCarTransform);
	Routine CheckForRightSide(Ref<Transform> otherCarTransform);
	Routine CheckForLeftSide(Ref<Transform> otherCarTransform);
	Routine IndicatorOnOff(Ref<GameObject> indicator);
	Routine SideTheAICar(Ref<Transform> otherCarTransform, float xMovement, float speedMultiplier);

	// The end of a ride: the car comes to rest (forward speed 0, no steering).
	void StopTheCar();

	float Side() const;
	void SetSide(float value) const;

	Ref<PlayerCar> car; // the PlayerCar on the same object, looked up at creation
	bool isCrashed = false;
	bool hasReportedMissingRoadEdge = false;
};
