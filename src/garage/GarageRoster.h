// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

class CarIndividual;

// The garage's side of the car roster from content/cars.json: per race car its price, price
// text, the three stats as [minimum, maximum] percentages and its colour and wheel-set counts, and
// the starting locks every car begins with. Checked on load so that every maximum can be reached.

struct GarageCarModel {
	std::string name;                                   // the race template's name (the car's "name")
	int price = 0;                                      // money
	std::string priceForDisplay;                        // the garage's price text of the locked car
	float minimumSpeed = 0.f, maximumSpeed = 0.f;       // percent
	float minimumHandling = 0.f, maximumHandling = 0.f; // percent
	float minimumBrake = 0.f, maximumBrake = 0.f;       // percent
	int colorCount = 0;                                 // body colours
	int wheelSetCount = 0;                              // wheel sets
};

struct GarageRoster {
	std::vector<GarageCarModel> cars;     // in car-id order
	std::vector<bool> startingWheelLocks; // per wheel set, true = locked at first
	std::vector<bool> startingColorLocks; // per colour
};

// Reads the garage keys of a cars.json document. Each problem is logged with the file name and key
// path; any problem gives an empty roster. Checks: every maximum is a whole number of 5-point steps
// at or above its minimum; the speed minimum equals the car's "speedRating" (both copies of a car
// start alike); the starting lock arrays have one element per colour / wheel set of every car.
GarageRoster GarageRosterFromJson(const nlohmann::json &document, std::string_view fileName);
// content/cars.json from the content folder; empty (with an error line) when unreadable.
GarageRoster LoadGarageRoster();
// Sets the garage car's scene values (price, text, percentages, colour count) from its model.
void ApplyGarageModel(CarIndividual &car, const GarageCarModel &model);
