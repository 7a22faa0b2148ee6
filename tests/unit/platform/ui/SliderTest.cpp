// SPDX-License-Identifier: MIT
// Sliders: values set by code are clamped and announced only when they change; a pointer
// on the track sets the value from its x and keeps doing so while it drags.
#include "platform/ui/Slider.h"

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Sprite.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {
	// A 400-unit track centred at (640, 100): x 440 is 0, x 840 is 1.
	class SliderTest : public ::testing::Test {
	protected:
		void SetUp() override
		{
			GameObject &object = world.CreateObject("MusicVolume");
			object.transform().localPosition = {640.f, 100.f, 0.f};
			// The slider gets no track of its own here, so this sprite serves as one: 640 - 200 is
			// 440 and 640 + 200 is 840.
			object.AddComponent<Sprite>().size = {400.f, 40.f};
			slider = &object.AddComponent<Slider>();
			slider->onChange.Add([this](float value) { changes.push_back(value); });
		}

		World world;
		Slider *slider = nullptr;
		std::vector<float> changes;
	};
} // namespace

TEST_F(SliderTest, ClampsAndAnnouncesOnlyChanges)
{
	struct Case {
		float set;
		float value;
		bool isAnnounced;
		const char *why;
	};
	// The rows run in order on one slider and build on each other: 5 is silent only because the
	// row before left the value at 1. Moving a row changes what the next ones should expect.
	const Case cases[] = {
	    {.5f, .5f, true, "a new value is announced"},
	    {.5f, .5f, false, "the same value again is not"},
	    {2.f, 1.f, true, "above 1 clamps to 1"},
	    {5.f, 1.f, false, "clamped to the value it already has: no change"},
	    {-1.f, 0.f, true, "below 0 clamps to 0"},
	    {NAN, 0.f, false, "NaN is refused and changes nothing"},
	    {.25f, .25f, true, "still works after a refusal"},
	};
	// The NaN row writes to the log. Echo is off only for the loop, and the line can still be
	// found afterwards with Log::Contains.
	Log::SetEcho(false);
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		changes.clear();
		slider->SetValue(c.set);
		EXPECT_FLOAT_EQ(slider->Value(), c.value);
		// The handler receives the clamped value, not the one asked for: setting 2 must announce
		// 1.
		EXPECT_EQ(changes, c.isAnnounced ? std::vector<float>{c.value} : std::vector<float>{});
	}
	Log::SetEcho(true);
	EXPECT_TRUE(Log::Contains("was given NaN"));

	changes.clear();
	// The table ends at .25, so going to 1 is a real change and the silence comes from the method,
	// not from an unchanged value.
	slider->SetValueWithoutNotify(3.f);
	EXPECT_FLOAT_EQ(slider->Value(), 1.f);
	EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, PointerSetsTheValueFromItsXAndDrags)
{
	// (540 - 440) / 400 is .25.
	world.input.TouchDown(1, {540.f, 100.f});
	world.Tick();
	EXPECT_FLOAT_EQ(slider->Value(), .25f);
	world.input.TouchMove(1, {740.f, 130.f});
	world.Tick();
	EXPECT_FLOAT_EQ(slider->Value(), .75f) << "x decides; y may wander";
	world.input.TouchMove(1, {1000.f, 400.f});
	world.Tick();
	EXPECT_FLOAT_EQ(slider->Value(), 1.f) << "dragging past the end, off the track, clamps";
	// The release is far from the last move at x 1000, with no move in between, so the value must
	// be taken from the release itself: (340 - 440) / 400 is -.25, clamped to 0.
	world.input.TouchUp(1, {340.f, 400.f});
	world.Tick();
	EXPECT_FLOAT_EQ(slider->Value(), 0.f) << "where the touch ends counts";
	// The track spans y 80 to 120, so y 300 misses it; x 740 alone would have given .75.
	world.input.TouchDown(2, {740.f, 300.f});
	world.Tick();
	EXPECT_FLOAT_EQ(slider->Value(), 0.f) << "a touch that starts off the track does not move it";
	EXPECT_EQ(changes, (std::vector<float>{.25f, .75f, 1.f, 0.f}));
}

TEST_F(SliderTest, LetsGoOfTheDragWhenSwitchedOff)
{
	struct Case {
		bool isHiddenByItsOwnHandler;
		const char *why;
	};
	const Case cases[] = {
	    {false, "hidden from outside while dragged"},
	    {true, "hidden by its change handler as the touch goes down"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// The first row leaves the value at .25. Without going back to 0, the same touch would
		// change nothing in the second row and the hiding handler would never run.
		slider->SetValueWithoutNotify(0.f);
		if(c.isHiddenByItsOwnHandler)
			slider->onChange.Add([this](float) { slider->gameObject().SetActive(false); });
		world.input.TouchDown(1, {540.f, 100.f});
		world.Tick();
		slider->gameObject().SetActive(false);
		// The hiding handler has to go before the slider is used again, or a later change would
		// switch the object off once more.
		slider->onChange.Clear();
		slider->gameObject().SetActive(true);
		// A slider still holding the drag would follow to .75 here and to 1 on release. The
		// expected .25 is what the first touch at x 540 set.
		world.input.TouchMove(1, {740.f, 100.f});
		world.Tick();
		world.input.TouchUp(1, {840.f, 100.f});
		world.Tick();
		EXPECT_FLOAT_EQ(slider->Value(), .25f) << "the touch no longer belongs to the slider";
	}
}

TEST_F(SliderTest, NotInteractableIgnoresPointersButNotCode)
{
	slider->isInteractable = false;
	world.input.TouchDown(1, {740.f, 100.f});
	world.Tick();
	EXPECT_FLOAT_EQ(slider->Value(), 0.f);
	slider->SetValue(.5f);
	EXPECT_FLOAT_EQ(slider->Value(), .5f);
}

TEST_F(SliderTest, RunsAlongAnotherTrackWhenGivenOne)
{
	GameObject &bar = world.CreateObject("bar", &slider->transform());
	// The bar is a child of the slider at (640, 100), so its centre lies at (640, -100) on the
	// canvas.
	bar.transform().localPosition = {0.f, -200.f, 0.f};
	Sprite &track = bar.AddComponent<Sprite>();
	track.size = {100.f, 20.f}; // x 590 to 690
	slider->track = &track;
	// (615 - 590) / 100 is .25. The point's y of 0 is off the track, which ValueAt does not mind.
	EXPECT_FLOAT_EQ(slider->ValueAt({615.f, 0.f}), .25f);
	// (665 - 590) / 100 is .75. Measured on the slider's own sprite the same x would give .5625,
	// so the value tells which track was used.
	world.input.TouchDown(1, {665.f, -100.f});
	world.Tick();
	EXPECT_FLOAT_EQ(slider->Value(), .75f) << "a touch on the child track reaches its slider";
}
