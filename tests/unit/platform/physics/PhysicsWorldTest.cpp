// SPDX-License-Identifier: MIT
// Contacts between box colliders: which pairs report, the enter/stay/exit sequence, who hears
// it, how close counts as touching, and callbacks that switch things off while they run.
#include "platform/physics/PhysicsWorld.h"

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {
	std::vector<std::string> calls;

	// Notes every physics callback as "<own object> <callback> <other object>"; a hook may act
	// on an enter.
	class ContactRecorder : public Component {
	public:
		std::function<void(Collider &other)> onEnter;
		Collision lastCollision;

	protected:
		void OnTriggerEnter(Collider &other) override { Note("TriggerEnter", other, true); }
		void OnTriggerStay(Collider &other) override { Note("TriggerStay", other, false); }
		void OnTriggerExit(Collider &other) override { Note("TriggerExit", other, false); }
		void OnCollisionEnter(const Collision &c) override
		{
			lastCollision = c;
			Note("CollisionEnter", *c.collider, true);
		}
		void OnCollisionStay(const Collision &c) override
		{
			lastCollision = c;
			Note("CollisionStay", *c.collider, false);
		}
		void OnCollisionExit(const Collision &c) override { Note("CollisionExit", *c.collider, false); }

	private:
		void Note(const char *what, Collider &other, bool isEnter)
		{
			calls.push_back(gameObject().name + " " + what + " " + other.gameObject().name);
			if(isEnter && onEnter)
				onEnter(other);
		}
	};

	class PhysicsTest : public ::testing::Test {
	protected:
		void SetUp() override { calls.clear(); }

		// A recorded box collider; static scenery unless it or an ancestor gets a RigidBody.
		BoxCollider &AddBox(const std::string &name, glm::vec3 position, glm::vec3 size = glm::vec3(1.f),
		                    Transform *parent = nullptr)
		{
			GameObject &object = world.CreateObject(name, parent);
			object.transform().localPosition = position;
			BoxCollider &box = object.AddComponent<BoxCollider>();
			box.size = size;
			object.AddComponent<ContactRecorder>();
			return box;
		}
		BoxCollider &AddCar(const std::string &name, glm::vec3 position, glm::vec3 size = glm::vec3(1.f))
		{
			BoxCollider &box = AddBox(name, position, size);
			box.gameObject().AddComponent<RigidBody>();
			return box;
		}
		BoxCollider &AddTrigger(const std::string &name, glm::vec3 position, glm::vec3 size = glm::vec3(1.f))
		{
			BoxCollider &box = AddBox(name, position, size);
			box.isTrigger = true;
			return box;
		}
		// Physics steps as World::Tick runs them.
		void Step(int count = 1)
		{
			for(int i = 0; i < count; ++i)
				world.physics().Step();
		}
		std::vector<std::string> TakeCalls()
		{
			std::vector<std::string> taken;
			taken.swap(calls);
			return taken;
		}

		World world;
	};

	using Calls = std::vector<std::string>;
} // namespace

TEST_F(PhysicsTest, TriggerEntersOnceStaysEachStepExitsWhenApart)
{
	BoxCollider &gate = AddTrigger("gate", {0.f, 0.f, 0.f}, {4.f, 2.f, 1.f});
	BoxCollider &car = AddCar("car", {0.f, 0.f, -5.f});
	Step();
	EXPECT_EQ(TakeCalls(), Calls{}) << "apart: nothing";

	car.transform().localPosition.z = 0.f;
	Step();
	// The gate registered first, so it hears first.
	EXPECT_EQ(TakeCalls(), (Calls{"gate TriggerEnter car", "car TriggerEnter gate"}));
	Step(2);
	EXPECT_EQ(TakeCalls(), (Calls{"gate TriggerStay car", "car TriggerStay gate", "gate TriggerStay car",
	                              "car TriggerStay gate"}));

	car.transform().localPosition.z = 5.f;
	Step();
	EXPECT_EQ(TakeCalls(), (Calls{"gate TriggerExit car", "car TriggerExit gate"}));
	Step();
	EXPECT_EQ(TakeCalls(), Calls{});

	// A trigger flag switched on mid-contact ends the collision and starts a trigger contact.
	gate.isTrigger = false;
	car.transform().localPosition.z = 0.f;
	Step();
	TakeCalls();
	gate.isTrigger = true;
	Step();
	EXPECT_EQ(TakeCalls(), (Calls{"gate CollisionExit car", "car CollisionExit gate", "gate TriggerEnter car",
	                              "car TriggerEnter gate"}));
}

