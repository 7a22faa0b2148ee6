// SPDX-License-Identifier: MIT
#include "platform/ui/Button.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/StaticState.h"

Button *Button::current = nullptr;

namespace {
	StaticReset resetCurrent{[] { Button::current = nullptr; }};
}

Button::Button(const Button &other)
    : Control(other), onPress(other.onPress), onRelease(other.onRelease), onClick(other.onClick)
{
}

bool Button::Press()
{
	if(!IsActiveAndEnabled())
	{
		Log::Warning("button '" + gameObject().Path() + "' is switched off; press ignored");
		return false;
	}
	if(!isInteractable)
		return false;
	if(++holders == 1)
		Raise(onPress);
	return true;
}

bool Button::Release()
{
	if(holders == 0)
	{
		Log::Warning("button '" + gameObject().Path() + "' released without being pressed; ignored");
		return false;
	}
	if(--holders == 0)
		Raise(onRelease);
	return true;
}

bool Button::Click()
{
	if(!IsActiveAndEnabled())
	{
		Log::Warning("button '" + gameObject().Path() + "' is switched off; click ignored");
		return false;
	}
	if(!isInteractable)
		return false;
	OnClick();
	Raise(onClick);
	return true;
}

bool Button::PointerDown(glm::vec2)
{
	return Press();
}

void Button::PointerUp(glm::vec2, bool isOver)
{
	// A script's Release may have let go of this pointer's hold already; nothing is left to end.
	if(holders == 0)
		return;
	Release();
	// The release handlers may have switched the button off (a screen closing on release);
	// Click refuses then, as a finger lifting off a vanished button clicks nothing.
	if(isOver && IsActiveAndEnabled())
		Click();
}

void Button::PointerCancel()
{
	if(holders > 0)
		Release();
}

void Button::OnPointersLost()
{
	if(holders == 0)
		return;
	holders = 0;
	Raise(onRelease);
}
