// SPDX-License-Identifier: MIT
#include "vehicle/PlayerCarBodyController.h"

#include "CarAnimationFixture.h"
#include "vehicle/Interpolation.h"

#include <glm/gtc/quaternion.hpp>

using PlayerCarBodyControllerTest = CarAnimationWorld;

// Runs the body controller frame by frame in a small world and reads the pose of the car's shell:
// pitch under throttle and brake, roll under steering, and the return to level. The tests drive it
// through the static throttle and brake flags, the steering input, the forward speed and the pause
// flag. The pose builds up from the previous frame, so the starting rotation and the number of
// frames are part of each expectation.
TEST_F(PlayerCarBodyControllerTest, SettlesAtTheAcceleratePitchGoingStraightUnderThrottle)
{
	PlayerCarController::isCarAccelerate = true;
	Steer(0.f, 0.f);
	world->RunFrames(180);
	const glm::vec3 pose = shell->LocalEulerAngles();
	EXPECT_NEAR(Signed(pose.x), -3.f, 0.01f);
	EXPECT_NEAR(Signed(pose.z), 0.f, 0.01f);
	// The extra frames tell a settled pose from one that merely passes through -3 degrees.
	world->RunFrames(60);
	EXPECT_NEAR(Signed(shell->LocalEulerAngles().x), -3.f, 0.01f) << "and holds it there";
}

TEST_F(PlayerCarBodyControllerTest, BrakingTakesTheWholeFrame)
{
	PlayerCarController::isCarAccelerate = true;
	// Throttle and full steering stay on, so a level roll after this frame shows that the brake
	// branch suppressed them.
	Steer(1.f, 1.f);
	PlayerCarController::isBrake = true;
	world->RunFrames(1);
	// One step toward the brake pose at dt x currentBrakeSpeed, with no lean or pitch of the tilt.
	const glm::quat expected =
	    SlerpRotation(glm::quat(1.f, 0.f, 0.f, 0.f), Transform::FromEuler({BRAKE_PITCH, 0.f, 0.f}),
	                  DT * car->currentBrakeSpeed);
	EXPECT_NEAR(AngleBetween(shell->localRotation, expected), 0.f, 0.01f);
	EXPECT_NEAR(Signed(shell->LocalEulerAngles().z), 0.f, 1e-3f);

	PlayerCarController::isBrake = false;
	world->RunFrames(1);
	EXPECT_GT(Signed(shell->LocalEulerAngles().z), 0.05f)
	    << "without the brake the same input leans the body";
}

TEST_F(PlayerCarBodyControllerTest, RollFollowsTheSteeringOnlyWithSpeed)
{
	struct Case {
		float forwardSpeed;
		float minRoll, maxRoll; // degrees after 5 frames at full right steering
		const char *why;
	};
	const Case cases[] = {
	    {2.f, .5f, BODY_ROLL, "at 200 km/h the roll target is the full roll at once"},
	    {.001f, 0.f, .05f, "at a crawl the roll target barely leaves level"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// The rows share one shell. Without this reset the second row would start with the lean of
		// the first and break its 0.05 degree limit.
		shell->localRotation = glm::quat(1.f, 0.f, 0.f, 0.f);
		car->forwardSpeed = c.forwardSpeed;
		Steer(1.f, 1.f);
		world->RunFrames(5);
		const float roll = Signed(shell->LocalEulerAngles().z);
		EXPECT_GE(roll, c.minRoll);
		EXPECT_LE(roll, c.maxRoll);
	}
}

TEST_F(PlayerCarBodyControllerTest, CoastingStraightReturnsToLevelAndPauseFreezesThePose)
{
	// Starting from a lean makes both halves meaningful: a level shell would pass whether or not
	// the pause froze it, and whether or not coasting levelled it.
	shell->localRotation = Transform::FromEuler({0.f, 0.f, 3.f});
	game->isGamePause = true;
	Steer(0.f, 0.f);
	world->RunFrames(30);
	EXPECT_NEAR(Signed(shell->LocalEulerAngles().z), 3.f, 1e-3f) << "paused: the pose holds";
	game->isGamePause = false;
	world->RunFrames(120);
	// Measuring the angle to the identity rotation covers pitch, yaw and roll at once.
	EXPECT_NEAR(AngleBetween(shell->localRotation, glm::quat(1.f, 0.f, 0.f, 0.f)), 0.f, 0.05f);
}
