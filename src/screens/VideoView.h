// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/vec2.hpp>
#include <string>

class Label;
class Slider;

// The video page, opened from the options screen and shown over it: full screen, the window
// size, vsync, the frame-rate cap and the render scale of the 3D scene. Each row steps
// through its choices on a tap; a change is in force at once (the play loop applies the
// Device's video settings to its window) and stored at once. It fills itself whenever it is
// shown.
//
// The scene provides, under the page object "Video", these rows (a button whose caption is
// the row's value): "VideoFullscreen", "VideoWindowSize", "VideoVsync", "VideoFrameRate",
// the slider "VideoRenderScale" with the label "VideoRenderScaleValue", and "VideoBack"
// (UIManager::OnVideoBack).
class VideoView : public Component {
public:
	Ref<Label> fullscreenLabel;  // "On" / "Off"
	Ref<Label> windowSizeLabel;  // "1280 x 720"
	Ref<Label> vsyncLabel;       // "On" / "Off"; "On (not offered)" when the display cannot sync
	Ref<Label> frameRateLabel;   // "Display" (with its rate once known) or the cap, "60"
	Ref<Slider> renderScale;     // 0 = a scale of 0.5, 1 = full resolution
	Ref<Label> renderScaleLabel; // "75 %"

	// Labels and slider from the settings in force.
	void Refresh();
	void OnFullscreen();        // on and off
	void OnWindowSize();        // the next offered size (applies when not full screen)
	void OnVsync();             // on and off
	void OnFrameRateCap();      // the display's rate, 30, 60, ... and round
	void OnRenderScaleChange(); // the slider moved: stored in steps of 0.05

	static std::string WindowSizeText(glm::ivec2 size);
	static std::string FrameRateText(int cap, int displayRefreshRate);
	static std::string VsyncText(bool isVsync, bool isWindowOpen, bool isHonoured);
	static std::string RenderScaleText(float scale);

protected:
	void OnEnable() override;
};
