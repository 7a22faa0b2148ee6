// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Renderer;
class World;
struct SDL_Window;

// How to open the game window.
struct WindowOptions {
	std::string title = "Slipstream";
	glm::ivec2 size{1280, 720}; // px, when not full screen
	bool isFullscreen = false;  // borderless desktop full screen; the display mode never changes
	bool isVsync = true;        // present in step with the display
	// Called once SDL's video has started (the display connection, the keyboard map, the input
	// method, which sets the process's locale for a moment), before the window and its OpenGL
	// context are made, which loads the driver and takes most of the time: work that shares
	// none of that can start there, on another thread. Not called when the video cannot start.
	std::function<void()> onVideoStarted;
};

// Why a window did not open.
enum class WindowFailure {
	None,
	NoDisplay, // no DISPLAY / WAYLAND_DISPLAY, or SDL's video cannot start
	Other,     // a display, but no window or no OpenGL 3.3 context on it
};

// The SDL window with its OpenGL 3.3 core context (through libepoxy) and the Renderer that
// draws into it. One per process in practice; the most recently opened one still open is
// Current(), which screenshots use. Closing it (the destructor) releases the context and SDL's video.
class Window {
public:
	// Opens the window, or returns null with failure and error (one line) set.
	static std::unique_ptr<Window> Open(const WindowOptions &options, WindowFailure &failure,
	                                    std::string &error);
	// Whether the environment names a display at all (X11 or Wayland).
	static bool HasDisplay();
	// The open window screenshots read from, or null.
	static Window *Current();
	~Window();
	Window(const Window &) = delete;
	Window &operator=(const Window &) = delete;

	// Size in pixels of what is drawn (may exceed the window size on high-density screens).
	glm::ivec2 DrawableSize() const;
	// Size in the units of SDL's mouse and window events.
	glm::ivec2 WindowSize() const;
	void SetFullscreen(bool isFullscreen);
	bool IsFullscreen() const;
	void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
	// The size of the window when it is not full screen (kept for later while it is).
	void SetSize(glm::ivec2 size);
	// Asks for vsync on or off; returns whether presenting now waits for the display.
	bool SetVsync(bool isVsync);
	// The refresh rate of the display the window is on, Hz; 0 when the display does not say.
	int RefreshRate() const;

	// The stored key of the 3D scene's render scale (a float, 0.5 to 1, default 1; see
	// Renderer::SetRenderScale), which the game's options write and every Render reads.
	static constexpr const char *RENDER_SCALE_KEY = "RenderScale";
	// A render scale that wins over the stored one (`--render-scale`); nullopt: the stored one.
	void SetRenderScaleOverride(std::optional<float> scale) { renderScaleOverride = scale; }

	// Draws the world at the drawable size, without showing it yet. The drawing goes on after
	// it returns (a software renderer's threads rasterise it), so work done before Present,
	// such as the next tick, runs alongside it.
	// With isSkippedWhenUnchanged, a frame that would be the last one again (Renderer::Render)
	// is not drawn and false returned: there is then nothing new to present.
	bool Render(World &world, bool isSkippedWhenUnchanged = false);
	// Shows the frame drawn last, once it is finished (and waits for the display when vsync
	// is on).
	void Present();
	// Whether presenting waits for the display (vsync was asked for and the driver gives it).
	bool IsVsync() const;
	// Renders the world afresh and returns its pixels, RGBA rows from the top.
	void Capture(World &world, glm::ivec2 &size, std::vector<uint8_t> &rgba);
	// Writes the world as it looks now to a PNG file; an empty string, or why it could not.
	std::string WritePng(World &world, const std::string &path);

	Renderer &renderer() { return *gameRenderer; }
	SDL_Window *Handle() { return window; }

private:
	Window() = default;

	SDL_Window *window = nullptr;
	void *context = nullptr; // SDL_GLContext
	std::unique_ptr<Renderer> gameRenderer;
	bool isVideoStarted = false;
	std::optional<float> renderScaleOverride;
	Window *previous = nullptr; // Current() again once this one closes
};
