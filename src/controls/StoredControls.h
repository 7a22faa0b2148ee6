// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"

// Puts the player's stored controls (ControlBindings::Load) into the input when it wakes, so
// remapped keys drive from the first frame. Lives on the UI root, which outlives levels.
class StoredControls : public Component {
protected:
	void Awake() override;
};
