// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>

// The player car as the script driver's snapshot shows it: null outside a ride (no live
// player car), else {"position": [x, y, z], "forwardSpeed", "maxForwardSpeed", "side",
// "sideSpeed", "kmh", "isCarAccelerate", "isBrake", "isHorn", "isRespawning",
// "isCrashed", "isControllerEnabled"}.
// "isCrashed" is true from a ride-ending crash on; "isRespawning" while the blinking respawn
// runs; "side" is the input manager's steering value (0 without one).
class World;

nlohmann::ordered_json PlayerSnapshot(const World &world);
