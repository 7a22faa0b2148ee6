// SPDX-License-Identifier: MIT
#pragma once

#include "platform/World.h"
#include "platform/render/gl/Renderer.h"
#include "platform/render/gl/Window.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <memory>
#include <string>

// The window a rendering benchmark draws in, without vsync so frames are not paced to the
// display. Null, with the benchmark marked skipped and told how to get one, when there is no
// display.
inline std::unique_ptr<Window> OpenBenchWindow(benchmark::State &state, const char *title,
                                               glm::ivec2 size = {1280, 720})
{
	WindowOptions options;
	options.title = title;
	options.size = size;
	options.isVsync = false;
	WindowFailure failure = WindowFailure::None;
	std::string error;
	std::unique_ptr<Window> window = Window::Open(options, failure, error);
	if(!window)
		state.SkipWithError(("no window to draw in (" + error +
		                     "); run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2")
		                        .c_str());
	return window;
}

// One frame drawn outside the timing with its fragments counted per part (each part waits
// for the rasteriser, so it cannot be timed), as the counters frags_opaque, frags_sky,
// frags_blended, frags_stretch and frags_canvas: which program the rasteriser works in, and
// how many times over the opaque meshes fill the window's pixels.
inline FragmentCounts CountFragments(Window &window, World &world)
{
	window.renderer().SetCountingFragments(true);
	window.Render(world);
	glFinish();
	window.Present();
	window.renderer().SetCountingFragments(false);
	return window.renderer().Stats().fragments;
}

inline void SetFragmentCounters(benchmark::State &state, const FragmentCounts &fragments)
{
	state.counters["frags_opaque"] = static_cast<double>(fragments.opaque);
	state.counters["frags_sky"] = static_cast<double>(fragments.sky);
	state.counters["frags_blended"] = static_cast<double>(fragments.blended);
	state.counters["frags_stretch"] = static_cast<double>(fragments.stretch);
	state.counters["frags_canvas"] = static_cast<double>(fragments.canvas);
}
