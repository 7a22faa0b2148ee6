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
#include "screens/VideoSettings.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {
	// Menus never need more: their animations are slow, and an idle menu should cost little.
	constexpr int MENU_FRAME_RATE = 60;     // frames/s at most
	constexpr int FALLBACK_FRAME_RATE = 60; // frames/s when the display does not give its rate
	// What the window was last given, to see the game change a setting.
	struct VideoApplied {
		bool isFullscreen;
		glm::ivec2 windowSize;
		bool isVsync;
	};

	// Gives the window the video settings the game changed since the last pass.
	void ApplyVideoSettings(Window &window, Device &device, VideoApplied &applied)
	{
		if(device.isFullscreen != applied.isFullscreen)
		{
			window.SetFullscreen(device.isFullscreen);
			device.displayRefreshRate = window.RefreshRate();
		}
		// A size chosen while full screen waits for the window to leave it: SDL keeps it.
		if(device.windowSize != applied.windowSize)
			window.SetSize(device.windowSize);
		if(device.isVsync != applied.isVsync)
			device.isVsyncHonoured = window.SetVsync(device.isVsync);
		applied = {device.isFullscreen, device.windowSize, device.isVsync};
	}

	constexpr const char *NO_DISPLAY_LINE =
	    "slipstream: no display found; run the game headless with `slipstream script FILE`\n";
	// A frame this close to one tick is one tick: display clocks jitter by a few percent.
	constexpr double TICK_SNAP = .05; // share of a tick
	// The video drivers that put a window on a screen someone looks at. SDL would otherwise
	// fall through to its off-screen ones when the display cannot be reached, and the game
	// would then run at full speed with nothing to show for it.
	constexpr const char *ON_SCREEN_DRIVERS[] = {"x11", "wayland"};

	// SDL turns SIGINT and SIGTERM into a quit event; a closed terminal (SIGHUP) ends the game
	// the same way, through the loop's own shutdown, instead of killing it mid-frame.
	volatile std::sig_atomic_t isHangUpReceived = 0;
	void OnHangUp(int)
	{
		isHangUpReceived = 1;
	}

	class HangUpAsQuit {
	public:
		HangUpAsQuit()
		{
			isHangUpReceived = 0;
			struct sigaction action {};
			action.sa_handler = &OnHangUp;
			sigemptyset(&action.sa_mask);
			::sigaction(SIGHUP, &action, &previous);
		}
		~HangUpAsQuit() { ::sigaction(SIGHUP, &previous, nullptr); }
		HangUpAsQuit(const HangUpAsQuit &) = delete;
		HangUpAsQuit &operator=(const HangUpAsQuit &) = delete;

	private:
		struct sigaction previous {};
	};

	bool IsOnScreenDriver(const char *driver)
	{
		if(!driver)
			return false;
		for(const char *name : ON_SCREEN_DRIVERS)
			if(std::strcmp(driver, name) == 0)
				return true;
		return false;
	}

	const char *EnvOrNull(const char *name)
	{
		const char *value = std::getenv(name);
		return value && *value ? value : nullptr;
	}

	// The on-screen drivers SDL may try: those whose display the environment names, Wayland
	// first (a Wayland desktop also offers X for older programs).
	std::string OnScreenDriverList()
	{
		std::string drivers = EnvOrNull("WAYLAND_DISPLAY") ? "wayland" : "";
		if(EnvOrNull("DISPLAY"))
			drivers += drivers.empty() ? "x11" : ",x11";
		return drivers;
	}

	std::string DisplayNames()
	{
		std::string names;
		if(const char *wayland = EnvOrNull("WAYLAND_DISPLAY"))
			names = std::string("WAYLAND_DISPLAY=") + wayland;
		if(const char *x = EnvOrNull("DISPLAY"))
			names += (names.empty() ? "DISPLAY=" : ", DISPLAY=") + std::string(x);
		return names;
	}

	// Opens the play window with an on-screen driver only; null with one line in error if none
	// can reach the display (a DISPLAY naming no running X server, say).
	std::unique_ptr<Window> OpenOnScreenWindow(const WindowOptions &options, WindowFailure &failure,
	                                           std::string &error)
	{
		const char *chosen = EnvOrNull("SDL_VIDEODRIVER");
		const std::string drivers = chosen ? std::string(chosen) : OnScreenDriverList();
		SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
		std::unique_ptr<Window> window = Window::Open(options, failure, error);
		SDL_ResetHint(SDL_HINT_VIDEODRIVER);
		if(!window)
		{
			if(failure == WindowFailure::NoDisplay && Window::HasDisplay())
				error = "cannot reach the display named by " + DisplayNames() + " (" + SDL_GetError() +
				        "); check that variable, or run the game headless with `slipstream script FILE`";
			return nullptr;
		}
		const char *driver = SDL_GetCurrentVideoDriver();
		if(!IsOnScreenDriver(driver))
		{
			window.reset();
			failure = WindowFailure::Other;
			error = std::string("the video driver '") + (driver ? driver : "none") +
			        "' cannot show a window; unset SDL_VIDEODRIVER or run the game headless with "
			        "`slipstream script FILE`";
			return nullptr;
		}
		return window;
	}
} // namespace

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

