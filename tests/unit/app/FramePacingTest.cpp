// SPDX-License-Identifier: MIT
// How long the play loop holds each frame: the display's pacing, the frame-rate cap, the menu
// limit, and a loop that falls behind.
#include "Play.h"

#include <gtest/gtest.h>

// The table keeps each input's rule apart. With vsync honoured, a 144 Hz display and the menu
// open, the expected hold is 1/60 s; the same display in a ride expects 0, since the display does
// the pacing. Without vsync, a cap of 240 in the menu still gives 1/60 s, while a cap of 30 gives
// 1/30 s because it is already the slower one.
TEST(FrameInterval, FollowsVsyncTheCapAndTheMenuLimit)
{
	struct Case {
		bool isVsyncHonoured;
		int cap, displayRate;
		bool isMenu;
		double frameRate; // frames/s held to; 0: nothing but the display holds it
		const char *why;
	};
	const Case cases[] = {
	    {true, 0, 60, false, 0.0, "vsync paces a ride"},
	    {true, 30, 144, false, 0.0, "the cap applies only without vsync"},
	    {true, 0, 60, true, 0.0, "a 60 Hz display already keeps menus at 60"},
	    {true, 0, 144, true, 60.0, "menus at 60 on a faster display"},
	    {false, 0, 144, false, 144.0, "no vsync: the display's rate"},
	    {false, 0, 0, false, 60.0, "no vsync and no rate known: 60"},
	    {false, 120, 60, false, 120.0, "the cap over the display's rate"},
	    {false, 30, 60, false, 30.0, "a low cap"},
	    {false, 240, 0, true, 60.0, "menus at 60 over a higher cap"},
	    {false, 30, 0, true, 30.0, "a cap below 60 holds menus too"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		const double interval = FrameInterval(c.isVsyncHonoured, c.cap, c.displayRate, c.isMenu);
		// Zero marks a row with no hold, so it is compared as an interval directly; 1.0 / 0.0
		// would be infinity.
		if(c.frameRate == 0.0)
			EXPECT_EQ(interval, 0.0);
		else
			EXPECT_DOUBLE_EQ(interval, 1.0 / c.frameRate);
	}
}

TEST(FramePacer, KeepsAnEvenPaceAndStartsAfreshWhenFarBehind)
{
	using namespace std::chrono_literals;
	// Next is handed the current time, so fixed offsets from one arbitrary start stand in for real
	// waiting.
	const FramePacer::Clock::time_point start{};
	FramePacer pacer(start);
	const double frame = 0.01; // s
	EXPECT_EQ(pacer.Next(frame, start + 2ms), start + 10ms) << "a quick frame waits for its deadline";
	EXPECT_EQ(pacer.Next(frame, start + 15ms), start + 20ms) << "deadlines do not drift with the work";
	EXPECT_EQ(pacer.Next(frame, start + 35ms), start + 30ms) << "a little late: no wait, the pace is kept";
	// The next deadline in step would be 40 ms, already 40 ms past, so the pace restarts at 80;
	// the 5 ms lag one call earlier kept its place.
	EXPECT_EQ(pacer.Next(frame, start + 80ms), start + 80ms) << "far behind: from now, no burst of frames";
	EXPECT_EQ(pacer.Next(frame, start + 81ms), start + 90ms);
	EXPECT_EQ(pacer.Next(0.0, start + 95ms), start + 95ms) << "no interval: no wait";
	// The call without an interval moved the base to 95 ms, hence 105 and not 100.
	EXPECT_EQ(pacer.Next(frame, start + 96ms), start + 105ms);
}
