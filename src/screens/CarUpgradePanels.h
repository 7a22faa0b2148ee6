// SPDX-License-Identifier: MIT
#pragma once

#include "garage/UpgradePricing.h"
#include "platform/Component.h"
#include "platform/Ref.h"

class Button;
class CarSelectionView;
class Label;

// The garage's three upgrade panels (speed, handling, brake), each a tappable button that sells
// one level of its stat for the car the garage shows. Shortly after it is shown a panel takes
// the base price of its stat for that car and shows the price of the next level, or its
// "Maximum ..." title with the price hidden and the tap area off once the stat is at its maximum.
class CarUpgradePanel : public Component {
public:
	int currentUpgrade = 1;       // the shown car's level of this stat
	bool maximumUpdated = false;  // the stat is at its maximum
	Ref<GameObject> upgradePrice; // holder of the price display; hidden at the maximum
	Ref<Label> upgradeLabel;      // the panel's title
	int currentUpgradePrice = 0;  // money: base price of one level for the shown car
	Ref<Label> displayPrice;      // the price of the next level
	Ref<CarSelectionView> carSelectionViewObject;
	Ref<Button> tapArea; // the panel's button; off at the maximum

	UpgradeStat Stat() const { return stat; }

protected:
	explicit CarUpgradePanel(UpgradeStat stat) : stat(stat) {}
	// Panel refresh for the shown car.
	void Refresh();
	// Buys one level for the shown car with enough money; refreshes the panel and the bars.
	void Buy();
	// 0.01 s after enabling: the base price from the shown car's maximum, then a refresh.
	Routine SetBasePrice();
	void ShowPrice();
	void OnEnable() override;

private:
	UpgradeStat stat;
};

class CarSpeedUpgrade : public CarUpgradePanel {
public:
	// Published in its World when it wakes and each time it is shown: the panel the pop-up's
	// confirm calls (world().Service<CarSpeedUpgrade>()); so are the other two.
	CarSpeedUpgrade() : CarUpgradePanel(UpgradeStat::Speed) {}
	void checkForMaximumSpeedUpdate() { Refresh(); }
	void CheckForEnoughMoney() { Buy(); }
	void DisplayCurrentUpgradePrice() { ShowPrice(); }
	Routine SetTheSpeedPrice() { return SetBasePrice(); }

protected:
	void Awake() override;
	void OnEnable() override;
	void OnDestroy() override;
};

class CarHandlingUpgrade : public CarUpgradePanel {
public:
	CarHandlingUpgrade() : CarUpgradePanel(UpgradeStat::Handling) {}
	void checkForMaximumhandlingUpdate() { Refresh(); }
	void CheckForEnoughMoney() { Buy(); }
	void DisplayCurrentHandlingPrice() { ShowPrice(); }
	Routine SetHandlingPrice() { return SetBasePrice(); }

protected:
	void Awake() override;
	void OnEnable() override;
	void OnDestroy() override;
};

class CarBreakUpgrade : public CarUpgradePanel {
public:
	CarBreakUpgrade() : CarUpgradePanel(UpgradeStat::Brake) {}
	void checkForMaximumBreakUpdate() { Refresh(); }
	void CheckForEnoughMoney() { Buy(); }
	void DisplayCurrentUpgradePrice() { ShowPrice(); }
	Routine SetBreakPrice() { return SetBasePrice(); }

protected:
	void Awake() override;
	void OnEnable() override;
	void OnDestroy() override;
};