TEST_F(PhysicsTest, CollisionReportsOtherSidePointNormalAndRelativeVelocity)
{
	BoxCollider &wall = AddBox("wall", {0.f, 0.f, 0.f}, {1.f, 4.f, 10.f});
	BoxCollider &car = AddCar("car", {0.9f, 0.f, 0.f});
	car.GetComponent<RigidBody>()->velocity = {-3.f, 0.f, 1.f};
	Step();
	EXPECT_EQ(TakeCalls(), (Calls{"wall CollisionEnter car", "car CollisionEnter wall"}));

	const Collision &seenByCar = car.GetComponent<ContactRecorder>()->lastCollision;
	EXPECT_EQ(seenByCar.collider, &wall);
	EXPECT_EQ(seenByCar.gameObject, &wall.gameObject());
	EXPECT_EQ(seenByCar.transform, &wall.transform());
	EXPECT_EQ(seenByCar.rigidBody, nullptr);
	// The car sits on the wall's +x side: it is pushed towards +x.
	EXPECT_NEAR(seenByCar.normal.x, 1.f, 1e-4f);
	EXPECT_NEAR(seenByCar.point.x, 0.45f, 0.06f) << "inside the 0.1 m overlap of x 0.4..0.5";
	EXPECT_NEAR(seenByCar.point.y, 0.f, 0.51f);
	// The wall stands still; the car comes at it at (-3, 0, 1).
	EXPECT_EQ(seenByCar.relativeVelocity, glm::vec3(3.f, 0.f, -1.f));

	const Collision &seenByWall = wall.GetComponent<ContactRecorder>()->lastCollision;
	EXPECT_EQ(seenByWall.collider, &car);
	EXPECT_EQ(seenByWall.rigidBody, car.GetComponent<RigidBody>());
	EXPECT_NEAR(seenByWall.normal.x, -1.f, 1e-4f);
	EXPECT_EQ(seenByWall.relativeVelocity, glm::vec3(-3.f, 0.f, 1.f));

	Step();
	EXPECT_EQ(TakeCalls(), (Calls{"wall CollisionStay car", "car CollisionStay wall"}));
}

TEST_F(PhysicsTest, RigidBodyRootHearsItsChildCollider)
{
	AddTrigger("gate", {0.f, 0.f, 0.f}, {4.f, 2.f, 1.f});
	GameObject &car = world.CreateObject("car");
	car.AddComponent<RigidBody>();
	car.AddComponent<ContactRecorder>();
	car.AddComponent<ContactRecorder>().SetEnabled(false); // switched off: hears nothing
	// A plain object between the root and the collider hears nothing: only the collider's own
	// object and the nearest rigid-body ancestor do.
	GameObject &chassis = world.CreateObject("chassis", &car.transform());
	chassis.AddComponent<ContactRecorder>();
	AddBox("body", {0.f, 0.f, 0.f}, glm::vec3(1.f), &chassis.transform());
	Step();
	EXPECT_EQ(TakeCalls(),
	          (Calls{"gate TriggerEnter body", "body TriggerEnter gate", "car TriggerEnter gate"}));

	// A rigid body nearer to the collider takes over from the root.
	chassis.AddComponent<RigidBody>();
	car.transform().localPosition.z = 10.f;
	Step();
	TakeCalls();
	car.transform().localPosition.z = 0.f;
	Step();
	EXPECT_EQ(TakeCalls(),
	          (Calls{"gate TriggerEnter body", "body TriggerEnter gate", "chassis TriggerEnter gate"}));
}

TEST_F(PhysicsTest, CollidersOfOneRigidBodyNeverTouchEachOther)
{
	// A car's body and its bumper overlap; they move as one and must not report each other.
	BoxCollider &body = AddCar("car", {0.f, 0.f, 0.f}, {2.f, 1.f, 4.f});
	AddBox("bumper", {0.f, 0.f, 2.f}, {2.f, 0.5f, 0.5f}, &body.transform());
	AddBox("lamp", {0.f, 0.5f, 2.f}, {0.2f, 0.2f, 0.2f}, &body.transform()).isTrigger = true;
	Step(2);
	EXPECT_EQ(TakeCalls(), Calls{});
	// Two separate cars do.
	AddCar("other", {0.f, 0.f, 2.5f});
	Step();
	EXPECT_EQ(TakeCalls(),
	          (Calls{"car CollisionEnter other", "other CollisionEnter car", "bumper CollisionEnter other",
	                 "car CollisionEnter other", "other CollisionEnter bumper", "lamp TriggerEnter other",
	                 "car TriggerEnter other", "other TriggerEnter lamp"}));
}

