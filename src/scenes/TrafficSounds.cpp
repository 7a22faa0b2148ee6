// SPDX-License-Identifier: MIT
#include "scenes/TrafficSounds.h"

#include "audio/TrafficVehicleSounds.h"
#include "platform/GameObject.h"

#include <string>

// Picks one sound component from the object's name: buses and trucks match by prefix, the last
// pair by whole name, so OtherCar120 gets none.
void AttachTrafficVehicleSound(GameObject &vehicle)
{
	const std::string &name = vehicle.name;
	if(name.rfind("OtherBus", 0) == 0)
		vehicle.AddComponent<BusSound>();
	else if(name.rfind("OtherTruck", 0) == 0)
		vehicle.AddComponent<TruckSound>();
	else if(name == "OtherCar12" || name == "OtherCar24")
		vehicle.AddComponent<PoliceCarSound>();
}
