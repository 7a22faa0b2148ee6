// SPDX-License-Identifier: MIT
#include "screens/CarSelectionView.h"

#include "audio/SoundManager.h"
#include "core/GameManager.h"
#include "core/PrefKeys.h"
#include "garage/CarIndividual.h"
#include "garage/UpgradePricing.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace {
	StaticReset resetSelectedCar{[] { CarSelectionView::selectedCar = nullptr; }};

	constexpr float WAITING_YAW_AFTER = 180.f; // degrees: the cars after the shown one wait turned round
	constexpr float SLIDE_RATE = .5f;          // the slide's parameter grows by frame time x this
	constexpr float SLIDE_END = .5f;           // ...until it reaches this: one second, easing out
	constexpr float PERCENT = 100.f;           // a bar runs 0-1 over 0-100 %

	void SetShown(GameObject *object, bool shown)
	{
		if(object)
			object->SetActive(shown);
	}

	void SetBar(Slider *bar, float percentage)
	{
		if(bar)
			bar->SetValueWithoutNotify(percentage / PERCENT);
	}

	// The clamp matters to callers whose t overshoots: a last step with t at 1.02 lands exactly on
	// the target instead of beyond it.
	glm::vec3 Lerp(const glm::vec3 &from, const glm::vec3 &to, float t)
	{
		return from + (to - from) * std::clamp(t, 0.f, 1.f);
	}
} // namespace

// Null covers both an index outside the roster and an empty slot, so callers need only one check.
CarIndividual *CarSelectionView::Car(int index) const
{
	if(index < 0 || index >= static_cast<int>(cars.size()))
		return nullptr;
	return cars[static_cast<size_t>(index)].Get();
}

void CarSelectionView::Awake()
{
	const int stored = world().prefs().GetInt(PrefKeys::CurrentCar, 0);
	// May be null when the stored index fits no car; InitializeCar then falls back to car 0.
	selectedCar = Car(stored);
	canRotate = true;
}

void CarSelectionView::OnEnable()
{
	SetShown(showroom.Get(), true);
	SetShown(menuBackdrop.Get(), false);
	SetShown(menuDecor.Get(), false);
	InitializeCar();
}

void CarSelectionView::OnDisable()
{
	// The routines stop with the screen; a half-done turn or slide is laid out afresh next time.
	SetShown(showroom.Get(), false);
	SetShown(menuBackdrop.Get(), true);
	SetShown(menuDecor.Get(), true);
}

// Lays the whole garage out from the stored index: cars before the shown one wait at carPos with
// yaw 0, cars after it at -carPos with yaw 180, and the shown one stands at the origin. ChangeCar
// relies on this layout, since it moves cars by exactly one carPos. Both flags are set first
// because a routine cut off by closing the screen leaves them false.
void CarSelectionView::InitializeCar()
{
	canChangeCar = true;
	canRotate = true;
	currentCar = world().prefs().GetInt(PrefKeys::CurrentCar, 0);
	if(cars.empty())
	{
		Log::Error("CarSelectionView: the garage has no cars to show");
		return;
	}
	if(!Car(currentCar))
	{
		// A stored car outside the roster (the roster shrank): show the first car instead.
		Log::Warning("CarSelectionView: stored car " + std::to_string(currentCar) + " is not one of the " +
		             std::to_string(cars.size()) + " cars; showing car 0");
		currentCar = 0;
	}
	for(int i = 0; i < static_cast<int>(cars.size()); ++i)
	{
		CarIndividual *car = Car(i);
		if(!car)
			continue;
		GameObject &object = car->gameObject();
		// Every car is switched off first, since an interrupted slide can leave two of them
		// active; only the shown one is switched on again below.
		object.SetActive(false);
		Transform &transform = object.transform();
		if(i < currentCar)
		{
			transform.localPosition = carPos;
			transform.SetLocalEulerAngles({0.f, 0.f, 0.f});
		}
		else if(i > currentCar)
		{
			transform.localPosition = -carPos;
			transform.SetLocalEulerAngles({0.f, WAITING_YAW_AFTER, 0.f});
		}
		else
		{
			transform.localPosition = glm::vec3(0.f);
			selectedCar = car;
			ShowLockState(*car);
			ShowName(*car);
			object.SetActive(true);
		}
		// Hidden cars are coloured too, so they already wear their own colour when they slide in.
		car->ShowColor(car->CurrentCarColorID());
	}
	UpdateArrows();
	// Reads selectedCar, so it has to follow the loop that sets it.
	SetCurrentCarUpgrades();
}

