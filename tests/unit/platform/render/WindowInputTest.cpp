// SPDX-License-Identifier: MIT
// SDL's events as the game's input: key names, canvas units, touches, the stick, and the
// window's own keys. Built from synthetic events, so no display is needed.
#include "platform/Input.h"
#include "platform/render/gl/WindowInput.h"

#include <gtest/gtest.h>

namespace {
	SDL_Event Key(Uint32 type, SDL_Keycode key, bool isRepeat = false)
	{
		SDL_Event event{};
		event.type = type;
		event.key.keysym.sym = key;
		event.key.repeat = isRepeat ? 1 : 0;
		return event;
	}

	SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
	{
		SDL_Event event{};
		event.type = type;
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
}

TEST(WindowInput, FeedsKeysBySdlNameWithoutRepeats)
{
	WindowInput window;
	Input input;
	EXPECT_EQ(window.Handle(Key(SDL_KEYDOWN, SDLK_LEFT), input, WINDOW), WindowAction::None);
	window.Handle(Key(SDL_KEYDOWN, SDLK_a), input, WINDOW);
	input.BeginFrame();
	EXPECT_TRUE(input.GetKeyDown("Left"));
	EXPECT_TRUE(input.GetKey("A"));
	EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -1.f);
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
	EXPECT_EQ(window.Handle(Key(SDL_KEYDOWN, SDLK_F11, true), input, WINDOW), WindowAction::None) << "held, not toggled again";
	EXPECT_EQ(window.Handle(Key(SDL_KEYDOWN, SDLK_F12), input, WINDOW), WindowAction::Screenshot);
	EXPECT_EQ(window.Handle(Key(SDL_KEYUP, SDLK_F12), input, WINDOW), WindowAction::None);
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
	EXPECT_EQ(input.MousePosition(), glm::vec2(640.f, 360.f));
	EXPECT_TRUE(input.GetMouseButtonDown(0));
	window.Handle(Mouse(SDL_MOUSEMOTION, 0, 0, 0, SDL_TOUCH_MOUSEID), input, WINDOW);
	input.BeginFrame();
	EXPECT_EQ(input.MousePosition(), glm::vec2(640.f, 360.f)) << "mouse events made up from touches are left out";

	SDL_Event finger{};
	finger.type = SDL_FINGERDOWN;
	finger.tfinger.fingerId = 7;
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
	stick.caxis.value = 32767;
	window.Handle(stick, input, WINDOW);
	input.BeginFrame();
	EXPECT_TRUE(input.GetKey("Up"));
	EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.f);
	SDL_Event focus{};
	focus.type = SDL_WINDOWEVENT;
	focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
	EXPECT_EQ(window.Handle(focus, input, WINDOW), WindowAction::FocusLost);
	input.BeginFrame();
	EXPECT_FALSE(input.GetKey("Up")) << "a key let go in another window would stay held";
	EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.f);
}

TEST(WindowInput, GivesTheStickADeadZone)
{
	struct Case {
		Sint16 raw;
		float value;
		const char *why;
	};
	const Case cases[] = {
		{0, 0.f, "centred"},
		{4000, 0.f, "a resting stick a little off centre"},
		{32767, 1.f, "full right"},
		{-32768, -1.f, "full left"},
		{static_cast<Sint16>(32767 * .575f), .5f, "half way past the dead zone"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_NEAR(WindowInput::StickValue(c.raw), c.value, 1e-3f);
	}
}