TEST_F(PhysicsTest, StaticSceneryReportsOnlyOnceSomethingCarriesARigidBody)
{
	AddBox("road", {0.f, 0.f, 0.f}, {10.f, 1.f, 10.f});
	BoxCollider &rail = AddBox("rail", {4.5f, 0.5f, 0.f}, {1.f, 1.f, 10.f});
	AddTrigger("zone", {0.f, 0.f, 0.f}, {2.f, 2.f, 2.f});
	Step(3);
	EXPECT_EQ(TakeCalls(), Calls{}) << "overlapping scenery without rigid bodies";

	// Gaining a rigid body on a parent makes the rail a moving collider from the next step on.
	GameObject &holder = world.CreateObject("holder");
	rail.transform().SetParent(&holder.transform());
	holder.AddComponent<RigidBody>();
	Step();
	EXPECT_EQ(TakeCalls(), (Calls{"road CollisionEnter rail", "rail CollisionEnter road"}));

	// Switched off, the rigid body no longer counts and the pair parts.
	holder.GetComponent<RigidBody>()->SetEnabled(false);
	Step();
	EXPECT_EQ(TakeCalls(), (Calls{"road CollisionExit rail", "rail CollisionExit road"}));
	Step();
	EXPECT_EQ(TakeCalls(), Calls{});
}

TEST_F(PhysicsTest, FacesThatMeetTouchAndACentimetreGapDoesNot)
{
	struct Case {
		float wallX, wallWidth, carWidth; // both centred on y = z = 0; car placed by the gap
		float firstGap, secondGap;        // m between the facing sides, before and after a move
		bool isTouchingAfter;
		const char *why;
	};
	const Case cases[] = {
	    {0.f, 1.f, 1.f, 1.f, 0.f, true, "faces meet exactly at a representable x"},
	    {0.7f, 0.3f, 0.1f, 1.f, 0.f, true,
	     "faces meet, but float rounding of 0.7 + 0.15 + 0.05 leaves a hair's gap"},
	    {0.f, 1.f, 1.f, 1.f, 0.01f, false, "a gap of 1 cm is apart"},
	    {0.f, 1.f, 1.f, 1.f, -0.01f, true, "1 cm overlap"},
	    {0.f, 1.f, 1.f, 0.f, 0.01f, false, "parting by 1 cm ends a contact Bullet would keep up to 2 cm"},
	    {0.f, 1.f, 1.f, -0.5f, -0.3f, true, "deep overlap that eases stays a contact"},
	    {0.f, 2.f, 0.5f, -1.25f, -1.25f, true, "the car wholly inside the wall"},
	};
	for(size_t i = 0; i < std::size(cases); ++i)
	{
		const Case &c = cases[i];
		SCOPED_TRACE(c.why);
		// Each case far from the others, so that only its own pair can touch.
		const float z = 100.f * static_cast<float>(i);
		AddBox("wall", {c.wallX, 0.f, z}, {c.wallWidth, 1.f, 1.f});
		BoxCollider &car = AddCar("car", {0.f, 0.f, z}, {c.carWidth, 1.f, 1.f});
		const auto place = [&](float gap) {
			car.transform().localPosition.x = c.wallX + c.wallWidth / 2.f + gap + c.carWidth / 2.f;
		};
		place(c.firstGap);
		Step();
		place(c.secondGap);
		Step();
		TakeCalls();
		Step();
		const Calls stays{"wall CollisionStay car", "car CollisionStay wall"};
		EXPECT_EQ(TakeCalls(), c.isTouchingAfter ? stays : Calls{});
		world.Destroy(car.gameObject());
		car.gameObject().SetActive(false);
	}
}

