// SPDX-License-Identifier: MIT
// SDL's events as the game's input: key names, canvas units, touches, the stick, and the
// window's own keys. Built from synthetic events, so no display is needed.
#include "platform/render/gl/WindowInput.h"

#include "platform/Input.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

namespace {
	// A key event as a US keyboard gives it, unless a scancode of another layout is named.
	SDL_Event Key(Uint32 type, SDL_Keycode key, bool isRepeat = false,
	              SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN)
	{
		SDL_Event event{};
		event.type = type;
		event.key.keysym.sym = key;
		// When no scancode is named, SDL's keymap gives the place of the keycode. Tests of other
		// layouts name both, so that the place and the typed letter can disagree.
		event.key.keysym.scancode = scancode != SDL_SCANCODE_UNKNOWN ? scancode : SDL_GetScancodeFromKey(key);
		event.key.repeat = isRepeat ? 1 : 0;
		return event;
	}

	SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
	{
		SDL_Event event{};
		event.type = type;
		// Motion and button events are separate members of the SDL_Event union, so the position
		// has to go into the one that the type selects. A motion event ignores the button
		// argument.
		if(type == SDL_MOUSEMOTION)
		{
			event.motion.x = x;
			event.motion.y = y;
			event.motion.which = which;
		}
		else
		{
			event.button.x = x;
			event.button.y = y;
			event.button.button = button;
			event.button.which = which;
		}
		return event;
	}

	const glm::ivec2 WINDOW{1920, 1080};
} // namespace

TEST(WindowInput, GameKeysGoByPositionAndTheMenusTextKeysByName)
{
	// Each row sends one key whose place and typed letter may differ, and names the one key the
	// game should hear. Letters and punctuation follow the place, while keys such as Escape follow
	// what the layout types.
	struct Case {
		SDL_Scancode position;
		SDL_Keycode typed; // what the layout puts there
		const char *heard;
		const char *notHeard;
		const char *why;
	};
	const Case cases[] = {
	    {SDL_SCANCODE_W, SDLK_z, "W", "Z", "AZERTY: the key right of Q types Z and is the throttle"},
	    {SDL_SCANCODE_A, SDLK_q, "A", "Q", "AZERTY: the key left of S types Q and steers left"},
	    {SDL_SCANCODE_Q, SDLK_a, "Q", "A", "AZERTY: the top-left letter types A and does not steer"},
	    {SDL_SCANCODE_SEMICOLON, SDLK_m, ";", "M", "AZERTY: M sits where US has the semicolon"},
	    {SDL_SCANCODE_CAPSLOCK, SDLK_ESCAPE, "Escape", "CapsLock",
	     "a layout that makes Caps Lock Escape: back by name"},
	    {SDL_SCANCODE_RETURN, SDLK_RETURN, "Return", "", "Enter by name"},
	    {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, "Keypad Enter", "", "keypad Enter by name"},
	    {SDL_SCANCODE_TAB, SDLK_TAB, "Tab", "", "Tab by name"},
	    {SDL_SCANCODE_SPACE, SDLK_SPACE, "Space", "", "the horn/light key"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// A new WindowInput and Input for each row, so that a key held in an earlier row cannot
		// satisfy a later check.
		WindowInput window;
		Input input;
		window.Handle(Key(SDL_KEYDOWN, c.typed, false, c.position), input, WINDOW);
		// Handle only feeds the event in; the pressed, held and released answers are read after
		// BeginFrame has started a frame with it. The other tests here keep the same order.
		input.BeginFrame();
		EXPECT_TRUE(input.GetKeyDown(c.heard));
		// Rows without a rival name have nothing to rule out and skip this check.
		if(*c.notHeard)
		{
			EXPECT_FALSE(input.GetKey(c.notHeard));
		}
		// The release carries the same place and keycode as the press. If the two were named by
		// different rules, the key heard going down would stay held for good.
		window.Handle(Key(SDL_KEYUP, c.typed, false, c.position), input, WINDOW);
		input.BeginFrame();
		EXPECT_TRUE(input.GetKeyUp(c.heard)) << "the key comes up under the name it went down with";
	}

	// The AZERTY player's Z (at W) throttles and Q (at A) steers left, through the bindings.
	WindowInput window;
	Input input;
	window.Handle(Key(SDL_KEYDOWN, SDLK_z, false, SDL_SCANCODE_W), input, WINDOW);
	window.Handle(Key(SDL_KEYDOWN, SDLK_q, false, SDL_SCANCODE_A), input, WINDOW);
	input.BeginFrame();
	// The events typed Z and Q, so the throttle and the full left of -1 can only come from the
	// places W and A.
	EXPECT_TRUE(input.GetAction(InputAction::Speed));
	EXPECT_FLOAT_EQ(input.KeysHorizontal(), -1.f);
}

TEST(WindowInput, FeedsKeysBySdlNameWithoutRepeats)
{
	WindowInput window;
	Input input;
	// A key meant for the game asks nothing of the window, so Handle returns None and the press
	// shows up only in the Input.
	EXPECT_EQ(window.Handle(Key(SDL_KEYDOWN, SDLK_LEFT), input, WINDOW), WindowAction::None);
	window.Handle(Key(SDL_KEYDOWN, SDLK_a), input, WINDOW);
	input.BeginFrame();
	EXPECT_TRUE(input.GetKeyDown("Left"));
	EXPECT_TRUE(input.GetKey("A"));
	// Left and A are both held at this point, yet the axis reads -1 and not -2: two keys for one
	// direction do not add up.
	EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -1.f);
	// The repeat of Left and the release of A reach the same frame, which shows that the one is
	// dropped without losing the other.
	window.Handle(Key(SDL_KEYDOWN, SDLK_LEFT, true), input, WINDOW);
	window.Handle(Key(SDL_KEYUP, SDLK_a), input, WINDOW);
	input.BeginFrame();
	EXPECT_FALSE(input.GetKeyDown("Left")) << "a key repeat is no new press";
	EXPECT_TRUE(input.GetKey("Left"));
	EXPECT_TRUE(input.GetKeyUp("A"));
	window.Handle(Key(SDL_KEYDOWN, SDLK_ESCAPE), input, WINDOW);
	input.BeginFrame();
	EXPECT_TRUE(input.BackKeyDown());
}

