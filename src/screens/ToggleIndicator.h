// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

class GameObject;
class Label;
class Toggle;

// Shows a toggle's state on screen: its mark is shown while it is on, and its state label
// reads "On" or "Off". Settings set toggles without firing their handlers, so it follows the
// toggle after every frame instead of listening to it.
class ToggleIndicator : public Component {
public:
	Ref<Toggle> toggle;
	Ref<GameObject> mark;  // shown exactly while the toggle is on; may be unset
	Ref<Label> stateLabel; // "On" / "Off"; may be unset

	// Brings the mark and the label up to the toggle's state.
	void Refresh();

protected:
	void OnEnable() override { Refresh(); }
	void LateUpdate() override { Refresh(); }
};
