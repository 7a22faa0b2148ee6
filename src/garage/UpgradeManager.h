// SPDX-License-Identifier: MIT
#pragma once

#include "core/Singleton.h"
#include "platform/Ref.h"

#include <vector>

// The keeper of everything the garage sells, on the persistent root. For now it holds what a
// ride needs: the race car templates (car id = index), which the follow camera copies when a
// ride starts, and the garage cars in the same order. The scene sets both lists. The stored
// per-car records (levels, locks, colours, wheel sets) and the environment locks come with
// the garage; until then every car keeps the levels on its template (1 for each).
class UpgradeManager : public Singleton<UpgradeManager> {
public:
	std::vector<Ref<GameObject>> PlayerCars; // race car templates, each with a PlayerCar on its root
	std::vector<Ref<GameObject>> PlayerCarsForSelection; // garage cars, in the order of PlayerCars

	// The race car template of the given car id, or null (with an error line naming the id
	// and the roster size) when the id is outside the roster or the template is gone.
	GameObject *RaceCarTemplate(int carId) const;
};