TEST_F(PhysicsTest, DeliversPairsInRegistrationOrder)
{
	BoxCollider &first = AddTrigger("first", {0.f, 0.f, 0.f}, glm::vec3(3.f));
	AddTrigger("second", {0.f, 0.f, 0.f}, glm::vec3(3.f));
	AddCar("car", {0.f, 0.f, 0.f});
	Step();
	EXPECT_EQ(TakeCalls(), (Calls{"first TriggerEnter car", "car TriggerEnter first",
	                              "second TriggerEnter car", "car TriggerEnter second"}));

	// Switched off and on, "first" registers again and comes after the others.
	first.SetEnabled(false);
	first.SetEnabled(true);
	Step();
	EXPECT_EQ(TakeCalls(), (Calls{"second TriggerStay car", "car TriggerStay second",
	                              "car TriggerEnter first", "first TriggerEnter car"}));
}

TEST_F(PhysicsTest, CallbackSwitchingThingsOffStopsFurtherCallbacksToThem)
{
	struct Case {
		std::function<void(BoxCollider &car, BoxCollider &gate, BoxCollider &other)> act;
		Calls expected; // the whole step, starting with the car's enter from the gate
		const char *why;
	};
	const Case cases[] = {
	    {[](BoxCollider &, BoxCollider &gate, BoxCollider &) { gate.gameObject().SetActive(false); },
	     {"car TriggerEnter gate", "car TriggerEnter other", "other TriggerEnter car"},
	     "deactivating the other object: it hears nothing"},
	    {[](BoxCollider &, BoxCollider &gate, BoxCollider &) { gate.SetEnabled(false); },
	     {"car TriggerEnter gate", "car TriggerEnter other", "other TriggerEnter car"},
	     "switching the other collider off"},
	    {[](BoxCollider &car, BoxCollider &, BoxCollider &) { car.SetEnabled(false); },
	     {"car TriggerEnter gate"},
	     "switching its own collider off ends every pair it is in"},
	    {[](BoxCollider &, BoxCollider &, BoxCollider &other) { other.gameObject().SetActive(false); },
	     {"car TriggerEnter gate", "gate TriggerEnter car"},
	     "deactivating a third object drops its pair pending later in the same step"},
	    {[](BoxCollider &car, BoxCollider &, BoxCollider &) {
		     car.gameObject().GetComponent<RigidBody>()->SetEnabled(false);
	     },
	     {"car TriggerEnter gate", "gate TriggerEnter car", "car TriggerEnter other",
	      "other TriggerEnter car"},
	     "losing the rigid body mid-step changes nothing until the next step"},
	};
	for(size_t i = 0; i < std::size(cases); ++i)
	{
		const Case &c = cases[i];
		SCOPED_TRACE(c.why);
		const float z = 100.f * static_cast<float>(i);
		// The car registers first, so it hears first and its hook runs before the others hear.
		BoxCollider &car = AddCar("car", {0.f, 0.f, z});
		BoxCollider &gate = AddTrigger("gate", {0.f, 0.f, z}, glm::vec3(2.f));
		BoxCollider &other = AddTrigger("other", {0.f, 0.f, z}, glm::vec3(2.f));
		bool hasActed = false;
		car.GetComponent<ContactRecorder>()->onEnter = [&](Collider &) {
			if(!hasActed)
			{
				hasActed = true;
				c.act(car, gate, other);
			}
		};
		Step();
		EXPECT_EQ(TakeCalls(), c.expected);
		// What was switched off stays silent: no stay, no exit.
		Step();
		for(const std::string &call : TakeCalls())
			EXPECT_EQ(call.find("Enter"), std::string::npos) << call;
		car.gameObject().SetActive(false);
		gate.gameObject().SetActive(false);
		other.gameObject().SetActive(false);
		Step();
		EXPECT_EQ(TakeCalls(), Calls{});
	}
}

TEST_F(PhysicsTest, CallbackDestroyingTheOtherObjectEndsItsContactAtTheFrameEnd)
{
	BoxCollider &car = AddCar("car", {0.f, 0.f, 0.f});
	AddTrigger("pickup", {0.f, 0.f, 0.f});
	car.GetComponent<ContactRecorder>()->onEnter = [&](Collider &other) {
		world.Destroy(other.gameObject());
	};
	world.RunFrames(2); // the second frame holds the first physics step
	// Destruction waits for the end of the frame, so the pickup still hears this step.
	EXPECT_EQ(TakeCalls(), (Calls{"car TriggerEnter pickup", "pickup TriggerEnter car"}));
	world.RunFrames(5);
	EXPECT_EQ(TakeCalls(), Calls{}) << "no exit, no stay from a destroyed object";
	EXPECT_EQ(world.physics().ColliderCount(), 1u);
}