// Switches between two exclusive sets of widgets: lock, price and stats for a locked car, upgrades
// and the play button for an owned one.
void CarSelectionView::ShowLockState(CarIndividual &car)
{
	const bool isLocked = car.IsCarLocked();
	SetShown(carLock.Get(), isLocked);
	if(isLocked && carPrice)
		carPrice->SetText(car.priceForDisplay);
	SetShown(lockedStats.Get(), isLocked);
	if(isLocked)
	{
		const std::pair<LockedStat *, float> stats[] = {{&lockedSpeed, car.minimumForwardSpeedPercentage},
		                                                {&lockedHandling, car.minimumHandlingPercentage},
		                                                {&lockedBrake, car.minimumBrakePercentage}};
		for(const auto &[stat, percentage] : stats)
		{
			SetBar(stat->bar.Get(), percentage);
			// Rounded to the nearest whole number: 62.5 fills the bar to 0.625 and reads "63%".
			if(stat->value)
				stat->value->SetText(std::to_string(static_cast<int>(std::lround(percentage))) + "%");
		}
		if(lockedPrice)
			lockedPrice->SetText(car.priceForDisplay);
	}
	SetShown(upgrades.Get(), !isLocked);
	SetShown(buttonPlay.Get(), !isLocked);
}

void CarSelectionView::ShowName(const CarIndividual &car)
{
	if(carName)
		carName->SetText(car.displayName.empty() ? car.gameObject().name : car.displayName);
}

void CarSelectionView::UpdateArrows()
{
	// Tested before the last index so that a single car, which is both first and last, gets no
	// arrows at all.
	if(currentCar == 0)
	{
		SetShown(leftArrow.Get(), false);
		SetShown(rightArrow.Get(), LastIndex() > 0);
	}
	else if(currentCar == LastIndex())
	{
		SetShown(leftArrow.Get(), true);
		SetShown(rightArrow.Get(), false);
	}
	else
	{
		SetShown(leftArrow.Get(), true);
		SetShown(rightArrow.Get(), true);
	}
}

void CarSelectionView::Update()
{
	// The idle spin must pause during a turn, because StopCarRotation reads the car's angle back
	// each frame and would ease from a moving value.
	if(!canRotate)
		return;
	const float degrees = static_cast<float>(rotationSpeed) * world().time.DeltaTime();
	if(Transform *disc = rotator.Get())
		disc->Rotate({0.f, degrees, 0.f}, Space::Self);
	if(CarIndividual *car = Car(currentCar))
		car->transform().Rotate({0.f, degrees, 0.f}, Space::Self);
}

void CarSelectionView::OnLeftArrow()
{
	// canChangeCar drops presses made while a turn or slide is still running.
	if(currentCar != 0 && canChangeCar)
		StartRoutine("StopCarRotation", StopCarRotation(-direction, true));
}

void CarSelectionView::OnRightArrow()
{
	if(currentCar != LastIndex() && canChangeCar)
		StartRoutine("StopCarRotation", StopCarRotation(direction, true));
}

// Turns the shown car to yaw 180 for a positive dir, otherwise to 0, within about a second. With
// flag set it then hands over to ChangeCar. With flag false it ends with both flags still false,
// so the car holds its pose until SetCamera or InitializeCar releases it.
Routine CarSelectionView::StopCarRotation(int dir, bool flag)
{
	targetRotation = dir > 0 ? glm::vec3(0.f, WAITING_YAW_AFTER, 0.f) : glm::vec3(0.f);
	canChangeCar = canRotate = false;
	float t = 0.f;
	do
	{
		t += world().time.DeltaTime();
		if(CarIndividual *car = Car(currentCar))
		{
			Transform &transform = car->transform();
			// Easing starts from the current angle each time, with a growing t. From 0 to 180 in
			// frames of 0.25 s the yaw goes 45, 112.5, 163.1, 180; t reaches 1 on the last step,
			// so the target is met exactly.
			transform.SetLocalEulerAngles(Lerp(transform.LocalEulerAngles(), targetRotation, t));
		}
		co_await NextFrame{};
	} while(t < 1.f);
	if(flag && dir != 0)
	{
		const int next = currentCar + (dir > 0 ? 1 : -1);
		if(!Car(next))
		{
			// An empty slot ends the change here; without restoring the flags the arrows and the
			// spin would stay dead.
			canChangeCar = canRotate = true;
			co_return;
		}
		// Taken before currentCar moves on, as afterwards the index no longer leads to the
		// outgoing car.
		Ref<CarIndividual> oldCar(Car(currentCar));
		currentCar = next;
		StartRoutine("ChangeCar", ChangeCar(oldCar, Ref<CarIndividual>(Car(currentCar)), dir));
	}
}

