// SPDX-License-Identifier: MIT
#include "garage/UpgradePricing.h"

#include "core/Constants.h"
#include "core/GameManager.h"
#include "garage/CarIndividual.h"
#include "platform/Log.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {
	constexpr float HIGH_MAXIMUM_PERCENTAGE = 60.f; // percent; from this maximum on a stat uses the high base
	constexpr int LOW_BASE_PRICE = 500;             // money per level below HIGH_MAXIMUM_PERCENTAGE
	constexpr int HIGH_BASE_PRICE = 1000;           // money per level from HIGH_MAXIMUM_PERCENTAGE on

	struct StatView {
		const char *title;
		const char *maximumTitle;
		int level;
		float *minimum;
		float maximum;
	};

	StatView View(UpgradeStat stat, CarIndividual &car)
	{
		switch(stat)
		{
		case UpgradeStat::Speed:
			return {"Speed", "Maximum Speed", car.CurrentSpeedUpgrade(), &car.minimumForwardSpeedPercentage,
			        car.maximumForwardSpeedPercentage};
		case UpgradeStat::Handling:
			return {"Handling", "Maximum Handling", car.CurrentHandlingUpgrade(),
			        &car.minimumHandlingPercentage, car.maximumHandlingPercentage};
		case UpgradeStat::Brake:
			break;
		}
		return {"Breaking", "Maximum Breaking", car.CurrentBrakeUpgrade(), &car.minimumBrakePercentage,
		        car.maximumBrakePercentage};
	}

	// Deducts price when the balance covers it; the setter raises onUpdatePlayerMoney, which stores it.
	bool Pay(GameManager &game, int price)
	{
		if(game.PlayerMoney() < static_cast<float>(price))
			return false;
		game.SetPlayerMoney(game.PlayerMoney() - static_cast<float>(price));
		return true;
	}

	bool IsInLocks(const std::shared_ptr<std::vector<bool>> &locks, int id, const CarIndividual &car,
	               const char *what)
	{
		if(locks && id >= 0 && id < static_cast<int>(locks->size()))
			return true;
		Log::Error(std::string("Garage: ") + what + " " + std::to_string(id) + " is not one of car " +
		           std::to_string(car.currentCarID) + "'s " + std::to_string(locks ? locks->size() : 0) +
		           "; nothing bought");
		return false;
	}
} // namespace

int UpgradeBasePrice(float maximumPercentage)
{
	return maximumPercentage < HIGH_MAXIMUM_PERCENTAGE ? LOW_BASE_PRICE : HIGH_BASE_PRICE;
}

int UpgradePrice(int basePrice, int currentLevel)
{
	// Worked out in 64 bits and held to the int range: a damaged level can never make a price
	// negative (a purchase that pays the player) or wrap it.
	const long long price = static_cast<long long>(basePrice) * currentLevel;
	return static_cast<int>(std::clamp<long long>(price, 0, INT_MAX));
}

bool IsUpgradeAtMaximum(float minimumPercentage, float maximumPercentage)
{
	return minimumPercentage == maximumPercentage;
}

UpgradePanelState UpgradePanelFor(UpgradeStat stat, const CarIndividual &car)
{
	const StatView view = View(stat, const_cast<CarIndividual &>(car));
	if(IsUpgradeAtMaximum(*view.minimum, view.maximum))
		return {view.maximumTitle, true, view.level, 0};
	return {view.title, false, view.level, UpgradePrice(UpgradeBasePrice(view.maximum), view.level)};
}

bool BuyUpgrade(UpgradeStat stat, CarIndividual &car, GameManager &game)
{
	const UpgradePanelState panel = UpgradePanelFor(stat, car);
	// The panel's tap area is off at the maximum; a request that still arrives buys nothing.
	if(panel.maximumUpdated || !Pay(game, panel.price))
		return false;
	switch(stat)
	{
	case UpgradeStat::Speed:
		car.UpdateCurrentSpeed();
		break;
	case UpgradeStat::Handling:
		car.UpdateCurrentHandling();
		break;
	case UpgradeStat::Brake:
		car.UpdateCurrentBreak();
		break;
	}
	return true;
}

bool UpgradeStatFromName(const std::string &rest, UpgradeStat &out)
{
	if(rest == "Speed")
		out = UpgradeStat::Speed;
	else if(rest == "Handling")
		out = UpgradeStat::Handling;
	else if(rest == "Breaking")
		out = UpgradeStat::Brake;
	else
		return false;
	return true;
}

bool PurchaseCar(CarIndividual &car, GameManager &game)
{
	if(!car.IsCarLocked() || !Pay(game, car.carPrice))
		return false;
	car.SetIsCarLocked(false);
	return true;
}

bool UnlockCarColor(CarIndividual &car, int colorId, int price, GameManager &game)
{
	const std::shared_ptr<std::vector<bool>> locks = car.IsCarColorsLocked();
	if(!IsInLocks(locks, colorId, car, "colour") || !Pay(game, price))
		return false;
	// Cleared in place: the race template and the record hold this very array.
	(*locks)[static_cast<size_t>(colorId)] = false;
	car.SetIsCarColorsLocked(locks);
	car.SetCurrentCarColorID(colorId);
	return true;
}

bool UnlockCarWheel(CarIndividual &car, int wheelId, int price, GameManager &game)
{
	const std::shared_ptr<std::vector<bool>> locks = car.IsTyreMaterialsLocked();
	if(!IsInLocks(locks, wheelId, car, "wheel set") || !Pay(game, price))
		return false;
	(*locks)[static_cast<size_t>(wheelId)] = false;
	car.SetIsTyreMaterialsLocked(locks);
	car.SetCurrentTyreMaterialID(wheelId);
	car.FitTyres();
	return true;
}
