// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <string>

class GameObject;
class Label;

// Tells the player, over every screen, while the game cannot save: the banner is shown from
// a failed commit of the store until one succeeds again, and says why in a few words. The
// game goes on meanwhile with the unsaved values, which the store keeps retrying.
class SaveFailureNotice : public Component {
public:
	static constexpr const char *DISK_FULL_TEXT = "Progress is not being saved: the disk is full";
	static constexpr const char *CANNOT_WRITE_TEXT =
	    "Progress is not being saved: the save file cannot be written";

	Ref<GameObject> banner; // shown exactly while saving fails
	Ref<Label> message;

	// Brings the banner up to the store's state.
	void Refresh();

protected:
	void OnEnable() override { Refresh(); }
	void LateUpdate() override { Refresh(); }
};
