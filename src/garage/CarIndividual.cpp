// SPDX-License-Identifier: MIT
#include "garage/CarIndividual.h"

#include "core/Constants.h"
#include "garage/UpgradeManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/render/MeshRenderer.h"

#include <utility>

// Keeps one garage car's levels, looks and locks in step with the data store. Each setter changes
// its field first and then passes the whole car to the manager, which therefore sees the new
// value. The manager comes from the wired reference or, failing that, from the World's service;
// with neither, an error is logged and the change lives only in this object. The stat minimums are
// not sent as values of their own but follow from the levels.
UpgradeManager *CarIndividual::Store()
{
	if(UpgradeManager *wired = store.Get())
		return wired;
	UpgradeManager *found = world().Service<UpgradeManager>();
	if(!found)
		Log::Error("CarIndividual '" + gameObject().name + "': no UpgradeManager; the change is not stored");
	return found;
}

void CarIndividual::SetCurrentSpeedUpgrade(int value)
{
	currentSpeedUpgrade = value;
	if(UpgradeManager *manager = Store())
		manager->UpdateCarSpeedUpgrade(*this);
}

void CarIndividual::SetCurrentHandlingUpgrade(int value)
{
	currentHandlingUpgrade = value;
	if(UpgradeManager *manager = Store())
		manager->UpdateCarHandlingUpgrade(*this);
}

void CarIndividual::SetCurrentBrakeUpgrade(int value)
{
	currentBrakeUpgrade = value;
	if(UpgradeManager *manager = Store())
		manager->UpdateCarBrakeUpgrade(*this);
}

void CarIndividual::SetIsTyreMaterialsLocked(std::shared_ptr<std::vector<bool>> value)
{
	// The vector is shared with whoever else holds the pointer; changing an element in place does
	// not reach the store, so call the setter after an edit.
	isTyreMaterialsLocked = std::move(value);
	if(UpgradeManager *manager = Store())
		manager->UpdateIsTyreMaterialLockedData(*this);
}

void CarIndividual::SetCurrentTyreMaterialID(int value)
{
	currentTyreMaterialID = value;
	if(UpgradeManager *manager = Store())
		manager->UpdateCurrentCarTyreMaterialID(*this);
}

void CarIndividual::SetIsCarColorsLocked(std::shared_ptr<std::vector<bool>> value)
{
	isCarColorsLocked = std::move(value);
	if(UpgradeManager *manager = Store())
		manager->UpdateIsCarColorLockedData(*this);
}

void CarIndividual::SetCurrentCarColorID(int value)
{
	currentCarColorID = value;
	if(UpgradeManager *manager = Store())
		manager->UpdateCurrentCarColorID(*this);
}

void CarIndividual::SetIsCarLocked(bool value)
{
	isCarLocked = value;
	if(UpgradeManager *manager = Store())
		manager->UpdateCarLockedUnlockedData(*this);
}

void CarIndividual::UpdateCurrentSpeed()
{
	SetCurrentSpeedUpgrade(currentSpeedUpgrade + 1);
	// Adds just the new level's step, which assumes ApplyLevelBonus has already run. Going from
	// level 1 to 2 before it would count that step twice, here and again in the bonus.
	minimumForwardSpeedPercentage += Constants::ON_UPGRADE_INCREASE_PERCENTAGE;
}

void CarIndividual::UpdateCurrentHandling()
{
	SetCurrentHandlingUpgrade(currentHandlingUpgrade + 1);
	minimumHandlingPercentage += Constants::ON_UPGRADE_INCREASE_PERCENTAGE;
}

void CarIndividual::UpdateCurrentBreak()
{
	SetCurrentBrakeUpgrade(currentBrakeUpgrade + 1);
	minimumBrakePercentage += Constants::ON_UPGRADE_INCREASE_PERCENTAGE;
}

void CarIndividual::FitTyres()
{
	for(size_t i = 0; i < carTyres.size(); ++i)
		if(GameObject *set = carTyres[i].Get())
			set->SetActive(static_cast<int>(i) == currentTyreMaterialID);
}

void CarIndividual::ShowColor(int colorId)
{
	MeshRenderer *body = bodyMaterial.Get();
	if(!body || colorId < 0 || colorId >= static_cast<int>(carColores.size()))
		return;
	// Only the displayed mesh changes; currentCarColorID and the store are untouched, so a colour
	// can be shown without being chosen.
	body->mesh = carColores[static_cast<size_t>(colorId)];
}

void CarIndividual::ApplyLevelBonus()
{
	// The minimums are not stored: they are rebuilt from the levels the store set at creation.
	// The store calls this right after setting the levels (a garage car may wake much later,
	// when the garage first shows it); Start is the fallback for a car without a store.
	if(isLevelBonusApplied)
		return;
	isLevelBonusApplied = true;
	const float step = Constants::ON_UPGRADE_INCREASE_PERCENTAGE;
	// Level 1 adds nothing and level 3 adds two steps. The additions accumulate, hence the guard
	// flag above.
	minimumBrakePercentage += static_cast<float>(currentBrakeUpgrade - 1) * step;
	minimumForwardSpeedPercentage += static_cast<float>(currentSpeedUpgrade - 1) * step;
	minimumHandlingPercentage += static_cast<float>(currentHandlingUpgrade - 1) * step;
}

void CarIndividual::Start()
{
	ApplyLevelBonus();
}

void CarIndividual::OnEnable()
{
	// SetCurrentTyreMaterialID does not switch the wheel objects itself, so enabling the car
	// brings them in line with the current id.
	FitTyres();
}
