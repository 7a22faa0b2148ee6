// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"

// The ears of the scene: where sounds are heard from. The World advances the audio system
// each frame; a second enabled listener only warns once. Put one on an object kept across
// level loads (the sound manager's) so that every level has one.
class AudioListener : public Component {
protected:
	void OnEnable() override;
	void OnDisable() override;

private:
	bool hasWarnedSecond = false;
};
