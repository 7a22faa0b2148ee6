// SPDX-License-Identifier: MIT
// The window's play loop and the script driver's rendering: fixed ticks from real time,
// the one line without a display, screenshots through the open window.
#include "../unit/FileSizeLimit.h"
#include "GameSession.h"
#include "Play.h"
#include "RenderFixture.h"
#include "Screenshot.h"
#include "platform/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/SqlitePrefStore.h"
#include "platform/render/gl/Window.h"
#include "screens/UIManager.h"

#include <SDL.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

// Checks the play loop from its arithmetic up to whole runs. The first tests need no window: they
// feed made-up frame times to a TickAccumulator and compare screenshot names and folders. The loop
// tests start a GameSession, pass it to RunWindowedGame and then judge the returned status and
// what the run left behind: the session's world, stderr, a store or a folder. Those on RenderTest
// drop the fixture's world first but keep its window open beside the play window. The last two
// leave the loop out and drive RenderedScript and WriteScreenshot on the fixture's own world.
TEST(TickAccumulator, RunsFixedTicksFromRealTime)
{
	struct Case {
		// Runs parallel to ticks: both are read with the same index, so a case needs as many
		// entries in one as in the other.
		std::vector<double> frames; // s of real time per displayed frame
		std::vector<int> ticks;     // ticks run after each
		const char *why;
	};
	const double tick = 1.0 / 60.0;
	// The 144 Hz case by numbers: each frame adds 6.94 ms and a tick takes 16.67 ms. The sums are
	// 6.94, 13.89 and 20.83, so the third frame ticks and leaves 4.17; then 11.11 and 18.06, so
	// the fifth ticks too.
	const Case cases[] = {
	    {{tick, tick, tick}, {1, 1, 1}, "a 60 Hz display runs one tick a frame"},
	    {{tick * 1.03, tick * .97, tick * 1.02}, {1, 1, 1}, "clock jitter still gives one tick a frame"},
	    {{1.0 / 144, 1.0 / 144, 1.0 / 144, 1.0 / 144, 1.0 / 144},
	     {0, 0, 1, 0, 1},
	     "144 Hz: ticks on some frames"},
	    {{1.0 / 30, 1.0 / 30}, {2, 2}, "30 Hz: two ticks a frame"},
	    {{tick * 10, tick}, {4, 1}, "a stall runs four ticks and drops the rest: the game slows down"},
	    {{-1.0, 0.0, tick}, {0, 0, 1}, "a clock that steps back counts as no time"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// One accumulator serves all frames of a case, since the remainder carried between frames
		// is what is tested. The 4 caps the ticks of a single frame.
		TickAccumulator accumulator(tick, 4);
		for(size_t i = 0; i < c.frames.size(); ++i)
		{
			EXPECT_EQ(accumulator.TicksFor(c.frames[i]), c.ticks[i]) << "frame " << i;
			// Less than one tick may stay behind, even after a stall; otherwise the time dropped
			// from the ten-tick frame would come back as extra ticks later.
			EXPECT_LT(accumulator.Backlog(), tick);
		}
	}
}

TEST(Screenshot, NamesFilesByTheirUtcTimeInTheDataHomesScreenshotsFolder)
{
	const UtcTime time = *UtcClock::Parse("2026-12-23T10:04:05Z");
	// An empty folder gives the bare file name without a leading slash. The colons of the time
	// become hyphens.
	EXPECT_EQ(ScreenshotName("", time), "slipstream-2026-12-23T10-04-05Z.png");
	struct Case {
		const char *dataHome; // nullptr: unset
		const char *home;
		const char *folder;
	};
	// An empty XDG_DATA_HOME counts as unset and falls back to HOME. With neither variable there
	// is no folder at all, shown as an empty string.
	const Case cases[] = {
	    {"/x/data", "/home/p", "/x/data/slipstream/screenshots"},
	    {nullptr, "/home/p", "/home/p/.local/share/slipstream/screenshots"},
	    {"", "/home/p", "/home/p/.local/share/slipstream/screenshots"},
	    {nullptr, nullptr, ""},
	};
	// Copied into strings, because the pointer getenv returns may go stale once setenv or unsetenv
	// changes the variable.
	const std::string savedDataHome = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
	const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.folder);
		c.dataHome ? setenv("XDG_DATA_HOME", c.dataHome, 1) : unsetenv("XDG_DATA_HOME");
		c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
		EXPECT_EQ(DefaultScreenshotFolder(), c.folder);
	}
	// EXPECT_EQ does not leave the test on a failure, so these two lines run even when a case
	// above went wrong.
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
	// The capture spans only this call, and DISPLAY is put back before anything is checked, so a
	// failed expectation leaves the environment as it was.
	const int status = RunWindowedGame(*session, {});
	const std::string said = ::testing::internal::GetCapturedStderr();
	if(!display.empty())
		setenv("DISPLAY", display.c_str(), 1);
	EXPECT_EQ(status, 1);
	// Comparing the whole text, newline included, also rules out any further line.
	EXPECT_EQ(said, "slipstream: no display found; run the game headless with `slipstream script FILE`\n");
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
	// A null value removes the variable for the scope instead of setting it.
	ScopedEnv(const char *name, const char *value) : name(name)
	{
		const char *old = std::getenv(name);
		// Kept apart from oldValue so that a variable that was set but empty comes back empty, not
		// unset.
		hadValue = old != nullptr;
		if(old)
			oldValue = old;
		if(value)
			setenv(name, value, 1);
		else
			unsetenv(name);
	}
	~ScopedEnv()
	{
		if(hadValue)
			setenv(name, oldValue.c_str(), 1);
		else
			unsetenv(name);
	}

