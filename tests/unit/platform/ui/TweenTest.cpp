// SPDX-License-Identifier: MIT
// Position and scale tweens stepped frame by frame: forwards, in reverse, reset, delayed,
// eased, started on enable, and on real or game time while the game is paused.
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenScale.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

namespace {
	// Half a second is 30 frames of 1/60 s.
	constexpr int HALF_SECOND = 30;

	// A panel that slides from x 0 to x 100 in 0.5 s.
	class TweenTest : public ::testing::Test {
	protected:
		void SetUp() override
		{
			slide = &world.CreateObject("panelPause").AddComponent<TweenPosition>();
			slide->from = {0.f, 0.f, 0.f};
			slide->to = {100.f, 50.f, 0.f};
			slide->duration = .5f;
			slide->onFinished.Add([this] { ++finished; });
		}
		float X() const { return slide->transform().localPosition.x; }

		World world;
		TweenPosition *slide = nullptr;
		int finished = 0;
	};
} // namespace

TEST_F(TweenTest, PlayForwardArrivesAfterItsDurationAndStays)
{
	slide->PlayForward();
	world.RunFrames(HALF_SECOND - 1);
	EXPECT_LT(X(), 100.f);
	// After 29 of 30 frames x is about 96.667. The tolerance allows for rounding while the frame
	// steps add up.
	EXPECT_NEAR(X(), 100.f * (HALF_SECOND - 1) / HALF_SECOND, 1e-3f) << "linear: evenly spaced";
	EXPECT_EQ(finished, 0);
	// The last frame must land on the end value itself, whatever rounding the steps before it
	// gathered.
	world.RunFrames(1);
	EXPECT_FLOAT_EQ(X(), 100.f);
	EXPECT_FLOAT_EQ(slide->transform().localPosition.y, 50.f);
	EXPECT_EQ(finished, 1);
	EXPECT_FALSE(slide->IsPlaying());
	world.RunFrames(10);
	EXPECT_FLOAT_EQ(X(), 100.f);
	EXPECT_EQ(finished, 1) << "arrives once";
}

TEST_F(TweenTest, PlayReverseReturnsFromWhereverItIs)
{
	slide->PlayForward();
	// 15 of 30 frames put x at 50, so the way back takes 15 frames too: 14 leave it just above 0
	// and one more arrives.
	world.RunFrames(HALF_SECOND / 2);
	slide->PlayReverse();
	world.RunFrames(HALF_SECOND / 2 - 1);
	EXPECT_GT(X(), 0.f);
	world.RunFrames(1);
	EXPECT_FLOAT_EQ(X(), 0.f) << "half way out, so half the duration back";
	// The forward play was turned round before it arrived, so it adds nothing to the count.
	EXPECT_EQ(finished, 1) << "only the play that arrived finishes";
	EXPECT_EQ(slide->State(), TweenPlay::Stopped);
}

TEST_F(TweenTest, ResetToBeginningStopsAtFrom)
{
	slide->PlayForward();
	world.RunFrames(10);
	slide->ResetToBeginning();
	EXPECT_FLOAT_EQ(X(), 0.f);
	// A whole duration goes by, in which a tween that was still running would reach 100.
	world.RunFrames(HALF_SECOND);
	EXPECT_FLOAT_EQ(X(), 0.f);
	EXPECT_EQ(finished, 0);
	slide->PlayForward();
	world.RunFrames(HALF_SECOND);
	EXPECT_FLOAT_EQ(X(), 100.f) << "plays the whole way from the beginning";
}

