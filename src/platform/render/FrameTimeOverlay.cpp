// SPDX-License-Identifier: MIT
#include "platform/render/FrameTimeOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
	std::string Milliseconds(double seconds)
	{
		char buffer[32];
		// Seconds become milliseconds with one decimal, so 0.00833 gives "8.3 ms"; snprintf cuts
		// anything longer than the buffer.
		std::snprintf(buffer, sizeof buffer, "%.1f ms", seconds * 1e3);
		return buffer;
	}
} // namespace

void FrameTimeOverlay::AddFrame(double frameSeconds, double tickSeconds, int drawCalls)
{
	frameSum += std::max(frameSeconds, 0.0);
	tickSum += std::max(tickSeconds, 0.0);
	drawCallSum += std::max(drawCalls, 0);
	++frames;
	// Past this return frameSum is at least UPDATE_SECONDS and frames at least 1, so no division
	// below is by zero.
	if(frameSum < UPDATE_SECONDS)
		return;
	const double frame = frameSum / frames;
	// The rate comes from the mean frame time: 30 frames in 0.25 s give 120.
	const long long fps = std::llround(1.0 / frame);
	const long long calls = std::llround(static_cast<double>(drawCallSum) / frames);
	text = "frame " + Milliseconds(frame) + " (" + std::to_string(fps) + " fps)\ntick " +
	       Milliseconds(tickSum / frames) + "\n" + std::to_string(calls) +
	       (calls == 1 ? " draw call" : " draw calls");
	// All sums restart together, so averages never mix windows; text stays until the next update.
	frameSum = tickSum = 0.0;
	drawCallSum = 0;
	frames = 0;
}
