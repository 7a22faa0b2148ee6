// SPDX-License-Identifier: MIT
// The window's play loop and the script driver's rendering: fixed ticks from real time,
// the one line without a display, screenshots through the open window.
#include "RenderFixture.h"

#include "GameSession.h"
#include "Play.h"
#include "Screenshot.h"
#include "platform/Log.h"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

TEST(TickAccumulator, RunsFixedTicksFromRealTime)
{
	struct Case {
		std::vector<double> frames;  // s of real time per displayed frame
		std::vector<int> ticks;      // ticks run after each
		const char *why;
	};
	const double tick = 1.0 / 60.0;
	const Case cases[] = {
		{{tick, tick, tick}, {1, 1, 1}, "a 60 Hz display runs one tick a frame"},
		{{tick * 1.03, tick * .97, tick * 1.02}, {1, 1, 1}, "clock jitter still gives one tick a frame"},
		{{1.0 / 144, 1.0 / 144, 1.0 / 144, 1.0 / 144, 1.0 / 144}, {0, 0, 1, 0, 1}, "144 Hz: ticks on some frames"},
		{{1.0 / 30, 1.0 / 30}, {2, 2}, "30 Hz: two ticks a frame"},
		{{tick * 10, tick}, {4, 1}, "a stall runs four ticks and drops the rest: the game slows down"},
		{{-1.0, 0.0, tick}, {0, 0, 1}, "a clock that steps back counts as no time"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		TickAccumulator accumulator(tick, 4);
		for(size_t i = 0; i < c.frames.size(); ++i)
		{
			EXPECT_EQ(accumulator.TicksFor(c.frames[i]), c.ticks[i]) << "frame " << i;
			EXPECT_LT(accumulator.Backlog(), tick);
		}
	}
}

TEST(Screenshot, NamesFilesByTheirUtcTimeInTheDataHomesScreenshotsFolder)
{
	const UtcTime time = *UtcClock::Parse("2026-12-23T10:04:05Z");
	EXPECT_EQ(ScreenshotName("", time), "slipstream-2026-12-23T10-04-05Z.png");
	struct Case {
		const char *dataHome;  // nullptr: unset
		const char *home;
		const char *folder;
	};
	const Case cases[] = {
		{"/x/data", "/home/p", "/x/data/slipstream/screenshots"},
		{nullptr, "/home/p", "/home/p/.local/share/slipstream/screenshots"},
		{"", "/home/p", "/home/p/.local/share/slipstream/screenshots"},
		{nullptr, nullptr, ""},
	};
	const std::string savedDataHome = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
	const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.folder);
		c.dataHome ? setenv("XDG_DATA_HOME", c.dataHome, 1) : unsetenv("XDG_DATA_HOME");
		c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
		EXPECT_EQ(DefaultScreenshotFolder(), c.folder);
	}
	savedDataHome.empty() ? unsetenv("XDG_DATA_HOME") : setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
	savedHome.empty() ? unsetenv("HOME") : setenv("HOME", savedHome.c_str(), 1);
	EXPECT_EQ(ScreenshotName("/x/data/slipstream/screenshots", time),
	          "/x/data/slipstream/screenshots/slipstream-2026-12-23T10-04-05Z.png");
}

TEST(PlayLoop, SaysInOneLineThatThereIsNoDisplay)
{
	std::string error;
	std::unique_ptr<GameSession> session = GameSession::Start({}, error);
	ASSERT_NE(session, nullptr) << error;
	const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
	unsetenv("DISPLAY");
	::testing::internal::CaptureStderr();
	const int status = RunWindowedGame(*session, {});
	const std::string said = ::testing::internal::GetCapturedStderr();
	if(!display.empty())
		setenv("DISPLAY", display.c_str(), 1);
	EXPECT_EQ(status, 1);
	EXPECT_EQ(said, "slipstream: no display found; run the game headless with `slipstream script FILE`\n");
}

TEST_F(RenderTest, PlayLoopTicksTheGameAndDrawsItsMenu)
{
	world.reset();  // the game brings its own
	std::string error;
	std::unique_ptr<GameSession> session = GameSession::Start({}, error);
	ASSERT_NE(session, nullptr) << error;
	PlayOptions options;
	options.frameLimit = 20;
	EXPECT_EQ(RunWindowedGame(*session, options), 0);
	EXPECT_GT(session->world->time.FrameCount(), 0u) << "no logic tick ran";
	EXPECT_LE(session->world->time.FrameCount(), 80u) << "more than four ticks a frame";
	EXPECT_EQ(Window::Current(), window.get()) << "the play window, once closed, is no longer current";
}

TEST_F(RenderTest, F12WritesAScreenshotIntoItsFolderMadeWhenFirstNeeded)
{
	world.reset();
	std::string error;
	std::unique_ptr<GameSession> session = GameSession::Start({}, error);
	ASSERT_NE(session, nullptr) << error;
	const std::filesystem::path folder =
		std::filesystem::temp_directory_path() / ("slipstream-shots-" + std::to_string(getpid())) / "screenshots";
	std::filesystem::remove_all(folder.parent_path());
	PlayOptions options;
	options.frameLimit = 3;
	options.screenshotFolder = folder.string();
	SDL_Event press{};
	press.type = SDL_KEYDOWN;
	press.key.keysym.sym = SDLK_F12;
	press.key.keysym.scancode = SDL_SCANCODE_F12;
	ASSERT_EQ(SDL_PushEvent(&press), 1) << SDL_GetError();
	EXPECT_EQ(RunWindowedGame(*session, options), 0);
	int shots = 0;
	if(std::filesystem::is_directory(folder))
		for(const auto &entry : std::filesystem::directory_iterator(folder))
			shots += entry.path().extension() == ".png";
	EXPECT_EQ(shots, 1) << "in " << folder;
	std::filesystem::remove_all(folder.parent_path());
}

TEST_F(RenderTest, RenderedScriptDrawsEveryTickAndServesScreenshots)
{
	AddCamera({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
	int ticksSeen = 0;
	world->onEndOfFrame = [&] { ++ticksSeen; };
	std::string error;
	{
		std::unique_ptr<RenderedScript> rendered = RenderedScript::Open(*world, {640, 360}, error);
		ASSERT_NE(rendered, nullptr) << error;
		world->RunFrames(3);
		EXPECT_EQ(ticksSeen, 3) << "the driver's own end-of-frame work still runs";
		EXPECT_EQ(rendered->window().renderer().Stats().cameras, 1) << "the frame was drawn";
		const std::filesystem::path path = std::filesystem::temp_directory_path() / "slipstream-rendered-script.png";
		EXPECT_EQ(WriteScreenshot(*world, path.string()), "");
		EXPECT_TRUE(std::filesystem::exists(path));
		std::filesystem::remove(path);
	}
	world->RunFrames(1);
	EXPECT_EQ(ticksSeen, 4) << "closing the window gives the end of frame back";
}
