// SPDX-License-Identifier: MIT
#include "vehicle/PlayerCarManeuvering.h"

#include "CarAnimationFixture.h"

using PlayerCarManeuveringTest = CarAnimationWorld;

// One frame is enough for tyreGrip to hold GRIP, and the yaw arithmetic of the next test builds on
// that value.
TEST_F(PlayerCarManeuveringTest, CopiesTheGrip)
{
	world->RunFrames(1);
	EXPECT_FLOAT_EQ(maneuvering->tyreGrip, GRIP);
}

TEST_F(PlayerCarManeuveringTest, YawsTowardTheInputStraighteningInsideTheDeadBand)
{
	struct Case {
		float startYaw; // degrees
		float side, turn;
		float carX; // world units
		float yaw;  // degrees after one frame
		const char *why;
	};
	// Straightening: 5 toward 0 at grip x 2 x dt x 0.8 = 0.04. Following: 5 toward turn x grip x 2 = 3 at dt.
	const Case cases[] = {
	    {5.f, .05f, 1.f, 0.f, 4.8f, "inside +-0.1 it straightens at its slower rate, whatever the raw input"},
	    {5.f, -.09f, -1.f, 0.f, 4.8f, "the band is open on both sides"},
	    {5.f, .5f, 1.f, 0.f, 5.f + (3.f - 5.f) / 60.f, "outside the band it follows the input"},
	    {5.f, .5f, 1.f, 7.5f, 4.8f, "beyond the road edge it straightens"},
	    {10.f, .5f, 1.f, 0.f, MAX_STEER * .5f,
	     "past maxSteerAngle the yaw is pinned to maxSteerAngle x side"},
	};
	world->RunFrames(1);
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// The parent carries the road position and the child the yaw. One world serves every case,
		// so both are set afresh before the measured frame.
		maneuvering->transform().Parent()->SetPosition({c.carX, 0.f, 0.f});
		maneuvering->transform().localRotation = Transform::FromEuler({0.f, c.startYaw, 0.f});
		Steer(c.side, c.turn);
		world->RunFrames(1);
		// The tolerance must keep the two rates apart: from 5 degrees, one frame of straightening
		// gives 5 x (1 - 0.04) = 4.8, while one frame of following gives about 4.967.
		EXPECT_NEAR(Signed(maneuvering->transform().LocalEulerAngles().y), c.yaw, 1e-3f);
	}
}
