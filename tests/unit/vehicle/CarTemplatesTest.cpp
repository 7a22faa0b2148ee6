// SPDX-License-Identifier: MIT
#include "scenes/CarTemplates.h"

#include "core/GameManager.h"
#include "lighting/DiffuseLighting.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ParticleSystem.h"
#include "vehicle/CarSetup.h"
#include "vehicle/PlayerCar.h"
#include "vehicle/PlayerCarBodyController.h"
#include "vehicle/PlayerCarController.h"
#include "vehicle/PlayerCarManeuvering.h"
#include "vehicle/PlayerCarWheelController.h"
#include "vehicle/WarningLights.h"

#include <gtest/gtest.h>
#include <set>

namespace {
	// A valid cars.json document, small enough to break one piece at a time.
	nlohmann::json ValidDocument()
	{
		// One car object is the mould for all seven entries; the code below changes only what must
		// differ.
		nlohmann::json car = {{"name", "A"},
		                      {"displayName", "Car A"},
		                      {"speedRating", 40},
		                      {"sideSpeed", 0.3},
		                      {"tyreGrip", 1.5},
		                      {"steeringAngle", 8},
		                      {"bodySize", {2, 1.4, 4.4}},
		                      {"camPosition", {0, 1.5, 0}},
		                      {"wheelSets", 2}};
		// The roll is a single number of degrees, while the brake, accelerate and wheel motions
		// are rotations with three parts. One of the broken cases relies on that difference.
		nlohmann::json document = {{"roadHalfWidth", 7.0},
		                           {"bodyMotion",
		                            {{"bodyRoll", 3},
		                             {"brakeRotation", {2, 0, 0}},
		                             {"accelerateRotation", {-3, 0, 0}},
		                             {"wheelSteer", {0, 20, 0}},
		                             {"maxSteerAngle", 5}}},
		                           {"raceCars", nlohmann::json::array()}};
		for(const char *name : {"A", "B", "C", "D", "E", "F"})
		{
			// push_back stores a copy, so renaming the same object on each pass gives six entries
			// with different names. Names must differ, because a repeated one is rejected.
			car["name"] = name;
			document["raceCars"].push_back(car);
		}
		// At this point the mould is still named F, so the copy needs its own name. It trades the
		// rating for a top speed and a braking rate of its own.
		nlohmann::json ambulance = car;
		ambulance.erase("speedRating");
		ambulance["name"] = "Ambulance";
		ambulance["maxForwardSpeed"] = 2.4;
		ambulance["brakeSpeed"] = 4;
		document["ambulance"] = ambulance;
		return document;
	}
} // namespace

TEST(CarTemplates, ContentHoldsSixDifferentRaceCarsAndTheAmbulance)
{
	World world;
	const std::vector<CarModel> models = LoadCarModels();
	// Stops the test on a wrong count, since the loop and the checks on models[6] index without a
	// bounds check.
	ASSERT_EQ(models.size(), 7u);
	std::set<std::string> names;
	std::set<float> ratings;
	for(size_t i = 0; i < 6; ++i)
	{
		const CarModel &model = models[i];
		SCOPED_TRACE(model.name);
		EXPECT_FALSE(model.isAmbulance);
		names.insert(model.name);
		ratings.insert(model.speedRating);
		// Every car tops out between the rolling speed and the cap at level 1.
		EXPECT_GT(model.speedRating * 0.058f, 1.f);
		// Rating times 0.058 is the level 1 top speed, so a rating of 50 gives 2.9. Staying
		// strictly below the cap leaves each car something to gain from a speed upgrade.
		EXPECT_LT(model.speedRating * 0.058f, MAXIMUM_TOP_SPEED);
		EXPECT_GT(model.sideSpeed, 0.f);
	}
	EXPECT_EQ(names.size(), 6u);
	EXPECT_EQ(ratings.size(), 6u); // each car is faster or slower than every other
	EXPECT_TRUE(models[6].isAmbulance);
	EXPECT_GT(models[6].maxForwardSpeed, 1.f);
	EXPECT_GT(models[0].roadHalfWidth, 6.f); // outside the outer lane centres at +-6
}