TEST(WindowInput, KeepsTheWindowsOwnKeysFromTheGame)
{
	WindowInput window;
	Input input;
	EXPECT_EQ(window.Handle(Key(SDL_KEYDOWN, SDLK_F11), input, WINDOW), WindowAction::ToggleFullscreen);
	EXPECT_EQ(window.Handle(Key(SDL_KEYDOWN, SDLK_F11, true), input, WINDOW), WindowAction::None)
	    << "held, not toggled again";
	EXPECT_EQ(window.Handle(Key(SDL_KEYDOWN, SDLK_F12), input, WINDOW), WindowAction::Screenshot);
	// The window's keys act on the press alone; their release asks for nothing.
	EXPECT_EQ(window.Handle(Key(SDL_KEYUP, SDLK_F12), input, WINDOW), WindowAction::None);
	EXPECT_EQ(window.Handle(Key(SDL_KEYDOWN, SDLK_F3), input, WINDOW), WindowAction::ToggleOverlay);
	EXPECT_EQ(window.Handle(Key(SDL_KEYDOWN, SDLK_F3, true), input, WINDOW), WindowAction::None)
	    << "held, not toggled again";
	// No frame was begun until now, so this one check covers all the presses above: had F11, F12
	// or F3 been passed on, a key would be down here.
	input.BeginFrame();
	EXPECT_FALSE(input.AnyKeyDown());
	SDL_Event quit{};
	quit.type = SDL_QUIT;
	EXPECT_EQ(window.Handle(quit, input, WINDOW), WindowAction::Quit);
}

