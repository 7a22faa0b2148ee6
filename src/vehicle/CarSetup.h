// SPDX-License-Identifier: MIT
#pragma once

// How a car's upgrade levels turn into its driving values when a ride's level starts. Levels
// count from 1 (not upgraded).
struct CarParameters {
	float sideSpeed = 0.f;                     // speed units
	float currentBrakeSpeed = 5.f;             // braking rate factor
	float minimumForwardSpeedPercentage = 0.f; // speed rating, percent
	float maxForwardSpeed = 0.f;               // speed units
};

struct UpgradeLevels {
	int speed = 1;
	int handling = 1;
	int brake = 1;
};

// The set-up applied once to the template values: brake rate x brake level; sideSpeed +
// handling level x handlingFactor (level 1 included); rating + 5 per speed level above 1, and
// maxForwardSpeed = rating x speedFactor, at most 4.1 (410 km/h).
CarParameters UpgradedParameters(const CarParameters &base, const UpgradeLevels &levels, float speedFactor,
                                 float handlingFactor);

// The highest top speed any car reaches, speed units.
constexpr float MAXIMUM_TOP_SPEED = 4.1f;