TEST(CarTemplates, BrokenContentIsReportedWithItsKeyPath)
{
	struct Case {
		// Lambdas without captures convert to this plain function pointer, and each one spoils a
		// single spot of a fresh valid document.
		void (*breakIt)(nlohmann::json &);
		// Either a key path or a piece of the message text, as in the rows for the empty garage
		// and the repeated name.
		const char *keyPath;
		const char *why;
	};
	const Case cases[] = {
	    {[](nlohmann::json &d) { d["colour"] = "red"; }, "colour", "an unknown top-level key"},
	    {[](nlohmann::json &d) { d["raceCars"][2]["turbo"] = true; }, "raceCars[2].turbo",
	     "an unknown key of a car"},
	    {[](nlohmann::json &d) { d["raceCars"][0].erase("tyreGrip"); }, "raceCars[0].tyreGrip",
	     "a missing field"},
	    {[](nlohmann::json &d) { d["raceCars"][1]["sideSpeed"] = "fast"; }, "raceCars[1].sideSpeed",
	     "a mistyped field"},
	    {[](nlohmann::json &d) { d["raceCars"] = nlohmann::json::array(); },
	     "raceCars: must be an array of at least one", "a garage with no car"},
	    {[](nlohmann::json &d) { d["ambulance"].erase("maxForwardSpeed"); }, "ambulance.maxForwardSpeed",
	     "the ambulance needs its own top speed"},
	    {[](nlohmann::json &d) {
		     d["raceCars"][3]["bodySize"] = {2, 0, 4};
	     },
	     "raceCars[3].bodySize", "a flat body"},
	    {[](nlohmann::json &d) { d["raceCars"][4]["name"] = "A"; }, "\"A\" is used by two cars",
	     "a repeated name"},
	    {[](nlohmann::json &d) { d["bodyMotion"]["wheelSteer"] = 20; }, "bodyMotion.wheelSteer",
	     "the wheels' steering is a rotation"},
	    {[](nlohmann::json &d) { d.erase("bodyMotion"); }, "bodyMotion",
	     "the parts' motion is shared content"},
	};
	// The rows below provoke errors on purpose, so their messages are kept off the output and read
	// from the log's history.
	Log::SetEcho(false);
	// The unbroken document must load first; otherwise an empty result below could come from some
	// other mistake in it.
	ASSERT_EQ(CarModelsFromJson(ValidDocument(), "cars.json").size(), 7u);
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Without this, a message left by an earlier row could satisfy the check of a later one.
		Log::ClearHistory();
		nlohmann::json document = ValidDocument();
		c.breakIt(document);
		// One bad entry rejects the whole document: the result is empty, not the six cars that
		// were still fine.
		EXPECT_TRUE(CarModelsFromJson(document, "cars.json").empty());
		EXPECT_TRUE(Log::Contains(std::string("cars.json: ") + c.keyPath) || Log::Contains(c.keyPath));
	}
	Log::SetEcho(true);
}

