// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

class Slider;

// The two volume sliders the sound switchboard reads and restores. The options screen
// (screens' OptionView) is one; the switchboard knows it only as this.
class VolumeSliders : public Component {
public:
	Ref<Slider> musicVolume; // 0.1-1 once moved; the sound manager reads and restores it
	Ref<Slider> soundVolume;
};
