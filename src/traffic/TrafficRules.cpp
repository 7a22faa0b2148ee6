// SPDX-License-Identifier: MIT
#include "traffic/TrafficRules.h"

#include "core/Constants.h"
#include "core/GameMode.h"
#include "platform/Random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
	// FreeRide batch bounds per unit of traffic density.
	constexpr float DENSITY_MIN_FACTOR = 4.f;
	constexpr float DENSITY_MAX_FACTOR = 7.f;
	// The fixed starting bounds of every other mode.
	constexpr TrafficRules::BatchBounds STARTING_BOUNDS{3, 5};
	// Ride distances (game km) past which the batches grow, and the bounds they grow to.
	constexpr float BUSY_DISTANCE = 2.f;
	constexpr TrafficRules::BatchBounds BUSY_BOUNDS{3, 6};
	constexpr float HEAVY_DISTANCE = 4.f;
	constexpr TrafficRules::BatchBounds HEAVY_BOUNDS{7, 9};
	// Past this ride distance (game km) batches come in rows of four in every mode.
	constexpr float ROW_PATTERN_DISTANCE = 12.f;
	// Gaps in z, world units: [lower, upper).
	constexpr int ROW_GAP_MIN = 15;
	constexpr int ROW_GAP_MAX = 70;
	constexpr int STAGGER_GAP_MIN = 30;
	constexpr int STAGGER_GAP_MAX = 50;
	// Give-way willingness: a draw in [0, 30) below the ride distance (game km) + 2, so two cars
	// in thirty at the start and every car past 27 km.
	constexpr int WILLINGNESS_DRAW_MAX = 30;
	constexpr float WILLINGNESS_BASE = 2.f;
	// The turn of a car hit by the player, degrees: [lower, upper).
	constexpr int HIT_TURN_MIN = 5;
	constexpr int HIT_TURN_MAX = 8;
	// Give-way window: the player this far behind the car, world units (both ends excluded).
	constexpr float GIVE_WAY_NEAR = 20.f;
	constexpr float GIVE_WAY_FAR = 60.f;
	// A car the player has passed by more than this returns to the pool, world units.
	constexpr float PASSED_BY_MARGIN = 20.f;
	// Beyond this |x| a car has left the road, world units.
	constexpr float OFF_ROAD_X = 6.2f;
	// Beyond this |x| a car is in an outer lane, world units.
	constexpr float OUTER_LANE_X = 5.f;
} // namespace

namespace TrafficRules {
	const std::array<std::string_view, TRAFFIC_MODEL_COUNT> OTHER_CARS_NAME{
	    "OtherCar1",  "OtherCar2",  "OtherCar4",   "OtherCar6",  "OtherCar7",  "OtherCar9",  "OtherCar10",
	    "OtherCar11", "OtherCar12", "OtherCar13",  "OtherCar15", "OtherCar17", "OtherCar18", "OtherCar19",
	    "OtherCar20", "OtherCar21", "OtherCar22",  "OtherCar23", "OtherCar24", "OtherCar25", "OtherCar26",
	    "OtherCar28", "OtherCar30", "OtherTruck1", "OtherBus1",  "OtherBus2",  "OtherBus3"};

	int LaneOfX(float x)
	{
		// Lane lines lie halfway between the centres: -4, 0, 4.
		const float fromLeftEdge = (x - LANE_CENTRES.front()) / LANE_WIDTH + 0.5f;
		return std::clamp(static_cast<int>(std::floor(fromLeftEdge)), 0, LANE_COUNT - 1);
	}

	float LaneCentreX(int lane)
	{
		return LANE_CENTRES[static_cast<size_t>(std::clamp(lane, 0, LANE_COUNT - 1))];
	}

	bool IsOncomingLane(float x, int mode)
	{
		return mode == GameMode::TwoWay && x < 0.f;
	}

	BatchBounds StartingBatchBounds(int mode, float density)
	{
		if(mode != GameMode::FreeRide)
			return STARTING_BOUNDS;
		// A slider value outside 0-1 (or not a number) must not give negative or huge batches.
		const float value = std::isfinite(density) ? std::clamp(density, 0.f, 1.f) : 0.f;
		return {static_cast<int>(value * DENSITY_MIN_FACTOR), static_cast<int>(value * DENSITY_MAX_FACTOR)};
	}

	BatchBounds BatchBoundsAt(BatchBounds current, float distance)
	{
		if(distance > HEAVY_DISTANCE)
			return HEAVY_BOUNDS;
		if(distance > BUSY_DISTANCE)
			return BUSY_BOUNDS;
		return current;
	}

	int DrawBatchSize(Random &random, BatchBounds bounds)
	{
		return random.Range(bounds.minNumOfCars, bounds.maxNumOfCars);
	}

	bool UsesRowPattern(int mode, float distance)
	{
		return mode == GameMode::FreeRide || distance > ROW_PATTERN_DISTANCE;
	}

	int DrawRowGap(Random &random)
	{
		return random.Range(ROW_GAP_MIN, ROW_GAP_MAX);
	}

	int DrawStaggerGap(Random &random)
	{
		return random.Range(STAGGER_GAP_MIN, STAGGER_GAP_MAX);
	}

	int DrawTrafficSpeed(Random &random)
	{
		return random.Range(Constants::MINIMUM_AI_CAR_SPEED, Constants::MAXIMUM_AI_CAR_SPEED);
	}

	bool DrawGiveWayWillingness(Random &random, float distance)
	{
		const int draw = random.Range(0, WILLINGNESS_DRAW_MAX);
		return static_cast<float>(draw) < distance + WILLINGNESS_BASE;
	}

	int DrawHitTurnAngle(Random &random, float playerX, float carX)
	{
		const int angle = random.Range(HIT_TURN_MIN, HIT_TURN_MAX);
		return playerX > carX ? -angle : angle;
	}

	bool IsInGiveWayWindow(float playerZ, float carZ)
	{
		return playerZ > carZ - GIVE_WAY_FAR && playerZ < carZ - GIVE_WAY_NEAR;
	}

	bool IsPassedByPlayer(float playerZ, float carZ)
	{
		return playerZ > carZ + PASSED_BY_MARGIN;
	}

	bool IsOffRoad(float x)
	{
		return x > OFF_ROAD_X || x < -OFF_ROAD_X;
	}

	SideCheck SideCheckFor(float ownX)
	{
		if(ownX < -OUTER_LANE_X)
			return SideCheck::Right;
		if(ownX > OUTER_LANE_X)
			return SideCheck::Left;
		return SideCheck::LeftThenRight;
	}

	float Lerp(float from, float to, float t)
	{
		const float clamped = std::clamp(t, 0.f, 1.f);
		return from + (to - from) * clamped;
	}

	bool HasArrived(float x, float goal)
	{
		// A millionth of the larger magnitude, and never less than a few of the smallest floats.
		constexpr float RELATIVE_TOLERANCE = 0.000001f;
		constexpr float ABSOLUTE_TOLERANCE_STEPS = 8.f;
		const float tolerance = std::max(RELATIVE_TOLERANCE * std::max(std::fabs(x), std::fabs(goal)),
		                                 ABSOLUTE_TOLERANCE_STEPS * std::numeric_limits<float>::denorm_min());
		return std::fabs(x - goal) < tolerance;
	}
} // namespace TrafficRules
