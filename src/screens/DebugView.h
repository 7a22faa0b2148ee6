// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

// The debug-log hook several behaviours call ("Achivements", "Calibration Over", the give-way
// progress of the player car). It discards every message: diagnostics that matter go to Log.
class DebugView {
public:
	static void Log(std::string_view message) { (void)message; }
};
