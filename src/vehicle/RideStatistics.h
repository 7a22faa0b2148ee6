// SPDX-License-Identifier: MIT
#pragma once

#include <glm/glm.hpp>

// The ride statistics' rules that need no world: distance, score and the two stretch
// measures (oncoming lanes, above 100 km/h). PlayerCar applies them to GameManager each time
// the HUD's refresh loop asks.

// Game kilometres from the start point, two decimals (halves to even): the straight-line
// distance from forward x z to origin, over 2000. With the car facing along the road this is
// (0, 0, z) to the origin, so the start's sideways and height offsets count too.
float RideDistance(const glm::vec3 &position, const glm::vec3 &forward, const glm::vec3 &origin);

// One score increment at kmh km/h and forwardSpeed speed units: nothing at 50 km/h or less;
// from 100 km/h on, 2 x (whole speed units) (4 x in the oncoming lanes); from 51 to 99 km/h
// the whole speed units (0) or twice that in the oncoming lanes.
float ScoreIncrement(int kmh, float forwardSpeed, bool isOnOppositeSide);

// A stretch measure: the current unbroken stretch, the ride's total and whether the car is in
// the stretch now. Each step adds half the frame time while the stretch grows.
struct Stretch {
	float current = 0.f;
	float total = 0.f;
	bool isOn = false;
};
// Oncoming-lane driving: counts only on a two-way road above 50 km/h with the car's x below
// -1.6. At 50 km/h or less, or on a one-way road, the current stretch is zeroed and isOn kept;
// otherwise, back in its own half, the stretch is zeroed and isOn cleared. current is rounded
// to two decimals (halves to even); the total is not.
Stretch OppositeLaneStep(Stretch stretch, int kmh, bool isSingleWay, float carX, float dt);
// Driving above 100 km/h (101 on): grows the stretch and sets isOn; at 100 or less zeroes the
// stretch and clears isOn. current is rounded to two decimals.
Stretch HighSpeedStep(Stretch stretch, int kmh, float dt);
