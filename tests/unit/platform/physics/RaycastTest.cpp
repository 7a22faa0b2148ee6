// SPDX-License-Identifier: MIT
// Ray and line casts: the nearest box, the length limit, layer masks, triggers, boxes placed
// through rotated and scaled parents, and when casts see colliders that moved.
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {
	constexpr float INF = std::numeric_limits<float>::infinity();
	const glm::vec3 FORWARD{0.f, 0.f, 1.f};

	class RaycastTest : public ::testing::Test {
	protected:
		BoxCollider &AddBox(const std::string &name, glm::vec3 position, glm::vec3 size = glm::vec3(1.f),
		                    Transform *parent = nullptr)
		{
			GameObject &object = world.CreateObject(name, parent);
			object.transform().localPosition = position;
			BoxCollider &box = object.AddComponent<BoxCollider>();
			box.size = size;
			return box;
		}
		// The name of what a ray from the origin along +z hits, or "" for a miss.
		std::string HitAlongZ(float maxDistance = INF, uint32_t layerMask = PhysicsWorld::ALL_LAYERS,
		                      bool hitTriggers = true)
		{
			RaycastHit hit;
			if(!world.physics().Raycast(glm::vec3(0.f), FORWARD, hit, maxDistance, layerMask, hitTriggers))
				return "";
			return hit.collider->gameObject().name;
		}

		World world;
	};
} // namespace

TEST_F(RaycastTest, HitsTheNearestBoxWhereItsFaceIs)
{
	// Registered far to near, so that the nearest is not simply the first or the last.
	AddBox("far", {0.f, 0.f, 30.f});
	AddBox("near", {0.f, 0.f, 10.f}, {2.f, 2.f, 2.f});
	AddBox("middle", {0.f, 0.f, 20.f});
	AddBox("beside", {5.f, 0.f, 5.f});
	AddBox("behind", {0.f, 0.f, -5.f});
	RaycastHit hit;
	ASSERT_TRUE(world.physics().Raycast({0.f, 0.5f, 0.f}, {0.f, 0.f, 3.f}, hit));
	EXPECT_EQ(hit.collider->gameObject().name, "near");
	EXPECT_EQ(hit.transform, &hit.collider->transform());
	EXPECT_NEAR(hit.distance, 9.f, 1e-5f);
	EXPECT_NEAR(hit.point.z, 9.f, 1e-5f);
	EXPECT_NEAR(hit.point.y, 0.5f, 1e-6f);
	EXPECT_NEAR(hit.normal.z, -1.f, 1e-6f);
}

