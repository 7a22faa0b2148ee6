// SPDX-License-Identifier: MIT
#include "screens/PopUpView.h"

#include "platform/GameObject.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>

namespace {
	// Average advance of a character of the UI font, as a share of the font size: enough to
	// judge where a line must break without measuring glyphs.
	constexpr float AVERAGE_CHARACTER_WIDTH = .47f;
	constexpr size_t MARKUP_COLOR_LENGTH = 8; // "[rrggbb]"
	constexpr size_t MARKUP_END_LENGTH = 3;   // "[-]"

	bool IsHex(char c)
	{
		return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
	}

	// The length of a markup token at text[at], or 0 when none starts there.
	size_t MarkupAt(const std::string &text, size_t at)
	{
		if(text.compare(at, MARKUP_END_LENGTH, "[-]") == 0)
			return MARKUP_END_LENGTH;
		if(at + MARKUP_COLOR_LENGTH <= text.size() && text[at] == '[' &&
		   text[at + MARKUP_COLOR_LENGTH - 1] == ']' &&
		   std::all_of(text.begin() + static_cast<long>(at) + 1,
		               text.begin() + static_cast<long>(at + MARKUP_COLOR_LENGTH) - 1, IsHex))
			return MARKUP_COLOR_LENGTH;
		return 0;
	}

	size_t VisibleLength(const std::string &word)
	{
		size_t length = 0;
		for(size_t at = 0; at < word.size();)
		{
			if(const size_t markup = MarkupAt(word, at))
			{
				at += markup;
				continue;
			}
			// Count characters, not the continuation bytes of UTF-8 sequences.
			if((static_cast<unsigned char>(word[at]) & 0xC0) != 0x80)
				++length;
			++at;
		}
		return length;
	}
} // namespace

std::string PopUpView::BreakLines(const std::string &text, size_t maxCharacters)
{
	std::string result;
	size_t lineLength = 0;
	size_t start = 0;
	while(start <= text.size())
	{
		size_t end = text.find(' ', start);
		if(end == std::string::npos)
			end = text.size();
		const std::string word = text.substr(start, end - start);
		const size_t length = VisibleLength(word);
		if(!result.empty() && lineLength > 0 && lineLength + 1 + length > maxCharacters)
		{
			result += '\n';
			lineLength = 0;
		}
		else if(!result.empty())
		{
			result += ' ';
			++lineLength;
		}
		result += word;
		lineLength += length;
		start = end + 1;
	}
	return result;
}

void PopUpView::SetQuestion(const std::string &text)
{
	Label *label = popUpMessage.Get();
	if(!label)
	{
		Log::Error("PopUpView on '" + gameObject().name +
		           "' has no popUpMessage label; question not shown: " + text);
		return;
	}
	const float characterWidth = std::max(1.f, label->fontSize * AVERAGE_CHARACTER_WIDTH);
	const size_t maxCharacters =
	    static_cast<size_t>(std::max(1.f, std::floor(label->size.x / characterWidth)));
	label->SetText(BreakLines(text, maxCharacters));
}