private:
	// Only the pointer is kept and the destructor reads it again, so the name must outlive the
	// object; the callers pass literals.
	const char *name;
	bool hadValue = false;
	std::string oldValue;
};

TEST(PlayLoop, RefusesADisplayItCannotReachOrADriverThatShowsNothing)
{
	struct Case {
		const char *display;
		const char *driver; // SDL_VIDEODRIVER, null: unset
		const char *said;   // part of the one line
	};
	// No X server answers on display 987; the off-screen drivers draw into memory only.
	const Case cases[] = {
	    {":987", nullptr, "cannot reach the display"},
	    {":987", "offscreen", "cannot"},
	    {std::getenv("DISPLAY"), "offscreen", "'offscreen' cannot show a window"},
	    {std::getenv("DISPLAY"), "dummy", "cannot"},
	};
	std::string error;
	std::unique_ptr<GameSession> session = GameSession::Start({}, error);
	ASSERT_NE(session, nullptr) << error;
	for(const Case &c : cases)
	{
		// The null checks are needed because a std::string must not be built from a null pointer.
		SCOPED_TRACE(std::string(c.display ? c.display : "(none)") + " " +
		             (c.driver ? c.driver : "(default)"));
		const ScopedEnv display("DISPLAY", c.display);
		// Without this, a Wayland desktop could serve as the display in place of the X server the
		// case names. All three guards end with the loop pass, so the next case starts from the
		// real environment.
		const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
		const ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
		PlayOptions options;
		options.frameLimit = 3; // a loop that ran anyway stops and says 0
		::testing::internal::CaptureStderr();
		const int status = RunWindowedGame(*session, options);
		const std::string said = ::testing::internal::GetCapturedStderr();
		EXPECT_EQ(status, 1);
		EXPECT_NE(said.find(c.said), std::string::npos) << said;
		// The first newline must also be the last character. For empty text both sides would be
		// npos, so it is the search for c.said above that catches silence.
		EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
		EXPECT_EQ(Window::Current(), nullptr);
	}
}

