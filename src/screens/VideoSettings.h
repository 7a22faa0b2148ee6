// SPDX-License-Identifier: MIT
#pragma once

#include <glm/vec2.hpp>
#include <span>

struct Device;
class PrefStore;

// The video settings as the preference store keeps them (full screen, window size, vsync,
// frame-rate cap, render scale) and the choices the video page steps through. Read into the
// Device when a game starts; the page and the play loop write each change back at once.
namespace VideoSettings {
	// The window sizes the page offers, px, smallest first.
	std::span<const glm::ivec2> WindowSizes();
	// The frame-rate caps the page offers, frames/s; 0 (the display's rate) first.
	std::span<const int> FrameRateCaps();

	constexpr glm::ivec2 MINIMUM_WINDOW_SIZE{320, 180}; // px; the window cannot be made smaller
	constexpr int MAXIMUM_WINDOW_SIDE = 16384;          // px
	constexpr int MAXIMUM_FRAME_RATE_CAP = 1000;        // frames/s
	constexpr float MINIMUM_RENDER_SCALE = 0.5f;
	constexpr float MAXIMUM_RENDER_SCALE = 1.f;

	// The stored settings into device. A missing key keeps the device's value; a stored value
	// out of range (a damaged or hand-edited store) keeps it too, with a warning naming the key.
	void Load(const PrefStore &store, Device &device);
	// Each writes its setting from device.
	void SaveFullscreen(PrefStore &store, const Device &device);
	void SaveWindowSize(PrefStore &store, const Device &device);
	void SaveVsync(PrefStore &store, const Device &device);
	void SaveFrameRateCap(PrefStore &store, const Device &device);

	// The stored render scale of the 3D scene, 0.5 to 1 (1 when missing or out of range).
	float RenderScale(const PrefStore &store);
	// Stores scale, clamped to 0.5-1 and rounded to steps of 0.05.
	void SaveRenderScale(PrefStore &store, float scale);
	// The scale a slider at value (0-1) stands for, in steps of 0.05, and back.
	float RenderScaleAt(float sliderValue);
	float SliderValueOf(float renderScale);

	// The next offered size after current, larger first and round to the smallest; a size not
	// on the list (a window resized by hand) steps to the first offered size larger than it.
	glm::ivec2 NextWindowSize(glm::ivec2 current);
	// The next offered cap after current, round to 0; a cap not on the list steps to the first
	// offered cap above it.
	int NextFrameRateCap(int current);
} // namespace VideoSettings