TEST_F(TweenTest, RunsOnRealTimeWhilePausedUnlessToldOtherwise)
{
	struct Case {
		bool isUnscaledTime;
		float expectedX;
		const char *why;
	};
	const Case cases[] = {
	    {true, 100.f, "menus animate while the game stands still"},
	    {false, 0.f, "a game-time tween stands still with the game"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// The first row leaves x at 100, while the second expects a tween that never leaves 0.
		slide->ResetToBeginning();
		slide->isUnscaledTime = c.isUnscaledTime;
		world.time.timeScale = 0.f;
		slide->PlayForward();
		world.RunFrames(HALF_SECOND);
		EXPECT_FLOAT_EQ(X(), c.expectedX);
	}
	// This carries on the play of the last row, which runs on game time and has been held at x 0.
	// 15 frames at double speed are .5 s of game time, its whole duration.
	world.time.timeScale = 2.f;
	world.RunFrames(HALF_SECOND / 2);
	EXPECT_FLOAT_EQ(X(), 100.f) << "on game time it follows the time scale";
}

TEST_F(TweenTest, WaitsForItsDelayEachPlay)
{
	// .25 s is 15 frames, so a play arrives after 15 + 30 = 45 frames.
	slide->delay = .25f;
	slide->PlayForward();
	world.RunFrames(HALF_SECOND / 2);
	EXPECT_FLOAT_EQ(X(), 0.f) << "still waiting";
	world.RunFrames(HALF_SECOND - 1);
	EXPECT_LT(X(), 100.f);
	world.RunFrames(1);
	EXPECT_FLOAT_EQ(X(), 100.f);
	slide->PlayReverse();
	// These 15 frames only use up the new delay, so x has not begun to go back.
	world.RunFrames(HALF_SECOND / 2);
	EXPECT_FLOAT_EQ(X(), 100.f) << "the delay starts over with every play";
}

TEST_F(TweenTest, EasedCurveStartsAndEndsGently)
{
	struct Case {
		TweenCurve curve;
		float t;
		float expected;
		const char *why;
	};
	// The eased values fit 3t² - 2t³: at .25 that is .1875 - .03125 = .15625, and at .75 it is
	// 1.6875 - .84375 = .84375.
	const Case cases[] = {
	    {TweenCurve::Linear, .25f, .25f, "linear is the identity"},
	    {TweenCurve::EaseInOut, 0.f, 0.f, "starts at the start"},
	    {TweenCurve::EaseInOut, .25f, .15625f, "slower than linear at first"},
	    {TweenCurve::EaseInOut, .5f, .5f, "half way at half time"},
	    {TweenCurve::EaseInOut, .75f, .84375f, "slows down towards the end"},
	    {TweenCurve::EaseInOut, 1.f, 1.f, "ends at the end"},
	    {TweenCurve::EaseInOut, 1.5f, 1.f, "clamped beyond the end"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_FLOAT_EQ(Tween::Ease(c.curve, c.t), c.expected);
	}
	slide->curve = TweenCurve::EaseInOut;
	slide->PlayForward();
	// At exactly 15 frames the eased curve gives 50, so the strict comparison needs the one frame
	// more.
	world.RunFrames(HALF_SECOND / 2 + 1);
	EXPECT_GT(X(), 50.f) << "a little past half time, past half way";
}

TEST_F(TweenTest, PlaysOnEnableFromTheBeginning)
{
	slide->isPlayedOnEnable = true;
	slide->gameObject().SetActive(false);
	// Moved by hand while hidden, so x can only be 0 again if enabling the object puts it there.
	slide->transform().localPosition = {70.f, 0.f, 0.f};
	slide->gameObject().SetActive(true);
	EXPECT_FLOAT_EQ(X(), 0.f) << "showing the screen puts it back at the start";
	world.RunFrames(HALF_SECOND);
	EXPECT_FLOAT_EQ(X(), 100.f);
}

TEST_F(TweenTest, ABadDurationIsReportedAndJumps)
{
	Log::SetEcho(false);
	slide->duration = -1.f;
	slide->PlayForward();
	Log::SetEcho(true);
	// Looked up before any frame has run, so PlayForward itself has to report the duration.
	EXPECT_TRUE(Log::Contains("duration -1"));
	world.RunFrames(1);
	EXPECT_FLOAT_EQ(X(), 100.f);
	EXPECT_EQ(finished, 1);
}

TEST(TweenScale, GrowsTheWidgetsBelowIt)
{
	World world;
	GameObject &popup = world.CreateObject("popup");
	popup.transform().localPosition = {640.f, 360.f, 0.f};
	Sprite &frame = popup.AddComponent<Sprite>();
	frame.size = {100.f, 50.f};
	TweenScale &grow = popup.AddComponent<TweenScale>();
	grow.from = {0.f, 0.f, 1.f};
	grow.to = {2.f, 2.f, 1.f};
	grow.duration = .25f;
	// Puts the start scale on at once, without a frame: with a scale of 0 the frame has no area to
	// hit.
	grow.ResetToBeginning();
	EXPECT_EQ(world.ui().HitTest({640.f, 360.f}), nullptr) << "scaled to nothing at the start";
	grow.PlayForward();
	world.RunSeconds(.25);
	EXPECT_FLOAT_EQ(popup.transform().localScale.x, 2.f);
	EXPECT_FLOAT_EQ(frame.CanvasRect().Size().x, 200.f);
	// At scale 2 the frame spans x 540 to 740 and contains 730; unscaled it would end at 690.
	EXPECT_EQ(world.ui().HitTest({730.f, 360.f}), &frame);
}
