// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

#include <glm/glm.hpp>
#include <memory>
#include <vector>

// The per-car record of the player's car, on the root of every race car template and of the
// ambulance. When a ride's level starts it turns the car's upgrade levels into the driving
// values that PlayerCarController uses; during the ride it computes the statistics the HUD
// shows and the payout is made from (its five calculations are called by the HUD's refresh
// loop only), and it plays the tyre smoke and skid marks.
class World;

class PlayerCar : public Component {
public:
	// The live player car of the world: the one created last, null once it is destroyed.
	static PlayerCar *InWorld(const World &world);

	// The car record a part of a car belongs to: the nearest one above it, else its world's live car
	// (a loose part follows the car being driven). Null when there is neither.
	static PlayerCar *Of(GameObject &part);

	// Driving values (speed units: km/h = forwardSpeed x 100; world units/s = forwardSpeed x 50).
	float forwardSpeed = 0.3f;   // current forward speed, speed units
	float sideSpeed = 0.f;       // steered share of the forward motion, speed units; template + handling
	float tyreGrip = 1.f;        // rate factor of the body's turning; template
	float maxForwardSpeed = 0.f; // top speed, speed units; from the speed rating at set-up, at most 4.1
	float maxSpeedUpgradeFactor = 0.058f;       // speed units of top speed per percent of speed rating
	float handlingUpgradeFactor = 0.15f;        // sideSpeed added per handling level
	float minimumForwardSpeedPercentage = 0.f;  // speed rating, percent; template, +5 per speed level above 1
	float forwardSpeedIncreasedFactor = 0.001f; // speed units added per frame while the throttle is on

	// Upgrade levels, counting from 1 (not upgraded); copied from the garage.
	int currentSpeedUpgrade = 1;
	int currentHandlingUpgrade = 1;
	int currentBrakeUpgrade = 1;
	float currentBrakeSpeed = 5.f; // braking rate factor, 1/s; multiplied by the brake level at set-up

	// Looks, copied from the garage.
	int currentTyreMaterialID = 0; // index into Tyres of the wheel set shown
	int currentCarColorID = 0;     // index of the body colour
	// Which wheel sets and colours are still locked; the garage record shares these very arrays.
	std::shared_ptr<std::vector<bool>> isTyreMaterialsLocked;
	std::shared_ptr<std::vector<bool>> isCarColorsLocked;

	// Parts of the car template.
	std::vector<Ref<GameObject>> Tyres; // the alternative wheel sets; one is shown
	Ref<GameObject> leftTyreSkid;       // skid marks under the wheels
	Ref<GameObject> rightTyreSkid;
	Ref<GameObject> leftTyreSmoke; // tyre smoke: shown while it plays
	Ref<GameObject> rightTyreSmoke;

	glm::vec3 originCarPos{0.f};     // the car's position at creation: origin of the distance
	bool isAnySkidActivated = false; // a skid routine is running

	// Applies the upgrade levels once: brake rate x brake level, sideSpeed + handling level x
	// handlingUpgradeFactor, the speed rating + 5 per speed level above 1 turned into
	// maxForwardSpeed (at most 4.1), and the chosen wheel set. Runs before the first frame in
	// every mode but the daily ride, whose ambulance keeps its template values.
	void SetInitialCarParameters();
	// Shows Tyres[currentTyreMaterialID], hides the others and hangs the skid marks under the
	// shown set. An index outside Tyres shows no wheel set.
	void AttachSelectedTyres();

	// The ride statistics; each updates GameManager and returns the updated value.
	// km/h, forwardSpeed x 100 cut toward zero, into CurrentSpeedPerKM.
	int SpeedCalculation();
	// Game kilometres from originCarPos (2000 world units each), two decimals, into totalDistanceCovered.
	float DistanceCount();
	// One increment of currentScore by speed (and by oncoming-lane driving); returns the score.
	float ScoreCalculation();
	// Advances the current oncoming-lane stretch (two-way roads only); returns it, two decimals.
	float CheckForOppositeDirection();
	// Advances the current stretch above 100 km/h; returns it, two decimals.
	float HighSpeedDistanceCalculations();

	// Shows tyre1 (and tyre2 with both smokes, if given) for 0.5 s of game time, with the tyre
	// skid sound. The caller starts it, on this car or on another component (the brake button
	// runs it on the screen controller); it ends quietly if the car is destroyed meanwhile.
	Routine TyreSkid(Ref<GameObject> tyre1, Ref<GameObject> tyre2 = nullptr);

protected:
	void Awake() override;
	void Start() override;
	void Update() override;
	void OnDestroy() override;

private:
	static void SetShown(const Ref<GameObject> &object, bool shown);
	void StopSmokes();
};
