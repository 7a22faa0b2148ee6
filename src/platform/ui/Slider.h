// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Ref.h"
#include "platform/ui/Control.h"
#include "platform/ui/UiEvent.h"

class Widget;

// A value from 0 to 1 chosen along a track: a pointer that goes down on the track, and
// then drags, sets the value from its x position (the track's left edge is 0, its right
// edge 1, beyond them it clamps). The track is a Widget on the slider's object unless set.
class Slider : public Control {
public:
	Slider() = default;
	Slider(const Slider &other)
	    : Control(other), track(other.track), onChange(other.onChange), value(other.value)
	{
	}

	// The widget whose canvas rect the value runs along; null: the one on this object.
	Ref<Widget> track;

	// Fires with the new value whenever it changes.
	UiEvent<float> onChange;

	float Value() const { return value; }
	// Sets the value, clamped to 0-1, and fires onChange if it changed. Works whether or not
	// the slider is interactable (code and scripts set it; only pointers are refused).
	// A NaN is refused with an error and changes nothing.
	void SetValue(float newValue);
	// As SetValue, without firing onChange (loading saved settings).
	void SetValueWithoutNotify(float newValue);
	// The value a pointer at this canvas point would choose; the current value if the
	// slider has no track with a width.
	float ValueAt(glm::vec2 canvasPoint) const;

protected:
	bool PointerDown(glm::vec2 canvasPoint) override;
	void PointerMove(glm::vec2 canvasPoint) override;
	void PointerUp(glm::vec2 canvasPoint, bool isOver) override;
	void PointerCancel() override {}

private:
	// Whether the value may be set to newValue; logs why not.
	bool Accepts(float newValue) const;

	float value = 0.f;
};
