// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Input.h"
#include "platform/Ref.h"

#include <cstdint>
#include <string>

class Label;

// The controls page, opened from the options screen's "Controls" button (over the home
// screen or the pause screen): one row per action (ControlBindings) with its two keys and its
// controller input. Tapping a slot waits for the next key (or, in the controller slot, the
// next button, trigger or stick direction) and binds it; one that another action holds is
// refused with a message naming that action. Escape stops the wait without a change (and so
// cannot itself be bound there, except by the defaults); a click elsewhere does too.
// "Defaults" restores every action. Each change is stored at once. Back (and the back key
// when no wait is running) returns to the options.
//
// The scene (UiControls.cpp) provides, under the screen object "Controls":
//   the caption labels of the buttons "<ActionId>Key1", "<ActionId>Key2" and "<ActionId>Pad"
//   (slots), the label "Message" (message), the buttons "ControlsDefaults" -> OnDefaults and
//   "ControlsBack" -> OnBack.
class ControlsView : public Component {
public:
	static constexpr int SLOTS = KEYS_PER_ACTION + 1; // two keys, then the controller input

	Ref<Label> slots[INPUT_ACTION_COUNT][SLOTS];
	Ref<Label> message;

	// The view of the loaded UI, shown or not; null when there is none.
	static ControlsView *Find();
	// Whether the shown page is waiting for a key or took one in this frame: the menus' focus
	// and the back key leave that key alone.
	static bool IsCapturing();

	// Shows the page over the options.
	void Open();
	// Stops a wait; otherwise hides the page (the options show again).
	void OnBack();
	// Waits for the input of an action's slot (0, 1: keys; 2: the controller).
	void Listen(InputAction action, int slot);
	// Every action back to its default, stored.
	void OnDefaults();
	bool IsListening() const { return listenAction >= 0; }
	// The slots' captions from the bindings in force, in the player's keyboard layout.
	void Refresh();

protected:
	void OnEnable() override;
	void OnDisable() override;
	void Update() override;

private:
	void Take(const std::string &key, PadControl pad);
	void StopListening();
	void Say(const std::string &text);

	int listenAction = -1;
	int listenSlot = 0;
	uint64_t listenFrame = 0;   // the frame the wait began: the press that began it is not taken
	uint64_t consumedFrame = 0; // the last frame whose key or button the page took (0: none)
	// Process-wide: Find and IsCapturing are static, asked by handlers with no World at hand;
	// set while the page is enabled.
	static inline ControlsView *shown = nullptr;
};
