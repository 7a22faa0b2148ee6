// SPDX-License-Identifier: MIT
#include "scenes/CarTemplates.h"

#include "platform/ContentReader.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "scenes/RoadScene.h"
#include "scenes/art/Art.h"
#include "vehicle/PlayerCar.h"
#include "vehicle/PlayerCarBodyController.h"
#include "vehicle/PlayerCarController.h"
#include "vehicle/PlayerCarManeuvering.h"
#include "vehicle/PlayerCarWheelController.h"

#include <algorithm>

namespace {
	using nlohmann::json;

	constexpr const char *CARS_FILE = "cars.json";

	// Where the small parts sit on a body, as shares of its size (width, height, length).
	constexpr float LAMP_HEIGHT_SHARE = 0.45f; // head and brake lamps, of the height
	constexpr float WHEEL_SIDE_SHARE = 0.4f;   // wheel centre from the middle, of the width
	constexpr float REAR_WHEEL_SHARE = 0.32f;  // rear axle behind the middle, of the length
	constexpr float WHEEL_HEIGHT = 0.35f;      // world units: wheel centre above the road
	constexpr float SKID_HEIGHT = 0.02f;       // world units: skid marks just above the road
	constexpr float HORN_RAY_GAP =
	    0.05f; // world units in front of the bumper, so the ray starts outside the body
	constexpr float HORN_RAY_HEIGHT_SHARE = 0.5f; // of the height
	constexpr float SPARK_HEIGHT_SHARE = 0.8f;    // crash sparks, of the height
	constexpr float SPARK_AHEAD_SHARE = 0.3f;     // crash sparks ahead of the middle, of the length

	// One car entry: the keys every car has, then those of its kind.
	CarModel ReadCar(ContentReader &reader, const json &entry, const std::string &path, bool isAmbulance)
	{
		CarModel model;
		model.isAmbulance = isAmbulance;
		if(!reader.IsObject(entry, path))
			return model;
		if(isAmbulance)
			reader.OnlyKeys(entry, path,
			                {"name", "displayName", "maxForwardSpeed", "sideSpeed", "tyreGrip",
			                 "steeringAngle", "brakeSpeed", "bodySize", "camPosition", "wheelSets"});
		else
			reader.OnlyKeys(entry, path,
			                {"name", "displayName", "speedRating", "sideSpeed", "tyreGrip", "steeringAngle",
			                 "bodySize", "camPosition", "wheelSets", "garage"});
		reader.NonEmptyString(entry, path, "name", model.name);
		reader.NonEmptyString(entry, path, "displayName", model.displayName);
		// Each value is checked for its range only once it has been read, so a missing one is
		// reported once.
		const auto positive = [&](const char *key, float &out) {
			if(reader.Number(entry, path, key, out))
				reader.Positive(ContentReader::Join(path, key), out);
		};
		if(isAmbulance)
		{
			positive("maxForwardSpeed", model.maxForwardSpeed);
			positive("brakeSpeed", model.brakeSpeed);
		}
		else
			positive("speedRating", model.speedRating);
		reader.Number(entry, path, "sideSpeed", model.sideSpeed);
		positive("tyreGrip", model.tyreGrip);
		reader.Number(entry, path, "steeringAngle", model.steeringAngle);
		if(reader.Vector3(entry, path, "bodySize", model.bodySize))
			reader.Positive(ContentReader::Join(path, "bodySize"),
			                std::min({model.bodySize.x, model.bodySize.y, model.bodySize.z}));
		reader.Vector3(entry, path, "camPosition", model.camPosition);
		reader.Int(entry, path, "wheelSets", model.wheelSets, 1);
		return model;
	}

	GameObject &Child(World &world, Transform &parent, const char *name, glm::vec3 position,
	                  bool isShown = true)
	{
		GameObject &child = world.CreateObject(name, &parent);
		child.transform().localPosition = position;
		child.SetActive(isShown);
		return child;
	}

	// The parts every player car shares; the race car and the ambulance builders add theirs.
	constexpr const char *SHELL_PATH = "Body/Maneuvering/Shell";
	constexpr const char *TYRES_PATH = "Body/Maneuvering/Tyres";

