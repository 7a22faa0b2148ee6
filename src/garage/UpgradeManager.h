// SPDX-License-Identifier: MIT
#pragma once

#include "garage/GarageRecords.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/World.h"

#include <string>
#include <vector>

class CarIndividual;
class EnvironmentSelection;
class PlayerCar;

// The keeper of everything the garage sells, on the persistent root: per car its bought state,
// levels, looks and locks as the records "PlayerCarUpgrades" and "CarTyresAndMaterials", kept in
// step on the race car template and the garage car, and per environment its lock. Loads (repairing
// damaged records, their text kept aside) or builds the records at creation; writes every change.
// It publishes itself in its World from the start of its Awake to its OnDestroy
// (`world().Service<UpgradeManager>()`).
class UpgradeManager : public Component {
public:
	std::vector<Ref<EnvironmentSelection>> environmentSelection; // environment i at index i; scene
	std::vector<bool> environmentLockable;   // whether environment i can be locked (else always open); scene
	UpgradeList upgrades;                    // upgrade record of all cars, by car id
	VisualAppearanceList visualAppearance;   // appearance record of all cars, by car id
	std::vector<Ref<GameObject>> PlayerCars; // race car templates, each with a PlayerCar on its root
	std::vector<Ref<GameObject>> PlayerCarsForSelection; // garage cars (CarIndividual), same order
	std::vector<bool> isTyreMaterialsLocked; // starting wheel-set locks of every car (true = locked); scene
	std::vector<bool> isCarColorsLocked;     // starting colour locks of every car; scene

	// The race car template of the given car id, or null (with an error line naming the id
	// and the roster size) when the id is outside the roster or the template is gone.
	GameObject *RaceCarTemplate(int carId) const;
	// The PlayerCar of template carId, or null (no error) when there is none.
	PlayerCar *RaceCar(int carId) const;
	// The garage car of carId, or null when the roster has none for it.
	CarIndividual *GarageCar(int carId) const;

	// Called by the garage car's setters: copy the car's value into its race template and its
	// record entry (index car.currentCarID), then write the whole record. An id outside the
	// records logs an error and changes nothing.
	void UpdateCarSpeedUpgrade(CarIndividual &car);
	void UpdateCarHandlingUpgrade(CarIndividual &car);
	void UpdateCarBrakeUpgrade(CarIndividual &car);
	void UpdateCarLockedUnlockedData(CarIndividual &car);
	void UpdateCurrentCarColorID(CarIndividual &car);
	void UpdateCurrentCarTyreMaterialID(CarIndividual &car);
	void UpdateIsTyreMaterialLockedData(CarIndividual &car);
	void UpdateIsCarColorLockedData(CarIndividual &car);
	// Writes 1 under "Environment" + environmentId when locked, else 0.
	void UpdateEnvironmentDetails(const EnvironmentSelection &environment);
	static void StoreEnvironmentLock(int environmentId, bool isLocked);

	// Write the records as compact JSON under "PlayerCarUpgrades" / "CarTyresAndMaterials".
	void StoreCarUpgradeUpdate();
	void StoreCarTyresAndMaterialsUpdate();

	// Rebuilds both records from the garage cars' bought state and the race templates' levels
	// and looks, then writes both (subscribed to onGameStop while enabled).
	void OnGameStop();
	void OnGameOver() {}

protected:
	void Awake() override;
	void OnDestroy() override;
	void OnEnable() override;
	void OnDisable() override;

private:
	int CarCount() const { return static_cast<int>(PlayerCars.size()); }
	// True when car.currentCarID indexes a record of entryCount entries; else an error line.
	bool HasEntry(const CarIndividual &car, size_t entryCount, const char *operation) const;
	void BuildUpgradeRecord();
	void LoadUpgradeRecord();
	void BuildAppearanceRecord();
	void LoadAppearanceRecord();
	void SetEnvironmentLocks();
	void PushUpgradesInto(int carId);
	void PushAppearanceInto(int carId);
	// Stores text under "<key>.unreadable.<UTC time>" and logs one error line with the problems.
	// The race template's body takes the garage car's body mesh of its colour (none: unchanged).
	void PaintRaceTemplate(const CarIndividual &car) const;
	void KeepAside(const char *key, const std::string &text, const RecordReadResult &result);
};
