// SPDX-License-Identifier: MIT
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// The interpolations that the car's motion, its animation and the camera step with once per
// frame. Every one clamps its parameter t to [0, 1], so a rate times a long frame never
// overshoots its target. Angles are in degrees.

// a + (b - a) x t.
float Lerp(float from, float to, float t);
// Interpolates angles the shorter way round (from 350 toward 10 passes through 0).
float LerpAngle(float from, float to, float t);
// Component-wise Lerp of two colours (red, green, blue, alpha).
glm::vec4 LerpColor(const glm::vec4 &from, const glm::vec4 &to, float t);
// Spherical interpolation of two rotations, the shorter way round.
glm::quat SlerpRotation(const glm::quat &from, const glm::quat &to, float t);
// Linear interpolation of two rotations, the shorter way round, normalised: close to
// SlerpRotation for small steps, and what the animation means by "linear" toward a rotation.
glm::quat LerpRotation(const glm::quat &from, const glm::quat &to, float t);
// The angle in degrees, 0 to 180, by which one rotation differs from another.
float AngleBetween(const glm::quat &a, const glm::quat &b);
