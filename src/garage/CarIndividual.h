// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <memory>
#include <string>
#include <vector>

struct Mesh;
class MeshRenderer;
class UpgradeManager;

// The garage's display copy of one car of the roster: its price, its three stats as percentages,
// its upgrade levels, its looks and their locks. Every change goes through a setter, which stores
// the value and hands the car to the garage data store (UpgradeManager), which copies it into the
// race car template and writes the record at once.
class CarIndividual : public Component {
public:
	int currentCarID = 0; // index in the roster, in UpgradeManager's lists and in the records
	float minimumForwardSpeedPercentage = 0.f; // current speed value, percent (what the bars show)
	float maximumForwardSpeedPercentage = 0.f; // highest speed value, percent
	float minimumHandlingPercentage = 0.f;
	float maximumHandlingPercentage = 0.f;
	float minimumBrakePercentage = 0.f;
	float maximumBrakePercentage = 0.f;
	int carPrice = 0;                                    // price of the car, money
	std::string priceForDisplay;                         // the price text of the locked car
	std::string displayName;                             // the car's name as the garage shows it
	int carColorCount = 0;                               // number of body colours (colour id = index)
	Ref<MeshRenderer> bodyMaterial;                      // the painted body on the turntable
	std::vector<std::shared_ptr<const Mesh>> carColores; // one body mesh per colour (colour id = index)
	std::vector<Ref<GameObject>> carTyres; // wheel sets (wheel-set id = index); only the fitted one is shown
	Ref<UpgradeManager> store;             // the data store; set by UpgradeManager when it wires the roster

	// Properties: each setter stores the value, then calls the store's matching Update operation.
	int CurrentSpeedUpgrade() const { return currentSpeedUpgrade; }
	void SetCurrentSpeedUpgrade(int value);
	int CurrentHandlingUpgrade() const { return currentHandlingUpgrade; }
	void SetCurrentHandlingUpgrade(int value);
	int CurrentBrakeUpgrade() const { return currentBrakeUpgrade; }
	void SetCurrentBrakeUpgrade(int value);
	const std::shared_ptr<std::vector<bool>> &IsTyreMaterialsLocked() const { return isTyreMaterialsLocked; }
	void SetIsTyreMaterialsLocked(std::shared_ptr<std::vector<bool>> value);
	int CurrentTyreMaterialID() const { return currentTyreMaterialID; }
	void SetCurrentTyreMaterialID(int value);
	const std::shared_ptr<std::vector<bool>> &IsCarColorsLocked() const { return isCarColorsLocked; }
	void SetIsCarColorsLocked(std::shared_ptr<std::vector<bool>> value);
	int CurrentCarColorID() const { return currentCarColorID; }
	void SetCurrentCarColorID(int value);
	bool IsCarLocked() const { return isCarLocked; }
	void SetIsCarLocked(bool value);

	// Raise one level through its setter and add 5 points to the matching minimum.
	void UpdateCurrentSpeed();
	void UpdateCurrentHandling();
	void UpdateCurrentBreak();

	// Shows carTyres[currentTyreMaterialID] and hides the others (none shown for an index outside).
	void FitTyres();
	// The body shows carColores[colorId]; an index outside carColores leaves it as it is.
	void ShowColor(int colorId);
	// Raises each minimum by (level - 1) x 5 points from the levels the store set at creation;
	// only the first call does anything.
	void ApplyLevelBonus();

protected:
	void Start() override; // ApplyLevelBonus, if the store has not run it
	// The wheels are fitted. (The garage screen refreshes its bars each time it shows a car,
	// which is when a garage car is enabled.)
	void OnEnable() override;

private:
	UpgradeManager *Store();

	int currentSpeedUpgrade = 1;
	int currentHandlingUpgrade = 1;
	int currentBrakeUpgrade = 1;
	std::shared_ptr<std::vector<bool>> isTyreMaterialsLocked = std::make_shared<std::vector<bool>>();
	int currentTyreMaterialID = 0;
	std::shared_ptr<std::vector<bool>> isCarColorsLocked = std::make_shared<std::vector<bool>>();
	int currentCarColorID = 0;
	bool isCarLocked = false;
	bool isLevelBonusApplied = false;
};
