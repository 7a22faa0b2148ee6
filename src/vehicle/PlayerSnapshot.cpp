// SPDX-License-Identifier: MIT
#include "vehicle/PlayerSnapshot.h"

#include "controls/InputManager.h"
#include "platform/JsonFloat.h"
#include "platform/Transform.h"
#include "vehicle/DrivingRules.h"
#include "vehicle/PlayerCar.h"
#include "vehicle/PlayerCarController.h"

// Collects the player car's state into one JSON object without changing anything. Position and
// speeds come from PlayerCar, steering from the input manager, and pedal, horn and crash states
// from PlayerCarController. The keys keep the order in which they are assigned here.
nlohmann::ordered_json PlayerSnapshot(const World &world)
{
	const PlayerCar *car = PlayerCar::InWorld(world);
	// The nullptr becomes a JSON null, not an empty object.
	if(!car)
		return nullptr;
	const PlayerCarController *controller = car->GetComponent<PlayerCarController>();
	const glm::vec3 position = car->transform().Position();
	nlohmann::ordered_json player;
	player["position"] = {JsonFloat(position.x), JsonFloat(position.y), JsonFloat(position.z)};
	player["forwardSpeed"] = JsonFloat(car->forwardSpeed);
	player["maxForwardSpeed"] = JsonFloat(car->maxForwardSpeed);
	player["side"] = JsonFloat(InputManager::Current() ? InputManager::Current()->side : 0.f);
	player["sideSpeed"] = JsonFloat(car->sideSpeed);
	player["kmh"] = KilometresPerHour(car->forwardSpeed);
	// The two pedal flags are static, so they are reported even when the car has no controller;
	// the controller's own flags below then read false.
	player["isCarAccelerate"] = PlayerCarController::isCarAccelerate;
	player["isBrake"] = PlayerCarController::isBrake;
	player["isHorn"] = controller && controller->isHorn;
	player["isRespawning"] = controller && controller->IsRespawning();
	player["isCrashed"] = controller && controller->IsCrashed();
	player["isControllerEnabled"] = controller && controller->enabled();
	return player;
}
