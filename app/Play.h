// SPDX-License-Identifier: MIT
#pragma once

#include "platform/render/gl/Window.h"

#include <chrono>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

struct Device;
struct GameSession;
class World;

// How `slipstream play` opens its window. The video settings come from the world's Device
// (the stored ones); these override them for this run only, without storing.
struct PlayOptions {
	std::optional<glm::ivec2> windowSize; // px, when not full screen
	bool isFullscreen = false;            // start in borderless desktop full screen (F11 toggles)
	// Where F12 writes its screenshots (made when the first one is taken). Empty: the current folder.
	std::string screenshotFolder;
	// The 3D scene's render scale for this run (`--render-scale`), over the stored one; see Window.
	std::optional<float> renderScale;
	// The frame-time overlay from the start (`--fps-overlay`); F3 shows and hides it.
	bool isFpsOverlayShown = false;
	// Called when the window loses / regains the keyboard focus (minimised, another window
	// in front), right after the held keys are let go; the game pauses the ride here.
	std::function<void(World &)> onFocusLost;
	std::function<void(World &)> onFocusGained;
	// Logic ticks run per displayed frame at most before the game is allowed to slow down.
	int maxTicksPerFrame = 4;
	// Stop after this many displayed frames (0: until the window is closed); for tests.
	int frameLimit = 0;
	// Called after each pass of the loop with its window; for tests.
	std::function<void(World &, Window &)> afterFrame;
};

// Turns the real time between displayed frames into the game's fixed logic ticks. Time adds
// up across frames, so a 144 Hz display runs a tick on some frames and none on others, and
// a 30 Hz one two per frame. At most maxTicks run for one frame; time beyond that is dropped,
// so a machine too slow for the game slows the game down instead of falling ever further
// behind. A frame within a few percent of one tick counts as exactly one, so a 60 Hz
// display with a jittery clock still runs one tick per frame.
class TickAccumulator {
public:
	explicit TickAccumulator(double tickSeconds = 1.0 / 60.0, int maxTicks = 4);

	// The ticks to run now, after elapsedSeconds of real time (negative counts as 0).
	int TicksFor(double elapsedSeconds);
	// Real time owed to the next frames, s: always below one tick after TicksFor.
	double Backlog() const { return backlog; }

private:
	double tick;
	int maxTicks;
	double backlog = 0.0;
};

// The least time a displayed frame takes, s, or 0 when presenting waits for the display
// and nothing asks for less. With vsync given by the display the display paces the frames;
// otherwise the frame-rate cap does (0: the display's rate, 60 Hz when it does not say).
// Menus (no ride on screen) run at 60 frames/s at most either way: nothing there moves fast
// enough to need more, and an idle menu should leave the CPU alone.
double FrameInterval(bool isVsyncHonoured, int frameRateCap, int displayRefreshRate, bool isMenuShown);

// Holds the play loop to a frame interval: Wait sleeps until the interval after the previous
// frame's deadline. A loop that fell behind by more than a frame starts afresh from now, so
// it never races to catch up.
class FramePacer {
public:
	using Clock = std::chrono::steady_clock;
	explicit FramePacer(Clock::time_point start = Clock::now()) : deadline(start) {}

	// The time to sleep until for a frame of `interval` seconds that ends at `now`.
	Clock::time_point Next(double interval, Clock::time_point now);
	void Wait(double interval);

private:
	Clock::time_point deadline;
};

// The play loop: opens the window, feeds SDL's events into world.input (keys by SDL key
// name, the mouse and touches in canvas units, game controllers as they are plugged in and
// out: buttons, the stick, the triggers and a motion sensor as the accelerometer), runs the game's fixed 60
// Hz logic ticks from an accumulator of real time and renders at the display's rate (held to the frame
// interval above) until the window is closed, the game quits or the process gets SIGTERM, SIGINT or SIGHUP.
// It applies the Device's video settings to the window whenever they change, and stores the size of a window
// resized by hand and a full screen switched by F11. Returns the exit status: 0 after such a normal end; 1
// when there is no display, the display cannot be reached, only a driver that shows nothing
// (offscreen, dummy) is left or the window cannot open, after one line on stderr saying what to
// do instead.
int RunWindowedGame(GameSession &session, const PlayOptions &options);

// The play window opened ahead of the loop, or what kept it from opening.
struct PlayWindow {
	bool hasDisplay = false; // a display was named at all
	std::unique_ptr<Window> window;
	WindowFailure failure = WindowFailure::None;
	std::string error;
};
// Opens the play window for the device's video settings with the options' overrides for this
// run (the device itself is left as it is), calling onVideoStarted once SDL's video stands, so
// that the session can build its menu level meanwhile (GameSession::Alongside).
PlayWindow OpenPlayWindow(const Device &device, const PlayOptions &options,
                          std::function<void()> onVideoStarted = {});
// As above, with the window opened already; reports an opened window's failure as above.
int RunWindowedGame(GameSession &session, const PlayOptions &options, PlayWindow opened);

// $XDG_DATA_HOME/slipstream/screenshots, else ~/.local/share/slipstream/screenshots, beside the
// saves' default folder but apart from them whatever --store says; empty if neither is set.
std::string DefaultScreenshotFolder();
