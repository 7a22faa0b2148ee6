// SPDX-License-Identifier: MIT
#include "platform/ui/Toggle.h"

#include "platform/World.h"

void Toggle::SetIsOn(bool on)
{
	if(on == isOn)
		return;
	// Others go off before this one comes on, so no handler ever sees two of a group on.
	if(on)
		TurnOthersOff(true);
	isOn = on;
	Raise(onChange, isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on)
{
	if(on)
		TurnOthersOff(false);
	isOn = on;
}

void Toggle::OnClick()
{
	// A click on the chosen one of a group keeps it chosen: a choice of one always has one.
	SetIsOn(group != 0 ? true : !isOn);
}

void Toggle::TurnOthersOff(bool notify)
{
	// A template's toggle is only a pattern for copies; it must not switch live ones off.
	if(group == 0 || gameObject().IsTemplate())
		return;
	for(Toggle *other : gameObject().world().FindObjectsOfType<Toggle>(true))
		if(other != this && other->group == group && other->isOn)
		{
			if(notify)
				other->SetIsOn(false);
			else
				other->isOn = false;
		}
}
