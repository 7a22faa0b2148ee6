// SPDX-License-Identifier: MIT
#include "platform/render/TextLayout.h"

#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>

namespace {
	constexpr uint32_t REPLACEMENT = 0xFFFD;
	// Of a glyph's distance field beyond its outline's box, what a quad keeps: at least this
	// many baking pixels, and at least this many screen pixels. The edge is smoothed over
	// three quarters of the field's change per screen pixel each way, which these cover with
	// room to spare at any size.
	constexpr float CROP_KEPT_BAKING = 2.f;
	constexpr float CROP_KEPT_SCREEN = 1.5f;
} // namespace

uint32_t TextLayout::NextCodepoint(std::string_view text, size_t &at)
{
	const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
	const uint8_t lead = byte(at);
	int length = 0;
	uint32_t codepoint = 0;
	if(lead < 0x80)
	{
		++at;
		return lead;
	}
	if((lead & 0xE0) == 0xC0)
		length = 2, codepoint = lead & 0x1Fu;
	else if((lead & 0xF0) == 0xE0)
		length = 3, codepoint = lead & 0x0Fu;
	else if((lead & 0xF8) == 0xF0)
		length = 4, codepoint = lead & 0x07u;
	else
	{
		++at;
		return REPLACEMENT;
	}
	if(at + static_cast<size_t>(length) > text.size())
	{
		++at;
		return REPLACEMENT;
	}
	for(int i = 1; i < length; ++i)
	{
		const uint8_t next = byte(at + static_cast<size_t>(i));
		if((next & 0xC0) != 0x80)
		{
			++at;
			return REPLACEMENT;
		}
		codepoint = (codepoint << 6) | (next & 0x3Fu);
	}
	at += static_cast<size_t>(length);
	return codepoint;
}

void TextLayout::MeasureLines(const Request &request)
{
	lineWidths.clear();
	const float unit = request.fontSize * std::abs(request.scale.x) / font.LineHeight();
	float width = 0.f;
	const Glyph *previous = nullptr;
	for(const Span &span : *request.spans)
		for(size_t at = 0; at < span.text.size();)
		{
			const uint32_t codepoint = NextCodepoint(span.text, at);
			if(codepoint == '\n')
			{
				lineWidths.push_back(width);
				width = 0.f;
				previous = nullptr;
				continue;
			}
			const Glyph &glyph = font.Find(codepoint, request.isBold);
			if(previous)
				width += font.Kerning(*previous, glyph, request.isBold) * unit;
			width += glyph.advance * unit;
			previous = &glyph;
		}
	lineWidths.push_back(width);
}

const std::vector<float> &TextLayout::LineWidths(const Request &request)
{
	MeasureLines(request);
	return lineWidths;
}

float TextLayout::FitShare(const Request &request)
{
	if(!request.isShrunkToFit || !request.spans || request.spans->empty())
		return 1.f;
	MeasureLines(request);
	float widest = 0.f;
	for(const float width : lineWidths)
		widest = std::max(widest, width);
	const glm::vec2 room = request.rect.Size();
	const float height = request.fontSize * std::abs(request.scale.y) * static_cast<float>(lineWidths.size());
	float share = 1.f;
	if(widest > room.x)
		share = std::min(share, room.x / widest);
	if(height > room.y)
		share = std::min(share, room.y / height);
	return std::max(share, MIN_FIT_SHARE);
}

void TextLayout::Layout(const Request &given, std::vector<GlyphQuad> &out)
{
	if(!given.spans || given.spans->empty())
		return;
	Request request = given;
	request.fontSize *= FitShare(given);
	MeasureLines(request);
	const glm::vec2 unit = glm::vec2(request.fontSize) * glm::abs(request.scale) / font.LineHeight();
	const float lineStep = font.LineHeight() * unit.y;
	// A glyph's bitmap holds its distance field out to half the spread beyond the outline's
	// box, but only the edge's smoothing (about a screen pixel) can show there: the quad keeps
	// two baking pixels or a pixel and a half on screen, whichever is more, and the rest,
	// which the fragment stage would shade to nothing, is cut off (a third of a digit's quad).
	const float padding = font.DistanceSpread() * .5f;
	const glm::vec2 screenPerBaking = unit / std::max(request.unitsPerPixel, 1e-6f);
	const glm::vec2 keptForScreen = CROP_KEPT_SCREEN / glm::max(screenPerBaking, glm::vec2(1e-6f));
	const glm::vec2 kept =
	    glm::clamp(glm::max(glm::vec2(CROP_KEPT_BAKING), keptForScreen), glm::vec2(0.f), glm::vec2(padding));
	const glm::vec2 crop = glm::vec2(padding) - kept; // baking px off each side
	const float blockTop = request.rect.Center().y + lineStep * static_cast<float>(lineWidths.size()) * .5f;
	size_t line = 0;
	auto lineStart = [&](size_t index) {
		const float width = lineWidths[index];
		switch(request.alignment)
		{
		case TextAlignment::Left:
			return request.rect.min.x;
		case TextAlignment::Right:
			return request.rect.max.x - width;
		case TextAlignment::Center:
			break;
		}
		return request.rect.Center().x - width * .5f;
	};
	float penX = lineStart(0);
	float baseline = blockTop - font.BaselineFromTop() * unit.y;
	const Glyph *previous = nullptr;
	for(const Span &span : *request.spans)
	{
		const glm::vec4 color(glm::vec3(span.color), request.alpha);
		for(size_t at = 0; at < span.text.size();)
		{
			const uint32_t codepoint = NextCodepoint(span.text, at);
			if(codepoint == '\n')
			{
				++line;
				penX = lineStart(line);
				baseline -= lineStep;
				previous = nullptr;
				continue;
			}
			const Glyph &glyph = font.Find(codepoint, request.isBold);
			if(previous)
				penX += font.Kerning(*previous, glyph, request.isBold) * unit.x;
			previous = &glyph;
			if(glyph.size.x > 0.f && glyph.size.y > 0.f)
			{
				GlyphQuad quad;
				const glm::vec2 cut = glm::min(crop, glyph.size * .25f);
				const float left = penX + (glyph.offset.x + cut.x) * unit.x;
				const float top = baseline - (glyph.offset.y + cut.y) * unit.y;
				const glm::vec2 size = glyph.size - 2.f * cut;
				quad.rect = {{left, top - size.y * unit.y}, {left + size.x * unit.x, top}};
				const glm::vec2 uvPerBaking = (glyph.uvBottomRight - glyph.uvTopLeft) / glyph.size;
				const glm::vec2 uvTopLeft = glyph.uvTopLeft + cut * uvPerBaking;
				const glm::vec2 uvBottomRight = glyph.uvBottomRight - cut * uvPerBaking;
				quad.uvBottomLeft = {uvTopLeft.x, uvBottomRight.y};
				quad.uvTopRight = {uvBottomRight.x, uvTopLeft.y};
				quad.color = color;
				out.push_back(quad);
			}
			penX += glyph.advance * unit.x;
		}
	}
}
