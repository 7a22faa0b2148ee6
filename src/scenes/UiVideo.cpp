// SPDX-License-Identifier: MIT
// The video page: full screen, window size, vsync, frame-rate cap and render scale, over the
// options screen it is opened from.
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "scenes/UiBuilder.h"
#include "screens/UIManager.h"
#include "screens/VideoView.h"

namespace {
	// Over the options, under the calibration (never open together) and the pop-up.
	constexpr int VIDEO_DEPTH = 350;

	// A caption on the left and a button whose caption is the row's value; a tap runs
	// operation on the live page.
	Label &AddRow(UiBuilder &ui, GameObject &page, const std::string &name, const std::string &caption,
	              void (VideoView::*operation)())
	{
		ui.AddLabel(name + "Caption", page, caption);
		Button &button = ui.AddButton(name, page, "");
		button.onClick.Add([operation] {
			UIManager *manager = World::CurrentService<UIManager>();
			if(VideoView *view = manager ? manager->videoViewObject.Get() : nullptr)
				(view->*operation)();
		});
		return UiBuilder::CaptionOf(button);
	}
} // namespace

void BuildVideoScreen(UiBuilder &ui, UIManager &manager, GameObject &parent)
{
	ui.depth = VIDEO_DEPTH;
	GameObject &page = ui.Group("Video", parent, false);
	ui.AddBackdrop(page, "optionsBackdrop");
	ui.AddSprite("Panel", page, "panel");
	ui.AddLabel("Title", page, "Video");
	VideoView &view = page.AddComponent<VideoView>();
	manager.videoViewObject = &view;

	view.fullscreenLabel = &AddRow(ui, page, "VideoFullscreen", "Full Screen", &VideoView::OnFullscreen);
	view.windowSizeLabel = &AddRow(ui, page, "VideoWindowSize", "Window Size", &VideoView::OnWindowSize);
	view.vsyncLabel = &AddRow(ui, page, "VideoVsync", "Vsync", &VideoView::OnVsync);
	view.frameRateLabel = &AddRow(ui, page, "VideoFrameRate", "Frame Rate Cap", &VideoView::OnFrameRateCap);

	ui.AddLabel("VideoRenderScaleCaption", page, "Render Scale");
	Slider &scale = ui.AddSlider("VideoRenderScale", page);
	scale.SetValueWithoutNotify(1.f);
	scale.onChange.Add([](float) {
		UIManager *manager = World::CurrentService<UIManager>();
		if(VideoView *live = manager ? manager->videoViewObject.Get() : nullptr)
			live->OnRenderScaleChange();
	});
	view.renderScale = &scale;
	view.renderScaleLabel = &ui.AddLabel("VideoRenderScaleValue", page, "100 %");

	ui.AddButton("VideoBack", page, "Back", "backButton").onClick.Add(UiCall(&UIManager::OnVideoBack));
}
