// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

class Slider;
class Sprite;

// Draws a slider's value as the filled part of a bar: the fill sprite's fillAmount follows
// the slider after every frame (values are also set without firing the slider's handlers).
class SliderFill : public Component {
public:
	Ref<Slider> slider;
	Ref<Sprite> fill;

	void Refresh();

protected:
	void OnEnable() override { Refresh(); }
	void LateUpdate() override { Refresh(); }
};
