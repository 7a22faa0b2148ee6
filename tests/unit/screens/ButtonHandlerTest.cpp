// SPDX-License-Identifier: MIT
#include "screens/ButtonHandler.h"

#include "RideButtonsWorld.h"
#include "core/GameMode.h"

// Drives ButtonHandler with simulated fingers: a touch goes down on a control zone, then moves or
// lifts, and the steering value Input().buttonAcceleration is read after each step. The value runs
// from -1 (left) through 0 (straight) to 1 (right). The 0.2 s between a touch and its check gives
// the handler frames to see the touch and the value time to reach its end.
TEST_F(RideButtons, ButtonHandlerSteersByFingersOnTheZones)
{
	struct Case {
		int steering, throttle;
		const char *layout;
		float onZone, afterMoveToBrake;
		const char *why;
	};
	const Case cases[] = {
	    {1, 1, "ManualTouch", -1.f, 0.f, "a finger moved onto a pedal steers straight"},
	    {2, 0, "AutoAnalog", -1.f, 0.f, "the analog pad works the same way"},
	    {1, 0, "AutoTouch", -1.f, -1.f, "with Auto the zone's button holds the finger; touches are not read"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Runs again for each row, after the call the test framework makes before the body, so
		// that a row does not start in the last row's ride.
		SetUp();
		Ride(GameMode::OneWay, c.steering, c.throttle);
		const std::string layout = std::string("InGamePlay/GamePlay/") + c.layout;
		world->input.TouchDown(1, CentreOf(layout + "/LeftSide"));
		RunSeconds(0.2);
		EXPECT_EQ(Input().buttonAcceleration, c.onZone);
		world->input.TouchMove(1, CentreOf(layout + "/Brake"));
		RunSeconds(0.2);
		EXPECT_EQ(Input().buttonAcceleration, c.afterMoveToBrake);
		world->input.TouchUp(1, CentreOf(layout + "/Brake"));
		RunSeconds(0.2);
		EXPECT_EQ(Input().buttonAcceleration, 0.f) << "no finger: straight";
	}
}

TEST_F(RideButtons, ButtonHandlerStartsNoRampForARestingFinger)
{
	Ride(GameMode::OneWay, 2, 1);
	world->input.TouchDown(1, CentreOf("InGamePlay/GamePlay/ManualAnalog/RightSide"));
	RunSeconds(0.2);
	ASSERT_EQ(Input().buttonAcceleration, 1.f);
	// Another source moves the steering; the resting finger does not take it back.
	world->FindObjectOfType<ButtonHandler>()->StartRoutine(Input().LerpButtonInputs(0.f));
	RunSeconds(0.2);
	// The finger is still down on the right zone here, so a handler that steered for every held
	// touch would read 1.
	EXPECT_EQ(Input().buttonAcceleration, 0.f);
	world->input.TouchMove(1, CentreOf("InGamePlay/GamePlay/ManualAnalog/RightSide") + glm::vec2(5.f, 0.f));
	RunSeconds(0.2);
	EXPECT_EQ(Input().buttonAcceleration, 1.f) << "a moving finger does";
}
