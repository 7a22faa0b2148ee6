// SPDX-License-Identifier: MIT
#include "vehicle/RideStatistics.h"

#include "core/Constants.h"
#include "platform/NumberFormat.h"

#include <cmath>

namespace {
	// The distance is measured as world units / 10000 x 5, that is / 2000 per game kilometre.
	constexpr float DISTANCE_DIVISOR = 10000.f;
	constexpr float DISTANCE_FACTOR = 5.f;
	constexpr int HIGH_SCORE_RATE_KMH = 100;    // km/h from which the score grows at the higher rate
	constexpr int HIGH_SPEED_STRETCH_KMH = 100; // km/h to exceed for the above-100 stretch
	constexpr float OPPOSITE_HALF_X = -1.6f;   // world x below which the car's centre is in the oncoming half
	constexpr float STRETCH_PER_SECOND = 0.5f; // stretch units per second of frame time

	float Rounded(float value)
	{
		return static_cast<float>(NumberFormat::RoundToTwoDecimals(value));
	}
} // namespace

float RideDistance(const glm::vec3 &position, const glm::vec3 &forward, const glm::vec3 &origin)
{
	const glm::vec3 alongRoad = forward * position.z;
	const float distance = glm::length(alongRoad - origin);
	return Rounded(distance / DISTANCE_DIVISOR * DISTANCE_FACTOR);
}

float ScoreIncrement(int kmh, float forwardSpeed, bool isOnOppositeSide)
{
	if(kmh <= Constants::MINIMUM_CAR_SPEED)
		return 0.f;
	const float wholeUnits = std::trunc(forwardSpeed);
	if(kmh >= HIGH_SCORE_RATE_KMH)
		return wholeUnits * (isOnOppositeSide ? 4.f : 2.f);
	return wholeUnits * (isOnOppositeSide ? 2.f : 1.f);
}

Stretch OppositeLaneStep(Stretch stretch, int kmh, bool isSingleWay, float carX, float dt)
{
	if(kmh <= Constants::MINIMUM_CAR_SPEED || isSingleWay)
		stretch.current = 0.f;
	else if(carX < OPPOSITE_HALF_X)
	{
		stretch.current += dt * STRETCH_PER_SECOND;
		stretch.isOn = true;
		stretch.total += dt * STRETCH_PER_SECOND;
	}
	else
	{
		stretch.current = 0.f;
		stretch.isOn = false;
	}
	stretch.current = Rounded(stretch.current);
	return stretch;
}

Stretch HighSpeedStep(Stretch stretch, int kmh, float dt)
{
	if(kmh <= HIGH_SPEED_STRETCH_KMH)
	{
		stretch.current = 0.f;
		stretch.isOn = false;
	}
	else
	{
		stretch.current += dt * STRETCH_PER_SECOND;
		stretch.total += dt * STRETCH_PER_SECOND;
		stretch.isOn = true;
	}
	stretch.current = Rounded(stretch.current);
	return stretch;
}
