// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/ColorMarkup.h"
#include "platform/ui/Label.h"
#include "platform/ui/Rect.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

class Font;

// One glyph to draw: where on the canvas, which part of the font atlas, in which colour.
struct GlyphQuad {
	Rect rect; // canvas units
	glm::vec2 uvBottomLeft{0.f};
	glm::vec2 uvTopRight{0.f};
	glm::vec4 color{1.f};
};

// Sets a label's coloured runs into glyph quads on the canvas: lines break only at '\n',
// each line is `fontSize` canvas units below the last, the block of lines is centred
// vertically in the rect and each line is aligned left, centred or right in it. Text wider
// than the rect runs past its sides rather than being cut. Headless; the renderer draws
// the quads. Keeps its scratch storage, so laying out every label every frame allocates
// nothing once warmed up.
class TextLayout {
public:
	struct Request {
		const std::vector<Span> *spans = nullptr; // UTF-8 runs with their colours
		Rect rect;                                // the label's rect on the canvas
		float fontSize = 32.f;                    // canvas units from baseline to baseline, before scale
		glm::vec2 scale{1.f};                     // the label object's scale (x, y)
		TextAlignment alignment = TextAlignment::Center;
		bool isBold = false;
		float alpha = 1.f;         // replaces the spans' alpha (panel fades)
		float unitsPerPixel = 1.f; // canvas units per screen pixel, for how much of a glyph's field to keep
		// Text too wide or too tall for the rect is set smaller until it fits, down to
		// MIN_FIT_SHARE of fontSize (Label::isShrunkToFit); otherwise it runs past the sides.
		bool isShrunkToFit = false;
	};

	// The smallest share of its font size that a shrunk text is set in: smaller would be
	// unreadable, so such a text still runs past its rect (the layout check reports it).
	static constexpr float MIN_FIT_SHARE = .5f;

	explicit TextLayout(const Font &font) : font(font) {}

	// Appends the quads of the request to out (blank glyphs add none).
	void Layout(const Request &request, std::vector<GlyphQuad> &out);
	// The width in canvas units of each line of the request, in order (for tests and fitting).
	const std::vector<float> &LineWidths(const Request &request);
	// The share of the request's font size its text is set in: 1, or less when it is shrunk
	// to fit its rect (never below MIN_FIT_SHARE).
	float FitShare(const Request &request);

	// Decodes the UTF-8 character at text[at], moving at past it. A broken sequence reads as
	// one U+FFFD and moves one byte on, so bad text never stalls the layout.
	static uint32_t NextCodepoint(std::string_view text, size_t &at);

private:
	void MeasureLines(const Request &request);

	const Font &font;
	std::vector<float> lineWidths; // canvas units
};
