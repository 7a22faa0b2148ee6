// SPDX-License-Identifier: MIT
#include "scenes/RoadScene.h"

#include "platform/ContentReader.h"
#include "platform/Pool.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "scenes/art/Art.h"
#include "traffic/CheckSideTraffic.h"
#include "traffic/OtherCarMovement.h"
#include "traffic/TrackAndOtherCarHandler.h"
#include "traffic/TrafficRules.h"

#include <algorithm>
#include <set>

namespace {
	const char *const ROAD_FILE = "road.json";
	const char *const TRAFFIC_FILE = "traffic.json";
	const char *const POOL_NAME = "OtherCars";
	const char *const BUILT_IN_VALUES = "using the built-in values";
	// Marker of the front probes: this far beyond the body's front face, world units, so that
	// the forward and ground probes never start inside the car's own body.
	constexpr float PROBE_AHEAD_OF_BODY = 0.05f;
	// Lamps and wheels sit this far inside the body's outline, world units.
	constexpr float LAMP_INSET = 0.2f;
	constexpr float WHEEL_INSET_LENGTHWISE = 0.9f;

	BoxCollider &AddBox(GameObject &object, const glm::vec3 &center, const glm::vec3 &size, bool isTrigger)
	{
		BoxCollider &box = object.AddComponent<BoxCollider>();
		box.center = center;
		box.size = size;
		box.isTrigger = isTrigger;
		return box;
	}

	GameObject &AddChild(World &world, GameObject &parent, const char *name, const glm::vec3 &localPosition,
	                     bool isActive = true)
	{
		GameObject &child = world.CreateObject(name, &parent.transform());
		child.transform().localPosition = localPosition;
		child.SetActive(isActive);
		return child;
	}
} // namespace

std::optional<RoadContent> RoadContentFromJson(const nlohmann::json &document, std::string_view fileName)
{
	ContentReader reader(fileName);
	if(!reader.IsObject(document, ""))
		return std::nullopt;
	reader.OnlyKeys(document, "",
	                {"segmentCount", "segmentLength", "firstSegmentZ", "leapfrogLag", "roadWidth",
	                 "roadThickness", "triggerOffset", "triggerSize", "triggerHeight",
	                 "trackGenerationSize"});
	RoadContent road;
	// The ranges keep the road a few kilometres of a few segments: each segment is one mesh
	// built along its length.
	reader.Int(document, "", "segmentCount", road.segmentCount, ContentReader::Range{3, 20});
	reader.Int(document, "", "leapfrogLag", road.leapfrogLag, ContentReader::Range{1, 18});
	reader.Numbers(document, "",
	               {{"segmentLength", &road.segmentLength, {10, 2000}},
	                {"firstSegmentZ", &road.firstSegmentZ, {-40000, 40000}},
	                {"roadWidth", &road.roadWidth, {1, 200}},
	                {"roadThickness", &road.roadThickness, {0.01, 50}},
	                {"triggerOffset", &road.triggerOffset, {-2000, 2000}},
	                {"triggerHeight", &road.triggerHeight, {-100, 100}}});
	reader.Vector3(document, "", "triggerSize", road.triggerSize, ContentReader::Range{0.01, 200});
	reader.Vector3(document, "", "trackGenerationSize", road.trackGenerationSize,
	               ContentReader::Range{0.01, 200});
	if(!reader.IsValid())
		return std::nullopt;
	// The segment that leapfrogs must lie behind the one being entered, and the marker it moves
	// to must belong to yet another segment, or the road would fold onto itself.
	if(road.leapfrogLag < 1 || road.segmentCount < road.leapfrogLag + 2)
		reader.Error("segmentCount",
		             "needs at least leapfrogLag + 2 segments and a leapfrogLag of at least 1");
	reader.Positive("segmentLength", road.segmentLength);
	reader.Positive("roadWidth", road.roadWidth);
	reader.Positive("roadThickness", road.roadThickness);
	if(!reader.IsValid())
		return std::nullopt;
	return road;
}

