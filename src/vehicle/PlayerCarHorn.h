// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Ref.h"
#include "platform/physics/RaycastHit.h"

class OtherCarMovement;
class PlayerCarController;

// The player car's horn: while it sounds, a look-ahead ray each frame finds the traffic car
// ahead and asks it to give way; the traffic car moves itself (OtherCarMovement::GiveWayToHorn).
class PlayerCarHorn {
public:
	Ref<OtherCarMovement> otherCarMovement; // the traffic car most recently found by the look-ahead ray
	RaycastHit hit;                         // the last look-ahead ray's result

	// One look-ahead step: a 40-unit ray from the controller's raycastPositionForHorn; a traffic
	// car hit is asked to give way.
	void GetSideFromAboveVehicle(PlayerCarController &controller);
};
