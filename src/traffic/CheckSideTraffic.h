// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"

// A lane-free detector on one side of a traffic car: a trigger volume over the neighbouring
// lane, switched on only while a give-way check is pending. Switching it on marks the side
// clear; a traffic car's solid body entering it marks the side taken until it is switched on
// again. Read and cleared by the car's own give-way check and by the player's horn.
class CheckSideTraffic : public Component {
public:
	bool isSideClear = true; // no traffic car has entered since the detector was switched on

protected:
	void OnEnable() override;
	// A collider on an object tagged "OtherCar" that is not itself a trigger (another car's
	// body, not its sensors) clears isSideClear; anything else is ignored.
	void OnTriggerEnter(Collider &other) override;
};