std::optional<TrafficContent> TrafficContentFromJson(const nlohmann::json &document,
                                                     std::string_view fileName)
{
	ContentReader reader(fileName);
	if(!reader.IsObject(document, ""))
		return std::nullopt;
	reader.OnlyKeys(document, "",
	                {"spawnDistance", "preloadAmount", "groundClearance", "probeHeight", "wheelRadius",
	                 "sideSensorOffset", "sideSensorWidth", "sideSensorReach", "hasCloseOvertakeSensors",
	                 "closeOvertakeGap", "closeOvertakeWidth", "models"});
	TrafficContent traffic;
	reader.Int(document, "", "spawnDistance", traffic.spawnDistance, ContentReader::Range{0, 5000});
	// Instances made of every model when a road level loads.
	reader.Int(document, "", "preloadAmount", traffic.preloadAmount, ContentReader::Range{0, 64});
	reader.Bool(document, "", "hasCloseOvertakeSensors", traffic.hasCloseOvertakeSensors);
	reader.Numbers(document, "",
	               {{"groundClearance", &traffic.groundClearance},
	                {"probeHeight", &traffic.probeHeight},
	                {"wheelRadius", &traffic.wheelRadius},
	                {"sideSensorOffset", &traffic.sideSensorOffset},
	                {"sideSensorWidth", &traffic.sideSensorWidth},
	                {"sideSensorReach", &traffic.sideSensorReach},
	                {"closeOvertakeGap", &traffic.closeOvertakeGap},
	                {"closeOvertakeWidth", &traffic.closeOvertakeWidth}});
	if(const nlohmann::json *modelList = reader.Array(document, "", "models"))
	{
		std::set<std::string> seen;
		const nlohmann::json &models = *modelList;
		for(size_t i = 0; i < models.size(); ++i)
		{
			const std::string path = ContentReader::Index("models", i);
			if(!reader.IsObject(models[i], path))
				continue;
			reader.OnlyKeys(models[i], path, {"name", "size"});
			TrafficModel model;
			const bool hasName = reader.String(models[i], path, "name", model.name);
			if(hasName &&
			   std::find(TrafficRules::OTHER_CARS_NAME.begin(), TrafficRules::OTHER_CARS_NAME.end(),
			             model.name) == TrafficRules::OTHER_CARS_NAME.end())
				reader.Error(path + ".name",
				             "'" + model.name + "' is not a traffic template name of the spawners");
			else if(hasName && !seen.insert(model.name).second)
				reader.Error(path + ".name", "'" + model.name + "' is listed twice");
			if(reader.Vector3(models[i], path, "size", model.size, ContentReader::Range{0, 100}) &&
			   !(model.size.x > 0.f && model.size.y > 0.f && model.size.z > 0.f))
				reader.Error(path + ".size", "every extent must be greater than 0");
			traffic.models.push_back(model);
		}
		// The spawners pick a model by an index that also selects its template name, so every
		// name needs its model.
		for(std::string_view name : TrafficRules::OTHER_CARS_NAME)
			if(!seen.count(std::string(name)))
				reader.Error("models", "no model named '" + std::string(name) + "'");
	}
	if(!reader.IsValid())
		return std::nullopt;
	// Spawn order: that of the spawners' template names.
	std::sort(traffic.models.begin(), traffic.models.end(), [](const TrafficModel &a, const TrafficModel &b) {
		const auto indexOf = [](const std::string &name) {
			return std::find(TrafficRules::OTHER_CARS_NAME.begin(), TrafficRules::OTHER_CARS_NAME.end(),
			                 name) -
			       TrafficRules::OTHER_CARS_NAME.begin();
		};
		return indexOf(a.name) < indexOf(b.name);
	});
	return traffic;
}

RoadContent LoadRoadContent()
{
	if(const std::optional<nlohmann::json> document = LoadContentFile(ROAD_FILE, BUILT_IN_VALUES))
		if(std::optional<RoadContent> road = RoadContentFromJson(*document, ROAD_FILE))
			return *road;
	return RoadContent{};
}

