// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Ref.h"
#include "platform/Routine.h"

class GameObject;
class OtherCarMovement;

// How a traffic car gives way: it switches on the detector of the lane it would move to, waits
// for it to see cars already there, and if the lane is clear blinks that side's indicator and
// eases itself one lane across. A car does it by itself as the player comes close, and when the
// player's horn asks it to; the two differ in the ways GiveWayManner lists. Its routines run on
// the car's OtherCarMovement and end when the car goes back to the pool.
struct GiveWayManner {
	// The lanes as the car sees them (its own right, which is the world's left for a car turned
	// to face the player), or as the road runs (world +x is right).
	bool isCarsOwnView = true;
	// At most one give-way in the car's life at a time (isCarGivingSideToPlayerCar), cleared when
	// the move ends.
	bool isOncePerLife = true;
	// On a two-way road a middle-lane car tries the right at once; otherwise the left detector's
	// last reading decides there (it is not switched on).
	bool triesRightAtOnceOnTwoWay = false;
	// Once a side is found clear, the other side's detector is switched on and marked taken
	// (no second check moves the car the other way) and both stay on until the move is over;
	// otherwise the side's detector goes off at once.
	bool holdsBothDetectors = false;
	// The indicator's blink is the car's own one, which the hazard lights of a hit stop.
	bool isHazardStoppable = true;
	// Growth of the sideways blend per second of game time.
	float blendRate = 0.01f;
	// The move ends once the car is on the new lane and puts it exactly there.
	bool endsOnLane = false;
};

class GiveWay {
public:
	// The car's own give-way as the player comes close.
	static const GiveWayManner BY_ITSELF;
	// The give-way the player's horn asks for.
	static const GiveWayManner FOR_HORN;
	static constexpr const char *BLINK_ROUTINE = "IndicatorOnOff";

	// Starts a side check for the car in the given manner.
	static void Start(OtherCarMovement &car, const GiveWayManner &manner);

private:
	static Routine CheckForSide(OtherCarMovement &car, GiveWayManner manner);
	static Routine CheckOneSide(OtherCarMovement &car, GiveWayManner manner, bool toRight);
	static Routine SideTheAICar(OtherCarMovement &car, GiveWayManner manner, float xMovement);
	static Routine IndicatorOnOff(Ref<GameObject> indicator);
};
