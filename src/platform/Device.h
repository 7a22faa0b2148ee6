// SPDX-License-Identifier: MIT
#pragma once

#include <glm/vec2.hpp>

// What the game asks of the device it runs on, and the display settings it chooses.
struct Device {
	int systemMemoryMB = ReadSystemMemoryMB(); // MB of physical memory; tests may set it
	int masterTextureLimit = 0;                // texture halvings: 0 full size, 2 a quarter per side
	int antiAliasing = 0;                      // multisample count, 0 off
	bool isScreenKeptAwake = false;            // the screen never dims or sleeps while true
	// The game asked to end the run (the player confirmed Quit): the play loop closes the
	// window and exits with status 0 after this frame, a script run ends cleanly.
	bool isQuitRequested = false;

	// The video settings in force. The game sets them (the video page, the store at start);
	// the play loop applies them to its window whenever they change.
	bool isFullscreen = false;        // borderless desktop full screen
	glm::ivec2 windowSize{1280, 720}; // px of the window when not full screen
	bool isVsync = true;              // presenting waits for the display, if it can
	int frameRateCap = 0;             // frames/s while presenting does not wait; 0: the display's rate
	bool isMenuShown = true;          // no ride on screen: the frame rate stays at 60 or below

	// What the play loop found out about the display (0 / false without a window).
	bool isWindowOpen = false;    // the play loop shows the game in a window
	int displayRefreshRate = 0;   // Hz; 0 also when the display does not say
	bool isVsyncHonoured = false; // vsync was asked for and the driver gives it

	// The game runs for its developers (`--debug`): the development aids of the levels (the
	// night level's light-probing toggle and its text) are built. False for every player.
	bool isDebug = false;

	// Physical memory reported by the system, in MB (0 if it cannot be read).
	static int ReadSystemMemoryMB();
};