	// Each front wheel's steering pivot gets a wheel controller; the left one also spins all
	// four wheels of its set, so every wheel spins once and each front wheel turns where it stands.
	void AttachWheelControllers(GameObject &root, const CarModel &model)
	{
		Transform *tyres = root.transform().Find(TYRES_PATH);
		if(!tyres)
			return;
		for(size_t i = 0; i < tyres->ChildCount(); ++i)
		{
			Transform &set = *tyres->GetChild(i);
			bool isFirst = true;
			for(const char *pivotName : {"SteerFL", "SteerFR"})
			{
				Transform *pivot = set.Find(pivotName);
				if(!pivot)
				{
					Log::Error("Car template \"" + root.name + "\": " + set.gameObject().name + " has no " +
					           pivotName + "; that wheel does not steer");
					continue;
				}
				PlayerCarWheelController &wheels =
				    pivot->gameObject().AddComponent<PlayerCarWheelController>();
				wheels.targetRotation = model.motion.wheelSteer;
				if(isFirst)
				{
					wheels.tyre1 = set.Find("SteerFL/Wheel_FL");
					wheels.tyre2 = set.Find("SteerFR/Wheel_FR");
					wheels.tyre3 = set.Find("Wheel_RL");
					wheels.tyre4 = set.Find("Wheel_RR");
				}
				isFirst = false;
			}
		}
	}

	GameObject &BuildPlayerCar(World &world, const CarModel &model)
	{
		const glm::vec3 size = model.bodySize;
		GameObject &root = world.CreateTemplate(model.name);
		root.tag = "Car";
		PlayerCar &car = root.AddComponent<PlayerCar>();
		PlayerCarController &controller = root.AddComponent<PlayerCarController>();
		root.AddComponent<RigidBody>();
		Transform &rootTransform = root.transform();

		car.sideSpeed = model.sideSpeed;
		car.tyreGrip = model.tyreGrip;
		car.minimumForwardSpeedPercentage = model.speedRating;
		car.maxForwardSpeed = model.isAmbulance ? model.maxForwardSpeed : 0.f;
		car.currentBrakeSpeed = model.brakeSpeed;

		Child(world, rootTransform, "camPosition", model.camPosition);
		GameObject &hornRay = Child(world, rootTransform, "HornRay",
		                            {0.f, size.y * HORN_RAY_HEIGHT_SHARE, size.z * 0.5f + HORN_RAY_GAP});
		// On the bonnet's top rather than at the bumper, which a crash has pushed into the other car.
		GameObject &spark = Child(world, rootTransform, "GameOverSpark",
		                          {0.f, size.y * SPARK_HEIGHT_SHARE, size.z * SPARK_AHEAD_SHARE}, false);

		GameObject &body = Child(world, rootTransform, "Body", glm::vec3(0.f));
		body.tag = "Car";
		BoxCollider &collider = body.AddComponent<BoxCollider>();
		collider.center = {0.f, size.y * 0.5f, 0.f};
		collider.size = size;
		Transform &bodyTransform = body.transform();
		// forwardVector turns with the body, so the steered share of the motion (sideSpeed, which
		// the handling upgrade raises) bends toward the steering and not only the sideways step.
		GameObject &forward = Child(world, bodyTransform, "forwardVector", {0.f, size.y * 0.5f, 0.f});

		// The animated parts hang below the steered body and above nothing that sets the heading,
		// so their yaw, tilt and spin never change where the car goes.
		GameObject &maneuvering = Child(world, bodyTransform, "Maneuvering", glm::vec3(0.f));
		PlayerCarManeuvering &maneuver = maneuvering.AddComponent<PlayerCarManeuvering>();
		maneuver.maxRoadWidth = model.roadHalfWidth;
		maneuver.maxSteerAngle = model.motion.maxSteerAngle;
		controller.maneuvering = &maneuver;
		GameObject &shell = Child(world, maneuvering.transform(), "Shell", glm::vec3(0.f));
		PlayerCarBodyController &tilt = shell.AddComponent<PlayerCarBodyController>();
		tilt.forwardVector = &forward.transform();
		tilt.targetRotation = {0.f, 0.f, model.motion.bodyRoll};
		tilt.brakeRotation = model.motion.brakeRotation;
		tilt.accelerateRotation = model.motion.accelerateRotation;
		Transform &shellTransform = shell.transform();
		GameObject &headLight = Child(world, shellTransform, "HeadLight",
		                              {0.f, size.y * LAMP_HEIGHT_SHARE, size.z * 0.5f}, false);
		GameObject &brakeLights = Child(world, shellTransform, "BrakeLights",
		                                {0.f, size.y * LAMP_HEIGHT_SHARE, -size.z * 0.5f}, false);

		GameObject &tyres = Child(world, maneuvering.transform(), "Tyres", glm::vec3(0.f));
		for(int i = 0; i < model.wheelSets; ++i)
		{
			const std::string name = "WheelSet" + std::to_string(i);
			GameObject &set = Child(world, tyres.transform(), name.c_str(), {0.f, WHEEL_HEIGHT, 0.f}, i == 0);
			car.Tyres.push_back(&set);
		}
		const float wheelX = size.x * WHEEL_SIDE_SHARE;
		const float rearZ = -size.z * REAR_WHEEL_SHARE;
		car.leftTyreSkid = &Child(world, bodyTransform, "LeftTyreSkid", {-wheelX, SKID_HEIGHT, rearZ}, false);
		car.rightTyreSkid =
		    &Child(world, bodyTransform, "RightTyreSkid", {wheelX, SKID_HEIGHT, rearZ}, false);
		car.leftTyreSmoke =
		    &Child(world, bodyTransform, "LeftTyreSmoke", {-wheelX, WHEEL_HEIGHT, rearZ}, false);
		car.rightTyreSmoke =
		    &Child(world, bodyTransform, "RightTyreSmoke", {wheelX, WHEEL_HEIGHT, rearZ}, false);

		controller.forwardVector = &forward.transform();
		controller.targetRotation = {0.f, model.steeringAngle, 0.f};
		controller.PlayerCarBody = &bodyTransform;
		controller.playerCarBody = &body;
		controller.carCollider = &collider;
		controller.headLight = &headLight;
		controller.raycastPositionForHorn = &hornRay.transform();
		controller.gameOverSpark = &spark;
		controller.brakeLights = &brakeLights;
		return root;
	}
} // namespace

