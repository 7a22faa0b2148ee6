// SPDX-License-Identifier: MIT
#include "screens/CarUpgradePanels.h"

#include "core/GameManager.h"
#include "garage/CarIndividual.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "screens/CarSelectionView.h"

#include <string>

namespace {
	constexpr float PRICE_DELAY = .01f; // s: the garage has picked its shown car by then

	// Brake leaves the switch for the final return, so a value outside the three cases also gets
	// the brake maximum and every path returns.
	float MaximumOf(UpgradeStat stat, const CarIndividual &car)
	{
		switch(stat)
		{
		case UpgradeStat::Speed:
			return car.maximumForwardSpeedPercentage;
		case UpgradeStat::Handling:
			return car.maximumHandlingPercentage;
		case UpgradeStat::Brake:
			break;
		}
		return car.maximumBrakePercentage;
	}
} // namespace

void CarUpgradePanel::ShowPrice()
{
	// The price grows with the level: a base of 500 at level 3 shows 1500.
	if(displayPrice)
		displayPrice->SetText(std::to_string(currentUpgradePrice * currentUpgrade));
}

void CarUpgradePanel::Refresh()
{
	const CarIndividual *car = CarSelectionView::selectedCar;
	// With no car chosen yet the panel keeps its last level, title and price.
	if(!car)
		return;
	const UpgradePanelState state = UpgradePanelFor(stat, *car);
	currentUpgrade = state.currentUpgrade;
	maximumUpdated = state.maximumUpdated;
	if(upgradeLabel)
		upgradeLabel->SetText(state.title);
	if(upgradePrice)
		upgradePrice->SetActive(!maximumUpdated);
	if(tapArea)
		tapArea->SetEnabled(!maximumUpdated);
	// At the maximum the label keeps its old text, which stays unseen because its holder was
	// hidden above.
	if(!maximumUpdated)
		ShowPrice();
}

void CarUpgradePanel::Buy()
{
	CarIndividual *car = CarSelectionView::selectedCar;
	GameManager *game = GameManager::Instance();
	if(!car || !game)
		return;
	// The price rule is the panel's (base x level); BuyUpgrade checks the same price against the
	// balance and changes nothing when it is short.
	if(!BuyUpgrade(stat, *car, *game))
		return;
	// The sale has changed the car's level, so it is read again for the next price; the base price
	// stays as SetBasePrice left it.
	Refresh();
	if(CarSelectionView *view = carSelectionViewObject.Get())
		view->SetCurrentCarUpgrades();
}

Routine CarUpgradePanel::SetBasePrice()
{
	co_await WaitForSeconds{PRICE_DELAY};
	if(const CarIndividual *car = CarSelectionView::selectedCar)
		currentUpgradePrice = UpgradeBasePrice(MaximumOf(stat, *car));
	// Must follow the base price, because ShowPrice multiplies by it; the other way round the
	// panel would show the previous car's price.
	Refresh();
}

void CarUpgradePanel::OnEnable()
{
	StartRoutine("SetBasePrice", SetBasePrice());
}

void CarSpeedUpgrade::Awake()
{
	world().Publish<CarSpeedUpgrade>(*this);
}

void CarSpeedUpgrade::OnEnable()
{
	world().Publish<CarSpeedUpgrade>(*this);
	// This override replaces the base version, so without this call the routine that takes the
	// base price would not start.
	CarUpgradePanel::OnEnable();
}

void CarSpeedUpgrade::OnDestroy()
{
	// Withdrawn on destruction and not on disabling, so a panel that is merely hidden can still be
	// found by the pop-up.
	world().Withdraw<CarSpeedUpgrade>(*this);
}

void CarHandlingUpgrade::Awake()
{
	world().Publish<CarHandlingUpgrade>(*this);
}

void CarHandlingUpgrade::OnEnable()
{
	world().Publish<CarHandlingUpgrade>(*this);
	CarUpgradePanel::OnEnable();
}

void CarHandlingUpgrade::OnDestroy()
{
	world().Withdraw<CarHandlingUpgrade>(*this);
}

void CarBreakUpgrade::Awake()
{
	world().Publish<CarBreakUpgrade>(*this);
}

void CarBreakUpgrade::OnEnable()
{
	world().Publish<CarBreakUpgrade>(*this);
	CarUpgradePanel::OnEnable();
}

void CarBreakUpgrade::OnDestroy()
{
	world().Withdraw<CarBreakUpgrade>(*this);
}
