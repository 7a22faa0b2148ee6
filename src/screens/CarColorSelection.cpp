// SPDX-License-Identifier: MIT
#include "screens/CarColorSelection.h"

#include "garage/CarIndividual.h"
#include "platform/GameObject.h"
#include "screens/CarSelectionView.h"
#include "screens/GarageSwatch.h"

namespace {
	constexpr float CHECK_DELAY = .01f; // s: the garage has picked its shown car by then
}

void CarColorSelection::CheckForLock()
{
	const CarIndividual *car = CarSelectionView::selectedCar;
	// With no car selected a null lock list is passed on, and IsSwatchLocked decides the result.
	isLocked = IsSwatchLocked(car ? car->IsCarColorsLocked() : nullptr, currentColorId);
	if(lockIcon)
		lockIcon->SetActive(isLocked);
}

Routine CarColorSelection::Check()
{
	co_await WaitForSeconds{CHECK_DELAY};
	CheckForLock();
}

void CarColorSelection::OnEnable()
{
	// Delayed because selectedCar is shared with CarSelectionView, which may set it only after
	// this button is enabled.
	StartRoutine("Check", Check());
}

void CarColorSelection::Update()
{
	const CarIndividual *car = CarSelectionView::selectedCar;
	// Compared every frame, so the mark follows a colour or car change without being told.
	ShowSwatchMark(selectedMark, car && car->CurrentCarColorID() == currentColorId);
}
