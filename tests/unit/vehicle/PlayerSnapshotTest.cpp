// SPDX-License-Identifier: MIT
#include "vehicle/PlayerSnapshot.h"

#include "VehicleFixture.h"

// Checks the JSON snapshot of the player's car: null without a ride, and an object with position,
// speeds, steering and state flags during one. The car is looked up through the world passed in,
// so a second World alive at the same time must find nothing.
TEST_F(VehicleWorld, SnapshotIsNullOutsideARide)
{
	EXPECT_TRUE(PlayerSnapshot(*world).is_null());
}

TEST_F(VehicleWorld, AnotherWorldSeesNoPlayerCarOfThisOne)
{
	StartRide(GameMode::OneWay);
	world->RunFrames(1);
	ASSERT_TRUE(PlayerSnapshot(*world).is_object());
	const World other;
	EXPECT_TRUE(PlayerSnapshot(other).is_null());
	EXPECT_EQ(PlayerCar::InWorld(other), nullptr);
	EXPECT_EQ(PlayerCarController::InWorld(other), nullptr);
	EXPECT_EQ(PlayerCarController::InWorld(*world), controller);
}

TEST_F(VehicleWorld, SnapshotShowsThePlayerCar)
{
	StartRide(GameMode::OneWay);
	world->RunFrames(1);
	PlaceCar(2.f, 100.f);
	car->forwardSpeed = 1.25f;
	input->side = -0.5f;
	const nlohmann::ordered_json player = PlayerSnapshot(*world);
	ASSERT_TRUE(player.is_object());
	EXPECT_EQ(player["position"], nlohmann::ordered_json::array({2.0, 0.0, 100.0}));
	EXPECT_EQ(player["forwardSpeed"], 1.25);
	// 2.9 has no exact binary form and is widened from float to double, so it needs a tolerance;
	// 1.25 and -0.5 are exact.
	EXPECT_NEAR(player["maxForwardSpeed"].get<double>(), 2.9, 1e-6);
	EXPECT_EQ(player["side"], -0.5);
	EXPECT_EQ(player["kmh"], 125);
	EXPECT_EQ(player["isCarAccelerate"], true);
	EXPECT_EQ(player["isCrashed"], false);
	EXPECT_EQ(player["isRespawning"], false);
	EXPECT_EQ(player["isControllerEnabled"], true);
}