std::vector<CarModel> CarModelsFromJson(const json &document, std::string_view fileName)
{
	ContentReader reader(fileName);
	std::vector<CarModel> models;
	if(!reader.IsObject(document, ""))
		return {};
	reader.OnlyKeys(document, "",
	                {"roadHalfWidth", "bodyMotion", "garageStartingLocks", "raceCars", "ambulance"});
	float roadHalfWidth = 0.f;
	if(reader.Number(document, "", "roadHalfWidth", roadHalfWidth))
		reader.Positive("roadHalfWidth", roadHalfWidth);
	CarMotion motion;
	if(const json *motionEntry = reader.Object(document, "", "bodyMotion"))
	{
		reader.OnlyKeys(*motionEntry, "bodyMotion",
		                {"bodyRoll", "brakeRotation", "accelerateRotation", "wheelSteer", "maxSteerAngle"});
		reader.Number(*motionEntry, "bodyMotion", "bodyRoll", motion.bodyRoll);
		reader.Vector3(*motionEntry, "bodyMotion", "brakeRotation", motion.brakeRotation);
		reader.Vector3(*motionEntry, "bodyMotion", "accelerateRotation", motion.accelerateRotation);
		reader.Vector3(*motionEntry, "bodyMotion", "wheelSteer", motion.wheelSteer);
		if(reader.Number(*motionEntry, "bodyMotion", "maxSteerAngle", motion.maxSteerAngle))
			reader.Positive("bodyMotion.maxSteerAngle", motion.maxSteerAngle);
	}
	if(const json *raceCars = reader.Member(document, "", "raceCars"))
	{
		// The garage's roster is this list, in its order: as many cars as it names.
		if(!raceCars->is_array() || raceCars->empty())
			reader.Error("raceCars", "must be an array of at least one car");
		else
			for(size_t i = 0; i < raceCars->size(); ++i)
				models.push_back(ReadCar(reader, (*raceCars)[i], ContentReader::Index("raceCars", i), false));
	}
	if(const json *ambulance = reader.Member(document, "", "ambulance"))
		models.push_back(ReadCar(reader, *ambulance, "ambulance", true));
	for(size_t i = 0; i < models.size(); ++i)
		for(size_t j = 0; j < i; ++j)
			if(models[i].name == models[j].name)
				reader.Error("name",
				             "\"" + models[i].name + "\" is used by two cars; template names must differ");
	if(!reader.IsValid())
		return {};
	for(CarModel &model : models)
	{
		model.roadHalfWidth = roadHalfWidth;
		model.motion = motion;
	}
	return models;
}

