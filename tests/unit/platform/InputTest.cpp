// SPDX-License-Identifier: MIT
// Which device the player took up last, and what a controller leaves behind when it goes.
#include "platform/Input.h"

#include <gtest/gtest.h>

// Drives an Input object with device events such as KeyDown, SetTriggers and SetStickAxis, and
// checks what its queries answer. BeginFrame stands between the two: it opens the frame in which a
// key or button reported before it counts as pressed, and the next call ends that moment while a
// held input stays held. The tests cover the device used last, what ReleaseController lets go of,
// actions and steering under changed bindings, and the first input of a frame.
TEST(Input, TheDeviceWorkedLastIsTheOneInUse)
{
	struct Case {
		// A plain function pointer, so the lambdas in the cases can capture nothing and work only
		// on the Input they are given.
		void (*use)(Input &);
		bool isUse; // counts as taking the device up
		// The device asked about at the end; it also decides which other device is worked first.
		InputDevice device;
		const char *why;
	};
	const Case cases[] = {
	    {[](Input &in) { in.KeyDown("Left"); }, true, InputDevice::Keyboard, "a key going down"},
	    {[](Input &in) { in.ControllerButtonDown(ControllerButton::A); }, true, InputDevice::Controller,
	     "a button"},
	    {[](Input &in) { in.SetStickAxis(.6f); }, true, InputDevice::Controller,
	     "the stick pushed past half way"},
	    {[](Input &in) { in.SetStickAxis(.2f); }, false, InputDevice::Controller,
	     "a stick resting off centre"},
	    {[](Input &in) { in.SetTriggers(0.f, .8f); }, true, InputDevice::Controller, "a trigger pulled"},
	    {[](Input &in) {
		     in.TouchDown(1, {10.f, 10.f});
	     },
	     true, InputDevice::Pointer, "a touch beginning"},
	    {[](Input &in) { in.PointerButton(0, true); }, true, InputDevice::Pointer, "a mouse click"},
	    {[](Input &in) {
		     in.PointerMove({300.f, 300.f});
	     },
	     false, InputDevice::Pointer, "the mouse only moving"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		Input input;
		// Something else first, so that the case has to take over from it.
		if(c.device == InputDevice::Keyboard)
			input.ControllerButtonDown(ControllerButton::Y);
		else
			input.KeyDown("Q");
		// Gives the first event a frame of its own, so the order of the two is plain.
		input.BeginFrame();
		c.use(input);
		input.BeginFrame();
		// Where isUse is false, the device worked first must keep its place.
		EXPECT_EQ(input.IsLastUsed(c.device), c.isUse);
	}
}

TEST(Input, AMotionSensorCountsAsWorkedOnlyWhenItMoves)
{
	Input input;
	input.SetMotion({.1f, 0.f, -.99f}); // lying on the desk, a little tilted
	input.KeyDown("Right");
	input.BeginFrame();
	ASSERT_TRUE(input.IsLastUsed(InputDevice::Keyboard));
	// x moves by only .02 here, which must not take over from the keyboard. The later step from
	// .12 to .5 is .38, and that does.
	input.SetMotion({.12f, 0.f, -.99f});
	input.BeginFrame();
	EXPECT_TRUE(input.IsLastUsed(InputDevice::Keyboard)) << "sensor noise is not a player";
	EXPECT_TRUE(input.IsMotionFromController());
	// The reading itself gets through even when it does not count as the player's doing.
	EXPECT_NEAR(input.Acceleration().x, .12f, 1e-6f);
	input.SetMotion({.5f, 0.f, -.87f});
	input.BeginFrame();
	EXPECT_TRUE(input.IsLastUsed(InputDevice::Controller)) << "picked up and tilted";
	// Feeds a reading that does not come from a controller, so the mark left by SetMotion has to
	// go.
	input.SetAcceleration({0.f, 0.f, -1.f});
	input.BeginFrame();
	EXPECT_FALSE(input.IsMotionFromController())
	    << "a phone's or a script's accelerometer is no controller's";
}

TEST(Input, AControllerThatGoesLetsGoOfEverythingItHeld)
{
	Input input;
	input.ControllerButtonDown(ControllerButton::X);
	input.SetTriggers(.9f, 1.f);
	input.SetStickAxis(-1.f);
	input.SetMotion({.4f, 0.f, -.9f});
	// The held state needs a frame of its own first; the release then shows as a button going up
	// in the following one.
	input.BeginFrame();
	input.ReleaseController();
	input.BeginFrame();
	EXPECT_TRUE(input.GetButtonUp(ControllerButton::X));
	EXPECT_FALSE(input.GetButton(ControllerButton::X));
	EXPECT_EQ(input.LeftTrigger(), 0.f);
	EXPECT_EQ(input.RightTrigger(), 0.f);
	EXPECT_EQ(input.StickHorizontal(), 0.f);
	EXPECT_EQ(input.Acceleration(), glm::vec3(0.f, 0.f, -1.f)) << "its tilt does not stay on the car";
	EXPECT_FALSE(input.IsMotionFromController());
}

TEST(Input, ActionsFollowTheirBindings)
{
	struct Case {
		InputAction action;
		// Two key names, where an empty one binds nothing, and one controller input. Setting it
		// replaces the action's defaults as a whole, not just one part of them.
		ActionBinding binding;
		void (*work)(Input &);
		bool isHeld;
		const char *why;
	};
	const Case cases[] = {
	    {InputAction::Speed,
	     {{"I", ""}, PadControl::Y},
	     [](Input &in) { in.KeyDown("i"); },
	     true,
	     "the new key, any case"},
	    {InputAction::Speed,
	     {{"I", ""}, PadControl::Y},
	     [](Input &in) { in.KeyDown("W"); },
	     false,
	     "the old key no longer works"},
	    {InputAction::Speed,
	     {{"I", ""}, PadControl::Y},
	     [](Input &in) { in.SetTriggers(0.f, 1.f); },
	     false,
	     "nor the old trigger"},
	    {InputAction::Speed,
	     {{"I", ""}, PadControl::Y},
	     [](Input &in) { in.ControllerButtonDown(ControllerButton::Y); },
	     true,
	     "the new button"},
	    {InputAction::Brake,
	     {{"", ""}, PadControl::RightShoulder},
	     [](Input &in) { in.ControllerButtonDown(ControllerButton::RightShoulder); },
	     true,
	     "a shoulder button"},
	    {InputAction::Back,
	     {{"Backspace", ""}, PadControl::Back},
	     [](Input &in) { in.KeyDown("Escape"); },
	     false,
	     "Escape is not the back key once it is rebound"},
	    {InputAction::Light,
	     {{"", ""}, PadControl::LeftTrigger},
	     [](Input &in) { in.SetTriggers(.4f, 0.f); },
	     false,
	     "a trigger under half way"},
	    {InputAction::Light,
	     {{"", ""}, PadControl::LeftTrigger},
	     [](Input &in) { in.SetTriggers(.6f, 0.f); },
	     true,
	     "a trigger past half way"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		Input input;
		// Bound before the input is worked, so the press is judged by the new binding from its
		// first frame.
		input.SetBinding(c.action, c.binding);
		c.work(input);
		input.BeginFrame();
		EXPECT_EQ(input.GetAction(c.action), c.isHeld);
		EXPECT_EQ(input.GetActionDown(c.action), c.isHeld) << "it went down in this frame";
		input.BeginFrame();
		EXPECT_FALSE(input.GetActionDown(c.action)) << "and only in that one";
		EXPECT_EQ(input.GetAction(c.action), c.isHeld);
	}
}

TEST(Input, SteeringTakesTheStickOnlyWhereItIsBound)
{
	Input input;
	input.SetStickAxis(-.8f);
	input.BeginFrame();
	EXPECT_FLOAT_EQ(input.StickSteering(), -.8f) << "the defaults steer with the stick";
	EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -.8f);

	// Rebinding the left side cuts off only that half of the stick: -.8 now gives 0, while .5 to
	// the right still passes. Both checks hold without another BeginFrame.
	input.SetBinding(InputAction::SteerLeft, {{"J", ""}, PadControl::DPadLeft});
	EXPECT_FLOAT_EQ(input.StickSteering(), 0.f) << "the stick's left no longer steers";
	input.SetStickAxis(.5f);
	EXPECT_FLOAT_EQ(input.StickSteering(), .5f) << "its right still does";
	// Centred, so that the -1 below can come only from the button.
	input.SetStickAxis(0.f);
	input.ControllerButtonDown(ControllerButton::DPadLeft);
	input.BeginFrame();
	EXPECT_FLOAT_EQ(input.KeysHorizontal(), -1.f) << "a button steers fully, as a key";
	// Both changes fall in one frame: the bound button is let go, and the key going down is no
	// longer bound, which leaves 0.
	input.KeyDown("Left");
	input.ControllerButtonUp(ControllerButton::DPadLeft);
	input.BeginFrame();
	EXPECT_FLOAT_EQ(input.KeysHorizontal(), 0.f) << "the old arrow no longer steers";
}

TEST(Input, TellsTheFirstKeyAndControllerInputOfAFrame)
{
	Input input;
	// Three inputs arrive in one frame. The earlier of the two keys is the one reported, in lower
	// case, and the trigger is reported separately as a controller input.
	input.KeyDown("K");
	input.KeyDown("Left Shift");
	input.SetTriggers(0.f, .9f);
	input.BeginFrame();
	EXPECT_EQ(input.FirstKeyDown(), "k");
	EXPECT_EQ(input.FirstPadDown(), PadControl::RightTrigger);
	input.BeginFrame();
	EXPECT_EQ(input.FirstKeyDown(), "") << "held keys are not pressed again";
	EXPECT_EQ(input.FirstPadDown(), PadControl::None);
	// A stick pushed fully to one side counts as an input going down, like a button, and is named
	// as a PadControl that a binding can hold.
	input.SetStickAxis(-1.f);
	input.BeginFrame();
	EXPECT_EQ(input.FirstPadDown(), PadControl::StickLeft);
}
