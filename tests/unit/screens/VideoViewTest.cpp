// SPDX-License-Identifier: MIT
// The video settings: what the store restores, the choices each row steps through, and the
// video page over the options storing every change.
#include "ScreenWorld.h"
#include "core/PrefKeys.h"
#include "platform/ui/Slider.h"
#include "screens/VideoSettings.h"

TEST(VideoSettings, RestoresStoredValuesAndIgnoresDamagedOnes)
{
	// One stored key and the whole video state expected from it, so a value that spills into
	// another setting fails too.
	struct Case {
		const char *key;
		int value;
		bool isFullscreen;
		glm::ivec2 windowSize;
		bool isVsync;
		int cap;
		const char *why;
	};
	// A fresh device supplies the expected window size wherever the stored value is dropped. The
	// case with a width of 1600 also relies on the default height being 720.
	const Device defaults;
	// A value out of range is dropped, not clamped: a width of 100 leaves the default width
	// instead of the narrowest one allowed.
	const Case cases[] = {
	    {PrefKeys::Fullscreen, 1, true, defaults.windowSize, true, 0, "full screen"},
	    {PrefKeys::Fullscreen, 7, false, defaults.windowSize, true, 0, "not a flag"},
	    {PrefKeys::WindowWidth, 1600, false, {1600, 720}, true, 0, "a width alone keeps the height"},
	    {PrefKeys::WindowWidth, 100, false, defaults.windowSize, true, 0, "narrower than the window allows"},
	    {PrefKeys::WindowHeight, 99999, false, defaults.windowSize, true, 0, "taller than any display"},
	    {PrefKeys::Vsync, 0, false, defaults.windowSize, false, 0, "vsync off"},
	    {PrefKeys::FrameRateCap, 144, false, defaults.windowSize, true, 144, "a cap"},
	    {PrefKeys::FrameRateCap, -5, false, defaults.windowSize, true, 0, "a negative cap"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// A new store and device for each case keep one case's key from reaching the next.
		MemoryPrefStore store;
		store.SetInt(c.key, c.value);
		Device device;
		VideoSettings::Load(store, device);
		EXPECT_EQ(device.isFullscreen, c.isFullscreen);
		EXPECT_EQ(device.windowSize, c.windowSize);
		EXPECT_EQ(device.isVsync, c.isVsync);
		EXPECT_EQ(device.frameRateCap, c.cap);
	}
}

TEST(VideoSettings, StepsThroughTheOfferedChoicesAndRound)
{
	EXPECT_EQ(VideoSettings::NextWindowSize({1280, 720}), glm::ivec2(1280, 800));
	EXPECT_EQ(VideoSettings::NextWindowSize({2560, 1440}), glm::ivec2(800, 600)) << "round to the smallest";
	// "Larger" is not judged by width, since 1280 is less than 1300. The result does exceed the
	// given size in height, 800 to 731, and in area, 1024000 to 950300.
	EXPECT_EQ(VideoSettings::NextWindowSize({1300, 731}), glm::ivec2(1280, 800))
	    << "a hand-made size: the next larger";
	EXPECT_EQ(VideoSettings::NextWindowSize({5000, 3000}), glm::ivec2(800, 600));
	// A cap of 0 stands for the display's own rate and is where the round starts and ends.
	EXPECT_EQ(VideoSettings::NextFrameRateCap(0), 30);
	EXPECT_EQ(VideoSettings::NextFrameRateCap(240), 0) << "round to the display's rate";
	EXPECT_EQ(VideoSettings::NextFrameRateCap(100), 120) << "a stored cap not offered: the next above";
	EXPECT_EQ(VideoSettings::NextFrameRateCap(500), 0);

	struct Scale {
		float slider, scale;
	};
	// The slider's 0 to 1 covers scales from 0.5 to 1, so 0.52 gives 0.76, which snaps to 0.75. A
	// position below 0 is held at the lowest scale.
	for(const Scale &s :
	    {Scale{0.f, 0.5f}, Scale{1.f, 1.f}, Scale{0.5f, 0.75f}, Scale{0.52f, 0.75f}, Scale{-1.f, 0.5f}})
	{
		SCOPED_TRACE(s.slider);
		EXPECT_FLOAT_EQ(VideoSettings::RenderScaleAt(s.slider), s.scale);
	}
	MemoryPrefStore store;
	EXPECT_FLOAT_EQ(VideoSettings::RenderScale(store), 1.f) << "the default";
	// Reading and saving treat a bad scale differently: a stored 0.2 is ignored in favour of the
	// default, while saving 0.33 raises it to the lowest scale, 0.5.
	store.SetFloat(PrefKeys::RenderScale, 0.2f);
	EXPECT_FLOAT_EQ(VideoSettings::RenderScale(store), 1.f) << "out of range";
	VideoSettings::SaveRenderScale(store, 0.33f);
	EXPECT_FLOAT_EQ(store.GetFloat(PrefKeys::RenderScale), 0.5f) << "clamped";
}

// Starts the game and opens the video page by way of the options, so each test begins with the
// page on top.
class VideoPage : public ScreenWorld {
public:
	void SetUp() override
	{
		ScreenWorld::SetUp();
		Start();
		RunSeconds(1.0 / 60.0);
		// A failed assertion in SetUp makes the test framework skip the test body, so no test runs
		// against the wrong page.
		ASSERT_TRUE(Tap("Main/Home/Options"));
		ASSERT_TRUE(Tap("Options/Video"));
	}
	std::string Value(const std::string &row) const { return Text("Video/" + row + "/Caption"); }
};

TEST_F(VideoPage, EachRowStepsItsSettingAndStoresIt)
{
	ASSERT_TRUE(Shown("videoViewObject"));
	EXPECT_TRUE(Shown("optionViewObject")) << "over the options";
	struct Case {
		const char *row;
		const char *before, *after;
		const char *key;
		int stored;
	};
	// The rows run in order on one page, so the second window size case starts from the 1280 x 800
	// the first one left. Between them the two cases check both the stored width and the stored
	// height.
	const Case cases[] = {
	    {"VideoFullscreen", "Off", "On", PrefKeys::Fullscreen, 1},
	    {"VideoWindowSize", "1280 x 720", "1280 x 800", PrefKeys::WindowWidth, 1280},
	    {"VideoWindowSize", "1280 x 800", "1600 x 900", PrefKeys::WindowHeight, 900},
	    {"VideoVsync", "On", "Off", PrefKeys::Vsync, 0},
	    {"VideoFrameRate", "Display", "30", PrefKeys::FrameRateCap, 30},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.row);
		EXPECT_EQ(Value(c.row), c.before);
		ASSERT_TRUE(Tap("Video/" + std::string(c.row)));
		EXPECT_EQ(Value(c.row), c.after);
		// The fallback of -1 tells a key that was never written from a stored 0, which is what
		// vsync off stores.
		EXPECT_EQ(store().GetInt(c.key, -1), c.stored);
	}
	EXPECT_TRUE(world->device.isFullscreen);
	EXPECT_EQ(world->device.windowSize, glm::ivec2(1600, 900));
	EXPECT_FALSE(world->device.isVsync);
	EXPECT_EQ(world->device.frameRateCap, 30);

	Widget<Slider>("Video/VideoRenderScale").SetValue(0.52f);
	EXPECT_FLOAT_EQ(store().GetFloat(PrefKeys::RenderScale), 0.75f);
	EXPECT_EQ(Text("Video/VideoRenderScaleValue"), "75 %");
	EXPECT_FLOAT_EQ(Widget<Slider>("Video/VideoRenderScale").Value(), 0.5f) << "the slider snaps to the step";
}

