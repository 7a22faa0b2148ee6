// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "vehicle/OvertakeScoring.h"
#include "vehicle/PlayerCarCrashes.h"
#include "vehicle/PlayerCarHorn.h"
#include "vehicle/PlayerCarMotion.h"

#include <glm/glm.hpp>

class BoxCollider;
class PlayerCar;
class PlayerCarManeuvering;
class Transform;
class World;

// The player's car on its root object, one per player car: it holds the car's parts, set by
// the car template, and hands each runtime step to the job it belongs to: the motion, the
// crashes and the respawn, the close-overtake scoring and the horn; and it shuts the car down
// at the end of a ride. The speed values live on the car's PlayerCar.
class PlayerCarController : public Component {
public:
	// Process-wide, as the input they come from (the HUD's buttons, keys and pads) still is; read
	// by the car's parts and the snapshot.
	static inline bool isBrake = false;         // the brake is held; cleared when a controller is enabled
	static inline bool isCarAccelerate = false; // the throttle is on
	// Process-wide: the HUD's two points pop-ups alternate across rides, not only within one.
	static inline bool flag = false; // true: the next close overtake uses HUD slot 1, else slot 2
	static constexpr float COMBO_CHAIN_SECONDS = OvertakeScoring::COMBO_CHAIN_SECONDS;

	// The live player car's controller in the world: the one created last, null once it is
	// destroyed.
	static PlayerCarController *InWorld(const World &world);

	// Parts for the motion, set by the car template -------------------------------------------------
	Ref<Transform> forwardVector;  // its forward direction is the heading of the steered share of the motion
	glm::vec3 targetRotation{0.f}; // degrees; only y is used: the body's yaw at full steering
	Ref<Transform> PlayerCarBody;  // the visible body that turns with the steering (local rotation)
	Ref<Transform> thisTransform;  // the moved root; set at creation to this controller's own object
	Ref<PlayerCarManeuvering> maneuvering; // holds the road half-width the road-edge limit enforces

	// Parts for the contacts and the horn, set by the car template -------------------------------------
	Ref<GameObject> playerCarBody; // the body that blinks during the respawn; carries the collider
	Ref<BoxCollider> carCollider;  // playerCarBody's collider, looked up at creation
	bool isHorn = false;           // the horn (or the daily ride's siren) is on; set by the horn/light button
	Ref<GameObject> headLight;     // switched by the horn/light button
	Ref<Transform> raycastPositionForHorn; // origin and direction of the horn's look-ahead ray
	Ref<GameObject> ambulanceLights;       // the ambulance's warning lights (daily ride); may be empty
	Ref<GameObject> gameOverSpark;         // shown at a crash that ends the ride
	Ref<GameObject> brakeLights;

	// The jobs ------------------------------------------------------------------------------------------
	PlayerCarMotion motion;
	PlayerCarCrashes crashes;
	OvertakeScoring overtakes;
	PlayerCarHorn horn;

	// Throttle scheme: with "Auto" (GameManager::CurrentAcceleration() == 0) switches the
	// throttle on; with "Manual" changes nothing. Called before the first frame and by the respawn.
	void SetAcceleration();
	// onGameOver: silences the car's sounds, plays a crash, stops steering and input, and
	// disables this controller (which also ends its subscription).
	void OnGameOver();

	// A crash has ended the ride (set with the end-of-ride request).
	bool IsCrashed() const { return crashes.IsCrashed(); }
	// The blinking respawn after a harmless crash is running.
	bool IsRespawning() const;
	// m: where the car last passed lies along the player's right (below 0: on the left; 0 before any).
	float PassSide() const { return overtakes.PassSide(*this); }

	// The PlayerCar on the same object, looked up at creation; null without one.
	PlayerCar *Car() const;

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
	Ref<PlayerCar> car;
};
