// SPDX-License-Identifier: MIT
#include "screens/VideoSettings.h"

#include "core/PrefKeys.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/prefs/PrefStore.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {
	// 16:9 sizes from a small laptop's up to 1440p, and the 4:3 and 16:10 shapes in between.
	constexpr std::array<glm::ivec2, 7> WINDOW_SIZES{
	    {{800, 600}, {1024, 768}, {1280, 720}, {1280, 800}, {1600, 900}, {1920, 1080}, {2560, 1440}}};
	// The display's rate, then the common refresh rates of monitors.
	constexpr std::array<int, 7> FRAME_RATE_CAPS{0, 30, 60, 75, 120, 144, 240};
	// The saved scale and the slider both land on multiples of this, so the range 0.5 to 1 has
	// eleven positions.
	constexpr float RENDER_SCALE_STEP = 0.05f;

	// Only logs: the caller leaves the device's value alone and the key stays in the store, so the
	// warning returns at each load until a new choice overwrites it.
	void Refuse(const char *key, int value)
	{
		Log::Warning(std::string("video settings: the stored ") + key + " " + std::to_string(value) +
		             " is out of range and is ignored; choose it again on the video page");
	}

	bool IsFlag(int value)
	{
		return value == 0 || value == 1;
	}

	bool IsSide(int value, int minimum)
	{
		return value >= minimum && value <= VideoSettings::MAXIMUM_WINDOW_SIDE;
	}

	// Clamps before rounding; both limits are themselves multiples of the step, so rounding does
	// not leave the range. For example 0.67 / 0.05 = 13.4 rounds to 13, giving 0.65.
	float Quantise(float scale)
	{
		scale = std::clamp(scale, VideoSettings::MINIMUM_RENDER_SCALE, VideoSettings::MAXIMUM_RENDER_SCALE);
		return std::round(scale / RENDER_SCALE_STEP) * RENDER_SCALE_STEP;
	}
} // namespace

std::span<const glm::ivec2> VideoSettings::WindowSizes()
{
	return WINDOW_SIZES;
}

std::span<const int> VideoSettings::FrameRateCaps()
{
	return FRAME_RATE_CAPS;
}

void VideoSettings::Load(const PrefStore &store, Device &device)
{
	if(store.HasKey(PrefKeys::Fullscreen))
	{
		const int value = store.GetInt(PrefKeys::Fullscreen);
		if(IsFlag(value))
			device.isFullscreen = value == 1;
		else
			Refuse(PrefKeys::Fullscreen, value);
	}
	// Width and height are taken as a pair: a single stored side is joined with the device's other
	// side, and if either is out of range neither is applied. A stored 1280 x 100 leaves the whole
	// size as it was.
	if(store.HasKey(PrefKeys::WindowWidth) || store.HasKey(PrefKeys::WindowHeight))
	{
		const int width = store.GetInt(PrefKeys::WindowWidth, device.windowSize.x);
		const int height = store.GetInt(PrefKeys::WindowHeight, device.windowSize.y);
		if(!IsSide(width, MINIMUM_WINDOW_SIZE.x))
			Refuse(PrefKeys::WindowWidth, width);
		else if(!IsSide(height, MINIMUM_WINDOW_SIZE.y))
			Refuse(PrefKeys::WindowHeight, height);
		else
			device.windowSize = {width, height};
	}
	if(store.HasKey(PrefKeys::Vsync))
	{
		const int value = store.GetInt(PrefKeys::Vsync);
		if(IsFlag(value))
			device.isVsync = value == 1;
		else
			Refuse(PrefKeys::Vsync, value);
	}
	if(store.HasKey(PrefKeys::FrameRateCap))
	{
		const int value = store.GetInt(PrefKeys::FrameRateCap);
		// 0 has to pass, because it stands for the display's own rate.
		if(value >= 0 && value <= MAXIMUM_FRAME_RATE_CAP)
			device.frameRateCap = value;
		else
			Refuse(PrefKeys::FrameRateCap, value);
	}
}

void VideoSettings::SaveFullscreen(PrefStore &store, const Device &device)
{
	store.SetInt(PrefKeys::Fullscreen, device.isFullscreen ? 1 : 0);
}

// Writes both sides, since Load judges them together.
void VideoSettings::SaveWindowSize(PrefStore &store, const Device &device)
{
	store.SetInt(PrefKeys::WindowWidth, device.windowSize.x);
	store.SetInt(PrefKeys::WindowHeight, device.windowSize.y);
}

void VideoSettings::SaveVsync(PrefStore &store, const Device &device)
{
	store.SetInt(PrefKeys::Vsync, device.isVsync ? 1 : 0);
}

void VideoSettings::SaveFrameRateCap(PrefStore &store, const Device &device)
{
	store.SetInt(PrefKeys::FrameRateCap, device.frameRateCap);
}

float VideoSettings::RenderScale(const PrefStore &store)
{
	const float scale = store.GetFloat(PrefKeys::RenderScale, MAXIMUM_RENDER_SCALE);
	// Written as a float, compared as one: NaN fails both tests.
	if(!(scale >= MINIMUM_RENDER_SCALE && scale <= MAXIMUM_RENDER_SCALE))
		return MAXIMUM_RENDER_SCALE;
	return scale;
}

void VideoSettings::SaveRenderScale(PrefStore &store, float scale)
{
	store.SetFloat(PrefKeys::RenderScale, Quantise(scale));
}

float VideoSettings::RenderScaleAt(float sliderValue)
{
	const float value = std::clamp(sliderValue, 0.f, 1.f);
	// A slider at 0.33 gives 0.5 + 0.5 x 0.33 = 0.665, which rounds to 0.65.
	return Quantise(MINIMUM_RENDER_SCALE + (MAXIMUM_RENDER_SCALE - MINIMUM_RENDER_SCALE) * value);
}

// Rounds first so that the slider sits on a step: 0.65 gives (0.65 - 0.5) / 0.5 = 0.3.
float VideoSettings::SliderValueOf(float renderScale)
{
	return (Quantise(renderScale) - MINIMUM_RENDER_SCALE) / (MAXIMUM_RENDER_SCALE - MINIMUM_RENDER_SCALE);
}

glm::ivec2 VideoSettings::NextWindowSize(glm::ivec2 current)
{
	const auto area = [](glm::ivec2 size) { return static_cast<long long>(size.x) * size.y; };
	// An exact match moves on by position and wraps with the remainder: index 6, 2560 x 1440,
	// leads to index 0.
	for(size_t i = 0; i < WINDOW_SIZES.size(); ++i)
		if(WINDOW_SIZES[i] == current)
			return WINDOW_SIZES[(i + 1) % WINDOW_SIZES.size()];
	// Taking the first larger area works because the list ascends by area: 1000 x 700 is 700000,
	// so 800 x 600 is passed over and 1024 x 768 (786432) is chosen.
	for(const glm::ivec2 &size : WINDOW_SIZES)
		if(area(size) > area(current))
			return size;
	return WINDOW_SIZES.front();
}

int VideoSettings::NextFrameRateCap(int current)
{
	for(size_t i = 0; i < FRAME_RATE_CAPS.size(); ++i)
		if(FRAME_RATE_CAPS[i] == current)
			return FRAME_RATE_CAPS[(i + 1) % FRAME_RATE_CAPS.size()];
	// Relies on the caps being in ascending order: 100 steps to 120, while 500 finds none above it
	// and falls through to 0.
	for(int cap : FRAME_RATE_CAPS)
		if(cap > current)
			return cap;
	return FRAME_RATE_CAPS.front();
}
