// SPDX-License-Identifier: MIT
#include "platform/ui/Slider.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Widget.h"

#include <algorithm>
#include <cmath>
#include <string>

bool Slider::Accepts(float newValue) const
{
	if(std::isnan(newValue))
	{
		Log::Error("slider '" + gameObject().Path() + "' was given NaN; its value stays " +
		           std::to_string(value));
		return false;
	}
	return true;
}

void Slider::SetValue(float newValue)
{
	if(!Accepts(newValue))
		return;
	newValue = std::clamp(newValue, 0.f, 1.f);
	if(newValue == value)
		return;
	value = newValue;
	onChange.Invoke(value);
}

void Slider::SetValueWithoutNotify(float newValue)
{
	if(Accepts(newValue))
		value = std::clamp(newValue, 0.f, 1.f);
}

float Slider::ValueAt(glm::vec2 canvasPoint) const
{
	// Looked up here rather than kept from Awake: a scene may add the slider before its
	// track widget, and pointers reach a slider rarely enough for the search not to matter.
	const Widget *widget = track ? track.Get() : GetComponent<Widget>();
	if(!widget)
		return value;
	const Rect rect = widget->CanvasRect();
	const float width = rect.Size().x;
	if(!(width > 0.f))
		return value;
	return std::clamp((canvasPoint.x - rect.min.x) / width, 0.f, 1.f);
}

bool Slider::PointerDown(glm::vec2 canvasPoint)
{
	if(!isInteractable)
		return false;
	if(!track && !GetComponent<Widget>())
		Log::Warning("slider '" + gameObject().Path() +
		             "' has no track: add a Widget (or Sprite) to its object or set its track; pointers "
		             "cannot move it");
	SetValue(ValueAt(canvasPoint));
	return true;
}

void Slider::PointerMove(glm::vec2 canvasPoint)
{
	// A slider that stops being interactable mid-drag stops following the finger.
	if(isInteractable)
		SetValue(ValueAt(canvasPoint));
}

void Slider::PointerUp(glm::vec2 canvasPoint, bool)
{
	// The touch's last move may arrive with its end in the same frame.
	PointerMove(canvasPoint);
}
