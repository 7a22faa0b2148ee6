// SPDX-License-Identifier: MIT
#include "screens/CarWheelSelection.h"

#include "garage/CarIndividual.h"
#include "platform/GameObject.h"
#include "screens/CarSelectionView.h"

namespace {
	constexpr float CHECK_DELAY = .01f; // s: the garage has picked its shown car by then
}

void CarWheelSelection::CheckForLock()
{
	const CarIndividual *car = CarSelectionView::selectedCar;
	const auto &locks = car ? car->IsTyreMaterialsLocked() : nullptr;
	// A wheel set the car does not have counts as locked: it cannot be applied.
	isLocked = !locks || currentWheelId < 0 || currentWheelId >= static_cast<int>(locks->size()) ||
	           (*locks)[static_cast<size_t>(currentWheelId)];
	if(lockIcon)
		lockIcon->SetActive(isLocked);
}

Routine CarWheelSelection::Check()
{
	co_await WaitForSeconds{CHECK_DELAY};
	CheckForLock();
}

void CarWheelSelection::OnEnable()
{
	StartRoutine("Check", Check());
}

void CarWheelSelection::Update()
{
	if(GameObject *mark = selectedMark.Get())
	{
		const CarIndividual *car = CarSelectionView::selectedCar;
		const bool isWorn = car && car->CurrentTyreMaterialID() == currentWheelId;
		if(mark->ActiveSelf() != isWorn)
			mark->SetActive(isWorn);
	}
}
