// SPDX-License-Identifier: MIT
#include "vehicle/DrivingRules.h"

#include "core/Constants.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
	constexpr float KMH_PER_SPEED_UNIT = 100.f;         // km/h shown per speed unit
	constexpr float WORLD_UNITS_PER_SPEED_UNIT = 50.f;  // world units per second per speed unit
	constexpr float WORLD_UNITS_PER_KILOMETRE = 2000.f; // world units in one game kilometre
	constexpr float SIDEWAYS_STEP = 0.15f;              // world units per frame at full steering
	constexpr float PITCH_PER_SPEED_UNIT = 0.5f;        // engine pitch per speed unit
	constexpr float MINIMUM_PITCH = 0.4f;
	constexpr float MAXIMUM_PITCH = 1.6f;
	constexpr float RELATIVE_TOLERANCE = 0.000001f; // share of the larger magnitude
	constexpr float ABSOLUTE_TOLERANCE_STEPS = 8.f; // times the smallest positive float
} // namespace

int KilometresPerHour(float forwardSpeed)
{
	// The product is taken in single precision, as the HUD has always shown it, then cut.
	const float kmh = forwardSpeed * KMH_PER_SPEED_UNIT;
	return static_cast<int>(kmh);
}

float WorldUnitsPerSecond(float forwardSpeed)
{
	return forwardSpeed * WORLD_UNITS_PER_SPEED_UNIT;
}

float GameKilometres(float worldUnits)
{
	return worldUnits / WORLD_UNITS_PER_KILOMETRE;
}

float ThrottleStep(float forwardSpeed, bool isAccelerating, float maxForwardSpeed, float increase)
{
	float speed = forwardSpeed;
	if(!isAccelerating)
	{
		if(speed > Constants::MINIMUM_FORWARD_SPEED + Constants::DECREASE_ACCELERATION)
			speed -= Constants::DECREASE_ACCELERATION;
	}
	else if(speed < maxForwardSpeed)
		speed += increase;
	// A car slowed below the floor (by a crash) creeps back up to it whatever the throttle.
	if(speed <= Constants::MINIMUM_FORWARD_SPEED)
		speed += increase;
	return speed;
}

float BrakeStep(float forwardSpeed, float dt, float brakeRate)
{
	if(forwardSpeed <= Constants::MINIMUM_FORWARD_SPEED)
		return forwardSpeed;
	const float t = std::clamp(dt * brakeRate, 0.f, 1.f);
	return forwardSpeed + (Constants::MINIMUM_FORWARD_SPEED - forwardSpeed) * t;
}

float EnginePitch(float forwardSpeed)
{
	return std::clamp(forwardSpeed * PITCH_PER_SPEED_UNIT, MINIMUM_PITCH, MAXIMUM_PITCH);
}

Displacement FrameDisplacement(glm::vec3 steeredHeading, glm::vec3 roadHeading, float side,
                               float forwardSpeed, float sideSpeed, float dt)
{
	Displacement move;
	if(Approximately(side, 0.f))
	{
		move.road = roadHeading * WorldUnitsPerSecond(forwardSpeed) * dt;
		return move;
	}
	const glm::vec3 sideways(side * SIDEWAYS_STEP, 0.f, 0.f);
	if(forwardSpeed > sideSpeed)
	{
		move.steered = steeredHeading * WorldUnitsPerSecond(sideSpeed) * dt + sideways;
		move.road = roadHeading * WorldUnitsPerSecond(forwardSpeed - sideSpeed) * dt;
	}
	else
		move.steered = steeredHeading * WorldUnitsPerSecond(forwardSpeed) * dt + sideways;
	return move;
}

bool Approximately(float a, float b)
{
	const float tolerance = std::max(RELATIVE_TOLERANCE * std::max(std::fabs(a), std::fabs(b)),
	                                 ABSOLUTE_TOLERANCE_STEPS * std::numeric_limits<float>::denorm_min());
	return std::fabs(a - b) < tolerance;
}

float YawOf(const glm::quat &rotation)
{
	const glm::vec3 forward = rotation * glm::vec3(0.f, 0.f, 1.f);
	// Positive yaw turns +z toward +x.
	return glm::degrees(std::atan2(forward.x, forward.z));
}
