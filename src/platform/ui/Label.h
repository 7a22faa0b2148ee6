// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/ColorMarkup.h"
#include "platform/ui/Widget.h"

#include <string>
#include <utility>
#include <vector>

enum class TextAlignment { Left, Center, Right };

// A line or block of text on the canvas. `text` may carry inline colour markup
// ("[ff8800]hot[-]", see ColorMarkup.h); PlainText is what it reads as and Spans what the
// renderer draws. The text is laid out inside the widget's rect, in `fontSize`. Labels
// are not hit targets by default: a pointer on a button's caption reaches the button.
class Label : public Widget {
public:
	Label() { isHitTarget = false; }

	std::string text;                                // with markup; snapshots read PlainText
	float fontSize = 32.f;                           // canvas units from baseline to baseline
	TextAlignment alignment = TextAlignment::Center; // within the rect, horizontally
	// Text too wide or tall for the rect is drawn smaller until it fits (to half its size at
	// most); false lets it run past the rect's sides.
	bool isShrunkToFit = true;

	void SetText(std::string newText) { text = std::move(newText); }
	// The text with its markup removed.
	const std::string &PlainText() const;
	// The text as coloured runs, in order; unmarked text has the widget's color.
	const std::vector<Span> &Spans() const;

private:
	// Parsed once per change of text or colour: the renderer asks every frame.
	void Refresh() const;

	mutable std::string parsedText;
	mutable glm::vec4 parsedColor{-1.f};
	mutable bool isParsed = false;
	mutable std::string plain;
	mutable std::vector<Span> spans;
};
