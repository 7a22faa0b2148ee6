// SPDX-License-Identifier: MIT
#pragma once

class GameObject;

// Gives a traffic car template the sound of its kind: buses ("OtherBus…") a BusSound, trucks
// ("OtherTruck…") a TruckSound, the two police cars ("OtherCar12", "OtherCar24") a
// PoliceCarSound; other cars get none. Call before the pool copies the template.
void AttachTrafficVehicleSound(GameObject &trafficTemplate);