TrafficContent LoadTrafficContent()
{
	if(const std::optional<nlohmann::json> document = LoadContentFile(TRAFFIC_FILE, BUILT_IN_VALUES))
		if(std::optional<TrafficContent> traffic = TrafficContentFromJson(*document, TRAFFIC_FILE))
			return *traffic;
	return TrafficContent{};
}

GameObject &BuildTrafficCarTemplate(World &world, const TrafficModel &model, const TrafficContent &traffic)
{
	World::Batch batch(world);
	const glm::vec3 size = model.size;
	const float halfWidth = size.x * 0.5f;
	const float halfLength = size.z * 0.5f;
	// The root stands on the road surface, so its y is the spawn height.
	GameObject &root = world.CreateTemplate(model.name);
	root.tag = "OtherCar";
	root.AddComponent<RigidBody>();
	OtherCarMovement &movement = root.AddComponent<OtherCarMovement>();

	GameObject &body = AddChild(world, root, "Body", glm::vec3(0.f));
	body.tag = "OtherCar";
	// The body floats just above the road so that it never touches the road's collider: a
	// lasting contact with the road would keep the car's contact latch busy.
	AddBox(body, glm::vec3(0.f, traffic.groundClearance + size.y * 0.5f, 0.f), size, false);

	GameObject &probe = AddChild(world, root, "RayCastPosition",
	                             glm::vec3(0.f, traffic.probeHeight, halfLength + PROBE_AHEAD_OF_BODY));
	movement.rayCastPosition = &probe.transform();

	const glm::vec3 sensorSize(traffic.sideSensorWidth, size.y, size.z + 2.f * traffic.sideSensorReach);
	const float sensorY = traffic.groundClearance + size.y * 0.5f;
	for(const float side : {-1.f, 1.f})
	{
		GameObject &sensor = AddChild(world, root, side < 0.f ? "LeftSideTrigger" : "RightSideTrigger",
		                              glm::vec3(side * traffic.sideSensorOffset, 0.f, 0.f), false);
		AddBox(sensor, glm::vec3(0.f, sensorY, 0.f), sensorSize, true);
		CheckSideTraffic &detector = sensor.AddComponent<CheckSideTraffic>();
		(side < 0.f ? movement.leftSideTrigger : movement.rightSideTrigger) = &detector;
	}

	const float lampY = traffic.groundClearance + size.y * 0.4f;
	movement.leftIndicatorOfAICar = &AddChild(world, root, "LeftIndicator",
	                                          glm::vec3(-(halfWidth - LAMP_INSET), lampY, halfLength), false);
	movement.rightIndicatorOfAICar =
	    &AddChild(world, root, "RightIndicator", glm::vec3(halfWidth - LAMP_INSET, lampY, halfLength), false);
	movement.brakeLight = &AddChild(world, root, "BrakeLight", glm::vec3(0.f, lampY, -halfLength), false);

	const float wheelX = halfWidth - LAMP_INSET;
	const float wheelZ = halfLength - WHEEL_INSET_LENGTHWISE;
	const struct {
		const char *name;
		float x, z;
	} wheels[] = {{"Tyre_FL", -wheelX, wheelZ},
	              {"Tyre_FR", wheelX, wheelZ},
	              {"Tyre_RL", -wheelX, -wheelZ},
	              {"Tyre_RR", wheelX, -wheelZ}};
	for(const auto &wheel : wheels)
		movement.carTyres.push_back(
		    &AddChild(world, root, wheel.name, glm::vec3(wheel.x, traffic.wheelRadius, wheel.z)).transform());

	if(traffic.hasCloseOvertakeSensors)
	{
		// One volume beside each side of the body, starting closeOvertakeGap out: the player's
		// body meets it when passing with less than gap + width between the two bodies, and a
		// car rear-ended straight on never touches it.
		const float offset = halfWidth + traffic.closeOvertakeGap + traffic.closeOvertakeWidth * 0.5f;
		const glm::vec3 volume(traffic.closeOvertakeWidth, size.y, size.z);
		for(const float side : {-1.f, 1.f})
		{
			GameObject &sensor =
			    AddChild(world, root, side < 0.f ? "CloseOvertakeLeft" : "CloseOvertakeRight",
			             glm::vec3(side * offset, 0.f, 0.f));
			sensor.tag = "OtherCar";
			AddBox(sensor, glm::vec3(0.f, sensorY, 0.f), volume, true);
		}
	}
	AttachTrafficArt(world, root, LoadArtContent());
	return root;
}

