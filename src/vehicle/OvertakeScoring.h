// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Ref.h"
#include "platform/Routine.h"

#include <glm/glm.hpp>

class Collider;
class Label;
class PlayerCarController;
class Tween;

// The player car's close overtakes: each pass through a traffic car's close-overtake volume
// scores by the mode (a combo chain, or the daily ride's fixed points and money), counts the
// speedy-overtake achievements, plays the whoosh and shows a points pop-up over the passed
// car. Its routines run on the controller.
class OvertakeScoring {
public:
	static constexpr float COMBO_CHAIN_SECONDS = 4.f; // s a chain waits for the next close overtake
	static constexpr const char *COMBO_TIMER_ROUTINE = "WaitForComboOvertakes";

	// Where the car of the last close overtake was when it was passed (world units); the points
	// pop-up rises from its place on screen.
	glm::vec3 lastPassedPosition{0.f};
	// The game clock (s) when the running combo timer started; negative while none runs.
	float comboTimerStartedAt = -1.f;
	bool hasPassedPosition = false;

	// A trigger entered by the car: a traffic car's close-overtake volume scores.
	void OnTriggerEnter(PlayerCarController &controller, Collider &other);
	// Sets the four overtake-speed counters of GameManager to 0 (before the first frame).
	static void ResetAchievementsValue();
	// m: where the car last passed lies along the player's right (below 0: on the left; 0 before any).
	float PassSide(const PlayerCarController &controller) const;

private:
	void CloseOvertake(PlayerCarController &controller);
	void CloseOvertakeInDailyBonusMode(PlayerCarController &controller);
	static void CheckForSpeedyOvertakeAchievements();
	void DisplayOverTakePoint(PlayerCarController &controller, Ref<Tween> overtakeAnimation,
	                          Ref<Label> overtakePointText) const;
	// Puts a points pop-up's rise over the passed car's place on screen (through the level's
	// camera); leaves it where it is without a camera or with the car behind it.
	void PlaceOverPassedCar(Tween &animation, const Label &text) const;
	// The points slot of this overtake (the two alternate), shown for a second.
	void ShowPointsInNextSlot(PlayerCarController &controller) const;
	Routine WaitForComboOvertakes();
	static Routine StopAnimation(Ref<Tween> overtakeAnimation);
};
