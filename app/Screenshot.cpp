// SPDX-License-Identifier: MIT
#include "Screenshot.h"

#include "platform/World.h"
#include "platform/render/gl/Window.h"

#include <SDL.h>
#include <algorithm>
#include <filesystem>

std::string WriteScreenshot(World &world, const std::string &path)
{
	Window *window = Window::Current();
	if(!window)
		return "screenshots need a window: run the script with --render on a display";
	return window->WritePng(world, path);
}

std::string ScreenshotName(const std::string &folder, UtcTime time)
{
	// File names avoid ':', which some file systems and tools refuse.
	std::string stamp = UtcClock::Format(time);
	std::replace(stamp.begin(), stamp.end(), ':', '-');
	const std::string name = "slipstream-" + stamp + ".png";
	return folder.empty() ? name : (std::filesystem::path(folder) / name).string();
}

std::unique_ptr<RenderedScript> RenderedScript::Open(World &world, glm::ivec2 size, std::string &error)
{
	std::unique_ptr<Window> window = OpenWindow(size, error);
	if(!window)
		return nullptr;
	return std::make_unique<RenderedScript>(world, std::move(window));
}

std::unique_ptr<Window> RenderedScript::OpenWindow(glm::ivec2 size, std::string &error,
                                                   std::function<void()> onVideoStarted)
{
	WindowOptions options;
	options.title = "Slipstream (script)";
	options.size = size;
	// Scripts run as fast as they can; waiting for the display would only slow them.
	options.isVsync = false;
	options.onVideoStarted = std::move(onVideoStarted);
	WindowFailure failure = WindowFailure::None;
	std::unique_ptr<Window> window = Window::Open(options, failure, error);
	if(!window)
		error =
		    failure == WindowFailure::NoDisplay
		        ? "no display found; --render needs one (run the script without --render to play it headless)"
		        : "cannot open a window for --render: " + error;
	return window;
}

RenderedScript::RenderedScript(World &world, std::unique_ptr<Window> window)
    : world(world), gameWindow(std::move(window)), previousEndOfFrame(world.onEndOfFrame)
{
	world.onEndOfFrame = [this] {
		if(previousEndOfFrame)
			previousEndOfFrame();
		RenderFrame();
	};
}

RenderedScript::~RenderedScript()
{
	world.onEndOfFrame = previousEndOfFrame;
}

void RenderedScript::RenderFrame()
{
	// The script drives the input; the window's own events are only drained so that the
	// window keeps answering its desktop.
	SDL_PumpEvents();
	SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
	gameWindow->Render(world);
	gameWindow->Present();
}
