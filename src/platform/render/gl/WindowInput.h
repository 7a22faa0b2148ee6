// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Input.h"

#include <SDL.h>
#include <glm/glm.hpp>
#include <string>
#include <vector>

// What the play loop should do about an event, beyond what reached the game's input.
enum class WindowAction {
	None,
	Quit,             // the window was closed
	ToggleFullscreen, // F11
	Screenshot,       // F12
	ToggleOverlay,    // F3: the frame-time overlay
	FocusLost,        // held keys have been let go; the game may pause
	FocusGained,
};

// Turns SDL's events into the runtime's Input: keys by position (KeyName; key repeats left out),
// the mouse and touches in canvas units (origin bottom-left, CanvasScaler), and game
// controllers: buttons, the left stick (raw, -1 to 1: the dead zone is the reader's), the
// triggers (0 to 1) and the accelerometer of a controller that has one (SDL_SENSOR_ACCEL,
// in g on the game's accelerometer axes). F3, F11 and F12 belong to the window and never reach
// the game. Opens controllers as they are plugged in (SDL also reports those connected at
// start-up this way) and closes them as they go.
class WindowInput {
public:
	WindowInput() = default;
	~WindowInput();
	WindowInput(const WindowInput &) = delete;
	WindowInput &operator=(const WindowInput &) = delete;

	// Feeds one event into input; windowSize is the window's size in the units of SDL's
	// mouse events (Window::WindowSize).
	WindowAction Handle(const SDL_Event &event, Input &input, glm::ivec2 windowSize);

	// A stick axis as -1 to 1, and a trigger as 0 to 1, from SDL's raw values.
	static float StickValue(Sint16 raw);
	static float TriggerValue(Sint16 raw);
	// A controller accelerometer reading (m/s^2, SDL's controller axes: x right, y up out of
	// its face, z toward the player; at rest it reads +1 g upward) as the game's accelerometer
	// vector (g, the gravity a phone lying face up reads as (0, 0, -1)): rolling the controller
	// to the right, like a steering wheel, gives a positive x.
	static glm::vec3 MotionToAcceleration(const float data[3]);
	// The name a key reaches the game by: Enter, keypad Enter, Escape, Tab and Backspace by
	// the key's own name (SDL_GetKeyName of the keysym), every other key by its position
	// (SDL_GetScancodeName: the US layout's name for the key at that place). "" for a key
	// with no name.
	static std::string KeyName(const SDL_Keysym &keysym);
	// The game's button for an SDL controller button; false for buttons the game does not use.
	static bool ButtonFor(Uint8 sdlButton, ControllerButton &button);

	int ControllerCount() const { return static_cast<int>(controllers.size()); }

private:
	void Open(int deviceIndex);
	void Close(SDL_JoystickID instanceId, Input &input);

	std::vector<SDL_GameController *> controllers;
};