TEST(CarTemplates, RaceCarTemplateIsWiredAndItsCopyDrivesOnItsOwnParts)
{
	World world;
	CarModel model = LoadCarModels().at(2);
	// Declared outside the block so that the copy can be checked after the batch has closed.
	GameObject *copy = nullptr;
	{
		World::Batch batch(world);
		world.CreateObject("MainParent").AddComponent<GameManager>();
		GameObject &tmpl = BuildRaceCarTemplate(world, model);
		EXPECT_TRUE(tmpl.IsTemplate());
		EXPECT_EQ(tmpl.name, model.name);
		EXPECT_EQ(tmpl.tag, "Car");
		EXPECT_NE(tmpl.GetComponent<RigidBody>(), nullptr);
		// Each path is a chain of child names from the template's root. Checking the template
		// before it is copied tells a part that was never built from one lost in copying.
		for(const char *path :
		    {"camPosition", "HornRay", "GameOverSpark", "Body/forwardVector",
		     "Body/Maneuvering/Shell/HeadLight", "Body/Maneuvering/Shell/BrakeLights", "TrackGeneration"})
			EXPECT_NE(tmpl.transform().Find(path), nullptr) << path;
		EXPECT_EQ(tmpl.transform().Find("TrackGeneration")->gameObject().tag, "TrackGeneration");
		EXPECT_EQ(tmpl.transform().Find("Body")->gameObject().tag, "Car");
		copy = &world.Instantiate(tmpl);
	}
	const PlayerCarController &controller = *copy->GetComponent<PlayerCarController>();
	const PlayerCar &car = *copy->GetComponent<PlayerCar>();
	Transform *body = copy->transform().Find("Body");
	ASSERT_NE(body, nullptr);
	// The copied controller must point at the copy's own children. If a reference still led to the
	// template, driving the copy would move the template's parts instead.
	EXPECT_EQ(controller.PlayerCarBody.Get(), body);
	// Two fields differ only in their first letter: PlayerCarBody holds the transform of "Body"
	// and playerCarBody holds its game object.
	EXPECT_EQ(controller.playerCarBody.Get(), &body->gameObject());
	EXPECT_EQ(controller.carCollider.Get(), body->gameObject().GetComponent<BoxCollider>());
	EXPECT_EQ(controller.forwardVector.Get(), body->Find("forwardVector"));
	EXPECT_EQ(controller.raycastPositionForHorn.Get(), copy->transform().Find("HornRay"));
	EXPECT_FLOAT_EQ(controller.targetRotation.y, model.steeringAngle);
	EXPECT_EQ(car.Tyres.size(), static_cast<size_t>(model.wheelSets));
	// Tyres belong under the body so that they follow it when it moves or turns.
	EXPECT_TRUE(car.Tyres.front()->transform().IsChildOf(*body));
	// The checks below dereference this pointer, so a missing one has to end the test here.
	ASSERT_NE(controller.maneuvering.Get(), nullptr);
	EXPECT_EQ(controller.maneuvering.Get(), copy->GetComponentInChildren<PlayerCarManeuvering>());
	EXPECT_FLOAT_EQ(controller.maneuvering->maxRoadWidth, model.roadHalfWidth);
	// The template has a PlayerCar too, yet the lookup must return the one on the copy.
	EXPECT_EQ(PlayerCar::InWorld(world), &car);

	// The animated parts sit below the body, away from forwardVector, so they never steer the car.
	Transform *maneuvering = body->Find("Maneuvering");
	ASSERT_NE(maneuvering, nullptr);
	EXPECT_FALSE(controller.forwardVector->IsChildOf(*maneuvering));
	EXPECT_FLOAT_EQ(controller.maneuvering->maxSteerAngle, model.motion.maxSteerAngle);
	const PlayerCarBodyController *tilt =
	    maneuvering->Find("Shell")->gameObject().GetComponent<PlayerCarBodyController>();
	ASSERT_NE(tilt, nullptr);
	// The content gives the roll as one number, and it ends up as the rotation about z.
	EXPECT_FLOAT_EQ(tilt->targetRotation.z, model.motion.bodyRoll);
	EXPECT_EQ(tilt->brakeRotation, model.motion.brakeRotation);
	EXPECT_EQ(tilt->accelerateRotation, model.motion.accelerateRotation);
	EXPECT_NE(maneuvering->Find("Shell")->gameObject().GetComponent<DiffuseLighting>(), nullptr);
	// Each wheel set: both front pivots steer; the left one spins all four wheels, each once.
	for(const Ref<GameObject> &set : car.Tyres)
	{
		SCOPED_TRACE(set->name);
		const PlayerCarWheelController *left =
		    set->transform().Find("SteerFL")->gameObject().GetComponent<PlayerCarWheelController>();
		const PlayerCarWheelController *right =
		    set->transform().Find("SteerFR")->gameObject().GetComponent<PlayerCarWheelController>();
		ASSERT_NE(left, nullptr);
		ASSERT_NE(right, nullptr);
		EXPECT_EQ(left->targetRotation, model.motion.wheelSteer);
		EXPECT_EQ(left->tyre1.Get(), set->transform().Find("SteerFL/Wheel_FL"));
		// tyre2 hangs under the other pivot, so the left controller reaches across the set. The
		// order is front left, front right, rear left, rear right.
		EXPECT_EQ(left->tyre2.Get(), set->transform().Find("SteerFR/Wheel_FR"));
		EXPECT_EQ(left->tyre3.Get(), set->transform().Find("Wheel_RL"));
		EXPECT_EQ(left->tyre4.Get(), set->transform().Find("Wheel_RR"));
		// If a wheel were missing, both its reference and the Find above could be null and still
		// compare equal; this check rules that out.
		EXPECT_TRUE(left->tyre1 && left->tyre2 && left->tyre3 && left->tyre4);
		// Were the right controller to hold wheels as well, they would be turned twice in a frame.
		EXPECT_FALSE(right->tyre1 || right->tyre2 || right->tyre3 || right->tyre4);
	}
	// The upgrade set-up takes effect once the world runs, so the driving values are read only
	// after a frame.
	world.RunFrames(1);
	EXPECT_NEAR(car.maxForwardSpeed, model.speedRating * 0.058f, 1e-5f); // set up at level 1
	// Handling level 1 already adds one step of 0.15, unlike speed, where level 1 adds nothing.
	EXPECT_NEAR(car.sideSpeed, model.sideSpeed + 0.15f, 1e-6f);
}

