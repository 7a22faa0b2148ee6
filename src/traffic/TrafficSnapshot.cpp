// SPDX-License-Identifier: MIT
#include "traffic/TrafficSnapshot.h"

#include "platform/JsonFloat.h"
#include "platform/Pool.h"
#include "platform/World.h"
#include "traffic/OtherCarMovement.h"

// Lists the spawned cars of one pool as JSON, reading the name and position from each car's object
// and the rest from its movement component.
nlohmann::ordered_json TrafficSnapshot(World &world)
{
	// Made an array explicitly, so that with no cars it serialises as [] and not as null.
	nlohmann::ordered_json cars = nlohmann::ordered_json::array();
	const ObjectPool *pool = world.pools().Get("OtherCars");
	if(!pool)
		return cars;
	for(const Transform *car : pool->Spawned())
	{
		const OtherCarMovement *movement = car->gameObject().GetComponent<OtherCarMovement>();
		const glm::vec3 position = car->Position();
		// A car without the movement component is still listed, with speed 0 and isInOppositeSide
		// false.
		cars.push_back({{"name", car->gameObject().name},
		                {"position", {JsonFloat(position.x), JsonFloat(position.y), JsonFloat(position.z)}},
		                {"speed", movement ? movement->speed : 0},
		                {"isInOppositeSide", movement && movement->isInOppositeSide}});
	}
	return cars;
}
