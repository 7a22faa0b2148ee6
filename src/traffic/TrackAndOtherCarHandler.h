// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "traffic/TrafficRules.h"

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

// The handler of one road segment, on the segment's trigger volume across the road. When the
// body tagged "TrackGeneration" (travelling with the player car) enters it, the road segment
// behind (trackForRePos) leapfrogs to the far end of the road ahead (nextTrackEndPos) and a
// batch of traffic is spawned ahead of the player car from the pool "OtherCars", one car every
// 0.3 s. The batch grows with the ride's distance; in FreeRide it starts from the density
// slider. The handler owns no traffic car: the cars return to the pool themselves.
class TrackAndOtherCarHandler : public Component {
public:
	Ref<Transform> nextTrackEndPos; // marker at the far end of the road ahead; the segment moves here
	Ref<GameObject> trackForRePos;  // the segment that leapfrogs
	// One template per traffic model, in the order of otherCarsName; its length bounds the
	// random model index, and each template's own y is the spawn height.
	std::vector<Ref<GameObject>> carPrefab;
	int minNumOfCars = 0;               // lower bound (inclusive) of the batch size
	int maxNumOfCars = 0;               // upper bound (exclusive) of the batch size
	int distance = 0;                   // world units ahead of the player car where a batch starts
	Ref<Transform> otherCarParent;      // the holder of the pooled traffic car instances
	glm::vec3 carGeneratePosition{0.f}; // running spawn position of the batch, world units
	int distanceBetweenCars = 0;        // the current step in z between rows, world units
	int randomNumber = 0;               // the model index of the car being spawned
	std::array<float, TrafficRules::LANE_COUNT> xPosition = TrafficRules::SPAWN_ORDER; // lanes in spawn order
	int numOfCars = 0;             // size of the batch just started
	int currentXPositionIndex = 0; // next lane of the staggered pattern; carries over between batches
	std::array<std::string, TrafficRules::TRAFFIC_MODEL_COUNT> otherCarsName = DefaultOtherCarsName();

	static std::array<std::string, TrafficRules::TRAFFIC_MODEL_COUNT> DefaultOtherCarsName();

protected:
	// Sizes the first batches and runs every pooled car's enable and disable steps once.
	void Awake() override;
	// Only a collider on an object tagged "TrackGeneration" counts.
	void OnTriggerEnter(Collider &other) override;

private:
	// Rows of up to four abreast in the lane order of xPosition.
	Routine GenerateAICars(int numOfCars);
	// One car per row, the lanes taken in turn from currentXPositionIndex.
	Routine GenerateCars(int numOfCars);
	// Spawns a random model at carGeneratePosition (its height set from the template), waits
	// 0.2 s and, in TwoWay, turns a car in an oncoming lane and flags it.
	Routine SpawnOneCar();
	void MoveTrackAhead();
};
