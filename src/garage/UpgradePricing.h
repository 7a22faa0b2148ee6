// SPDX-License-Identifier: MIT
#pragma once

#include <string>

class CarIndividual;
class GameManager;

// The garage's upgrade pricing: one level of speed, handling or brake costs the stat's base price
// (500 while the car's maximum for the stat is below 60, else 1000) times the level before the
// purchase; each level raises the stat's minimum percentage by 5 points until it equals the maximum.

enum class UpgradeStat { Speed, Handling, Brake };

// The base price of one level of a stat whose maximum percentage is given.
int UpgradeBasePrice(float maximumPercentage);
// base x level: the price of the next level when the car is at currentLevel.
int UpgradePrice(int basePrice, int currentLevel);
// The stat is at its maximum: minimum == maximum (exact, as the 5-point steps land on it).
bool IsUpgradeAtMaximum(float minimumPercentage, float maximumPercentage);

// What an upgrade panel shows for a car.
struct UpgradePanelState {
	std::string
	    title; // "Speed" or "Maximum Speed", "Handling"/"Maximum Handling", "Breaking"/"Maximum Breaking"
	bool maximumUpdated; // at maximum: the price is hidden and the panel's tap area off
	int currentUpgrade;  // the car's level of the stat
	int price;           // price of the next level (0 at maximum)
};
UpgradePanelState UpgradePanelFor(UpgradeStat stat, const CarIndividual &car);

// Buys one level of the stat for car: with money >= price (compared as floats) it deducts the
// price through GameManager::SetPlayerMoney (raising onUpdatePlayerMoney), raises the level through
// the car's setter (stored at once), adds 5 to the minimum and returns true. At the maximum or
// with too little money nothing changes and it returns false.
bool BuyUpgrade(UpgradeStat stat, CarIndividual &car, GameManager &game);

// Parses the rest of an upgrade button's name ("Speed", "Breaking", "Handling", exact); false otherwise.
bool UpgradeStatFromName(const std::string &rest, UpgradeStat &out);

// The garage's other purchases for a car; each deducts only with money >= price, else changes nothing.
// Buys the car itself (isCarLocked = false).
bool PurchaseCar(CarIndividual &car, GameManager &game);
// Unlocks colour colorId (clearing it in the shared array, then storing) and applies it.
bool UnlockCarColor(CarIndividual &car, int colorId, int price, GameManager &game);
// Unlocks wheel set wheelId and fits it.
bool UnlockCarWheel(CarIndividual &car, int wheelId, int price, GameManager &game);
