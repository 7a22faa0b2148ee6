// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/physics/RaycastHit.h"

class GameObject;
class OtherCarMovement;
class PlayerCarController;
class Transform;

// The player car's horn: while it sounds, a look-ahead ray each frame finds the traffic car
// ahead, which is asked to give way. Its routines run on the controller.
class PlayerCarHorn {
public:
	Ref<OtherCarMovement> otherCarMovement; // the traffic car most recently found by the look-ahead ray
	RaycastHit hit;                         // the last look-ahead ray's result

	// One look-ahead step: a 40-unit ray from the controller's raycastPositionForHorn; a traffic
	// car hit is asked to give way (a side check starts for it).
	void GetSideFromAboveVehicle(PlayerCarController &controller);

private:
	Routine CheckForSide(PlayerCarController &controller, Ref<Transform> otherCarTransform);
	Routine CheckForRightSide(PlayerCarController &controller, Ref<Transform> otherCarTransform);
	Routine CheckForLeftSide(PlayerCarController &controller, Ref<Transform> otherCarTransform);
	static Routine IndicatorOnOff(Ref<GameObject> indicator);
	static Routine SideTheAICar(PlayerCarController &controller, Ref<Transform> otherCarTransform,
	                            float xMovement, float speedMultiplier);
};
