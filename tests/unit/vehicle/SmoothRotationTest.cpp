// SPDX-License-Identifier: MIT
#include "vehicle/SmoothRotation.h"

#include "CarAnimationFixture.h"
#include "vehicle/Interpolation.h"

#include <cmath>

using SmoothRotationTest = CarAnimationWorld;

// Holds a half-strength steering input for 120 frames, then releases it for 120 more, checking the
// wheel and the stand after each; the second phase starts from the pose the first one left.
TEST_F(SmoothRotationTest, WheelsYawAndTheStandTiltsWithTheInputInAnyGameState)
{
	SmoothRotation *stand = nullptr;
	Transform *tire = nullptr;
	{
		// Awake waits for the batch to end, so the angles and the tire list are set before the
		// component wakes.
		World::Batch batch(*world);
		GameObject &object = world->CreateObject("Stand");
		stand = &object.AddComponent<SmoothRotation>();
		stand->targetRotation = {0.f, 10.f, 4.f};
		stand->MaxWheelBaseTilt = 20.f;
		tire = &world->CreateObject("Tire").transform();
		stand->tiresTransform.push_back(tire);
	}
	game->isGameStart = false; // it runs in menus too
	Steer(0.f, .5f);
	world->RunFrames(120);
	// x = -0.5: the wheels yaw sin(0.5 rad) x 20 degrees.
	EXPECT_NEAR(Signed(tire->EulerAngles().y), std::sin(.5f) * 20.f, 1e-3f);
	// The yaw is checked as a range: 10 x 0.5 = 5 degrees is the ceiling, plus 0.01 of slack.
	const glm::vec3 pose = stand->transform().EulerAngles();
	EXPECT_GT(Signed(pose.y), 4.f) << "toward targetRotation.y x 0.5";
	EXPECT_LE(Signed(pose.y), 5.01f);
	EXPECT_GT(Signed(pose.z), 1.5f);

	Steer(0.f, 0.f);
	world->RunFrames(120);
	// The angle to the identity quaternion covers all three axes at once.
	EXPECT_NEAR(AngleBetween(stand->transform().Rotation(), glm::quat(1.f, 0.f, 0.f, 0.f)), 0.f, 0.05f);
	EXPECT_NEAR(Signed(tire->EulerAngles().y), 0.f, 1e-4f);
}