double FrameInterval(bool isVsyncHonoured, int frameRateCap, int displayRefreshRate, bool isMenuShown)
{
	if(isVsyncHonoured)
		return isMenuShown && displayRefreshRate > MENU_FRAME_RATE ? 1.0 / MENU_FRAME_RATE : 0.0;
	int rate =
	    frameRateCap > 0 ? frameRateCap : (displayRefreshRate > 0 ? displayRefreshRate : FALLBACK_FRAME_RATE);
	if(isMenuShown)
		rate = std::min(rate, MENU_FRAME_RATE);
	return 1.0 / rate;
}

FramePacer::Clock::time_point FramePacer::Next(double interval, Clock::time_point now)
{
	if(!(interval > 0.0))
	{
		deadline = now;
		return now;
	}
	const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
	deadline += frame;
	// More than a frame behind: start from now instead of running frames back to back.
	if(deadline + frame < now)
		deadline = now;
	return deadline;
}

void FramePacer::Wait(double interval)
{
	const Clock::time_point now = Clock::now();
	const Clock::time_point until = Next(interval, now);
	if(until > now)
		std::this_thread::sleep_until(until);
}

std::string DefaultScreenshotFolder()
{
	if(const char *dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome)
		return std::string(dataHome) + "/slipstream/screenshots";
	if(const char *home = std::getenv("HOME"); home && *home)
		return std::string(home) + "/.local/share/slipstream/screenshots";
	return {};
}

PlayWindow OpenPlayWindow(const Device &device, const PlayOptions &options,
                          std::function<void()> onVideoStarted)
{
	PlayWindow opened;
	opened.hasDisplay = Window::HasDisplay();
	if(!opened.hasDisplay)
		return opened;
	WindowOptions windowOptions;
	windowOptions.size = options.windowSize ? *options.windowSize : device.windowSize;
	windowOptions.isFullscreen = options.isFullscreen || device.isFullscreen;
	windowOptions.isVsync = device.isVsync;
	windowOptions.onVideoStarted = std::move(onVideoStarted);
	opened.window = OpenOnScreenWindow(windowOptions, opened.failure, opened.error);
	return opened;
}

int RunWindowedGame(GameSession &session, const PlayOptions &options)
{
	return RunWindowedGame(session, options, OpenPlayWindow(session.world->device, options));
}

