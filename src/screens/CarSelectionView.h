// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>
#include <vector>

class CarIndividual;
class Label;
class Slider;
class Transform;

// The garage screen: one car of the roster at a time stands on the turntable and turns
// slowly; the arrows slide the neighbouring car in; a locked car shows its price and the buy
// button instead of its upgrade panel; colours and wheel sets are applied and bought here once
// the pop-up has confirmed them. While the screen is shown its 3D showroom is shown and the
// menu's flat backdrop is hidden, so the car stays visible behind the panels.
class CarSelectionView : public Component {
public:
	// The car the garage shows and the upgrade panels serve; null before the garage first opens.
	// Process-wide: the panels and the purchase flow read it with no garage screen at hand; reset
	// with the World.
	static inline CarIndividual *selectedCar = nullptr;

	std::vector<Ref<CarIndividual>> cars; // the roster's garage cars, by car id
	int direction = 1;                    // the right arrow steps by +1; the slide targets scale carPos by it
	Ref<GameObject> leftArrow;
	Ref<GameObject> rightArrow;
	Ref<GameObject> upgrades;   // the upgrade panels with the colour and wheel rows
	Ref<GameObject> buttonPlay; // the StartGame button: hidden while a locked car is shown
	Ref<Slider> breaking;       // the three stat bars, 0-1
	Ref<Slider> handling;
	Ref<Slider> speed;
	Ref<Transform> rotator;  // the turntable disc, turning with the shown car
	int rotationSpeed = 0;   // degrees per second of the turntable
	Ref<GameObject> carLock; // the lock overlay with the Buy button
	Ref<Label> carPrice;     // the locked car's price text
	// A locked car's stats, read-only where the upgrade panel would be: one bar and one
	// percentage per stat (speed, handling, brake; minimum percentages) and the price.
	struct LockedStat {
		Ref<Slider> bar;
		Ref<Label> value;
	};
	Ref<GameObject> lockedStats;
	LockedStat lockedSpeed;
	LockedStat lockedHandling;
	LockedStat lockedBrake;
	Ref<Label> lockedPrice;
	Ref<GameObject> wheelsMenu;   // the wheel-set row
	Ref<Label> carName;           // the shown car's display name
	Ref<GameObject> showroom;     // the 3D stage, shown with the screen
	Ref<GameObject> menuBackdrop; // the menu's backdrop, hidden with the screen shown
	Ref<GameObject> menuDecor;    // the backdrop's glow, road and streaks, hidden alike
	// m, in the stage's axes: where the cars before the shown one wait; those after it wait at
	// the mirrored place.
	glm::vec3 carPos{-900.f, 0.f, 0.f};

	// Lays out the roster around the car stored under "currentCar" (each time the screen opens).
	void InitializeCar();
	void OnLeftArrow();
	void OnRightArrow();
	// The shown car takes body colour colorId / wheel set wheelId (stored).
	void ChangeCarColor(int colorId);
	void ChangeCarWheel(int wheelId);
	// Confirmed purchases: each pays only with money >= price, else changes nothing.
	void UnlockCarColor(int colorId, int price);
	void UnlockCarWheel(int wheelId, int price);
	void PurchaseCar();
	// The three bars show the shown car's minimum percentages / 100.
	void SetCurrentCarUpgrades();
	// With the wheel menu shown: the car turns to face the camera and the arrows and the
	// turntable stop; otherwise they run again.
	void SetCamera();

	int CurrentCar() const { return currentCar; }
	// The car on the turntable (bought or not); null before the roster is laid out.
	CarIndividual *ShownCar() const { return Car(currentCar); }
	bool CanChangeCar() const { return canChangeCar; }
	bool CanRotate() const { return canRotate; }

	// The turn (dir: -1, 0 or 1; flag: change car afterwards) and the slide between two cars.
	Routine StopCarRotation(int dir, bool flag);
	Routine ChangeCar(Ref<CarIndividual> oldCar, Ref<CarIndividual> newCar, int dir);

protected:
	void Awake() override;
	void OnEnable() override;
	void OnDisable() override;
	void Update() override;

private:
	CarIndividual *Car(int index) const;
	int LastIndex() const { return static_cast<int>(cars.size()) - 1; }
	void UpdateArrows();
	// The lock overlay, price, upgrade panel and play button for car.
	void ShowLockState(CarIndividual &car);
	void ShowName(const CarIndividual &car);

	int currentCar = 0;
	glm::vec3 targetPositionForOldCar{0.f};
	glm::vec3 targetPositionForNewCar{0.f};
	bool canChangeCar = true;
	bool canRotate = true;
	glm::vec3 targetRotation{0.f};
};
