// SPDX-License-Identifier: MIT
#pragma once

#include "platform/render/gl/Window.h"

#include <benchmark/benchmark.h>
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
