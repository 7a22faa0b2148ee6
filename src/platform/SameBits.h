// SPDX-License-Identifier: MIT
#pragma once

#include <cstring>

// Whether two values hold the same bytes: for the caches that keep what a value gave while
// it stays the same to the bit (a -0 and a 0 differ, a NaN equals itself), where == would
// take a -0 for a 0 and never find a NaN unchanged.
template <typename T> bool SameBits(const T &a, const T &b)
{
	return std::memcmp(&a, &b, sizeof(T)) == 0;
}