// Slides both cars by one carPos. For dir 1 the new car goes from -carPos to the origin and the
// old one from the origin to carPos; for dir -1 the signs flip. The flags stay false from
// StopCarRotation until the last line here.
Routine CarSelectionView::ChangeCar(Ref<CarIndividual> oldCar, Ref<CarIndividual> newCar, int dir)
{
	SetShown(upgrades.Get(), false);
	if(CarIndividual *car = newCar.Get())
	{
		car->gameObject().SetActive(true);
		// Set before SetCurrentCarUpgrades, which reads selectedCar rather than currentCar.
		selectedCar = car;
		ShowLockState(*car);
		ShowName(*car);
		SetCurrentCarUpgrades();
	}
	// The car last shown is remembered, bought or not: the garage reopens on it and a ride uses it.
	world().prefs().SetInt(PrefKeys::CurrentCar, currentCar);
	UpdateArrows();

	const glm::vec3 shift = carPos * static_cast<float>(dir);
	// Both targets are fixed before the loop, because the positions they derive from change with
	// every frame.
	if(newCar)
		targetPositionForNewCar = newCar->transform().localPosition + shift;
	if(oldCar)
		targetPositionForOldCar = oldCar->transform().localPosition + shift;
	if(SoundManager *sound = world().Service<SoundManager>())
		sound->ChangeCarSound(static_cast<float>(dir));

	float s = 0.f;
	while(s < SLIDE_END)
	{
		s += world().time.DeltaTime() * SLIDE_RATE;
		if(newCar)
			newCar->transform().localPosition =
			    Lerp(newCar->transform().localPosition, targetPositionForNewCar, s);
		if(oldCar)
			oldCar->transform().localPosition =
			    Lerp(oldCar->transform().localPosition, targetPositionForOldCar, s);
		co_await NextFrame{};
	}
	// The slide eases out and never quite arrives; the cars settle on their places.
	if(newCar)
		newCar->transform().localPosition = targetPositionForNewCar;
	if(oldCar)
	{
		oldCar->transform().localPosition = targetPositionForOldCar;
		// Brings the old car to the yaw of its waiting side. Leaving with dir 1 it was turned to
		// 180, and another 180 makes 0, as for cars before the shown one; with dir -1 it goes from
		// 0 to 180.
		oldCar->transform().Rotate({0.f, WAITING_YAW_AFTER, 0.f}, Space::Self);
		oldCar->gameObject().SetActive(false);
	}
	canChangeCar = canRotate = true;
}

// Shows the colour and records it on the car. There is no lock check at this point.
void CarSelectionView::ChangeCarColor(int colorId)
{
	CarIndividual *car = selectedCar;
	if(!car)
		return;
	car->ShowColor(colorId);
	car->SetCurrentCarColorID(colorId);
}

void CarSelectionView::ChangeCarWheel(int wheelId)
{
	CarIndividual *car = selectedCar;
	if(!car)
		return;
	// FitTyres is given no id, so the choice is stored on the car first.
	car->SetCurrentTyreMaterialID(wheelId);
	car->FitTyres();
}

void CarSelectionView::UnlockCarColor(int colorId, int price)
{
	GameManager *game = world().Service<GameManager>();
	// The leading :: selects the free function; without it the name would find this member. The
	// colour is put on only if that call succeeds.
	if(selectedCar && game && ::UnlockCarColor(*selectedCar, colorId, price, *game))
		ChangeCarColor(colorId);
}

void CarSelectionView::UnlockCarWheel(int wheelId, int price)
{
	GameManager *game = world().Service<GameManager>();
	if(selectedCar && game && ::UnlockCarWheel(*selectedCar, wheelId, price, *game))
		ChangeCarWheel(wheelId);
}

void CarSelectionView::PurchaseCar()
{
	GameManager *game = world().Service<GameManager>();
	CarIndividual *car = Car(currentCar);
	// A refused purchase leaves the screen as it was.
	if(!car || !game || !::PurchaseCar(*car, *game))
		return;
	SetShown(upgrades.Get(), true);
	SetShown(carLock.Get(), false);
	SetShown(lockedStats.Get(), false);
	SetShown(buttonPlay.Get(), true);
	selectedCar = car;
	// The all-cars flag counts the leading run of bought cars only.
	size_t unlocked = 0;
	// Stops at the first locked car or empty slot: with 5 cars and car 2 locked, unlocked ends at
	// 2 and the flag is false, even if cars 3 and 4 are bought.
	while(unlocked < cars.size() && cars[unlocked] && !cars[unlocked]->IsCarLocked())
		++unlocked;
	// The empty check is needed because 0 == 0 would otherwise count as all cars bought.
	game->isAllCarsUnlocked = !cars.empty() && unlocked == cars.size();
}

void CarSelectionView::SetCurrentCarUpgrades()
{
	const CarIndividual *car = selectedCar;
	if(!car)
		return;
	SetBar(breaking.Get(), car->minimumBrakePercentage);
	SetBar(handling.Get(), car->minimumHandlingPercentage);
	SetBar(speed.Get(), car->minimumForwardSpeedPercentage);
}

void CarSelectionView::SetCamera()
{
	if(wheelsMenu && wheelsMenu->ActiveSelf())
	{
		// While the wheels menu is open the car turns to yaw 180 and stays there, with no spin and
		// no arrows; calling this again with the menu closed frees both.
		StartRoutine("StopCarRotation", StopCarRotation(1, false));
		return;
	}
	canChangeCar = canRotate = true;
}
