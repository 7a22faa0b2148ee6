// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Label.h"

#include <string>

// The view on the yes/no confirmation pop-up: the label that shows the pending question (the
// questions themselves are worded by PurchaseFlow and the options). Labels break lines only
// at line breaks, so a question too long for the label is broken between words.
class PopUpView : public Component {
public:
	Ref<Label> popUpMessage; // the question shown

	// Shows text in popUpMessage, broken into lines that fit its width; logs an error when
	// the label is missing.
	void SetQuestion(const std::string &text);

	// text with line breaks between words so that no line has more than maxCharacters visible
	// characters (colour markup does not count); a longer word stands on a line of its own.
	static std::string BreakLines(const std::string &text, size_t maxCharacters);
};
