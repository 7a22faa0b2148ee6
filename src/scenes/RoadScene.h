// SPDX-License-Identifier: MIT
#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
class Transform;
class World;

// The road of a road level, from content/road.json: a fixed set of segments laid end to end
// along z that leapfrog ahead of the player, each with a trigger volume high above the road
// that only the "TrackGeneration" body (carried by the player car at the same height) meets.
// World units; the road's top surface is y = 0.
struct RoadContent {
	int segmentCount = 5;
	float segmentLength = 300.f;  // along z
	float firstSegmentZ = -600.f; // z where the first segment starts (behind the player's start)
	int leapfrogLag = 2;          // a segment's trigger moves the segment this many places behind it
	float roadWidth = 16.f;       // x extent of a segment's road collider
	float roadThickness = 1.f;    // y extent of the road collider, below the surface
	float triggerOffset = 5.f;    // z of the trigger's centre from the segment's start
	glm::vec3 triggerSize{16.f, 4.f, 10.f};       // trigger volume across the road
	float triggerHeight = 12.f;                   // y of the trigger's centre and of the TrackGeneration body
	glm::vec3 trackGenerationSize{2.f, 2.f, 4.f}; // the body that meets the triggers
};

// One traffic model of content/traffic.json: its pool template name and its size.
struct TrafficModel {
	std::string name;                 // an entry of the spawners' otherCarsName ("OtherCar12")
	glm::vec3 size{1.8f, 1.5f, 4.4f}; // width, height, length of the body, world units
};

// The traffic of a road level, from content/traffic.json.
struct TrafficContent {
	int spawnDistance = 450;      // world units ahead of the player car where a batch starts
	int preloadAmount = 3;        // pooled instances made per model at level load
	float groundClearance = 0.2f; // gap between the road and the bottom of a body
	float probeHeight = 0.8f;     // y of the front probe marker above the road
	float wheelRadius = 0.35f;
	// The lane-free detectors beside each car: a box over the neighbouring lane.
	float sideSensorOffset = 4.f; // x of its centre from the car's centre (one lane)
	float sideSensorWidth = 3.f;  // its x extent
	float sideSensorReach = 4.f;  // how far it reaches beyond the car's front and rear
	// The close-overtake volumes: one trigger on each side of a car's body, tagged "OtherCar",
	// that the player car's body meets when it passes close by.
	bool hasCloseOvertakeSensors = true;
	float closeOvertakeGap = 1.f;     // gap between the body's side and the volume
	float closeOvertakeWidth = 3.f;   // x extent of each volume
	std::vector<TrafficModel> models; // one per pool template name, in spawn order
};

// Reads content/road.json and content/traffic.json. A missing file, a malformed document, an
// unknown key or a missing field is logged (file name and key path) and gives the defaults
// above (with no traffic models for traffic.json).
RoadContent LoadRoadContent();
TrafficContent LoadTrafficContent();
// The same from a parsed document; nullopt (after logging each problem with fileName and the
// key path) if it has an unknown key, a missing field or a value of the wrong kind.
std::optional<RoadContent> RoadContentFromJson(const nlohmann::json &document, std::string_view fileName);
std::optional<TrafficContent> TrafficContentFromJson(const nlohmann::json &document,
                                                     std::string_view fileName);

// Builds a road level's road and traffic, inside one batch: the pool "OtherCars" (an object of
// that name with an ObjectPool, one template per model, preloadAmount instances each), then
// the segments "RoadSegment<i>" (a road collider, the end marker "EndPosition" and the child
// "TrackTrigger" with its trigger and TrackAndOtherCarHandler, wired to leapfrog). Traffic
// spawns ahead of the player car published by the follow camera. Returns the pool's object.
GameObject &BuildRoadAndTraffic(World &world, const RoadContent &road, const TrafficContent &traffic);

// A traffic car template named after the model (never active, only copied by the pool): the
// root, tagged "OtherCar", with a RigidBody marker and OtherCarMovement, and the children
// "Body" (BoxCollider, tag "OtherCar"), "RayCastPosition", "LeftSideTrigger" and
// "RightSideTrigger" (CheckSideTraffic on trigger volumes, off), "LeftIndicator",
// "RightIndicator", "BrakeLight" (off), "Tyre_FL", "Tyre_FR", "Tyre_RL", "Tyre_RR", and,
// when enabled, "CloseOvertakeLeft" and "CloseOvertakeRight" (triggers tagged "OtherCar").
// The root stands on the road surface (y = 0), which makes it the spawn height.
GameObject &BuildTrafficCarTemplate(World &world, const TrafficModel &model, const TrafficContent &traffic);

// The body tagged "TrackGeneration" that recycles the road: a trigger volume with its own
// RigidBody (so its overlaps reach no component of the car carrying it), made a child of
// parent at the height of the segments' triggers, high above every car. The player car
// template carries it.
GameObject &BuildTrackGenerationBody(World &world, Transform &parent, const RoadContent &road);
GameObject &BuildTrackGenerationBody(World &world, Transform &parent);