TEST_F(PhysicsTest, TimeScaleZeroRunsNoStepAndNoCallbacks)
{
	AddTrigger("gate", {0.f, 0.f, 0.f});
	AddCar("car", {0.f, 0.f, 0.f});
	world.time.timeScale = 0.f;
	world.RunFrames(30);
	EXPECT_EQ(TakeCalls(), Calls{});
	world.time.timeScale = 1.f;
	world.RunFrames(2);
	EXPECT_EQ(TakeCalls(), (Calls{"gate TriggerEnter car", "car TriggerEnter gate"}));
	// Six frames of 1/60 s hold five steps of 0.02 s.
	world.RunFrames(6);
	EXPECT_EQ(TakeCalls().size(), 10u);
}

class ColliderTest : public PhysicsTest {};

TEST_F(ColliderTest, SwitchedOffMidContactIsForgottenAndEntersAfresh)
{
	struct Case {
		std::function<void(GameObject &car, BoxCollider &body, bool on)> toggle;
		const char *why;
	};
	const Case cases[] = {
	    {[](GameObject &, BoxCollider &body, bool on) { body.SetEnabled(on); }, "the collider switched off"},
	    {[](GameObject &, BoxCollider &body, bool on) { body.gameObject().SetActive(on); },
	     "its object deactivated"},
	    {[](GameObject &car, BoxCollider &, bool on) { car.SetActive(on); },
	     "its rigid-body root deactivated"},
	};
	for(size_t i = 0; i < std::size(cases); ++i)
	{
		const Case &c = cases[i];
		SCOPED_TRACE(c.why);
		const float z = 100.f * static_cast<float>(i);
		AddTrigger("gate", {0.f, 0.f, z}, glm::vec3(4.f));
		GameObject &car = world.CreateObject("car");
		car.transform().localPosition.z = z;
		car.AddComponent<RigidBody>();
		car.AddComponent<ContactRecorder>();
		BoxCollider &body = AddBox("body", glm::vec3(0.f), glm::vec3(1.f), &car.transform());
		Step(2);
		EXPECT_EQ(TakeCalls(),
		          (Calls{"gate TriggerEnter body", "body TriggerEnter gate", "car TriggerEnter gate",
		                 "gate TriggerStay body", "body TriggerStay gate", "car TriggerStay gate"}));

		const size_t before = world.physics().ColliderCount();
		c.toggle(car, body, false);
		// Gone from detection at once: casts miss it in the same phase.
		EXPECT_EQ(world.physics().ColliderCount(), before - 1);
		RaycastHit hit;
		EXPECT_FALSE(world.physics().Raycast({0.f, 5.f, z}, {0.f, -1.f, 0.f}, hit, 10.f,
		                                     PhysicsWorld::ALL_LAYERS, false));
		Step(2);
		EXPECT_EQ(TakeCalls(), Calls{}) << "no stay and no exit";

		c.toggle(car, body, true);
		Step();
		EXPECT_EQ(TakeCalls(),
		          (Calls{"gate TriggerEnter body", "body TriggerEnter gate", "car TriggerEnter gate"}));
		car.SetActive(false);
	}
}

