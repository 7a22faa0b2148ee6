// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

class GameCentreManager;
class Label;
class Sprite;

// The achievements screen's list: one row per achievement (its title, what it takes and
// whether it is earned), a heading per group with the group's share ("2 / 4"), and the count
// of the whole table ("12 / 25"). It lives on the achievements screen object
// (UIManager::panelAchievements), fills itself from the scene's GameCentreManager whenever it
// is shown, and again while shown when a grant comes in. It never grants or stores anything.
class AchievementsView : public Component {
public:
	// A row, by the achievement's stored key.
	struct Row {
		std::string key;
		Ref<Label> title;
		Ref<Label> state;       // earnedText or notEarnedText
		Ref<Sprite> background; // tinted when earned
	};
	// A group's heading share, counted over the rows [firstRow, firstRow + rowCount).
	struct Group {
		Ref<Label> share;
		size_t firstRow = 0;
		size_t rowCount = 0;
	};

	Ref<Label> count; // "N / 25": granted of every achievement, listed or not
	std::vector<Row> rows;
	std::vector<Group> groups;

	// Set by the scene from the content.
	std::string earnedText = "Earned";
	std::string notEarnedText = "Not yet";
	glm::vec4 earnedColor{1.f};      // state of a granted row
	glm::vec4 earnedTitleColor{1.f}; // title of a granted row
	glm::vec4 notEarnedColor{.6f};   // state and title of a row still to earn
	glm::vec4 rowColor{0.f};         // background of a row still to earn
	glm::vec4 earnedRowColor{0.f};   // background of a granted row

	// Writes every row, heading share and the count from the GameCentreManager. Without one in
	// the scene every row reads as not earned and a warning says why.
	void Refresh();

protected:
	void OnEnable() override;
	void Update() override;

private:
	// The scene's achievements, looked up when the screen is shown.
	Ref<GameCentreManager> achievements;
	int shownCount = -1; // the granted count the rows show; -1 before the first refresh
};
