// SPDX-License-Identifier: MIT
#include "screens/VideoView.h"

#include "audio/SoundManager.h"
#include "platform/World.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "screens/VideoSettings.h"

#include <cmath>

namespace {
	// A label that is not set is skipped, so a page lacking some rows still refreshes the others.
	void SetLabel(const Ref<Label> &label, std::string text)
	{
		if(label)
			label->SetText(std::move(text));
	}

	void OtherButtonsSound()
	{
		if(SoundManager *sound = World::CurrentService<SoundManager>())
			sound->OtherButtonsSound();
	}

	std::string OnOff(bool isOn)
	{
		return isOn ? "On" : "Off";
	}
} // namespace

std::string VideoView::WindowSizeText(glm::ivec2 size)
{
	return std::to_string(size.x) + " x " + std::to_string(size.y);
}

std::string VideoView::FrameRateText(int cap, int displayRefreshRate)
{
	// With no cap, a display rate of 60 gives "Display (60)"; a rate of 0 or less counts as not
	// known.
	if(cap > 0)
		return std::to_string(cap);
	return displayRefreshRate > 0 ? "Display (" + std::to_string(displayRefreshRate) + ")" : "Display";
}

std::string VideoView::VsyncText(bool isVsync, bool isWindowOpen, bool isHonoured)
{
	// Asked for but refused by the driver (a virtual display): the frame-rate cap paces instead.
	if(isVsync && isWindowOpen && !isHonoured)
		return "On (not offered)";
	// While no window is open, isHonoured is ignored and the player's choice is shown as it
	// stands.
	return OnOff(isVsync);
}

std::string VideoView::RenderScaleText(float scale)
{
	// Rounds instead of truncating, so a float product just under 65 still reads "65 %".
	return std::to_string(static_cast<int>(std::lround(scale * 100.f))) + " %";
}

void VideoView::OnEnable()
{
	Refresh();
}

void VideoView::Refresh()
{
	const Device &device = world().device;
	SetLabel(fullscreenLabel, OnOff(device.isFullscreen));
	SetLabel(windowSizeLabel, WindowSizeText(device.windowSize));
	SetLabel(vsyncLabel, VsyncText(device.isVsync, device.isWindowOpen, device.isVsyncHonoured));
	SetLabel(frameRateLabel, FrameRateText(device.frameRateCap, device.displayRefreshRate));
	// Unlike the rows above, the render scale comes from the store and not from the Device, so a
	// change has to be saved before a refresh can show it.
	const float scale = VideoSettings::RenderScale(world().prefs());
	// Set without notifying, since a notification would lead back to OnRenderScaleChange, which
	// saves and calls Refresh again.
	if(renderScale)
		renderScale->SetValueWithoutNotify(VideoSettings::SliderValueOf(scale));
	SetLabel(renderScaleLabel, RenderScaleText(scale));
}

void VideoView::OnFullscreen()
{
	OtherButtonsSound();
	Device &device = world().device;
	// Saving reads the value from the device, so the toggle comes first.
	device.isFullscreen = !device.isFullscreen;
	VideoSettings::SaveFullscreen(world().prefs(), device);
	Refresh();
}

void VideoView::OnWindowSize()
{
	OtherButtonsSound();
	Device &device = world().device;
	device.windowSize = VideoSettings::NextWindowSize(device.windowSize);
	VideoSettings::SaveWindowSize(world().prefs(), device);
	Refresh();
}

void VideoView::OnVsync()
{
	OtherButtonsSound();
	Device &device = world().device;
	device.isVsync = !device.isVsync;
	VideoSettings::SaveVsync(world().prefs(), device);
	Refresh();
}

void VideoView::OnFrameRateCap()
{
	OtherButtonsSound();
	Device &device = world().device;
	device.frameRateCap = VideoSettings::NextFrameRateCap(device.frameRateCap);
	VideoSettings::SaveFrameRateCap(world().prefs(), device);
	Refresh();
}

void VideoView::OnRenderScaleChange()
{
	if(!renderScale)
		return;
	// Refresh reads the stored scale back and so snaps the slider to its step: 0.33 is stored as
	// 0.65 and the slider moves to 0.3.
	VideoSettings::SaveRenderScale(world().prefs(), VideoSettings::RenderScaleAt(renderScale->Value()));
	Refresh();
}
