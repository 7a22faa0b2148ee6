// SPDX-License-Identifier: MIT
#include "platform/render/gl/Window.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/gl/Renderer.h"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <stb_image_write.h>

namespace {
	// Head of a chain of open windows linked through previous. It does not own the window: Open
	// sets it and the destructor puts the earlier one back.
	Window *current = nullptr;

	bool IsSet(const char *variable)
	{
		const char *value = std::getenv(variable);
		// A variable that is set but empty counts as not set.
		return value && *value;
	}
} // namespace

bool Window::HasDisplay()
{
	// Looks at the environment only and connects to nothing. A variable naming a display that is
	// gone passes here and fails later in SDL_InitSubSystem, which Open also reports as NoDisplay.
	return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

Window *Window::Current()
{
	return current;
}

// Each early return destroys the half-built window, and the destructor undoes just the steps that
// were reached, so no failure path needs its own clean-up.
std::unique_ptr<Window> Window::Open(const WindowOptions &options, WindowFailure &failure, std::string &error)
{
	failure = WindowFailure::None;
	if(!HasDisplay())
	{
		failure = WindowFailure::NoDisplay;
		error = "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)";
		return nullptr;
	}
	// The constructor is private, so std::make_unique could not call it.
	std::unique_ptr<Window> opened(new Window());
	if(SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
	{
		failure = WindowFailure::NoDisplay;
		error = std::string("no display found: ") + SDL_GetError();
		return nullptr;
	}
	// Set only after SDL's video has started, so the destructor's SDL_QuitSubSystem matches a
	// start that succeeded.
	opened->isVideoStarted = true;
	if(options.onVideoStarted)
		options.onVideoStarted();
	// SDL reads these attributes when it creates the window and the context, so they have to be
	// set before both.
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
	SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
	SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
	Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
	if(options.isFullscreen)
		flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
	opened->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
	                                  options.size.x, options.size.y, flags);
	if(!opened->window)
	{
		failure = WindowFailure::Other;
		error = std::string("cannot open a window with OpenGL: ") + SDL_GetError();
		return nullptr;
	}
	SDL_SetWindowMinimumSize(opened->window, 320, 180);
	opened->context = SDL_GL_CreateContext(opened->window);
	if(!opened->context)
	{
		failure = WindowFailure::Other;
		error = std::string("cannot get an OpenGL 3.3 core context: ") + SDL_GetError() +
		        " (set LIBGL_ALWAYS_SOFTWARE=1 to use Mesa's software renderer)";
		return nullptr;
	}
	// The swap interval belongs to the current context, and the renderer needs one for its GL
	// objects, so this comes before both.
	SDL_GL_MakeCurrent(opened->window, opened->context);
	// Vsync is asked for, not demanded: some drivers (a virtual display) cannot sync.
	opened->SetVsync(options.isVsync);
	opened->gameRenderer = Renderer::Create(error);
	if(!opened->gameRenderer)
	{
		failure = WindowFailure::Other;
		return nullptr;
	}
	// Registered last, so a failed Open leaves Current() as it was.
	opened->previous = current;
	current = opened.get();
	return opened;
}

Window::~Window()
{
	// A window whose Open failed was never current, so its destruction changes nothing here.
	if(current == this)
		current = previous;
	// The renderer's GL objects go while their context still exists.
	gameRenderer.reset();
	if(context)
		SDL_GL_DeleteContext(context);
	if(window)
		SDL_DestroyWindow(window);
	if(isVideoStarted)
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::DrawableSize() const
{
	int width = 0, height = 0;
	SDL_GL_GetDrawableSize(window, &width, &height);
	return {width, height};
}

glm::ivec2 Window::WindowSize() const
{
	int width = 0, height = 0;
	SDL_GetWindowSize(window, &width, &height);
	return {width, height};
}

void Window::SetFullscreen(bool isFullscreen)
{
	// Desktop full screen: a borderless window the size of the display, whose mode stays as is.
	if(SDL_SetWindowFullscreen(window, isFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
		Log::Warning(std::string("cannot switch full screen ") + (isFullscreen ? "on" : "off") + ": " +
		             SDL_GetError());
}

bool Window::IsFullscreen() const
{
	// SDL_WINDOW_FULLSCREEN_DESKTOP is the plain full-screen bit plus another, so the whole mask
	// is compared; a non-zero test would also accept exclusive full screen.
	return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Window::SetSize(glm::ivec2 size)
{
	SDL_SetWindowSize(window, size.x, size.y);
}

bool Window::SetVsync(bool isVsync)
{
	if(SDL_GL_SetSwapInterval(isVsync ? 1 : 0) != 0 && isVsync)
		Log::Info(std::string("the display does not offer vsync; frames are paced by the game loop (") +
		          SDL_GetError() + ")");
	// Reads the interval back rather than relying on the request, since a driver can refuse it.
	return isVsync && IsVsync();
}

int Window::RefreshRate() const
{
	SDL_DisplayMode mode;
	const int display = SDL_GetWindowDisplayIndex(window);
	if(display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
		return 0;
	return mode.refresh_rate;
}

bool Window::Render(World &world, bool isSkippedWhenUnchanged)
{
	// Another window's context may have been made current since the last frame.
	SDL_GL_MakeCurrent(window, context);
	// Read again for each frame, so a changed option shows in the next one without reopening the
	// window.
	gameRenderer->SetRenderScale(renderScaleOverride.value_or(world.prefs().GetFloat(RENDER_SCALE_KEY, 1.f)));
	if(!gameRenderer->Render(world, DrawableSize(), isSkippedWhenUnchanged))
		return false;
	// Starts the drawing now: a software renderer then rasterises on its own threads while
	// the caller gets on with the next tick, and Present waits for what is left.
	glFlush();
	return true;
}

void Window::Present()
{
	SDL_GL_SwapWindow(window);
}

bool Window::IsVsync() const
{
	// Adaptive vsync, which SDL reports as -1, counts as on.
	return SDL_GL_GetSwapInterval() != 0;
}

void Window::Capture(World &world, glm::ivec2 &size, std::vector<uint8_t> &rgba)
{
	// Rendered without the skip, so there is a fresh frame even when nothing changed, and read
	// back before any swap, after which the back buffer's contents are undefined.
	Render(world);
	size = DrawableSize();
	gameRenderer->ReadPixels(size, rgba);
}

std::string Window::WritePng(World &world, const std::string &path)
{
	glm::ivec2 size{0};
	std::vector<uint8_t> rgba;
	Capture(world, size, rgba);
	const std::filesystem::path file(path);
	// Starts out clear, so a bare file name with no folder passes the check below.
	std::error_code problem;
	if(file.has_parent_path())
		std::filesystem::create_directories(file.parent_path(), problem);
	if(problem)
		return "cannot make the folder " + file.parent_path().string() + ": " + problem.message();
	// Encoded in memory and written whole, so a kill or a full disk never leaves a short file.
	std::string png;
	// The encoder may hand over its output in several pieces, so each is appended. The lambda
	// captures nothing, which lets it convert to the C function pointer stb expects; the string
	// arrives through the context argument.
	const auto append = [](void *context, void *data, int length) {
		static_cast<std::string *>(context)->append(static_cast<const char *>(data),
		                                            static_cast<size_t>(length));
	};
	// The last argument is the length of a row in bytes: 1280 pixels of 4 bytes make 5120.
	if(!stbi_write_png_to_func(append, &png, size.x, size.y, 4, rgba.data(), size.x * 4))
		return "cannot encode the screenshot " + path;
	if(const std::string failed = WriteFileAtomically(path, png); !failed.empty())
		return failed + " (is the folder writable and the disk not full?)";
	// Empty means success; every failure above returns its reason.
	return {};
}
