// SPDX-License-Identifier: MIT
#pragma once

#include <charconv>
#include <string>

// A float as the double with the same shortest decimal form, so that JSON shows 3.21
// rather than 3.2100000381469727 for 3.21f.
inline double JsonFloat(float value)
{
	char text[32];
	const auto result = std::to_chars(text, text + sizeof(text), value);
	double shortest = value;
	std::from_chars(text, result.ptr, shortest);
	return shortest;
}
