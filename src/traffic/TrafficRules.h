// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

class Random;

// The road's and the traffic's rules that need no scene: lanes, batch sizes by mode, density
// and distance, the placement pattern, the random draws (always through the World's Random:
// whole numbers from a lower bound up to but excluding the upper, floats with both bounds
// included), the give-way window and the limits at which a traffic car leaves the road.
// Axes: z along the road in the player's direction, x across (positive right).
namespace TrafficRules {
	constexpr int LANE_COUNT = 4;
	constexpr float LANE_WIDTH = 4.f; // world units between lane centres
	// Lane centres from left to right, world x.
	constexpr std::array<float, LANE_COUNT> LANE_CENTRES{-6.f, -2.f, 2.f, 6.f};
	// Lane centres in the order the spawners fill them.
	constexpr std::array<float, LANE_COUNT> SPAWN_ORDER{-6.f, 6.f, 2.f, -2.f};
	// The simple generator's lanes, picked at random rather than in turn.
	constexpr std::array<float, LANE_COUNT> SIMPLE_GENERATOR_LANES{-7.f, 7.f, 2.5f, -2.5f};

	// The pool template name of each traffic model, in the order of a spawner's carPrefab.
	constexpr int TRAFFIC_MODEL_COUNT = 27;
	// The most traffic cars alive at once; a batch spawns no further car while this many are.
	// Ordinary rides peak at about 25 (a player faster than the traffic passes it, a slower one
	// falls behind it); only a player keeping pace with cars at the top speed would reach it.
	constexpr int MAXIMUM_LIVE_TRAFFIC_CARS = 48;
	extern const std::array<std::string_view, TRAFFIC_MODEL_COUNT> OTHER_CARS_NAME;

	// The lane (0 leftmost .. 3 rightmost) whose centre is nearest to x; a lane line belongs to
	// the lane on its right; off-road x clamps to the outer lane.
	int LaneOfX(float x);
	// The centre x of lane 0-3; a lane outside that range clamps to the outer lane.
	float LaneCentreX(int lane);
	// Whether a car at x drives against the player in the given mode (TwoWay, x below 0).
	bool IsOncomingLane(float x, int mode);

	// Batch-size bounds: a batch holds a whole number in [minNumOfCars, maxNumOfCars).
	struct BatchBounds {
		int minNumOfCars = 0;
		int maxNumOfCars = 0;
		bool operator==(const BatchBounds &) const = default;
	};
	// At level load: FreeRide takes density x 4 and density x 7, each cut toward zero
	// (density is clamped to 0-1 first); every other mode 3 and 5.
	BatchBounds StartingBatchBounds(int mode, float density);
	// At each segment trigger: past 4 km 7 and 9, past 2 km 3 and 6 (both strictly greater),
	// else the current bounds unchanged. distance is GameManager::totalDistanceCovered, game km.
	BatchBounds BatchBoundsAt(BatchBounds current, float distance);
	// A batch size drawn from the bounds; equal (or inverted) bounds give the lower bound.
	int DrawBatchSize(Random &random, BatchBounds bounds);
	// True for rows of four abreast (FreeRide, or past 12 km), false for one car per row.
	bool UsesRowPattern(int mode, float distance);

	// Random draws of the spawners and the traffic cars (world units, world units per second).
	int DrawRowGap(Random &random);       // 15-69, between rows of four
	int DrawStaggerGap(Random &random);   // 30-49, between staggered cars
	int DrawTrafficSpeed(Random &random); // MINIMUM_AI_CAR_SPEED .. MAXIMUM_AI_CAR_SPEED - 1
	// Whether a freshly spawned car is willing to give way: a draw in 0-29 below distance + 2.
	bool DrawGiveWayWillingness(Random &random, float distance);
	// The yaw (degrees) a car hit by the player turns to: 5, 6 or 7, negative when the player
	// is to the right of the car (the nose turns away from the player's side).
	int DrawHitTurnAngle(Random &random, float playerX, float carX);

	// Whether the player (z along the road) is 20 to 60 units behind a car, both ends excluded.
	bool IsInGiveWayWindow(float playerZ, float carZ);
	// Whether the player has passed the car by more than 20 units.
	bool IsPassedByPlayer(float playerZ, float carZ);
	// Whether a car at x has left the road (beyond x = +-6.2).
	bool IsOffRoad(float x);

	// Which side checks a give-way starts, in the car's own frame: ownX is the car's world x
	// as seen from the car (negated for a car turned to face the player).
	enum class SideCheck { Right, Left, LeftThenRight };
	SideCheck SideCheckFor(float ownX);

	// The blend parameter of the routines that ease a car (sideways, or turning after a hit):
	// the value x takes one step from `from` toward `to` with parameter t clamped to [0, 1].
	float Lerp(float from, float to, float t);
	// Whether a car easing sideways toward goal is there, within the noise of float steps.
	bool HasArrived(float x, float goal);
} // namespace TrafficRules