TEST_F(RaycastTest, MaximumLengthIsRespected)
{
	AddBox("box", {0.f, 0.f, 10.5f}); // front face at z = 10
	struct Case {
		float maxDistance;
		bool hits;
		const char *why;
	};
	const Case cases[] = {
	    {9.99f, false, "just short of the face"},
	    {10.f, true, "reaching the face exactly counts"},
	    {10.01f, true, "just past the face"},
	    {INF, true, "no limit"},
	    {0.f, false, "zero length"},
	    {-1.f, false, "negative length hits nothing"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(HitAlongZ(c.maxDistance), c.hits ? "box" : "");
		RaycastHit hit;
		if(c.maxDistance >= 0.f && std::isfinite(c.maxDistance))
		{
			EXPECT_EQ(world.physics().Linecast(glm::vec3(0.f), {0.f, 0.f, c.maxDistance}, hit), c.hits);
		}
	}
}

TEST_F(RaycastTest, LayerMaskSelectsLayers)
{
	AddBox("near", {0.f, 0.f, 5.f}).gameObject().layer = 3;
	AddBox("far", {0.f, 0.f, 10.f}).gameObject().layer = 31;
	struct Case {
		uint32_t mask;
		const char *expected;
		const char *why;
	};
	const Case cases[] = {
	    {PhysicsWorld::ALL_LAYERS, "near", "every layer"},
	    {~(1u << 3), "far", "the near box's layer excluded"},
	    {1u << 31, "far", "only the top layer"},
	    {1u << 3, "near", "only the near box's layer"},
	    {1u << 0, "", "the default layer only: neither"},
	    {0u, "", "empty mask"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(HitAlongZ(INF, c.mask), c.expected);
		RaycastHit hit;
		const bool lineHits = world.physics().Linecast(glm::vec3(0.f), {0.f, 0.f, 50.f}, hit, c.mask);
		EXPECT_EQ(lineHits ? hit.collider->gameObject().name : "", c.expected);
	}
}

TEST_F(RaycastTest, TriggersAreHitUnlessIgnored)
{
	AddBox("zone", {0.f, 0.f, 5.f}, glm::vec3(2.f)).isTrigger = true;
	AddBox("wall", {0.f, 0.f, 10.f});
	EXPECT_EQ(HitAlongZ(INF, PhysicsWorld::ALL_LAYERS, true), "zone");
	EXPECT_EQ(HitAlongZ(INF, PhysicsWorld::ALL_LAYERS, false), "wall");
	RaycastHit hit;
	ASSERT_TRUE(world.physics().Linecast(glm::vec3(0.f), {0.f, 0.f, 20.f}, hit));
	EXPECT_EQ(hit.collider->gameObject().name, "zone");
}

TEST_F(RaycastTest, HitsBoxesPlacedThroughRotationScaleAndCentre)
{
	const float halfDiagonal = std::sqrt(2.f); // of a 2 m square
	const float cos30 = std::cos(glm::radians(30.f));
	struct Placement {
		glm::vec3 parentEuler, parentScale, localPosition, localEuler, center, size;
	};
	struct Case {
		Placement placement;
		float distance; // from the origin along +z
		glm::vec3 normal;
		const char *why;
	};
	const glm::vec3 none(0.f), one(1.f), two(2.f);
	const Case cases[] = {
	    {{none, one, {0, 0, 10}, {0, 45, 0}, none, two},
	     10.f - halfDiagonal,
	     {0, 0, -1},
	     "yawed 45 degrees: the ray meets the vertical edge"},
	    {{none, one, {0, 0, 10}, {0, 30, 0}, none, two},
	     10.f - 1.f / cos30,
	     {-std::sin(glm::radians(30.f)), 0, -cos30},
	     "yawed 30 degrees: the face turned away from the ray"},
	    {{none, two, {0, 0, 5}, none, {0, 0, 1}, one},
	     11.f,
	     {0, 0, -1},
	     "parent scale doubles the box and its centre offset"},
	    {{{0, 90, 0}, one, {-10, 0, 0}, none, none, {1, 1, 4}},
	     9.5f,
	     {0, 0, -1},
	     "a parent yawed 90 degrees turns the long side across the ray and carries the child to +z"},
	    {{{0, 0, 180}, {1, -1, 1}, {0, 0, 10}, none, none, one},
	     9.5f,
	     {0, 0, -1},
	     "a mirrored and rolled parent still gives a whole box"},
	};
	for(size_t i = 0; i < std::size(cases); ++i)
	{
		const Case &c = cases[i];
		SCOPED_TRACE(c.why);
		GameObject &parent = world.CreateObject("parent");
		const Placement &p = c.placement;
		parent.transform().SetEulerAngles(p.parentEuler);
		parent.transform().localScale = p.parentScale;
		BoxCollider &box = AddBox("box", p.localPosition, p.size, &parent.transform());
		box.transform().SetLocalEulerAngles(p.localEuler);
		box.center = p.center;
		world.physics().SyncTransforms();
		RaycastHit hit;
		ASSERT_TRUE(world.physics().Raycast(glm::vec3(0.f), FORWARD, hit));
		EXPECT_EQ(hit.collider, &box);
		EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
		EXPECT_NEAR(hit.point.z, c.distance, 1e-4f);
		// At an edge either face is right; the 45 degree case checks only the distance.
		if(i != 0)
		{
			EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f);
			EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f);
			EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-4f);
		}
		parent.SetActive(false);
	}
}

TEST_F(RaycastTest, RayStartingInsideABoxSeesOnlyWhatLiesBeyond)
{
	AddBox("around", glm::vec3(0.f), glm::vec3(4.f));
	AddBox("ahead", {0.f, 0.f, 10.f});
	EXPECT_EQ(HitAlongZ(), "ahead");
}

