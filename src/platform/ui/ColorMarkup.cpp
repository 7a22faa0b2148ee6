// SPDX-License-Identifier: MIT
#include "platform/ui/ColorMarkup.h"

namespace {
	constexpr size_t COLOR_TAG_LENGTH = 8; // characters in "[rrggbb]"
	constexpr size_t CLOSE_TAG_LENGTH = 3; // characters in "[-]"
	constexpr float CHANNEL_MAX = 255.f;   // a hex pair's largest value

	// Gives -1 for a character that is not a hex digit, which ReadTag takes as a sign that the
	// brackets are plain text.
	int HexDigit(char c)
	{
		if(c >= '0' && c <= '9')
			return c - '0';
		if(c >= 'a' && c <= 'f')
			return c - 'a' + 10;
		if(c >= 'A' && c <= 'F')
			return c - 'A' + 10;
		return -1;
	}

	enum class TagKind { None, Open, Close };

	struct Tag {
		TagKind kind = TagKind::None;
		glm::vec3 rgb{0.f};
		size_t length = 0;
	};

	// The markup tag starting at text[at] (which is '['), or TagKind::None if what follows
	// is not one.
	Tag ReadTag(std::string_view text, size_t at)
	{
		const std::string_view rest = text.substr(at);
		if(rest.starts_with("[-]"))
			return {TagKind::Close, {}, CLOSE_TAG_LENGTH};
		// The length test must come first: it keeps index 7 here and indexes 1 to 6 below inside
		// the view.
		if(rest.size() < COLOR_TAG_LENGTH || rest[COLOR_TAG_LENGTH - 1] != ']')
			return {};
		int digits[6];
		for(size_t i = 0; i < 6; ++i)
			if((digits[i] = HexDigit(rest[i + 1])) < 0)
				return {};
		// Two digits make one channel: "[ff8000]" gives 255, 128 and 0, so about (1, 0.502, 0).
		const glm::vec3 rgb(static_cast<float>(digits[0] * 16 + digits[1]) / CHANNEL_MAX,
		                    static_cast<float>(digits[2] * 16 + digits[3]) / CHANNEL_MAX,
		                    static_cast<float>(digits[4] * 16 + digits[5]) / CHANNEL_MAX);
		return {TagKind::Open, rgb, COLOR_TAG_LENGTH};
	}

	// Walks the text once, handing each literal character and colour change to the visitor.
	template <class OnChar, class OnColor> void Walk(std::string_view text, OnChar onChar, OnColor onColor)
	{
		// Colours still open, innermost last: in "[ff0000]a[00ff00]b[-]c" the closer pops green,
		// so c is red again.
		std::vector<glm::vec3> open;
		for(size_t i = 0; i < text.size();)
		{
			if(text[i] == '[')
			{
				const Tag tag = ReadTag(text, i);
				if(tag.kind == TagKind::Open)
				{
					open.push_back(tag.rgb);
					// The pointer is good only during the call, as a later push or pop can
					// invalidate it; visitors copy the colour.
					onColor(&open.back());
					i += tag.length;
					continue;
				}
				if(tag.kind == TagKind::Close)
				{
					if(!open.empty())
						open.pop_back();
					onColor(open.empty() ? nullptr : &open.back());
					i += tag.length;
					continue;
				}
			}
			// A '[' that starts no tag lands here and moves on by one character, so "[[ff0000]x"
			// keeps the first '[' and still colours x.
			onChar(text[i]);
			++i;
		}
	}
} // namespace

std::string StripColorMarkup(std::string_view text)
{
	std::string plain;
	plain.reserve(text.size());
	Walk(
	    text, [&](char c) { plain += c; }, [](const glm::vec3 *) {});
	return plain;
}

std::vector<Span> ParseColorMarkup(std::string_view text, glm::vec4 baseColor)
{
	std::vector<Span> spans;
	glm::vec4 color = baseColor;
	Walk(
	    text,
	    [&](char c) {
		    // Runs start on a character, not on a tag, so tags with nothing between them leave no
		    // empty span.
		    if(spans.empty() || spans.back().color != color)
			    spans.push_back({{}, color});
		    spans.back().text += c;
	    },
	    [&](const glm::vec3 *rgb) { color = rgb ? glm::vec4(*rgb, baseColor.w) : baseColor; });
	return spans;
}
