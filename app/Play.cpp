// SPDX-License-Identifier: MIT
#include "Play.h"

#include "GameSession.h"
#include "Screenshot.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/FrameTimeOverlay.h"
#include "platform/render/gl/Renderer.h"
#include "platform/render/gl/Window.h"
#include "platform/render/gl/WindowInput.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {
	constexpr const char *NO_DISPLAY_LINE =
		"slipstream: no display found; run the game headless with `slipstream script FILE`\n";
	// A frame this close to one tick is one tick: display clocks jitter by a few percent.
	constexpr double TICK_SNAP = .05;  // share of a tick
}

TickAccumulator::TickAccumulator(double tickSeconds, int maxTicks)
	: tick(tickSeconds > 0.0 ? tickSeconds : 1.0 / 60.0), maxTicks(std::max(1, maxTicks))
{
}

int TickAccumulator::TicksFor(double elapsedSeconds)
{
	if(!(elapsedSeconds > 0.0))
		elapsedSeconds = 0.0;
	if(std::abs(elapsedSeconds - tick) < tick * TICK_SNAP)
		elapsedSeconds = tick;
	backlog += elapsedSeconds;
	// The small slack keeps float error in the sum from dropping a whole tick.
	const int owed = static_cast<int>(std::floor(backlog / tick + 1e-9));
	backlog = std::max(0.0, backlog - owed * tick);
	// Beyond the cap the owed ticks are dropped, not kept for later.
	return std::min(owed, maxTicks);
}

std::string ScreenshotFolderFor(const std::string &storePath)
{
	return std::filesystem::path(storePath).parent_path().string();
}

int RunWindowedGame(GameSession &session, const PlayOptions &options)
{
	World &world = *session.world;
	if(!Window::HasDisplay())
	{
		std::fputs(NO_DISPLAY_LINE, stderr);
		return 1;
	}
	WindowOptions windowOptions;
	windowOptions.size = options.windowSize;
	windowOptions.isFullscreen = options.isFullscreen;
	WindowFailure failure = WindowFailure::None;
	std::string error;
	std::unique_ptr<Window> window = Window::Open(windowOptions, failure, error);
	if(!window)
	{
		if(failure == WindowFailure::NoDisplay)
			std::fputs(NO_DISPLAY_LINE, stderr);
		else
			std::fprintf(stderr, "slipstream: cannot open the game window: %s\n", error.c_str());
		return 1;
	}
	window->SetRenderScaleOverride(options.renderScale);
	// Controllers are welcome but not needed: without them the keyboard and mouse still play.
	const bool hasControllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
	if(!hasControllers)
		Log::Warning(std::string("game controllers are not available: ") + SDL_GetError());

	const std::string screenshotFolder = ScreenshotFolderFor(options.storePath);
	int frames = 0;
	{
		WindowInput input;
		TickAccumulator ticks(world.time.frameDuration, options.maxTicksPerFrame);
		const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
		Uint64 last = SDL_GetPerformanceCounter();
		bool isRunning = true;
		// A frame is shown one pass later, after the next pass's events and ticks: those run
		// while the renderer's threads are still drawing it.
		bool isFrameDrawn = false;
		FrameTimeOverlay overlay;
		overlay.isShown = options.isFpsOverlayShown;
		while(isRunning)
		{
			SDL_Event event;
			while(SDL_PollEvent(&event))
				switch(input.Handle(event, world.input, window->WindowSize()))
				{
				case WindowAction::Quit:
					isRunning = false;
					break;
				case WindowAction::ToggleFullscreen:
					window->ToggleFullscreen();
					break;
				case WindowAction::Screenshot:
				{
					const std::string path = ScreenshotName(screenshotFolder, world.clock.Now());
					const std::string problem = window->WritePng(world, path);
					if(problem.empty())
						Log::Info("screenshot saved to " + path);
					else
						Log::Error(problem);
					break;
				}
				case WindowAction::ToggleOverlay:
					overlay.isShown = !overlay.isShown;
					break;
				case WindowAction::FocusLost:
					if(options.onFocusLost)
						options.onFocusLost(world);
					break;
				case WindowAction::FocusGained:
					if(options.onFocusGained)
						options.onFocusGained(world);
					break;
				case WindowAction::None:
					break;
				}
			if(!isRunning)
				break;

			const Uint64 now = SDL_GetPerformanceCounter();
			const double elapsed = static_cast<double>(now - last) / frequency;
			const int due = ticks.TicksFor(elapsed);
			last = now;
			for(int i = 0; i < due; ++i)
				world.Tick();
			const double tickSeconds = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
			if(world.device.isScreenKeptAwake)
				SDL_DisableScreenSaver();
			else
				SDL_EnableScreenSaver();
			if(isFrameDrawn)
				window->Present();
			window->renderer().SetOverlayText(overlay.isShown ? overlay.Text() : std::string());
			window->Render(world);
			overlay.AddFrame(elapsed, tickSeconds, window->renderer().Stats().drawCalls);
			isFrameDrawn = true;
			// Without vsync nothing paces the loop; a frame with no tick due gives the CPU back.
			if(due == 0 && !window->IsVsync())
				SDL_Delay(1);
			if(options.frameLimit > 0 && ++frames >= options.frameLimit)
				break;
		}
	}
	if(hasControllers)
		SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
	return 0;
}
