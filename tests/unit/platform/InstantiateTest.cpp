// SPDX-License-Identifier: MIT
// Deep copies of templates: components and children are copied, and references inside the
// copy follow into it while references to the outside stay put.
#include "platform/Log.h"
#include "platform/Pool.h"
#include "platform/World.h"

#include <gtest/gtest.h>

namespace {
	// Checks that copying a template yields live objects wired among themselves, and that a pool
	// hands such copies out, takes them back and gives them out again. Holder is the probe: its
	// Ref fields, single and in a vector, show where a copied reference points, value shows that
	// plain data comes along, and awakeCount shows whether and how often a component woke. Each
	// test builds its own World, makes a template in it, copies it through Instantiate or Spawn,
	// and inspects the result.
	class Holder : public Component {
	public:
		Ref<GameObject> object;
		Ref<Transform> transformRef;
		Ref<Holder> component;
		std::vector<Ref<GameObject>> many;
		int value = 0;
		int awakeCount = 0;

	protected:
		void Awake() override { ++awakeCount; }
	};
} // namespace

TEST(Instantiate, RemapsReferencesInsideTheCopyAndKeepsOutsideOnes)
{
	World world;
	GameObject &outside = world.CreateObject("outside");
	GameObject &car = world.CreateTemplate("Car");
	GameObject &body = world.CreateObject("body", &car.transform());
	GameObject &lights = world.CreateObject("lights", &body.transform());
	Holder &rootHolder = car.AddComponent<Holder>();
	Holder &bodyHolder = body.AddComponent<Holder>();
	rootHolder.object = &lights;
	rootHolder.transformRef = &body.transform();
	rootHolder.component = &bodyHolder;
	// One entry points inside the copied tree and one outside it, so each element of the vector
	// has to be decided by itself.
	rootHolder.many = {Ref<GameObject>(&car), Ref<GameObject>(&outside)};
	rootHolder.value = 7;
	bodyHolder.object = &outside;
	EXPECT_EQ(rootHolder.awakeCount, 0) << "templates never wake";

	// glm::quat takes w first, so (1, 0, 0, 0) is the identity rotation.
	GameObject &copy = world.Instantiate(car, {1.f, 2.f, 3.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
	EXPECT_EQ(copy.name, "Car(Clone)");
	EXPECT_FALSE(copy.IsTemplate());
	EXPECT_EQ(copy.transform().Position(), glm::vec3(1.f, 2.f, 3.f));
	Holder *copyHolder = copy.GetComponent<Holder>();
	ASSERT_NE(copyHolder, nullptr);
	Transform *copyBody = copy.transform().Find("body");
	Transform *copyLights = copy.transform().Find("body/lights");
	ASSERT_NE(copyBody, nullptr);
	ASSERT_NE(copyLights, nullptr);

	EXPECT_EQ(copyHolder->value, 7);
	// Compared by address, since the template's lights and the copied ones share their name and a
	// name check could not tell them apart.
	EXPECT_EQ(copyHolder->object.Get(), &copyLights->gameObject());
	EXPECT_EQ(copyHolder->transformRef.Get(), copyBody);
	EXPECT_EQ(copyHolder->component.Get(), copyBody->gameObject().GetComponent<Holder>());
	EXPECT_EQ(copyHolder->many[0].Get(), &copy) << "a reference to the copied root points at the copy";
	EXPECT_EQ(copyHolder->many[1].Get(), &outside) << "outside references stay";
	EXPECT_EQ(copyBody->gameObject().GetComponent<Holder>()->object.Get(), &outside);
	// No Tick has run, so the copy woke inside Instantiate, and once only.
	EXPECT_EQ(copyHolder->awakeCount, 1);

	EXPECT_EQ(rootHolder.object.Get(), &lights) << "the template is untouched";
}

TEST(Instantiate, CopyOfInactiveChildStaysInactive)
{
	World world;
	GameObject &tmpl = world.CreateTemplate("T");
	GameObject &child = world.CreateObject("spark", &tmpl.transform());
	child.SetActive(false);
	child.AddComponent<Holder>();
	GameObject &copy = world.Instantiate(tmpl);
	GameObject &copyChild = copy.transform().Find("spark")->gameObject();
	EXPECT_FALSE(copyChild.ActiveSelf());
	EXPECT_EQ(copyChild.GetComponent<Holder>()->awakeCount, 0);
	// Waking happens inside SetActive, without a frame in between; the count goes from 0 to 1 on
	// the next line.
	copyChild.SetActive(true);
	EXPECT_EQ(copyChild.GetComponent<Holder>()->awakeCount, 1);
}

TEST(Pool, SpawnsReusesGrowsAndWarmsUp)
{
	World world;
	GameObject &tmpl = world.CreateTemplate("OtherCar3");
	tmpl.AddComponent<Holder>();
	GameObject &holder = world.CreateObject("pool");
	ObjectPool *pool;
	{
		// AddComponent on an active object wakes it at once. The batch holds that back until the
		// block closes, so the pool already has its name and prefab list when it wakes, registers
		// and warms up.
		World::Batch batch(world);
		pool = &holder.AddComponent<ObjectPool>();
		pool->poolName = "OtherCars";
		pool->prefabs = {{Ref<GameObject>(&tmpl), 2}};
	}
	ASSERT_EQ(world.pools().Get("OtherCars"), pool);
	EXPECT_EQ(pool->InstanceCount(), 2u) << "warm-up made the preload amount";
	EXPECT_EQ(pool->SpawnedCount(), 0u);
	EXPECT_EQ(world.FindObjectOfType<Holder>(), nullptr) << "warmed-up instances are inactive";

	// Two instances were warmed up, so the first two spawns can use those and the third needs a
	// new one: the count goes from 2 to 3.
	Transform *a = pool->Spawn("OtherCar3", {0.f, 0.f, 10.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
	Transform *b = pool->Spawn("OtherCar3", {0.f, 0.f, 20.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
	Transform *c = pool->Spawn("OtherCar3", {0.f, 0.f, 30.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
	ASSERT_TRUE(a && b && c);
	EXPECT_EQ(pool->InstanceCount(), 3u) << "grows on demand";
	EXPECT_EQ(a->gameObject().name, "OtherCar3(Clone)");
	EXPECT_TRUE(a->gameObject().ActiveInHierarchy());
	EXPECT_EQ(a->Position().z, 10.f);

	// With a and c still out, b is the one free instance, so the next spawn has to return it and
	// the count has to stay at 3.
	pool->Despawn(*b);
	EXPECT_FALSE(b->gameObject().ActiveInHierarchy());
	EXPECT_FALSE(pool->IsSpawned(*b));
	Transform *again = pool->Spawn("OtherCar3", {5.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
	EXPECT_EQ(again, b) << "a despawned instance is reused";
	EXPECT_EQ(pool->InstanceCount(), 3u);

	// The failed spawn logs a message on purpose. Echo is a setting shared through Log, so it is
	// switched back on at the end.
	Log::SetEcho(false);
	EXPECT_EQ(pool->Spawn("NoSuchCar", {}, glm::quat(1.f, 0.f, 0.f, 0.f)), nullptr);
	EXPECT_TRUE(Log::Contains("no template named 'NoSuchCar'"));
	Log::SetEcho(true);
}
