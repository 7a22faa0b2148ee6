// SPDX-License-Identifier: MIT
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

// Inline colour markup in label text, as pure functions (no widget, no world).
//   "[rrggbb]" (six hex digits, either case) starts a colour; "[-]" ends the innermost one
//   and restores the colour before it. A "[-]" with no colour open is dropped, so text built
//   by joining pieces never shows a stray closer. Anything else in brackets ("[zz]",
//   "[12345]", an unclosed "[") is not markup and stays in the text as written.

// A run of text in one colour.
struct Span {
	std::string text;
	glm::vec4 color{1.f};

	bool operator==(const Span &) const = default;
};

// The text without its markup, as it reads on screen.
std::string StripColorMarkup(std::string_view text);
// The text split into runs, in order. Text outside any markup has baseColor; a markup colour
// replaces red, green and blue and keeps baseColor's alpha. Empty runs are left out and
// neighbouring runs of the same colour are joined, so "" gives no spans.
std::vector<Span> ParseColorMarkup(std::string_view text, glm::vec4 baseColor);
