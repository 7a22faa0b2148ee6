// SPDX-License-Identifier: MIT
#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
class Transform;
class World;

// How a player car's parts move (degrees), shared by every car: content/cars.json "bodyMotion".
struct CarMotion {
	float bodyRoll = 3.f; // the body's roll at full steering (positive leans out of a right turn)
	glm::vec3 brakeRotation{2.5f, 0.f, 0.f}; // the body's rotation while braking (positive x dips the nose)
	glm::vec3 accelerateRotation{-3.f, 0.f, 0.f}; // the body's rotation while accelerating straight
	glm::vec3 wheelSteer{0.f, 25.f, 0.f};         // the front wheels' rotation at full input
	float maxSteerAngle = 6.f;                    // the largest extra yaw of the maneuvering part
};

// The scene values of one player car model, loaded from content/cars.json: the six race cars
// of the roster (in car-id order) and the ambulance of the daily ride.
struct CarModel {
	std::string name;        // object name of the race template ("Hatch"), also in the garage records
	std::string displayName; // shown in the garage ("City Hatch")
	bool isAmbulance = false;

	// Driving values (speed units: km/h = speed x 100).
	float speedRating = 0.f; // percent; top speed = rating x 0.058 at speed level 1 (race cars)
	float maxForwardSpeed =
	    0.f; // speed units; the ambulance's own top speed (race cars: 0, set up from the rating)
	float sideSpeed = 0.f;     // steered share of the motion before the handling upgrade, speed units
	float tyreGrip = 1.f;      // rate factor of the body's turning
	float steeringAngle = 0.f; // degrees of body yaw at full steering
	float brakeSpeed = 5.f;    // braking rate factor before the brake upgrade, 1/s

	// Shape, world units.
	glm::vec3 bodySize{2.f, 1.4f, 4.4f};   // width, height, length of the body's collider
	glm::vec3 camPosition{0.f, 1.6f, 0.f}; // the point the follow camera tracks, in the car's axes
	int wheelSets = 1;                     // alternative wheel sets on the template (Tyres)

	// Shared by every car (top-level values of the file).
	float roadHalfWidth =
	    7.f; // x of the road edge on either side: the car's centre may not be steered beyond it
	CarMotion motion;
};

// Reads content/cars.json: the six race cars in car-id order, then the ambulance. A missing
// file, a malformed document, an unknown key or a missing or mistyped field is logged with the
// file name and the key path, and yields an empty list.
std::vector<CarModel> LoadCarModels();
// The same from a parsed document; empty (after logging each problem with fileName and the
// key path) if anything is wrong with it.
std::vector<CarModel> CarModelsFromJson(const nlohmann::json &document, std::string_view fileName);

// A race car template (never active, only copied by the follow camera; build it inside the
// level's World::Batch): the root "<name>", tagged "Car", with PlayerCar,
// PlayerCarController and a RigidBody marker, and the children "camPosition", "HornRay"
// (look-ahead origin at the front), "GameOverSpark" (hidden; a spark burst) and "Body"
// (BoxCollider, tag "Car"; it turns with the steering and blinks in the respawn) >
// "forwardVector", "LeftTyreSkid", "RightTyreSkid", "LeftTyreSmoke", "RightTyreSmoke" (hidden;
// smoke emitters) and "Maneuvering" (PlayerCarManeuvering: a small extra yaw and the road
// edge) > "Shell" (PlayerCarBodyController: the painted body that tilts; DiffuseLighting) >
// "HeadLight", "BrakeLights" (hidden), and "Maneuvering" > "Tyres" > "WheelSet<i>" >
// "SteerFL" > "Wheel_FL", "SteerFR" > "Wheel_FR", "Wheel_RL", "Wheel_RR" (a
// PlayerCarWheelController on each steering pivot). The road's "TrackGeneration" body is added by
// the road level's builder (BuildTrackGenerationBody), since its height belongs to the road.
// Upgrade levels start at 1. Close overtakes are the volumes beside the traffic cars that the
// body meets.
GameObject &BuildRaceCarTemplate(World &world, const CarModel &model);
// The ambulance template: as a race car, with its own top speed and braking, plus the children
// "Siren" and "AmbulanceLights" of the Shell (hidden until the siren is switched on; a flashing
// red and blue bar), the latter wired as the controller's ambulanceLights.
GameObject &BuildAmbulanceTemplate(World &world, const CarModel &model);
// A garage car below parent, for the showroom's turntable: the root "<name>" with "Body"
// (BoxCollider, tag "Car") > "Maneuvering" > "Shell" (the body mesh) > "HeadLight",
// "BrakeLights" (hidden), and "Maneuvering" > "Tyres" > "WheelSet<i>" (only the first shown),
// shaped and painted as the race car.
// No driving parts. Build it inside the level's World::Batch.
GameObject &BuildGarageCar(World &world, const CarModel &model, Transform &parent);
