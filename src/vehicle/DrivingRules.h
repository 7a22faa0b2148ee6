// SPDX-License-Identifier: MIT
#pragma once

#include "vehicle/Interpolation.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// The player car's motion rules that need no world: units, the per-frame throttle, coasting
// and braking steps, the engine pitch, the split of a frame's displacement, and the
// interpolation helpers the driving model uses. Speeds are in speed units
// (km/h = speed x 100, world units per second = speed x 50).

// km/h shown on the HUD: speed x 100 in single precision, cut toward zero (0.999 -> 99).
int KilometresPerHour(float forwardSpeed);
// World units per second travelled at this speed.
float WorldUnitsPerSecond(float forwardSpeed);
// Game kilometres in a distance of world units (2000 world units make one).
float GameKilometres(float worldUnits);

// One frame of throttle or coasting (not scaled by the frame time): with the throttle on the
// speed gains `increase` while below maxForwardSpeed (it may overshoot by less than one step);
// off, it loses 0.004 while above 0.304. Then a speed at or below 0.3 gains `increase`.
float ThrottleStep(float forwardSpeed, bool isAccelerating, float maxForwardSpeed, float increase);
// One frame of braking: above 0.3 the speed moves toward 0.3 by dt x brakeRate (clamped to 1);
// at or below 0.3 it is unchanged. Never goes below 0.3.
float BrakeStep(float forwardSpeed, float dt, float brakeRate);
// The engine sound's pitch at this speed: speed x 0.5 within [0.4, 1.6].
float EnginePitch(float forwardSpeed);

// A frame's displacement, in the root's own axes, given the steered heading (unit length, from
// forwardVector) and the road heading (unit length, the root's forward), the steering s, the
// speed F, the steered share S and the frame time. With s approximately 0 all of F follows the
// road; else min(F, S) follows the steered heading plus a sideways step of s x 0.15 world
// units (per frame, not scaled), and the rest of F follows the road.
struct Displacement {
	glm::vec3 steered{0.f}; // applied first
	glm::vec3 road{0.f};    // applied second (zero when nothing is left for the road)
};
Displacement FrameDisplacement(glm::vec3 steeredHeading, glm::vec3 roadHeading, float side,
                               float forwardSpeed, float sideSpeed, float dt);

// The game's approximate float equality: |a - b| < max(1e-6 x max(|a|, |b|), 8 x the
// smallest positive float); against 0 it holds only for 0 and values too small to matter.
bool Approximately(float a, float b);
// Signed yaw in degrees (-180, 180] of a rotation's forward direction about the vertical axis.
float YawOf(const glm::quat &rotation);