std::vector<CarModel> LoadCarModels()
{
	const std::optional<json> document = LoadContentFile(CARS_FILE, "no player cars can be built");
	if(!document)
		return {};
	return CarModelsFromJson(*document, CARS_FILE);
}

GameObject &BuildRaceCarTemplate(World &world, const CarModel &model)
{
	GameObject &root = BuildPlayerCar(world, model);
	BuildTrackGenerationBody(world, root.transform());
	AttachRaceCarArt(world, root, LoadArtContent());
	AttachWheelControllers(root, model);
	return root;
}

GameObject &BuildAmbulanceTemplate(World &world, const CarModel &model)
{
	GameObject &root = BuildPlayerCar(world, model);
	const glm::vec3 size = model.bodySize;
	Transform &shell = *root.transform().Find(SHELL_PATH);
	// The siren is heard through the sound switchboard; this object marks where it sits.
	Child(world, shell, "Siren", {0.f, size.y, size.z * 0.25f});
	GameObject &lights = Child(world, shell, "AmbulanceLights", {0.f, size.y, 0.f}, false);
	root.GetComponent<PlayerCarController>()->ambulanceLights = &lights;
	BuildTrackGenerationBody(world, root.transform());
	AttachRaceCarArt(world, root, LoadArtContent());
	AttachWheelControllers(root, model);
	return root;
}

GameObject &BuildGarageCar(World &world, const CarModel &model, Transform &parent)
{
	// The race car's shape and look without its driving parts: the same "Body" with its collider
	// (the garage picks the car by it) and the same "Maneuvering/Shell" and wheel sets, so the
	// art and the garage's body colours fit alike.
	const glm::vec3 size = model.bodySize;
	GameObject &root = world.CreateObject(model.name, &parent);
	GameObject &body = Child(world, root.transform(), "Body", glm::vec3(0.f));
	body.tag = "Car";
	BoxCollider &collider = body.AddComponent<BoxCollider>();
	collider.center = {0.f, size.y * 0.5f, 0.f};
	collider.size = size;
	GameObject &maneuvering = Child(world, body.transform(), "Maneuvering", glm::vec3(0.f));
	GameObject &shell = Child(world, maneuvering.transform(), "Shell", glm::vec3(0.f));
	Child(world, shell.transform(), "HeadLight", {0.f, size.y * LAMP_HEIGHT_SHARE, size.z * 0.5f});
	Child(world, shell.transform(), "BrakeLights", {0.f, size.y * LAMP_HEIGHT_SHARE, -size.z * 0.5f}, false);
	GameObject &tyres = Child(world, maneuvering.transform(), "Tyres", glm::vec3(0.f));
	for(int i = 0; i < model.wheelSets; ++i)
	{
		const std::string name = "WheelSet" + std::to_string(i);
		Child(world, tyres.transform(), name.c_str(), {0.f, WHEEL_HEIGHT, 0.f}, i == 0);
	}
	AttachRaceCarArt(world, root, LoadArtContent());
	return root;
}
