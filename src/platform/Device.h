// SPDX-License-Identifier: MIT
#pragma once

// What the game asks of the device it runs on, and the display settings it chooses.
struct Device {
	int systemMemoryMB = ReadSystemMemoryMB();  // MB of physical memory; tests may set it
	int masterTextureLimit = 0;                 // texture halvings: 0 full size, 2 a quarter per side
	int antiAliasing = 0;                       // multisample count, 0 off
	bool isScreenKeptAwake = false;             // the screen never dims or sleeps while true
	// The game runs for its developers (`--debug`): the development aids of the levels (the
	// night level's light-probing toggle and its text) are built. False for every player.
	bool isDebug = false;

	// Physical memory reported by the system, in MB (0 if it cannot be read).
	static int ReadSystemMemoryMB();
};
