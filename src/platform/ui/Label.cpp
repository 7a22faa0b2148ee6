// SPDX-License-Identifier: MIT
#include "platform/ui/Label.h"

// Both getters call Refresh first, which reparses the markup only when text or colour differs from
// the cached copy, so direct writes to either are noticed.
const std::string &Label::PlainText() const
{
	Refresh();
	return plain;
}

const std::vector<Span> &Label::Spans() const
{
	Refresh();
	return spans;
}

void Label::Refresh() const
{
	if(isParsed && parsedText == text && parsedColor == color)
		return;
	parsedText = text;
	parsedColor = color;
	plain = StripColorMarkup(text);
	spans = ParseColorMarkup(text, color);
	isParsed = true;
}
