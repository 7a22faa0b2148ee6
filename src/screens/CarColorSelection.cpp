// SPDX-License-Identifier: MIT
#include "screens/CarColorSelection.h"

#include "garage/CarIndividual.h"
#include "platform/GameObject.h"
#include "screens/CarSelectionView.h"

namespace {
	constexpr float CHECK_DELAY = .01f; // s: the garage has picked its shown car by then
}

void CarColorSelection::CheckForLock()
{
	const CarIndividual *car = CarSelectionView::selectedCar;
	const auto &locks = car ? car->IsCarColorsLocked() : nullptr;
	// A colour the car does not have counts as locked: it cannot be applied.
	isLocked = !locks || currentColorId < 0 || currentColorId >= static_cast<int>(locks->size()) ||
	           (*locks)[static_cast<size_t>(currentColorId)];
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
	StartRoutine("Check", Check());
}

void CarColorSelection::Update()
{
	if(GameObject *mark = selectedMark.Get())
	{
		const CarIndividual *car = CarSelectionView::selectedCar;
		const bool isWorn = car && car->CurrentCarColorID() == currentColorId;
		if(mark->ActiveSelf() != isWorn)
			mark->SetActive(isWorn);
	}
}
