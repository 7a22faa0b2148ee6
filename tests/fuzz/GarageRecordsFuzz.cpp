// SPDX-License-Identifier: MIT
// The stored garage records on arbitrary text. Reading repairs what it can; what it gives back
// must be a record that writes and reads again unchanged and without loss.
#include "garage/GarageRecords.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if(size < 1)
		return 0;
	// The first byte picks the number of cars (0 to 31), the rest is the stored text.
	const int carCount = data[0] % 32;
	const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);

	UpgradeList upgrades;
	ReadUpgradeList(text, carCount, upgrades);
	if(static_cast<int>(upgrades.upgrades.size()) != carCount)
		std::abort();
	UpgradeList again;
	if(ReadUpgradeList(ToJson(upgrades), carCount, again).isLossy || again.upgrades != upgrades.upgrades)
		std::abort();

	std::vector<std::string> names;
	for(int i = 0; i < carCount; ++i)
		names.push_back("Car" + std::to_string(i));
	const std::vector<bool> tyreLocks{false, true, true};
	const std::vector<bool> colorLocks{false, true, true, true};
	VisualAppearanceList looks;
	ReadVisualAppearanceList(text, names, tyreLocks, colorLocks, looks);
	if(static_cast<int>(looks.visualAppearance.size()) != carCount)
		std::abort();
	VisualAppearanceList looksAgain;
	if(ReadVisualAppearanceList(ToJson(looks), names, tyreLocks, colorLocks, looksAgain).isLossy)
		std::abort();
	for(int i = 0; i < carCount; ++i)
	{
		const VisualAppearance &a = looks.visualAppearance[static_cast<size_t>(i)];
		const VisualAppearance &b = looksAgain.visualAppearance[static_cast<size_t>(i)];
		if(*a.isTyreMaterialsLocked != *b.isTyreMaterialsLocked ||
		   *a.isCarColorsLocked != *b.isCarColorsLocked ||
		   a.currentTyreMaterialID != b.currentTyreMaterialID || a.currentCarColorID != b.currentCarColorID)
			std::abort();
	}
	return 0;
}
