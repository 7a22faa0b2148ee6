// SPDX-License-Identifier: MIT
#include "screens/CarWheelSelection.h"

#include "garage/CarIndividual.h"
#include "platform/GameObject.h"
#include "screens/CarSelectionView.h"
#include "screens/GarageSwatch.h"

namespace {
	constexpr float CHECK_DELAY = .01f; // s: the garage has picked its shown car by then
}

void CarWheelSelection::CheckForLock()
{
	const CarIndividual *car = CarSelectionView::selectedCar;
	// The lock is a snapshot: after a purchase CheckForLock has to run again before the icon
	// changes.
	isLocked = IsSwatchLocked(car ? car->IsTyreMaterialsLocked() : nullptr, currentWheelId);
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
	// Unlike the lock, the mark is worked out every frame, so it follows a change of wheels or car
	// by itself; with no car the condition is false.
	const CarIndividual *car = CarSelectionView::selectedCar;
	ShowSwatchMark(selectedMark, car && car->CurrentTyreMaterialID() == currentWheelId);
}
