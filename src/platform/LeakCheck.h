// SPDX-License-Identifier: MIT
#pragma once

// Whether this build runs under a leak checker (AddressSanitizer's or LeakSanitizer's), which
// reports every block still held when the process ends.
#if defined(__SANITIZE_ADDRESS__) // GCC's
#define SLIPSTREAM_LOOKS_FOR_LEAKS 1
#elif defined(__has_feature) // clang's
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define SLIPSTREAM_LOOKS_FOR_LEAKS 1
#endif
#endif

#if defined(SLIPSTREAM_LOOKS_FOR_LEAKS)
inline constexpr bool IS_LEAK_CHECKED = true;
#else
inline constexpr bool IS_LEAK_CHECKED = false;
#endif
