// SPDX-License-Identifier: MIT
#include "screens/CurrentCarView.h"

#include "core/PrefKeys.h"
#include "garage/UpgradeManager.h"
#include "platform/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Label.h"

#include <string>

// Writes the stored car's name on a label each time the component is enabled. The id, 0 if none is
// stored, is checked against the garage list before indexing; with no garage, no such entry or an
// empty one, id 4 reads "Car 5".
void CurrentCarView::OnEnable()
{
	ShowCurrentCar();
}

void CurrentCarView::ShowCurrentCar()
{
	if(!carName)
		return;
	const int carId = world().prefs().GetInt(PrefKeys::CurrentCar, 0);
	const GameObject *garageCar = nullptr;
	if(UpgradeManager *garage = UpgradeManager::Instance())
		if(carId >= 0 && carId < static_cast<int>(garage->PlayerCarsForSelection.size()))
			garageCar = garage->PlayerCarsForSelection[static_cast<size_t>(carId)].Get();
	carName->SetText(garageCar ? garageCar->name : "Car " + std::to_string(carId + 1));
}
