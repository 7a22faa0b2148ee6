// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Label.h"

#include <string>

// The view on the yes/no confirmation pop-up: the label that shows the pending question (the
// questions themselves are worded by PurchaseFlow).
class PopUpView : public Component {
public:
	Ref<Label> popUpMessage; // the question shown

	// Shows text in popUpMessage; logs an error when the label is missing.
	void SetQuestion(const std::string &text);
};