TEST(WindowInput, MapsTheMouseAndTouchesToCanvasUnits)
{
	WindowInput window;
	Input input;
	// 1920 x 1080 is 1.5 pixels per unit; the window's top-left is the canvas's (0, 720).
	window.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 960, 540), input, WINDOW);
	input.BeginFrame();
	// Across, 960 / 1.5 = 640. Upwards, the canvas counts from the bottom, so 720 - 540 / 1.5 =
	// 360.
	EXPECT_EQ(input.MousePosition(), glm::vec2(640.f, 360.f));
	EXPECT_TRUE(input.GetMouseButtonDown(0));
	// SDL marks the mouse events it makes from touches with this id. Taken as a real mouse, this
	// one would move the pointer to the canvas's (0, 720), and a finger would count twice, as a
	// touch and as a mouse.
	window.Handle(Mouse(SDL_MOUSEMOTION, 0, 0, 0, SDL_TOUCH_MOUSEID), input, WINDOW);
	input.BeginFrame();
	EXPECT_EQ(input.MousePosition(), glm::vec2(640.f, 360.f))
	    << "mouse events made up from touches are left out";

	SDL_Event finger{};
	finger.type = SDL_FINGERDOWN;
	finger.tfinger.fingerId = 7;
	// SDL gives finger positions as fractions of the window and not as pixels. A quarter of 1920
	// is 480 pixels, or 320 units, and y = 1 is the bottom edge, where 720 - 1080 / 1.5 = 0.
	finger.tfinger.x = .25f;
	finger.tfinger.y = 1.f;
	window.Handle(finger, input, WINDOW);
	input.BeginFrame();
	ASSERT_EQ(input.TouchCount(), 1);
	EXPECT_EQ(input.Touches()[0].fingerId, 7);
	EXPECT_NEAR(input.Touches()[0].position.x, 320.f, 1e-3f);
	EXPECT_NEAR(input.Touches()[0].position.y, 0.f, 1e-3f) << "the bottom of the window is canvas y 0";
}

TEST(WindowInput, LetsGoOfEverythingWhenTheFocusGoes)
{
	WindowInput window;
	Input input;
	window.Handle(Key(SDL_KEYDOWN, SDLK_UP), input, WINDOW);
	SDL_Event stick{};
	stick.type = SDL_CONTROLLERAXISMOTION;
	stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
	// The largest value of SDL's signed 16-bit axis, so the stick is fully to the right and the
	// axis reads 1.
	stick.caxis.value = 32767;
	window.Handle(stick, input, WINDOW);
	input.BeginFrame();
	EXPECT_TRUE(input.GetKey("Up"));
	EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.f);
	SDL_Event focus{};
	focus.type = SDL_WINDOWEVENT;
	focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
	// One call does both jobs: it tells the caller that the focus went and lets go of the keys and
	// the stick. No key-up or axis event follows here, so nothing else could reset them.
	EXPECT_EQ(window.Handle(focus, input, WINDOW), WindowAction::FocusLost);
	input.BeginFrame();
	EXPECT_FALSE(input.GetKey("Up")) << "a key let go in another window would stay held";
	EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.f);
}

TEST(WindowInput, MapsControllerButtonsSticksAndTriggers)
{
	WindowInput window;
	Input input;
	auto button = [](Uint32 type, Uint8 which) {
		SDL_Event event{};
		event.type = type;
		event.cbutton.button = which;
		return event;
	};
	auto axis = [](Uint8 which, Sint16 value) {
		SDL_Event event{};
		event.type = SDL_CONTROLLERAXISMOTION;
		event.caxis.axis = which;
		event.caxis.value = value;
		return event;
	};
	window.Handle(button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), input, WINDOW);
	window.Handle(button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B), input, WINDOW);
	window.Handle(button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT), input, WINDOW);
	window.Handle(button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_GUIDE), input, WINDOW);
	// Half of the 16-bit range to the left, which reads as about -.5.
	window.Handle(axis(SDL_CONTROLLER_AXIS_LEFTX, -16384), input, WINDOW);
	window.Handle(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), input, WINDOW);
	// SDL reports one trigger per event. This one comes after the right trigger's, so the right
	// one's full value has to be remembered while the left is set to 8192 / 32767, about .25.
	window.Handle(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 8192), input, WINDOW);
	// The right stick goes fully right after the left stick moved, and StickHorizontal still has
	// to read the left one's -.5.
	window.Handle(axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767), input, WINDOW);
	input.BeginFrame();
	EXPECT_TRUE(input.GetButtonDown(ControllerButton::A));
	EXPECT_TRUE(input.BackKeyDown()) << "B is the back key";
	EXPECT_TRUE(input.GetButton(ControllerButton::DPadLeft));
	EXPECT_NEAR(input.StickHorizontal(), -.5f, 1e-3f) << "raw: the dead zone is the steering's";
	EXPECT_NEAR(input.RightTrigger(), 1.f, 1e-3f);
	EXPECT_NEAR(input.LeftTrigger(), .25f, 1e-3f) << "one trigger moving keeps the other";
	EXPECT_TRUE(input.IsLastUsed(InputDevice::Controller));
	window.Handle(button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A), input, WINDOW);
	// Only A came up. B got no release event and is still held, so the back key check below tells
	// a new press from a held button.
	input.BeginFrame();
	EXPECT_TRUE(input.GetButtonUp(ControllerButton::A));
	EXPECT_FALSE(input.BackKeyDown()) << "held, not pressed again";
}