TEST_F(RenderTest, HangUpEndsThePlayLoopCleanlyWithItsLastWritesSaved)
{
	world.reset(); // the game brings its own
	// A folder of its own: test runs of other checkouts may share this machine's /tmp.
	std::string pattern = (std::filesystem::temp_directory_path() / "slipstream-hangup-XXXXXX").string();
	// mkdtemp replaces the X's in place, so pattern holds the real folder name only after this
	// call.
	ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
	const std::filesystem::path folder = pattern;
	const std::string storePath = (folder / "prefs.db").string();
	std::string error;
	std::unique_ptr<GameSession> session = GameSession::Start({storePath}, error);
	ASSERT_NE(session, nullptr) << error;
	World &game = *session->world;
	// The session's own end-of-frame work is kept and called first from the replacement below, so
	// the test adds to it and does not displace it. It may be empty, hence the check before the
	// call.
	const std::function<void()> endOfFrame = game.onEndOfFrame;
	int ticks = 0;
	game.onEndOfFrame = [&] {
		if(endOfFrame)
			endOfFrame();
		if(++ticks == 5)
		{
			// Written after this tick's commit: only a clean shutdown saves it.
			game.prefs().SetInt("HangUpProbe", 7);
			// raise returns only after the signal's handler has run. The loop must have one
			// installed by now, as SIGHUP would by default end the whole test process.
			std::raise(SIGHUP);
		}
	};
	PlayOptions options;
	// Only a backstop for a loop that ignores the signal; the tick count below shows that the
	// hang-up, not this limit, ended the run.
	options.frameLimit = 600;
	EXPECT_EQ(RunWindowedGame(*session, options), 0);
	EXPECT_LT(ticks, 20) << "the loop went on after the hang-up";
	// The session goes before the store is reopened, so the value read below comes from the file
	// and not from a live session.
	session.reset();
	SqlitePrefStore::OpenResult reopened = SqlitePrefStore::Open(storePath);
	ASSERT_NE(reopened.store, nullptr) << reopened.message;
	EXPECT_EQ(reopened.store->GetInt("HangUpProbe"), 7);
	reopened.store.reset();
	std::filesystem::remove_all(folder);
}

TEST_F(RenderTest, PlayLoopTicksTheGameAndDrawsItsMenu)
{
	world.reset(); // the game brings its own
	std::string error;
	std::unique_ptr<GameSession> session = GameSession::Start({}, error);
	ASSERT_NE(session, nullptr) << error;
	PlayOptions options;
	options.frameLimit = 20;
	EXPECT_EQ(RunWindowedGame(*session, options), 0);
	EXPECT_GT(session->world->time.FrameCount(), 0u) << "no logic tick ran";
	// Twenty frames at no more than four ticks each give 80.
	EXPECT_LE(session->world->time.FrameCount(), 80u) << "more than four ticks a frame";
	EXPECT_EQ(Window::Current(), window.get()) << "the play window, once closed, is no longer current";
}

TEST_F(RenderTest, F12WritesAScreenshotIntoItsFolderMadeWhenFirstNeeded)
{
	world.reset();
	std::string error;
	std::unique_ptr<GameSession> session = GameSession::Start({}, error);
	ASSERT_NE(session, nullptr) << error;
	const std::filesystem::path folder = std::filesystem::temp_directory_path() /
	                                     ("slipstream-shots-" + std::to_string(getpid())) / "screenshots";
	// Clears what an earlier run with the same process id may have left, parent included, so the
	// loop has to make the folder itself.
	std::filesystem::remove_all(folder.parent_path());
	PlayOptions options;
	options.frameLimit = 3;
	options.screenshotFolder = folder.string();
	SDL_Event press{};
	press.type = SDL_KEYDOWN;
	press.key.keysym.sym = SDLK_F12;
	press.key.keysym.scancode = SDL_SCANCODE_F12;
	// The press waits in SDL's queue until the loop reads its events. SDL_PushEvent returns 1 when
	// the event was queued, 0 when a filter dropped it and a negative number on an error.
	ASSERT_EQ(SDL_PushEvent(&press), 1) << SDL_GetError();
	EXPECT_EQ(RunWindowedGame(*session, options), 0);
	int shots = 0;
	// directory_iterator throws on a missing folder; with this check the test reports zero shots
	// instead.
	if(std::filesystem::is_directory(folder))
		for(const auto &entry : std::filesystem::directory_iterator(folder))
			shots += entry.path().extension() == ".png";
	EXPECT_EQ(shots, 1) << "in " << folder;
	std::filesystem::remove_all(folder.parent_path());
}

TEST_F(RenderTest, PlayLoopEndsWithStatusZeroOnceTheGameQuits)
{
	world.reset();
	std::string error;
	std::unique_ptr<GameSession> session = GameSession::Start({}, error);
	ASSERT_NE(session, nullptr) << error;
	World &game = *session->world;
	game.Tick();
	UIManager *ui = game.Service<UIManager>();
	ASSERT_NE(ui, nullptr);
	// The order matters: UpgradeCar acts as the Yes only while the quit pop-up is up.
	ui->OnQuit();
	ui->UpgradeCar(); // the pop-up's Yes
	// Taken after the quit. The frame limit would end the loop with status 0 as well, so the
	// unchanged count is what proves that the quit stopped it.
	const uint64_t frames = game.time.FrameCount();
	PlayOptions options;
	options.frameLimit = 600;
	EXPECT_EQ(RunWindowedGame(*session, options), 0);
	EXPECT_EQ(game.time.FrameCount(), frames) << "no tick runs after the quit";
}

