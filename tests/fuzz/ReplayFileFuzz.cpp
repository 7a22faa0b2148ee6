// SPDX-License-Identifier: MIT
// A replay file on arbitrary bytes. Reading refuses what it cannot use; what it accepts must
// write and read again to the same ride.
#include "core/Replay.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	ReplayLimits limits;
	limits.cars = {{6, 6, 6, 3, 8}, {4, 5, 3, 2, 2}, {1, 1, 1, 1, 1}};
	limits.environmentCount = 4;
	const std::vector<uint8_t> bytes(data, data + size);
	Replay ride;
	if(!ReplayFormat::Decode(bytes, limits, ride).empty())
		return 0;
	Replay again;
	if(!ReplayFormat::Decode(ReplayFormat::Encode(ride), limits, again).empty() || !(again == ride))
		std::abort();
	return 0;
}
