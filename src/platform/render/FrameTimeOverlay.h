// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The frame-time overlay (`--fps-overlay`, F3 in the game): what a displayed frame costs,
// for players and for measuring. The play loop reports each displayed frame's wall time, the
// time its logic ticks took and the draw calls of the frame drawn; every quarter second the
// overlay's text becomes the averages since the last update:
//   "frame 8.3 ms (120 fps)\ntick 0.9 ms\n54 draw calls"
// The renderer draws that text over the canvas at full size. Headless.
class FrameTimeOverlay {
public:
	static constexpr double UPDATE_SECONDS = 0.25; // s of frames averaged for each text

	bool isShown = false;

	// One displayed frame: its wall time (s, since the one before), the ticks' time in it (s)
	// and the draw calls of the frame just drawn. Negative times count as 0.
	void AddFrame(double frameSeconds, double tickSeconds, int drawCalls);
	// The text to show: empty until a quarter second of frames has been added.
	const std::string &Text() const { return text; }

private:
	double frameSum = 0.0; // s
	double tickSum = 0.0;  // s
	long long drawCallSum = 0;
	int frames = 0;
	std::string text;
};
