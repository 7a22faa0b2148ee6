// SPDX-License-Identifier: MIT
#include "platform/render/FrameTimeOverlay.h"

#include <gtest/gtest.h>

// Feeds one overlay a sequence of frame batches and checks its text after each, the steps
// depending on their order because the overlay carries its running totals and last text from one
// to the next.
TEST(FrameTimeOverlay, ShowsTheAveragesOfEachQuarterSecondOfFrames)
{
	struct Frames {
		int count;
		double frameSeconds, tickSeconds;
		// Averaged over the quarter like the times: seven frames of 41 calls and one of 33 make
		// 320 / 8 = 40.
		int drawCalls;
		const char *expected; // the text after them
		const char *why;
	};
	// Times in powers of two add up exactly.
	const Frames steps[] = {
	    {15, 1.0 / 64.0, 1.0 / 1024.0, 50, "", "under a quarter second: nothing to show yet"},
	    {1, 1.0 / 64.0, 1.0 / 1024.0, 50, "frame 15.6 ms (64 fps)\ntick 1.0 ms\n50 draw calls",
	     "a quarter second of frames"},
	    {7, 1.0 / 32.0, .002, 41, "frame 15.6 ms (64 fps)\ntick 1.0 ms\n50 draw calls",
	     "the text holds until the next quarter"},
	    {1, 1.0 / 32.0, .002, 33, "frame 31.2 ms (32 fps)\ntick 2.0 ms\n40 draw calls",
	     "averages of the new quarter only"},
	    {2, .125, -1.0, 1, "frame 125.0 ms (8 fps)\ntick 0.0 ms\n1 draw call",
	     "slow frames; a negative time counts as none"},
	};

	FrameTimeOverlay overlay;
	for(const Frames &step : steps)
	{
		for(int i = 0; i < step.count; ++i)
			overlay.AddFrame(step.frameSeconds, step.tickSeconds, step.drawCalls);
		EXPECT_EQ(overlay.Text(), step.expected) << step.why;
	}
}
