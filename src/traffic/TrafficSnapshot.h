// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>

class World;

// The active traffic cars as the script driver's snapshot shows them: an array, in the pool's
// order, of {"name": "OtherCar12(Clone)", "position": [x, y, z], "speed": 22,
// "isInOppositeSide": true}; empty when the level has no pool "OtherCars".
nlohmann::ordered_json TrafficSnapshot(World &world);
