// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "traffic/TrafficRules.h"

#include <array>
#include <glm/glm.hpp>
#include <vector>

// The simple traffic generator, on a trigger volume across the road: when a body tagged "Car"
// enters it while the player drives faster than 30 km/h, it creates a batch of new traffic
// cars at once (no pool, no waiting), in lanes picked at random ahead of its own position,
// as children of carParent. Oncoming lanes (x below 0) face the player unless the chosen mode
// has traffic in one direction only.
class CarGeneration : public Component {
public:
	int i = 0;                              // cars made so far, for the debug log
	std::vector<Ref<GameObject>> carPrefab; // the models; each template's y is the spawn height
	int minNumOfCars = 0;                   // batch size lower bound (inclusive)
	int maxNumOfCars = 0;                   // batch size upper bound (exclusive)
	int distance = 0;                       // world units beyond this object to the first car
	Ref<Transform> carParent;               // parent of the cars made
	glm::vec3 carGeneratePosition{0.f};     // running spawn position, world units
	int distanceBetweenCars = 0;            // current step in z, world units
	int randomNumber = 0;                   // model index of the car being made
	std::array<float, TrafficRules::LANE_COUNT> xPosition = TrafficRules::SIMPLE_GENERATOR_LANES;

	// Makes noOfCars cars at once (see the class comment).
	void GenerateCars(int noOfCars);

protected:
	void OnTriggerEnter(Collider &other) override;
};
