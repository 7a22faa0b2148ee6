// SPDX-License-Identifier: MIT
#include "screens/ToggleIndicator.h"

#include "platform/GameObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"

void ToggleIndicator::Refresh()
{
	if(!toggle)
		return;
	const bool isOn = toggle->IsOn();
	if(mark && mark->ActiveSelf() != isOn)
		mark->SetActive(isOn);
	// Compared first so that an unchanged label is not re-parsed every frame.
	const char *text = isOn ? "On" : "Off";
	if(stateLabel && stateLabel->text != text)
		stateLabel->SetText(text);
}
