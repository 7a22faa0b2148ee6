// SPDX-License-Identifier: MIT
// The traffic part of the script driver's snapshot.
#include "traffic/TrafficSnapshot.h"

#include "TrafficFixture.h"

namespace {
	// Spawns traffic cars from the fixture's pool, sends one back and compares the world's JSON
	// snapshot with the car still out. A separate test takes the snapshot of a bare world.
	class TrafficSnapshotTest : public TrafficFixture {};
} // namespace

TEST_F(TrafficSnapshotTest, ListsTheActiveTrafficCarsOnly)
{
	OtherCarMovement &oncoming = SpawnCar(glm::vec3(-6.f, 0.f, 1610.f), 1);
	oncoming.speed = 22;
	oncoming.isInOppositeSide = true;
	OtherCarMovement &gone = SpawnCar(glm::vec3(2.f, 0.f, 1700.f), 2);
	pool->Despawn(gone.transform());

	const nlohmann::ordered_json snapshot = TrafficSnapshot(*world);
	ASSERT_TRUE(snapshot.is_array());
	// This has to stop the test on a wrong size, because indexing an empty const array below is
	// undefined.
	ASSERT_EQ(snapshot.size(), 1u) << "a car back in the pool is not listed";
	// Model index 1 is the second name, and the pooled copy carries the "(Clone)" suffix.
	const nlohmann::ordered_json expected = {{"name", "OtherCar2(Clone)"},
	                                         {"position", {-6.0, 0.0, 1610.0}},
	                                         {"speed", 22},
	                                         {"isInOppositeSide", true}};
	EXPECT_EQ(snapshot[0], expected);
	EXPECT_EQ(snapshot[0].begin().key(), "name") << "members in the documented order";
}

TEST(TrafficSnapshot, IsEmptyWithoutAPool)
{
	// A world with no pool must still give an empty array, not null.
	World world;
	const nlohmann::ordered_json snapshot = TrafficSnapshot(world);
	EXPECT_TRUE(snapshot.is_array());
	EXPECT_TRUE(snapshot.empty());
}