TEST(WindowInput, TurnsTheMotionSensorIntoTheAccelerometer)
{
	struct Case {
		float data[3]; // m/s^2, SDL's controller axes
		glm::vec3 expected;
		const char *why;
	};
	// SDL reports the acceleration in m/s^2 while the Input's is in units of g, so the readings
	// are divided by gravity: at 30 degrees s / g is .5 and c / g is .866.
	const float g = SDL_STANDARD_GRAVITY;
	const float s = g * std::sin(glm::radians(30.f));
	const float c = g * std::cos(glm::radians(30.f));
	// The rows together fix the change of axes: x is -x / g, y is z / g and z is -y / g. For the
	// roll to the right, (-s, c, 0) becomes (.5, 0, -.866). A wrong sign or a swapped axis fails
	// at least one row.
	const Case cases[] = {
	    {{0.f, g, 0.f}, {0.f, 0.f, -1.f}, "lying face up reads as a phone lying face up"},
	    {{-s, c, 0.f},
	     {.5f, 0.f, -.866f},
	     "rolled 30 degrees to the right steers right, as a phone tilted right"},
	    {{s, c, 0.f}, {-.5f, 0.f, -.866f}, "rolled to the left steers left"},
	    {{0.f, c, s}, {0.f, .5f, -.866f}, "its far edge dipped"},
	};
	for(const Case &test : cases)
	{
		SCOPED_TRACE(test.why);
		WindowInput window;
		Input input;
		SDL_Event event{};
		event.type = SDL_CONTROLLERSENSORUPDATE;
		event.csensor.sensor = SDL_SENSOR_ACCEL;
		// The event holds a plain array, which cannot be assigned, so the three values are copied
		// one by one.
		std::copy(std::begin(test.data), std::end(test.data), event.csensor.data);
		window.Handle(event, input, WINDOW);
		input.BeginFrame();
		EXPECT_NEAR(input.Acceleration().x, test.expected.x, 1e-3f);
		EXPECT_NEAR(input.Acceleration().y, test.expected.y, 1e-3f);
		EXPECT_NEAR(input.Acceleration().z, test.expected.z, 1e-3f);
		EXPECT_TRUE(input.IsMotionFromController());
	}
}

TEST(WindowInput, OpensAndClosesControllersAsTheyComeAndGo)
{
	// A virtual controller stands in for a plugged-in one; no display is needed.
	ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
	// Returns the device's index, or a negative number on failure. The index serves to announce
	// the device; its removal goes by another number, the instance id.
	const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
	                                             SDL_CONTROLLER_BUTTON_MAX, 0);
	ASSERT_GE(device, 0) << SDL_GetError();
	{
		// This scope ends the WindowInput, and with it its hold on the controller, before the
		// virtual device is detached and the subsystem is shut down.
		WindowInput window;
		Input input;
		SDL_Event added{};
		added.type = SDL_CONTROLLERDEVICEADDED;
		// In an added event SDL puts the device index into this field.
		added.cdevice.which = device;
		window.Handle(added, input, WINDOW);
		window.Handle(added, input, WINDOW);
		EXPECT_EQ(window.ControllerCount(), 1) << "reported twice, opened once";

		// Set straight on the Input, so that a pedal and a button are held when the controller
		// goes. BeginFrame has to run before the removal, or X would never have been down and
		// could not come up.
		input.SetTriggers(0.f, 1.f);
		input.ControllerButtonDown(ControllerButton::X);
		input.BeginFrame();
		SDL_Event removed{};
		removed.type = SDL_CONTROLLERDEVICEREMOVED;
		// In a removed event the same field holds the instance id and not the index. It has to be
		// asked for while the device is still attached.
		removed.cdevice.which = SDL_JoystickGetDeviceInstanceID(device);
		window.Handle(removed, input, WINDOW);
		input.BeginFrame();
		EXPECT_EQ(window.ControllerCount(), 0);
		EXPECT_FLOAT_EQ(input.RightTrigger(), 0.f) << "a pedal held by a controller that went is let go";
		EXPECT_TRUE(input.GetButtonUp(ControllerButton::X));
	}
	SDL_JoystickDetachVirtual(device);
	SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
