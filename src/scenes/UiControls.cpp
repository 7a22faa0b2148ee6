// SPDX-License-Identifier: MIT
#include "scenes/UiControls.h"

#include "controls/ControlBindings.h"
#include "controls/StoredControls.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "scenes/UiBuilder.h"
#include "screens/ControlsView.h"

#include <string>

namespace {
	// Builds the key-binding page: one row per input action, with a caption and a button for each
	// of the view's slots. The buttons' handlers look up the live ControlsView and pass it the
	// action and slot, while the view is given the labels it writes to.
	constexpr int CONTROLS_DEPTH = 400; // over the options, beside the calibration (never both)
	constexpr const char *SLOT_NAMES[ControlsView::SLOTS] = {"Key1", "Key2", "Pad"};
} // namespace

void OpenControlsScreen()
{
	// Without a live page the call does nothing.
	if(ControlsView *view = ControlsView::Find())
		view->Open();
}

void BuildControlsScreen(UiBuilder &ui, GameObject &root)
{
	// Sits on the root, not on the page, because the page starts hidden.
	root.AddComponent<StoredControls>();

	// Left at this value on return, so the next screen's builder must set its own depth.
	ui.depth = CONTROLS_DEPTH;
	GameObject &screen = ui.Group("Controls", root, false);
	ui.AddBackdrop(screen, "optionsBackdrop");
	ui.AddSprite("Panel", screen, "panel");
	ui.AddLabel("Title", screen, "Controls");
	ControlsView &view = screen.AddComponent<ControlsView>();

	ui.AddLabel("KeyHeader", screen, "Key");
	ui.AddLabel("OtherKeyHeader", screen, "Other key");
	ui.AddLabel("PadHeader", screen, "Controller");
	for(int a = 0; a < INPUT_ACTION_COUNT; ++a)
	{
		const InputAction action = static_cast<InputAction>(a);
		const std::string id = ControlBindings::ActionId(action);
		ui.AddLabel(id + "Caption", screen, ControlBindings::ActionLabel(action));
		for(int slot = 0; slot < ControlsView::SLOTS; ++slot)
		{
			Button &button = ui.AddButton(id + SLOT_NAMES[slot], screen, "");
			// Handlers hold no objects of the layout: they find the live page.
			button.onClick.Add([action, slot] {
				if(ControlsView *live = ControlsView::Find())
					live->Listen(action, slot);
			});
			// Indexed by action, then slot, the same pair the handler passes to Listen; the two
			// must stay in step.
			view.slots[a][slot] = &UiBuilder::CaptionOf(button);
		}
	}
	view.message = &ui.AddLabel("Message", screen, "");
	ui.AddButton("ControlsDefaults", screen, "Defaults").onClick.Add([] {
		if(ControlsView *live = ControlsView::Find())
			live->OnDefaults();
	});
	ui.AddButton("ControlsBack", screen, "Back", "backButton").onClick.Add([] {
		if(ControlsView *live = ControlsView::Find())
			live->OnBack();
	});
}
