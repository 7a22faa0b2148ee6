// SPDX-License-Identifier: MIT
#include "vehicle/CarSetup.h"

#include "core/Constants.h"

CarParameters UpgradedParameters(const CarParameters &base, const UpgradeLevels &levels, float speedFactor,
                                 float handlingFactor)
{
	CarParameters result = base;
	result.currentBrakeSpeed = base.currentBrakeSpeed * static_cast<float>(levels.brake);
	// Level 1 adds its share too: the template's sideSpeed is the value below the first level.
	result.sideSpeed = base.sideSpeed + static_cast<float>(levels.handling) * handlingFactor;
	result.minimumForwardSpeedPercentage =
	    base.minimumForwardSpeedPercentage +
	    static_cast<float>(levels.speed - 1) * Constants::ON_UPGRADE_INCREASE_PERCENTAGE;
	result.maxForwardSpeed = result.minimumForwardSpeedPercentage * speedFactor;
	if(result.maxForwardSpeed > MAXIMUM_TOP_SPEED)
		result.maxForwardSpeed = MAXIMUM_TOP_SPEED;
	return result;
}
