// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>
#include <glm/glm.hpp>
#include <vector>

class Input;

// What the play loop should do about an event, beyond what reached the game's input.
enum class WindowAction {
	None,
	Quit,              // the window was closed
	ToggleFullscreen,  // F11
	Screenshot,        // F12
	FocusLost,         // held keys have been let go; the game may pause
	FocusGained,
};

// Turns SDL's events into the runtime's Input: keys by SDL key name (key repeats left out),
// the mouse and touches in canvas units (origin bottom-left, CanvasScaler), a game
// controller's left stick as the horizontal axis. F11 and F12 belong to the window and never
// reach the game. Opens controllers as they are plugged in and closes them as they go.
class WindowInput {
public:
	WindowInput() = default;
	~WindowInput();
	WindowInput(const WindowInput &) = delete;
	WindowInput &operator=(const WindowInput &) = delete;

	// Feeds one event into input; windowSize is the window's size in the units of SDL's
	// mouse events (Window::WindowSize).
	WindowAction Handle(const SDL_Event &event, Input &input, glm::ivec2 windowSize);

	// The stick's value as the game sees it: 0 inside the dead zone, then rising to +-1.
	static float StickValue(Sint16 raw);

private:
	std::vector<SDL_GameController *> controllers;
};
