// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <vector>

// The two stored garage records and their JSON text: per car its bought state and upgrade
// levels (UpgradeList), and its looks with the wheel-set and colour locks (VisualAppearanceList).
// Writing gives compact JSON with the members in declaration order; reading repairs what it can
// (see ReadUpgradeList / ReadVisualAppearanceList) and says whether anything was lost.

// One car's bought state and levels (levels count from 1).
struct Upgrades {
	bool isCarLocked = false;
	int carHandling = 1;
	int carSpeed = 1;
	int carBrake = 1;

	Upgrades() = default;
	Upgrades(bool isCarLocked, int carHandling, int carSpeed, int carBrake);
	bool operator==(const Upgrades &) const = default;
};

// The upgrade record of all cars, indexed by car id.
struct UpgradeList {
	std::vector<Upgrades> upgrades;
};

// One car's looks. The two lock arrays (true = still locked) are shared with the car's race
// template and garage car: clearing an element in place unlocks it for all three.
struct VisualAppearance {
	std::string playerCarName; // the race template's object name; written for reference, never read back
	std::shared_ptr<std::vector<bool>> isTyreMaterialsLocked = std::make_shared<std::vector<bool>>();
	std::shared_ptr<std::vector<bool>> isCarColorsLocked = std::make_shared<std::vector<bool>>();
	int currentTyreMaterialID = 0; // index of the fitted wheel set
	int currentCarColorID = 0;     // index of the body colour

	VisualAppearance() = default;
	VisualAppearance(std::string playerCarName, std::shared_ptr<std::vector<bool>> isTyreMaterialsLocked,
	                 int currentTyreMaterialID, std::shared_ptr<std::vector<bool>> isCarColorsLocked,
	                 int currentCarColorID);
};

// The appearance record of all cars, indexed by car id.
struct VisualAppearanceList {
	std::vector<VisualAppearance> visualAppearance;
};

// The compact JSON text of a record: {"upgrades":[{"isCarLocked":false,"carHandling":1,...},...]}
// and {"visualAppearance":[{"playerCarName":"...","isTyreMaterialsLocked":[...],...},...]}.
std::string ToJson(const UpgradeList &list);
std::string ToJson(const VisualAppearanceList &list);

// What reading a stored record found.
struct RecordReadResult {
	bool isLossy = false;              // some stored text could not be used (bad JSON, bad entry, extra data)
	int rebuiltEntries = 0;            // entries made from the starting values (absent or unreadable)
	std::vector<std::string> problems; // one line per problem, for the log
};

// Reads a stored "PlayerCarUpgrades" text for carCount cars into out (replaced). Every entry that
// can be read is kept; an unreadable or absent entry i is rebuilt from the starting values
// (car 0 bought, the others locked, every level 1); a level below 1 becomes 1; entries beyond
// carCount are dropped. Dropped or unreadable data makes the result lossy.
RecordReadResult ReadUpgradeList(const std::string &text, int carCount, UpgradeList &out);

// Reads a stored "CarTyresAndMaterials" text for the given cars into out (replaced); each car
// gets fresh lock arrays. An unreadable or absent entry is rebuilt from the starting locks with
// wheel set 0 and colour 0. A lock array of the wrong length keeps its readable prefix, takes the
// starting locks for missing elements and drops extra ones; a wheel set or colour outside its
// array becomes 0. playerCarName is always the given template name. Lost data makes it lossy.
RecordReadResult ReadVisualAppearanceList(const std::string &text, const std::vector<std::string> &carNames,
                                          const std::vector<bool> &startingTyreLocks,
                                          const std::vector<bool> &startingColorLocks,
                                          VisualAppearanceList &out);

// The starting entries (first launch).
Upgrades StartingUpgrades(int carId);
VisualAppearance StartingAppearance(const std::string &carName, const std::vector<bool> &startingTyreLocks,
                                    const std::vector<bool> &startingColorLocks);