int RunWindowedGame(GameSession &session, const PlayOptions &options, PlayWindow opened)
{
	World &world = *session.world;
	if(!opened.hasDisplay)
	{
		std::fputs(NO_DISPLAY_LINE, stderr);
		return 1;
	}
	std::unique_ptr<Window> window = std::move(opened.window);
	if(!window)
	{
		if(opened.failure == WindowFailure::NoDisplay && !Window::HasDisplay())
			std::fputs(NO_DISPLAY_LINE, stderr);
		else if(opened.failure == WindowFailure::NoDisplay)
			std::fprintf(stderr, "slipstream: %s\n", opened.error.c_str());
		else
			std::fprintf(stderr, "slipstream: cannot open the game window: %s\n", opened.error.c_str());
		return 1;
	}
	// This run's overrides hold from now on, as the window was opened with them.
	Device &device = world.device;
	if(options.windowSize)
		device.windowSize = *options.windowSize;
	if(options.isFullscreen)
		device.isFullscreen = true;
	const HangUpAsQuit hangUp;
	window->SetRenderScaleOverride(options.renderScale);
	// Controllers are welcome but not needed: without them the keyboard and mouse still play.
	const bool hasControllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
	if(!hasControllers)
		Log::Warning(std::string("game controllers are not available: ") + SDL_GetError());

	device.isWindowOpen = true;
	device.isVsyncHonoured = window->IsVsync();
	device.displayRefreshRate = window->RefreshRate();
	VideoApplied applied{device.isFullscreen, device.windowSize, device.isVsync};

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
		// The window's pixels may be lost (shown again, resized): the next frame is drawn
		// even if nothing in it changed.
		bool isRedrawNeeded = true;
		FramePacer pacer;
		FrameTimeOverlay overlay;
		overlay.isShown = options.isFpsOverlayShown;
		while(isRunning)
		{
			SDL_Event event;
			while(SDL_PollEvent(&event))
			{
				if(event.type == SDL_WINDOWEVENT)
					isRedrawNeeded = true;
				// Resized by the player or the window manager (not by the game): kept for the
				// next start. A full screen window's size is the display's, not the window's.
				if(event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_RESIZED &&
				   !device.isFullscreen && !window->IsFullscreen())
				{
					device.windowSize = applied.windowSize = {event.window.data1, event.window.data2};
					VideoSettings::SaveWindowSize(world.prefs(), device);
				}
				switch(input.Handle(event, world.input, window->WindowSize()))
				{
				case WindowAction::Quit:
					isRunning = false;
					break;
				case WindowAction::ToggleFullscreen:
					device.isFullscreen = !device.isFullscreen;
					VideoSettings::SaveFullscreen(world.prefs(), device);
					break;
				case WindowAction::Screenshot: {
					const std::string path = ScreenshotName(options.screenshotFolder, world.clock.Now());
					std::error_code folderError;
					if(!options.screenshotFolder.empty())
						std::filesystem::create_directories(options.screenshotFolder, folderError);
					const std::string problem = folderError ? "cannot make the screenshots folder " +
					                                              options.screenshotFolder + ": " +
					                                              folderError.message()
					                                        : window->WritePng(world, path);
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
			}
			if(!isRunning || isHangUpReceived)
				break;

			const Uint64 now = SDL_GetPerformanceCounter();
			const double elapsed = static_cast<double>(now - last) / frequency;
			const int due = ticks.TicksFor(elapsed);
			last = now;
			for(int i = 0; i < due && !world.device.isQuitRequested; ++i)
				world.Tick();
			const double tickSeconds = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
			// The player confirmed Quit: the window closes as if its close button was pressed.
			if(world.device.isQuitRequested)
				break;
			ApplyVideoSettings(*window, device, applied);
			if(world.device.isScreenKeptAwake)
				SDL_DisableScreenSaver();
			else
				SDL_EnableScreenSaver();
			if(isFrameDrawn)
				window->Present();
			window->renderer().SetOverlayText(overlay.isShown ? overlay.Text() : std::string());
			// An idle menu draws nothing new: the last frame stays on screen, and the CPU rests.
			isFrameDrawn = window->Render(world, !isRedrawNeeded);
			isRedrawNeeded = false;
			if(isFrameDrawn)
				overlay.AddFrame(elapsed, tickSeconds, window->renderer().Stats().drawCalls);
			// Without vsync (or on a menu) nothing else holds the loop to its frame rate, and a
			// display that does not pace its swaps would let it spin a core or more.
			pacer.Wait(FrameInterval(device.isVsyncHonoured, device.frameRateCap, device.displayRefreshRate,
			                         device.isMenuShown));
			if(options.afterFrame)
				options.afterFrame(world, *window);
			if(options.frameLimit > 0 && ++frames >= options.frameLimit)
				break;
		}
	}
	device.isWindowOpen = false;
	device.isVsyncHonoured = false;
	if(hasControllers)
		SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
	return 0;
}
