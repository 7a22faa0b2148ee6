// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

// What the achievements screen lists, from content/achievements.json: its groups in order, each
// with a heading and its achievements by stored key with a title and what it takes, plus the
// two texts of a row's state. Words only; the rules of each achievement are in Achievements.h.

struct AchievementListItem {
	std::string key;         // spelled exactly as stored ("CloseOvertakeMaseter")
	std::string title;       // "Speedy Hero"
	std::string description; // what it takes: "Reach 130 km/h"
};

struct AchievementListGroup {
	std::string name;  // object name of the group's card, letters and digits ("Speed")
	std::string title; // the card's heading
	std::vector<AchievementListItem> achievements;
};

struct AchievementList {
	std::vector<AchievementListGroup> groups;
	std::string earnedText = "Earned";     // a granted row's state
	std::string notEarnedText = "Not yet"; // the state of a row still to earn
};

// Reads an achievements.json document. Every problem is logged with the file name and key path,
// and what is sound is kept, so the screen still lists the rest: an unknown key or a wrong type
// is skipped; an achievement whose key is not one of the 25 stored keys, or that is listed
// twice, is left out; each of the 25 that no group lists is reported as missing.
AchievementList AchievementListFromJson(const nlohmann::json &document, std::string_view fileName);
// content/achievements.json from the content folder; an empty list (with an error line)
// when it cannot be read.
AchievementList LoadAchievementList();
