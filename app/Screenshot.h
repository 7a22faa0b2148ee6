// SPDX-License-Identifier: MIT
#pragma once

#include "platform/UtcClock.h"

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

class World;
class Window;

// Writes a PNG of the world as the open game window shows it (rendering it afresh at the
// window's size) to path. Returns an empty string, or the reason it could not: no window
// is open, the folder cannot be written. The script driver's `screenshot FILE` command.
std::string WriteScreenshot(World &world, const std::string &path);

// A screenshot file name with a UTC time stamp: "slipstream-2026-12-23T10-00-00Z.png",
// in folder (none if empty).
std::string ScreenshotName(const std::string &folder, UtcTime time);

// `script --render`: a window that shows the game as a script plays it, rendering after
// every tick (World::onEndOfFrame) and serving the script's screenshots.
class RenderedScript {
public:
	// Opens the window (hidden windows are not used: some drivers never draw them). Null
	// with error set to one line when there is no display or the window cannot open.
	static std::unique_ptr<RenderedScript> Open(World &world, glm::ivec2 size, std::string &error);
	// The window alone, for a world that comes later (the session may still be building its
	// menu level, started by onVideoStarted: see WindowOptions). Fails as Open does.
	static std::unique_ptr<Window> OpenWindow(glm::ivec2 size, std::string &error,
	                                          std::function<void()> onVideoStarted = {});
	// Shows world in a window from OpenWindow.
	RenderedScript(World &world, std::unique_ptr<Window> window);
	~RenderedScript();
	RenderedScript(const RenderedScript &) = delete;
	RenderedScript &operator=(const RenderedScript &) = delete;

	// Renders the current state of the world and shows it; called after every tick.
	void RenderFrame();
	Window &window() { return *gameWindow; }

private:
	World &world;
	std::unique_ptr<Window> gameWindow;
	std::function<void()> previousEndOfFrame; // called first, and put back when closed
};
