// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The road environments of the game, in the order of content/environments.json. An environment's
// number in the code is its place in that list (0 first); the edges map it: the world's level is
// the number + 1 (level 0 is the menu) and the stored lock is "Environment<number>".
struct EnvironmentEntry {
	int levelIndex = 1;         // the world's level: place + 1, checked against the file
	std::string name;           // "Suburb": the art's name of the environment
	std::string button;         // the tile's object name on the environment screen ("EnvSuburb")
	std::string caption;        // the tile's text ("Snowy Road")
	std::string recordName;     // the name a ride record and the leaderboard give it ("Snowy")
	bool isLockable = false;    // false: always open; true: bought on its tile
	int price = 0;              // the unlock price of a lockable environment
	std::string unlockQuestion; // the pop-up's question when a locked tile is pressed
	bool isNight = false;       // lamps light the cars, and the ride pays the night factor
};

// Reads the environment list from document (the parsed environments.json; fileName names it in
// errors, as "environments.json: environments[2].tile.price: ..."). Only the keys the list
// needs are read here; the art loader reads and checks the rest of each entry. nullopt, with
// every problem logged, when the list is unusable.
std::optional<std::vector<EnvironmentEntry>> EnvironmentListFromJson(const nlohmann::json &document,
                                                                     std::string_view fileName);
// The list of content/environments.json; empty (logged) when the file cannot be used, and the
// game then has no road levels.
std::vector<EnvironmentEntry> LoadEnvironmentList();
// The entry whose world level is level, or null (the menu, a level of no environment).
const EnvironmentEntry *EnvironmentOfLevel(const std::vector<EnvironmentEntry> &list, int level);

struct SoundContent;
// Logs, naming both files, every environment without ride music in sound.json and every ride
// music of a level that is no environment; false when there is any.
bool CheckRideMusicCovers(const std::vector<EnvironmentEntry> &list, const SoundContent &sound);
