// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>

struct GameSession;
class World;

// How `slipstream play` opens its window.
struct PlayOptions {
	glm::ivec2 windowSize{1280, 720};  // px, when not full screen
	bool isFullscreen = false;         // borderless desktop full screen (F11 toggles)
	// The 3D scene's render scale for this run (`--render-scale`), over the stored one; see Window.
	std::optional<float> renderScale;
	// The frame-time overlay from the start (`--fps-overlay`); F3 shows and hides it.
	bool isFpsOverlayShown = false;
	// The save file; F12 writes its screenshots into the same folder. Empty: the current folder.
	std::string storePath;
	// Called when the window loses / regains the keyboard focus (minimised, another window
	// in front), right after the held keys are let go; the game pauses the ride here.
	std::function<void(World &)> onFocusLost;
	std::function<void(World &)> onFocusGained;
	// Logic ticks run per displayed frame at most before the game is allowed to slow down.
	int maxTicksPerFrame = 4;
	// Stop after this many displayed frames (0: until the window is closed); for tests.
	int frameLimit = 0;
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

// The play loop: opens the window, feeds SDL's events into world.input (keys by SDL key
// name, the mouse and touches in canvas units, game controllers as they are plugged in and
// out: buttons, the stick, the triggers and a motion sensor as the accelerometer), runs the game's fixed 60 Hz logic ticks from an accumulator of real time and
// renders at the display's rate until the window is closed. Returns the exit status: 0
// after a normal close; 1 when there is no display or the window cannot open, after one
// line on stderr saying what to do instead.
int RunWindowedGame(GameSession &session, const PlayOptions &options);

// The folder next to the save file where screenshots go ("" for the current folder).
std::string ScreenshotFolderFor(const std::string &storePath);
