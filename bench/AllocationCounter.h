// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

// Counts heap allocations of the whole benchmark binary (global operator new is replaced
// in AllocationCounter.cpp), so a benchmark can report allocations per iteration.
namespace AllocationCounter {
	size_t Count();
}