TEST_F(VideoPage, ShowsTheStoredSettingsAndLeavesByBackOrTheBackKey)
{
	// These values change behind the open page. The test leaves and enters again because the page
	// has to pick them up when it is shown.
	store().SetFloat(PrefKeys::RenderScale, 0.6f);
	world->device.frameRateCap = 144;
	world->device.displayRefreshRate = 60;
	world->device.isWindowOpen = true;
	world->device.isVsyncHonoured = false;
	ASSERT_TRUE(Tap("Video/VideoBack"));
	EXPECT_FALSE(Shown("videoViewObject"));
	EXPECT_TRUE(Shown("optionViewObject"));
	ASSERT_TRUE(Tap("Options/Video"));
	EXPECT_EQ(Value("VideoFrameRate"), "144");
	EXPECT_EQ(Value("VideoVsync"), "On (not offered)") << "a window is open and refused vsync";
	EXPECT_EQ(Text("Video/VideoRenderScaleValue"), "60 %");
	// 144 is not among the offered caps, so the step goes to the next one above, 240, and from
	// there round to the display's rate.
	ASSERT_TRUE(Tap("Video/VideoFrameRate"));
	EXPECT_EQ(Value("VideoFrameRate"), "240");
	ASSERT_TRUE(Tap("Video/VideoFrameRate"));
	EXPECT_EQ(Value("VideoFrameRate"), "Display (60)");

	// The press and the release each get a tick of their own, so the key is seen going down once
	// and is not left held.
	world->input.KeyDown("Escape");
	world->Tick();
	world->input.KeyUp("Escape");
	world->Tick();
	EXPECT_FALSE(Shown("videoViewObject"));
	EXPECT_TRUE(Shown("optionViewObject")) << "the back key leaves the page first";
	EXPECT_TRUE(world->device.isMenuShown);
}
