// SPDX-License-Identifier: MIT
// Finding, creating and refusing the single instance of a manager.
#include "core/Singleton.h"

#include <gtest/gtest.h>

// Outside the anonymous namespace, so that its name in log lines is plain.
class Manager : public Singleton<Manager> {};

namespace {
	class SingletonTest : public ::testing::Test {
	protected:
		// Echo is turned off because several of these tests provoke warnings and errors on
		// purpose. Log::Contains still finds those lines, so echo governs the output and not the
		// history. TearDown switches it back on for the suites that run afterwards.
		void SetUp() { Log::SetEcho(false); }
		void TearDown() { Log::SetEcho(true); }
		World world;
	};
} // namespace

TEST_F(SingletonTest, FindsTheSceneInstance)
{
	Manager &placed = world.CreateObject("MainParent").AddComponent<Manager>();
	// The same lookup runs twice, so a first call that finds the object and a second that answers
	// differently would be caught.
	EXPECT_EQ(Manager::Instance(), &placed);
	EXPECT_EQ(Manager::Instance(), &placed);
}

TEST_F(SingletonTest, CreatesAMissingInstanceThatSurvivesLevelLoads)
{
	// The level's builder adds nothing, so no Manager exists when Instance() is first called and
	// one has to be made.
	world.RegisterLevel(0, "Menu", [](World &) {});
	world.LoadLevelNow(0);
	Manager *created = Manager::Instance();
	ASSERT_NE(created, nullptr);
	EXPECT_EQ(created->gameObject().name, "(singleton) Manager");
	EXPECT_TRUE(
	    Log::Contains("[Singleton] An instance of Manager is needed in the scene, so '(singleton) Manager' "
	                  "was created to survive scene loads."));
	// The same level is loaded again and a frame run. Getting the same pointer back shows that the
	// created object was kept and not replaced by a second one.
	world.LoadLevel(0);
	world.Tick();
	EXPECT_EQ(Manager::Instance(), created);
}

TEST_F(SingletonTest, TwoInstancesLogAnErrorAndUseTheFirst)
{
	Manager &first = world.CreateObject("a").AddComponent<Manager>();
	world.CreateObject("b").AddComponent<Manager>();
	EXPECT_EQ(Manager::Instance(), &first);
	EXPECT_TRUE(Log::Contains("[Singleton] Something went really wrong  - there should never be more than 1 "
	                          "singleton! Reopenning the scene might fix it."));
}

TEST_F(SingletonTest, NullWithWarningOnceDestroyed)
{
	Manager &placed = world.CreateObject("m").AddComponent<Manager>();
	EXPECT_EQ(Manager::Instance(), &placed);
	world.Destroy(placed.gameObject());
	world.Tick();
	// The flag is read through the class because it is static: it outlives the destroyed component
	// and makes the next Instance() return null instead of creating another.
	EXPECT_TRUE(Manager::applicationIsQuitting);
	EXPECT_EQ(Manager::Instance(), nullptr);
	EXPECT_TRUE(
	    Log::Contains("[Singleton] Instance 'Manager' already destroyed on application quit. Won't create "
	                  "again - returning null."));
}

TEST(Singleton, StateResetsWithTheWorld)
{
	{
		// The inner block ends this world before the next is built. Both statics must be back at
		// their starting values by then, or a test that destroyed its Manager would make
		// Instance() return null in the tests after it.
		World world;
		Manager::Instance();
		world.Destroy(*world.Find("(singleton) Manager"));
		world.Tick();
		EXPECT_TRUE(Manager::applicationIsQuitting);
	}
	World fresh;
	EXPECT_FALSE(Manager::applicationIsQuitting);
	EXPECT_EQ(Manager::_instance, nullptr);
}