TEST_F(ColliderTest, InstantiatedCopyTakesPartOnItsOwn)
{
	AddTrigger("gate", {0.f, 0.f, 0.f}, glm::vec3(4.f));
	GameObject &original = world.CreateTemplate("car");
	original.AddComponent<RigidBody>();
	original.AddComponent<BoxCollider>();
	original.AddComponent<ContactRecorder>();
	Step();
	EXPECT_EQ(TakeCalls(), Calls{}) << "a template never takes part";
	EXPECT_EQ(world.physics().ColliderCount(), 1u);

	GameObject &first = world.Instantiate(original, {0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
	world.Instantiate(original, {0.f, 0.f, 1.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
	EXPECT_EQ(world.physics().ColliderCount(), 3u);
	Step();
	EXPECT_EQ(TakeCalls(),
	          (Calls{"gate TriggerEnter car(Clone)", "car(Clone) TriggerEnter gate",
	                 "gate TriggerEnter car(Clone)", "car(Clone) TriggerEnter gate",
	                 "car(Clone) CollisionEnter car(Clone)", "car(Clone) CollisionEnter car(Clone)"}));
	first.SetActive(false);
	Step();
	EXPECT_EQ(TakeCalls(), (Calls{"gate TriggerStay car(Clone)", "car(Clone) TriggerStay gate"}));
}

TEST_F(ColliderTest, SizeAndScaleChangesCountFromTheNextStep)
{
	AddBox("wall", {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f});
	BoxCollider &car = AddCar("car", {1.f, 0.f, 0.f}, {1.2f, 1.f, 1.f});
	Step();
	EXPECT_EQ(TakeCalls(), (Calls{"wall CollisionEnter car", "car CollisionEnter wall"}));
	// Shrunk by 2 cm, the car no longer reaches the wall although Bullet's kept contact point
	// would still lie within its breaking distance.
	car.size.x = 0.98f;
	Step();
	EXPECT_EQ(TakeCalls(), (Calls{"wall CollisionExit car", "car CollisionExit wall"}));
	// Scaled up through the object, it reaches again.
	car.transform().localScale = {1.5f, 1.f, 1.f};
	Step();
	EXPECT_EQ(TakeCalls(), (Calls{"wall CollisionEnter car", "car CollisionEnter wall"}));
	// The centre offset moves the box within the object.
	car.center = {0.5f, 0.f, 0.f};
	Step();
	EXPECT_EQ(TakeCalls(), (Calls{"wall CollisionExit car", "car CollisionExit wall"}));
}

TEST_F(ColliderTest, NegativeSizeIsRefusedLoudlyUntilFixed)
{
	Log::SetEcho(false);
	AddTrigger("gate", {0.f, 0.f, 0.f}, glm::vec3(4.f));
	BoxCollider &car = AddCar("car", {0.f, 0.f, 0.f});
	car.size = {1.f, -1.f, 1.f};
	Step(2);
	EXPECT_EQ(TakeCalls(), Calls{});
	EXPECT_TRUE(Log::Contains("collider on 'car' has a negative or non-finite box"));
	RaycastHit hit;
	EXPECT_FALSE(world.physics().Raycast({0.f, 5.f, 0.f}, {0.f, -1.f, 0.f}, hit, 10.f,
	                                     PhysicsWorld::ALL_LAYERS, false));
	car.size = {1.f, 1.f, 1.f};
	Step();
	EXPECT_EQ(TakeCalls(), (Calls{"gate TriggerEnter car", "car TriggerEnter gate"}));
	Log::SetEcho(true);
}

TEST_F(PhysicsTest, SceneryMovedByCodeMeetsACarAtItsNewPlace)
{
	// Scenery is not refreshed every step; a road piece that leapfrogs ahead must still be met
	// where it now stands, and no longer where it stood.
	BoxCollider &gate = AddTrigger("gate", {0.f, 0.f, 0.f}, {4.f, 2.f, 1.f});
	AddCar("car", {0.f, 0.f, 50.f});
	Step(30); // long enough for the broadphase to file the gate among the fixed objects
	EXPECT_TRUE(TakeCalls().empty());
	gate.transform().localPosition = {0.f, 0.f, 50.f};
	Step();
	EXPECT_EQ(TakeCalls(), (Calls{"gate TriggerEnter car", "car TriggerEnter gate"}));
	gate.transform().localPosition = {0.f, 0.f, 200.f};
	Step();
	EXPECT_EQ(TakeCalls(), (Calls{"gate TriggerExit car", "car TriggerExit gate"}));
}

namespace {
	// Classes that hear one kind of contact in the ways a class can declare it.
	class HearsNothing : public Component {
	protected:
		void Update() override {}
	};
	class HearsTriggerPrivately : public Component {
		void OnTriggerExit(Collider &) override {}
	};
	class HearsCollisionsPublicly : public Component {
	public:
		void OnCollisionStay(const Collision &) override {}
	};
	class HearsThroughItsBase : public HearsCollisionsPublicly {};
	class HearsCollisionsInChildren : public HearsNothing {
	protected:
		void OnCollisionEnter(const Collision &) override {}
	};
} // namespace

TEST(ContactHandlersTest, ClassesHearTheKindsTheyDeclareCallbacksOf)
{
	EXPECT_EQ(GameObject::ContactHandlersOf<HearsNothing>(), 0);
	EXPECT_EQ(GameObject::ContactHandlersOf<BoxCollider>(), 0);
	EXPECT_EQ(GameObject::ContactHandlersOf<RigidBody>(), 0);
	EXPECT_EQ(GameObject::ContactHandlersOf<HearsTriggerPrivately>(), GameObject::HEARS_TRIGGERS);
	EXPECT_EQ(GameObject::ContactHandlersOf<HearsCollisionsPublicly>(), GameObject::HEARS_COLLISIONS);
	EXPECT_EQ(GameObject::ContactHandlersOf<HearsThroughItsBase>(), GameObject::HEARS_COLLISIONS);
	EXPECT_EQ(GameObject::ContactHandlersOf<HearsCollisionsInChildren>(), GameObject::HEARS_COLLISIONS);
	EXPECT_EQ(GameObject::ContactHandlersOf<ContactRecorder>(),
	          GameObject::HEARS_TRIGGERS | GameObject::HEARS_COLLISIONS);
}

TEST_F(PhysicsTest, PairsNobodyHearsAreNotTested)
{
	// Two moving sensors beside each other, like the side volumes of cars in the next lanes.
	const auto sensor = [this](const char *name, float x, bool isTrigger) -> GameObject & {
		GameObject &car = world.CreateObject(name);
		car.AddComponent<RigidBody>();
		car.AddComponent<HearsCollisionsPublicly>(); // hears collisions only, as a traffic car does
		GameObject &volume = world.CreateObject(std::string(name) + "Volume", &car.transform());
		volume.transform().localPosition.x = x;
		volume.AddComponent<BoxCollider>().isTrigger = isTrigger;
		return car;
	};
	GameObject &left = sensor("left", 0.f, true);
	GameObject &right = sensor("right", 0.8f, false);
	Step();
	EXPECT_EQ(world.physics().PairsTested(), 0u) << "a trigger pair where only collisions are heard";

	// The trigger turns solid: the pair is now a collision, which both cars hear.
	left.transform().Find("leftVolume")->gameObject().GetComponent<BoxCollider>()->isTrigger = false;
	Step();
	EXPECT_EQ(world.physics().PairsTested(), 1u);

	// A component that hears triggers, added to a rigid-body root while a trigger pair nobody
	// heard touches: the touch begins for it at the next step.
	left.transform().Find("leftVolume")->gameObject().GetComponent<BoxCollider>()->isTrigger = true;
	Step();
	EXPECT_EQ(world.physics().PairsTested(), 0u);
	right.AddComponent<ContactRecorder>();
	Step(2);
	EXPECT_EQ(world.physics().PairsTested(), 1u);
	EXPECT_EQ(TakeCalls(), (Calls{"right TriggerEnter leftVolume", "right TriggerStay leftVolume"}));

	// A copy hears what its original hears.
	GameObject &copy = world.Instantiate(right);
	copy.transform().localPosition.x = -1.6f; // its volume beside the left one, apart from the right one
	Step();
	EXPECT_EQ(world.physics().PairsTested(), 2u);
	EXPECT_EQ(TakeCalls(), (Calls{"right TriggerStay leftVolume", "right(Clone) TriggerEnter leftVolume"}));
}

// A sync keeps what a box's turn and size give (the rotation made unit length, Bullet's matrix
// of it, the box's reach over the ground grid) and its centre's way through its parents, and
// works them out again only when they change. A car's box brought through a run of moves,
// turns and resizes must touch the ground and meet rays exactly as the same box placed there
// in a world of its own.
TEST(PhysicsKeptPlacement, ABoxBroughtThroughEarlierPlacementsAnswersAsAFreshOne)
{
	struct Placement {
		const char *why;
		glm::vec3 position, degrees, size;
	};
	const Placement placements[] = {
	    {"placed", {0.f, 0.2f, 9.f}, {0.f, 0.f, 0.f}, {2.f, 1.f, 4.f}},
	    {"moved along", {0.f, 0.2f, 9.3f}, {0.f, 0.f, 0.f}, {2.f, 1.f, 4.f}},
	    {"turned in place", {0.f, 0.2f, 9.3f}, {0.f, 30.f, 0.f}, {2.f, 1.f, 4.f}},
	    {"turned about every axis and moved", {0.5f, 0.3f, 8.f}, {10.f, 30.f, 5.f}, {2.f, 1.f, 4.f}},
	    {"grown where it stands", {0.5f, 0.3f, 8.f}, {10.f, 30.f, 5.f}, {2.f, 1.f, 16.f}},
	    {"back as first placed", {0.f, 0.2f, 9.f}, {0.f, 0.f, 0.f}, {2.f, 1.f, 4.f}},
	};
	struct Scene {
		World world;
		GameObject &ground = world.CreateObject("ground");
		GameObject &car = world.CreateObject("car");
		GameObject &body = world.CreateObject("body", &car.transform());
		BoxCollider *box = nullptr;
		ContactRecorder *recorder = nullptr;

		// Built in a batch, so that the box joins the physics world at its placement.
		explicit Scene(const Placement &first)
		{
			const World::Batch batch(world);
			ground.transform().localPosition.y = -0.5f;
			ground.AddComponent<BoxCollider>().size = {100.f, 1.f, 100.f};
			car.AddComponent<RigidBody>();
			body.transform().localPosition = {0.1f, 0.05f, -0.2f};
			box = &body.AddComponent<BoxCollider>();
			box->center = {0.f, 0.1f, 0.3f};
			recorder = &body.AddComponent<ContactRecorder>();
			Place(first);
		}
		void Place(const Placement &p)
		{
			car.transform().localPosition = p.position;
			car.transform().SetLocalEulerAngles(p.degrees);
			box->size = p.size;
		}
	};
	// What the step reports and what a fan of short casts (across the road, down and along it)
	// meet: the car (1), the ground (2) or nothing (0), where and on which face.
	struct Cast {
		int met;
		float distance;
		glm::vec3 point, normal;
	};
	struct Answer {
		Calls calls;
		glm::vec3 point{0.f}, normal{0.f};
		std::vector<Cast> casts;
	};
	const auto answer = [](Scene &scene) {
		calls.clear();
		scene.world.physics().Step();
		Answer a{calls, scene.recorder->lastCollision.point, scene.recorder->lastCollision.normal, {}};
		for(float z = -2.f; z < 20.f; z += 0.75f)
			for(const auto &[origin, direction] :
			    {std::pair{glm::vec3(-10.f, 0.3f, z), glm::vec3(1.f, 0.f, 0.f)},
			     std::pair{glm::vec3(0.25f * z - 2.f, 5.f, z), glm::vec3(0.f, -1.f, 0.f)},
			     std::pair{glm::vec3(0.05f * z, 0.5f, -5.f), glm::vec3(0.f, 0.f, 1.f)}})
			{
				RaycastHit hit;
				Cast cast{0, 0.f, glm::vec3(0.f), glm::vec3(0.f)};
				if(scene.world.physics().Raycast(origin, direction, hit, 30.f))
					cast = {hit.collider == scene.box ? 1 : 2, hit.distance, hit.point, hit.normal};
				a.casts.push_back(cast);
			}
		return a;
	};
	const auto sameBits = [](const auto &a, const auto &b) { return std::memcmp(&a, &b, sizeof a) == 0; };

	// Each fresh world stands alone, before the world that keeps its box through them all.
	std::vector<Answer> expected;
	for(const Placement &p : placements)
	{
		Scene fresh(p);
		expected.push_back(answer(fresh));
	}
	Scene kept(placements[0]);
	for(size_t n = 0; n < std::size(placements); ++n)
	{
		SCOPED_TRACE(placements[n].why);
		// Lifted away first, so that the touch begins afresh at the placement, as in a fresh world.
		kept.car.transform().localPosition.y = 50.f;
		kept.world.physics().Step();
		kept.Place(placements[n]);
		const Answer got = answer(kept);
		EXPECT_EQ(got.calls, (Calls{"body CollisionEnter ground"}));
		EXPECT_EQ(got.calls, expected[n].calls);
		EXPECT_TRUE(sameBits(got.point, expected[n].point));
		EXPECT_TRUE(sameBits(got.normal, expected[n].normal));
		ASSERT_EQ(got.casts.size(), expected[n].casts.size());
		int castsMeetingTheCar = 0;
		for(size_t i = 0; i < got.casts.size(); ++i)
		{
			SCOPED_TRACE(i);
			const Cast &g = got.casts[i], &e = expected[n].casts[i];
			EXPECT_EQ(g.met, e.met);
			EXPECT_TRUE(sameBits(g.distance, e.distance) && sameBits(g.point, e.point) &&
			            sameBits(g.normal, e.normal));
			castsMeetingTheCar += g.met == 1;
		}
		EXPECT_GT(castsMeetingTheCar, 10)
		    << "the casts must mostly meet the car for the comparison to mean much";
	}
}
