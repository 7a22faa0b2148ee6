// SPDX-License-Identifier: MIT
#include "screens/PopUpView.h"

#include "platform/GameObject.h"
#include "platform/Log.h"

void PopUpView::SetQuestion(const std::string &text)
{
	if(Label *label = popUpMessage.Get())
		label->SetText(text);
	else
		Log::Error("PopUpView on '" + gameObject().name +
		           "' has no popUpMessage label; question not shown: " + text);
}