TEST(CarTemplates, AmbulanceKeepsItsOwnValuesAndCarriesWarningLights)
{
	World world;
	// The ambulance is the last entry of the list, after the six race cars.
	const CarModel model = LoadCarModels().back();
	ASSERT_TRUE(model.isAmbulance);
	// The template is inspected directly, with no copy made and no frame run, so the values below
	// are those the builder wrote.
	GameObject &tmpl = BuildAmbulanceTemplate(world, model);
	const PlayerCarController &controller = *tmpl.GetComponent<PlayerCarController>();
	ASSERT_TRUE(controller.ambulanceLights);
	EXPECT_EQ(controller.ambulanceLights->name, "AmbulanceLights");
	// The lights start switched off and have to be turned on by whoever starts the ambulance ride.
	EXPECT_FALSE(controller.ambulanceLights->ActiveSelf());
	EXPECT_NE(tmpl.transform().Find("Body/Maneuvering/Shell/Siren"), nullptr);
	// The warning bar's two halves take turns.
	const WarningLights *flash = controller.ambulanceLights->GetComponent<WarningLights>();
	ASSERT_NE(flash, nullptr);
	EXPECT_EQ(flash->lamps.size(), 2u);
	const PlayerCar &car = *tmpl.GetComponent<PlayerCar>();
	EXPECT_FLOAT_EQ(car.maxForwardSpeed, model.maxForwardSpeed);
	EXPECT_FLOAT_EQ(car.currentBrakeSpeed, model.brakeSpeed);
}

TEST(CarTemplates, SmokeAndSparksPlayWhenTheCarShowsThem)
{
	World world;
	GameObject *copy = nullptr;
	{
		World::Batch batch(world);
		world.CreateObject("MainParent").AddComponent<GameManager>();
		copy = &world.Instantiate(BuildRaceCarTemplate(world, LoadCarModels().at(0)));
	}
	// A frame runs while both effects are still hidden, so the zero count below shows that a
	// hidden system emits nothing.
	world.RunFrames(1);
	const PlayerCar &car = *copy->GetComponent<PlayerCar>();
	GameObject &spark = copy->transform().Find("GameOverSpark")->gameObject();
	ParticleSystem *sparks = spark.GetComponent<ParticleSystem>();
	ParticleSystem *smoke = car.leftTyreSmoke->GetComponent<ParticleSystem>();
	ASSERT_NE(sparks, nullptr);
	ASSERT_NE(smoke, nullptr);
	EXPECT_EQ(sparks->ParticleCount(), 0) << "nothing while hidden";
	spark.SetActive(true);
	car.leftTyreSmoke->SetActive(true);
	// Six frames are short enough that more than 20 sparks must come from a burst, while the smoke
	// only has to have begun.
	world.RunFrames(6);
	EXPECT_GT(sparks->ParticleCount(), 20) << "a burst at once";
	EXPECT_GT(smoke->ParticleCount(), 0);
	EXPECT_TRUE(smoke->IsPlaying());
}

TEST(CarTemplates, GarageCarHasTheRaceCarsShapeWithoutItsDrivingParts)
{
	World world;
	const CarModel model = LoadCarModels().front();
	GameObject &stage = world.CreateObject("Stage");
	// The garage car is built straight under the stage as a live object, so unlike a race car it
	// needs no Instantiate.
	GameObject &garageCar = BuildGarageCar(world, model, stage.transform());
	EXPECT_FALSE(garageCar.IsTemplate());
	EXPECT_EQ(garageCar.name, model.name) << "the art is looked up by the race template's name";
	// Without PlayerCar on its root, the car on show can't be taken for the one being driven.
	EXPECT_EQ(garageCar.GetComponent<PlayerCar>(), nullptr);
	Transform *body = garageCar.transform().Find("Body");
	ASSERT_NE(body, nullptr);
	EXPECT_EQ(body->gameObject().tag, "Car") << "the garage picks the car to drag by this tag";
	ASSERT_NE(body->gameObject().GetComponent<BoxCollider>(), nullptr);
	EXPECT_EQ(body->gameObject().GetComponent<BoxCollider>()->size, model.bodySize);
	Transform *tyres = garageCar.transform().Find("Body/Maneuvering/Tyres");
	ASSERT_NE(tyres, nullptr);
	// Checking the count first matters: with no children the loop below would pass without testing
	// anything.
	ASSERT_EQ(static_cast<int>(tyres->ChildCount()), model.wheelSets);
	// Exactly one set may be active, the one at index 0; otherwise several sets of wheels would
	// show in the same place.
	for(size_t i = 0; i < tyres->ChildCount(); ++i)
		EXPECT_EQ(tyres->GetChild(i)->gameObject().ActiveSelf(), i == 0) << "only the first set is fitted";
}