GameObject &BuildTrackGenerationBody(World &world, Transform &parent, const RoadContent &road)
{
	World::Batch batch(world);
	GameObject &body = world.CreateObject("TrackGeneration", &parent);
	body.tag = "TrackGeneration";
	body.transform().localPosition = glm::vec3(0.f, road.triggerHeight, 0.f);
	// Its own rigid body makes it the receiver of its overlaps, so the segment triggers never
	// reach the contact handling of the car that carries it.
	body.AddComponent<RigidBody>();
	AddBox(body, glm::vec3(0.f), road.trackGenerationSize, true);
	return body;
}

GameObject &BuildTrackGenerationBody(World &world, Transform &parent)
{
	return BuildTrackGenerationBody(world, parent, LoadRoadContent());
}

GameObject &BuildRoadAndTraffic(World &world, const RoadContent &road, const TrafficContent &traffic)
{
	World::Batch batch(world);

	// The pool first: it makes its instances when it wakes, before the handlers run every
	// instance's enable and disable steps once.
	std::vector<Ref<GameObject>> templates;
	for(const TrafficModel &model : traffic.models)
		templates.emplace_back(&BuildTrafficCarTemplate(world, model, traffic));
	GameObject &poolObject = world.CreateObject(POOL_NAME);
	ObjectPool &pool = poolObject.AddComponent<ObjectPool>();
	pool.poolName = POOL_NAME;
	for(const Ref<GameObject> &model : templates)
		pool.prefabs.push_back({model, traffic.preloadAmount});

	const int count = std::max(road.segmentCount, 1);
	std::vector<GameObject *> segments;
	std::vector<GameObject *> ends;
	std::vector<GameObject *> triggers;
	for(int i = 0; i < count; ++i)
	{
		GameObject &segment = world.CreateObject("RoadSegment" + std::to_string(i));
		segment.transform().localPosition = glm::vec3(0.f, 0.f, road.firstSegmentZ + road.segmentLength * i);
		AddBox(segment, glm::vec3(0.f, -road.roadThickness * 0.5f, road.segmentLength * 0.5f),
		       glm::vec3(road.roadWidth, road.roadThickness, road.segmentLength), false);
		ends.push_back(&AddChild(world, segment, "EndPosition", glm::vec3(0.f, 0.f, road.segmentLength)));
		GameObject &trigger =
		    AddChild(world, segment, "TrackTrigger", glm::vec3(0.f, road.triggerHeight, road.triggerOffset));
		AddBox(trigger, glm::vec3(0.f), road.triggerSize, true);
		segments.push_back(&segment);
		triggers.push_back(&trigger);
	}
	// Entering segment i moves the segment leapfrogLag places behind it to the end of the one
	// just behind that, which is the front of the road ahead.
	const auto wrap = [count](int index) { return ((index % count) + count) % count; };
	for(int i = 0; i < count; ++i)
	{
		TrackAndOtherCarHandler &handler =
		    triggers[static_cast<size_t>(i)]->AddComponent<TrackAndOtherCarHandler>();
		handler.trackForRePos = segments[static_cast<size_t>(wrap(i - road.leapfrogLag))];
		handler.nextTrackEndPos = &ends[static_cast<size_t>(wrap(i - road.leapfrogLag - 1))]->transform();
		handler.carPrefab = templates;
		handler.distance = traffic.spawnDistance;
		handler.otherCarParent = &poolObject.transform();
	}
	return poolObject;
}
