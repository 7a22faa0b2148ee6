// SPDX-License-Identifier: MIT
#include "garage/UpgradeManager.h"

#include "platform/Log.h"

#include <string>

GameObject *UpgradeManager::RaceCarTemplate(int carId) const
{
	const bool isInRoster = carId >= 0 && carId < static_cast<int>(PlayerCars.size());
	GameObject *found = isInRoster ? PlayerCars[static_cast<size_t>(carId)].Get() : nullptr;
	if(!found)
		Log::Error("UpgradeManager has no race car template for car id " + std::to_string(carId) +
		           " (the roster has " + std::to_string(PlayerCars.size()) +
		           " cars); check the stored \"currentCar\" and the scene's PlayerCars");
	return found;
}
