// SPDX-License-Identifier: MIT
// Which device the player took up last, and what a controller leaves behind when it goes.
#include "platform/Input.h"

#include <gtest/gtest.h>

TEST(Input, TheDeviceWorkedLastIsTheOneInUse)
{
	struct Case {
		void (*use)(Input &);
		bool isUse;  // counts as taking the device up
		InputDevice device;
		const char *why;
	};
	const Case cases[] = {
		{[](Input &in) { in.KeyDown("Left"); }, true, InputDevice::Keyboard, "a key going down"},
		{[](Input &in) { in.ControllerButtonDown(ControllerButton::A); }, true, InputDevice::Controller, "a button"},
		{[](Input &in) { in.SetStickAxis(.6f); }, true, InputDevice::Controller, "the stick pushed past half way"},
		{[](Input &in) { in.SetStickAxis(.2f); }, false, InputDevice::Controller, "a stick resting off centre"},
		{[](Input &in) { in.SetTriggers(0.f, .8f); }, true, InputDevice::Controller, "a trigger pulled"},
		{[](Input &in) { in.TouchDown(1, {10.f, 10.f}); }, true, InputDevice::Pointer, "a touch beginning"},
		{[](Input &in) { in.PointerButton(0, true); }, true, InputDevice::Pointer, "a mouse click"},
		{[](Input &in) { in.PointerMove({300.f, 300.f}); }, false, InputDevice::Pointer, "the mouse only moving"},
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
		input.BeginFrame();
		c.use(input);
		input.BeginFrame();
		EXPECT_EQ(input.IsLastUsed(c.device), c.isUse);
	}
}

TEST(Input, AMotionSensorCountsAsWorkedOnlyWhenItMoves)
{
	Input input;
	input.SetMotion({.1f, 0.f, -.99f});  // lying on the desk, a little tilted
	input.KeyDown("Right");
	input.BeginFrame();
	ASSERT_TRUE(input.IsLastUsed(InputDevice::Keyboard));
	input.SetMotion({.12f, 0.f, -.99f});
	input.BeginFrame();
	EXPECT_TRUE(input.IsLastUsed(InputDevice::Keyboard)) << "sensor noise is not a player";
	EXPECT_TRUE(input.IsMotionFromController());
	EXPECT_NEAR(input.Acceleration().x, .12f, 1e-6f);
	input.SetMotion({.5f, 0.f, -.87f});
	input.BeginFrame();
	EXPECT_TRUE(input.IsLastUsed(InputDevice::Controller)) << "picked up and tilted";
	input.SetAcceleration({0.f, 0.f, -1.f});
	input.BeginFrame();
	EXPECT_FALSE(input.IsMotionFromController()) << "a phone's or a script's accelerometer is no controller's";
}

TEST(Input, AControllerThatGoesLetsGoOfEverythingItHeld)
{
	Input input;
	input.ControllerButtonDown(ControllerButton::X);
	input.SetTriggers(.9f, 1.f);
	input.SetStickAxis(-1.f);
	input.SetMotion({.4f, 0.f, -.9f});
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