TEST_F(RenderTest, PlayLoopOpensWithTheStoredVideoSettingsAndAppliesChanges)
{
	world.reset();
	const std::string storePath = ::testing::TempDir() + "video-settings.db";
	std::filesystem::remove(storePath);
	std::string error;
	{
		// The inner scope closes this store before the session opens the same file.
		std::unique_ptr<PrefStore> store = OpenStore(storePath, error);
		ASSERT_NE(store, nullptr) << error;
		store->SetInt("WindowWidth", 800);
		store->SetInt("WindowHeight", 600);
		ASSERT_TRUE(store->Commit());
	}
	std::unique_ptr<GameSession> session = GameSession::Start({storePath}, error);
	ASSERT_NE(session, nullptr) << error;
	std::vector<glm::ivec2> sizes;
	PlayOptions options;
	options.frameLimit = 8;
	// Runs after each displayed frame, so eight sizes are expected. The change is made in the
	// third, which leaves five frames for the window to follow.
	options.afterFrame = [&sizes](World &game, Window &shown) {
		sizes.push_back(shown.WindowSize());
		if(sizes.size() == 3)
			game.device.windowSize = {1024, 768}; // as the video page would
	};
	EXPECT_EQ(RunWindowedGame(*session, options), 0);
	ASSERT_EQ(sizes.size(), 8u);
	EXPECT_EQ(sizes.front(), glm::ivec2(800, 600)) << "opened at the stored size";
	EXPECT_EQ(sizes.back(), glm::ivec2(1024, 768)) << "the changed size applied";
	EXPECT_TRUE(session->world->device.isMenuShown);
	session.reset();
	std::filesystem::remove(storePath);
}

TEST_F(RenderTest, RenderedScriptDrawsEveryTickAndServesScreenshots)
{
	AddCamera({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
	int ticksSeen = 0;
	// Set before RenderedScript::Open, which hooks into the same callback and has to keep calling
	// this one.
	world->onEndOfFrame = [&] { ++ticksSeen; };
	std::string error;
	{
		std::unique_ptr<RenderedScript> rendered = RenderedScript::Open(*world, {640, 360}, error);
		ASSERT_NE(rendered, nullptr) << error;
		world->RunFrames(3);
		EXPECT_EQ(ticksSeen, 3) << "the driver's own end-of-frame work still runs";
		EXPECT_EQ(rendered->window().renderer().Stats().cameras, 1) << "the frame was drawn";
		const std::filesystem::path path =
		    std::filesystem::temp_directory_path() / "slipstream-rendered-script.png";
		EXPECT_EQ(WriteScreenshot(*world, path.string()), "");
		EXPECT_TRUE(std::filesystem::exists(path));
		std::filesystem::remove(path);
	}
	// The window is closed by now. A count of exactly 4 shows that the handler is back in place
	// and runs once per tick.
	world->RunFrames(1);
	EXPECT_EQ(ticksSeen, 4) << "closing the window gives the end of frame back";
}

TEST_F(RenderTest, ScreenshotIsWrittenWholeOrNotAtAll)
{
	AddCamera({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
	std::string error;
	std::unique_ptr<RenderedScript> rendered = RenderedScript::Open(*world, {640, 360}, error);
	ASSERT_NE(rendered, nullptr) << error;
	world->RunFrames(1);
	const std::filesystem::path path =
	    std::filesystem::temp_directory_path() / "slipstream-whole-screenshot.png";
	// The temporary stream closes at the end of the statement, so the text is in the file before
	// the screenshot is tried.
	std::ofstream(path) << "the earlier picture";
	auto read = [&] {
		std::ifstream in(path, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), {});
	};
	std::string problem;
	{
		// The limit lasts until the closing brace, so the second WriteScreenshot below can succeed
		// on the same path.
		const FileSizeLimit limit(1024); // the disk fills up during the write
		problem = WriteScreenshot(*world, path.string());
	}
	EXPECT_NE(problem.find("cannot write " + path.string()), std::string::npos) << problem;
	EXPECT_EQ(read(), "the earlier picture") << "a failed write keeps the earlier file whole";
	EXPECT_EQ(WriteScreenshot(*world, path.string()), "");
	EXPECT_TRUE(read().starts_with("\x89PNG"));
	std::filesystem::remove(path);
}