TEST_F(RaycastTest, BadRayLogsAndHitsNothing)
{
	AddBox("box", {0.f, 0.f, 5.f});
	Log::SetEcho(false);
	const float nan = std::numeric_limits<float>::quiet_NaN();
	struct Case {
		glm::vec3 origin, direction;
		float maxDistance;
		const char *why;
	};
	const Case cases[] = {
	    {glm::vec3(0.f), glm::vec3(0.f), INF, "zero direction"},
	    {glm::vec3(0.f), {0.f, nan, 1.f}, INF, "direction not a number"},
	    {{INF, 0.f, 0.f}, FORWARD, INF, "origin at infinity"},
	    {glm::vec3(0.f), FORWARD, nan, "length not a number"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		Log::ClearHistory();
		RaycastHit hit;
		EXPECT_FALSE(world.physics().Raycast(c.origin, c.direction, hit, c.maxDistance));
		EXPECT_TRUE(Log::Contains("Raycast needs a finite origin"));
	}
	Log::ClearHistory();
	RaycastHit hit;
	EXPECT_FALSE(world.physics().Linecast({0.f, 0.f, 1.f}, {0.f, 0.f, 1.f}, hit)) << "a line of no length";
	EXPECT_TRUE(Log::History().empty());
	Log::SetEcho(true);
}

namespace {
	// Moves a box by one metre along z and then casts at it, from FixedUpdate or Update.
	class MoveThenCast : public Component {
	public:
		Transform *target = nullptr;
		bool inFixedUpdate = false;
		std::vector<float> distances;

	protected:
		void FixedUpdate() override
		{
			if(inFixedUpdate)
				MoveAndCast();
		}
		void Update() override
		{
			if(!inFixedUpdate)
				MoveAndCast();
		}

	private:
		void MoveAndCast()
		{
			target->localPosition.z += 1.f;
			RaycastHit hit;
			distances.push_back(world().physics().Raycast(glm::vec3(0.f), FORWARD, hit) ? hit.distance
			                                                                            : -1.f);
		}
	};
} // namespace

// Each case builds its own World, so this test has no fixture World.
TEST(RaycastSync, CastSeesMovesMadeBeforeTheFirstCastOfEachStepOrFrame)
{
	struct Case {
		bool inFixedUpdate;
		float timeScale; // 3: 0.05 s of game time per frame, so two or three steps in one frame
		const char *why;
	};
	const Case cases[] = {
	    {false, 1.f, "Update of successive frames"},
	    {true, 3.f, "FixedUpdate of several steps within one frame"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		World fresh;
		BoxCollider &box = fresh.CreateObject("box").AddComponent<BoxCollider>();
		box.transform().localPosition.z = 10.5f;
		MoveThenCast &mover = fresh.CreateObject("mover").AddComponent<MoveThenCast>();
		mover.target = &box.transform();
		mover.inFixedUpdate = c.inFixedUpdate;
		fresh.time.timeScale = c.timeScale;
		fresh.RunFrames(4);
		ASSERT_GE(mover.distances.size(), 4u);
		for(size_t i = 0; i < mover.distances.size(); ++i)
			EXPECT_NEAR(mover.distances[i], 11.f + static_cast<float>(i), 1e-4f) << "cast " << i;
	}
}

TEST_F(RaycastTest, SyncTransformsShowsALaterMoveInTheSamePhase)
{
	BoxCollider &box = AddBox("box", {0.f, 0.f, 10.5f});
	RaycastHit hit;
	ASSERT_TRUE(world.physics().Raycast(glm::vec3(0.f), FORWARD, hit));
	EXPECT_NEAR(hit.distance, 10.f, 1e-5f);
	box.transform().localPosition.z = 20.5f;
	world.physics().SyncTransforms();
	ASSERT_TRUE(world.physics().Raycast(glm::vec3(0.f), FORWARD, hit));
	EXPECT_NEAR(hit.distance, 20.f, 1e-5f);
	// The next frame syncs by itself.
	box.transform().localPosition.z = 30.5f;
	world.Tick();
	box.transform().localPosition.z = 40.5f;
	ASSERT_TRUE(world.physics().Raycast(glm::vec3(0.f), FORWARD, hit));
	EXPECT_NEAR(hit.distance, 40.f, 1e-5f);
}

// The physics world keeps a body as it was while nothing it is built from changed; each of
// these changes, made between two syncs, must still reach the casts.
TEST(RaycastSync, EveryChangeABoxIsMadeFromReachesTheCasts)
{
	using Change = std::function<void(GameObject & grandparent, GameObject & parent, BoxCollider & box,
	                                  GameObject & other)>;
	struct Case {
		const char *why;
		Change change;
		float distance; // expected along +z from the origin, -1 for a miss
	};
	const Case cases[] = {
	    {"the parent's local position",
	     [](GameObject &, GameObject &p, BoxCollider &, GameObject &) {
		     p.transform().localPosition.z += 5.f;
	     },
	     15.f},
	    {"the grandparent's rotation",
	     [](GameObject &g, GameObject &, BoxCollider &, GameObject &) {
		     g.transform().localRotation = Transform::FromEuler({0.f, 180.f, 0.f});
	     },
	     -1.f},
	    {"the grandparent's scale",
	     [](GameObject &g, GameObject &, BoxCollider &, GameObject &) {
		     g.transform().localScale = glm::vec3(2.f);
	     },
	     20.f},
	    {"the collider's centre",
	     [](GameObject &, GameObject &, BoxCollider &b, GameObject &) { b.center.z = 3.f; }, 13.f},
	    {"the collider's size",
	     [](GameObject &, GameObject &, BoxCollider &b, GameObject &) { b.size.z = 3.f; }, 9.f},
	    {"the object's layer",
	     [](GameObject &, GameObject &, BoxCollider &b, GameObject &) { b.gameObject().layer = 5; }, -1.f},
	    {"a new parent",
	     [](GameObject &, GameObject &, BoxCollider &b, GameObject &o) {
		     b.transform().SetParent(&o.transform(), false);
	     },
	     30.f},
	    // Back where they were after leaving the grid: filed again from scratch.
	    {"switched off and on again where it was",
	     [](GameObject &, GameObject &, BoxCollider &b, GameObject &) {
		     b.SetEnabled(false);
		     b.SetEnabled(true);
	     },
	     10.f},
	    {"refused for a negative size, then mended where it was",
	     [](GameObject &, GameObject &, BoxCollider &b, GameObject &) {
		     Log::SetEcho(false);
		     b.size.x = -1.f;
		     b.world().physics().SyncTransforms();
		     b.size.x = 1.f;
		     Log::SetEcho(true);
	     },
	     10.f},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		World world;
		GameObject &grandparent = world.CreateObject("grandparent");
		GameObject &parent = world.CreateObject("parent", &grandparent.transform());
		parent.transform().localPosition.z = 5.f;
		GameObject &other = world.CreateObject("other");
		other.transform().localPosition.z = 25.f;
		GameObject &object = world.CreateObject("box", &parent.transform());
		object.transform().localPosition.z = 5.5f;
		BoxCollider &box = object.AddComponent<BoxCollider>();
		RaycastHit hit;
		ASSERT_TRUE(world.physics().Raycast(glm::vec3(0.f), FORWARD, hit, INF, 1u));
		EXPECT_NEAR(hit.distance, 10.f, 1e-5f);
		c.change(grandparent, parent, box, other);
		world.physics().SyncTransforms();
		const bool hits = world.physics().Raycast(glm::vec3(0.f), FORWARD, hit, INF, 1u);
		EXPECT_NEAR(hits ? hit.distance : -1.f, c.distance, 1e-4f);
		// A short cast, answered from the ground grid rather than Bullet's tree, finds the same.
		const bool shortHits = world.physics().Raycast(glm::vec3(0.f), FORWARD, hit, 40.f, 1u);
		EXPECT_NEAR(shortHits ? hit.distance : -1.f, c.distance, 1e-4f) << "short cast";
	}
}

// Short casts take their candidates from the ground cells the ray crosses, long ones from
// Bullet's tree; a short cast must give exactly what the endless ray along the same line gives
// whenever that hit lies within its length, and nothing otherwise. Boxes of every size and
// turn (one road-long slab among them), triggers and a second layer are cast at, then moved,
// switched off and replaced (their slots taken again), and cast at again.
TEST(RaycastGrid, ShortCastsAgreeWithTheEndlessRayToTheLastBit)
{
	World world;
	std::mt19937 random(1234);
	const auto uniform = [&random](float low, float high) {
		return std::uniform_real_distribution<float>(low, high)(random);
	};
	std::vector<BoxCollider *> boxes;
	const auto addBox = [&](int index) {
		GameObject &object = world.CreateObject("box" + std::to_string(index));
		object.transform().localPosition = {uniform(-30.f, 30.f), uniform(-3.f, 3.f), uniform(-120.f, 120.f)};
		object.transform().SetLocalEulerAngles(
		    {uniform(-40.f, 40.f), uniform(-180.f, 180.f), uniform(-40.f, 40.f)});
		object.layer = index % 7 == 0 ? 4 : 0;
		BoxCollider &box = object.AddComponent<BoxCollider>();
		box.size = {uniform(0.1f, 6.f), uniform(0.1f, 3.f), uniform(0.1f, 9.f)};
		box.isTrigger = index % 5 == 0;
		boxes.push_back(&box);
	};
	GameObject &road = world.CreateObject("road");
	road.transform().localPosition = {0.f, -4.f, 0.f};
	road.AddComponent<BoxCollider>().size = {40.f, 0.5f, 800.f};
	for(int i = 0; i < 250; ++i)
		addBox(i);

	int gridHits = 0;
	const auto compare = [&](const char *round) {
		SCOPED_TRACE(round);
		world.physics().SyncTransforms();
		for(int ray = 0; ray < 3000; ++ray)
		{
			const glm::vec3 origin{uniform(-35.f, 35.f), uniform(-5.f, 5.f), uniform(-130.f, 130.f)};
			// Mostly along the road, down and across, like the traffic's probes, some at random.
			const glm::vec3 directions[] = {
			    {0.f, 0.f, 1.f}, {0.f, 0.f, -1.f}, {0.f, -1.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 0.f, 0.f}};
			glm::vec3 direction = directions[ray % 5];
			if(direction == glm::vec3(0.f))
				direction = {uniform(-1.f, 1.f), uniform(-1.f, 1.f), uniform(-1.f, 1.f) + 2.f};
			const float length = ray % 11 == 0 ? uniform(40.f, 300.f) : uniform(0.5f, 40.f);
			const uint32_t mask = ray % 3 == 0 ? (1u << 4) : PhysicsWorld::ALL_LAYERS;
			const bool hitTriggers = ray % 2 == 0;
			RaycastHit endless, grid;
			const bool endlessHits =
			    world.physics().Raycast(origin, direction, endless, INF, mask, hitTriggers);
			const bool expected = endlessHits && endless.distance <= length;
			const bool gridHit = world.physics().Raycast(origin, direction, grid, length, mask, hitTriggers);
			ASSERT_EQ(gridHit, expected) << "ray " << ray;
			if(!gridHit)
				continue;
			++gridHits;
			ASSERT_EQ(grid.collider, endless.collider) << "ray " << ray;
			ASSERT_EQ(grid.distance, endless.distance) << "ray " << ray;
			ASSERT_EQ(grid.normal, endless.normal) << "ray " << ray;
			ASSERT_EQ(grid.point, endless.point) << "ray " << ray;
		}
	};
	compare("as placed");
	for(size_t i = 0; i < boxes.size(); ++i)
	{
		Transform &placement = boxes[i]->transform();
		if(i % 4 == 0)
			boxes[i]->gameObject().SetActive(false);
		else if(i % 4 == 1)
			placement.localPosition += glm::vec3(uniform(-9.f, 9.f), 0.f, uniform(-20.f, 20.f));
		else if(i % 4 == 2)
			placement.SetLocalEulerAngles({0.f, uniform(-180.f, 180.f), 0.f});
	}
	for(int i = 250; i < 310; ++i)
		addBox(i);
	compare("moved, switched off and replaced");
	// The road-long slab shrinks to a box that fits a few cells, and back.
	road.GetComponent<BoxCollider>()->size = {4.f, 0.5f, 12.f};
	compare("the slab shrunk");
	EXPECT_GT(gridHits, 1000) << "the rays must mostly hit something for the comparison to mean much";
}
