// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

class GameObject;
class Label;
class Sprite;

// Plays a kept replay in the window: published in the World by the game's front end (a
// window or a script) that can; the leaderboard's Watch button shows only while it is.
struct ReplayWatching {
	// Starts watching the replay (a `.ssreplay` file's bytes); empty, else why it cannot.
	std::function<std::string(const std::vector<unsigned char> &)> watch;
};

// The leaderboard screen (UIManager::panelLeaderBoard): a tab per mode and a table of the
// shown mode's kept rides, best first: rank, score, distance, car, environment and date. It
// fills itself from the preference store each time it is shown (on the mode of the last ride,
// when it has rides) and when a tab is pressed.
// The FreeRide and DailyReward tabs are shown only while their mode has a ride. It never
// writes into the store; Export writes a replay file outside it.
class LeaderBoardView : public Component {
public:
	struct Tab {
		int mode = 0;
		Ref<GameObject> object;
		Ref<Sprite> background; // tinted while its mode is shown
	};
	// A table row's six cells; the row's object is hidden when there is no ride for it.
	struct Row {
		Ref<GameObject> object;
		Ref<Label> rank;
		Ref<Label> score;
		Ref<Label> distance;
		Ref<Label> car;
		Ref<Label> environment;
		Ref<Label> date;
	};

	std::vector<Tab> tabs;
	std::vector<Row> rows;
	Ref<Label> empty; // shown instead of the rows while the mode has no ride
	// Shown while the shown mode's best ride keeps a replay; the note says where it went.
	Ref<GameObject> exportButton;
	Ref<GameObject> watchButton;
	Ref<Label> exportNote;
	glm::vec4 tabColor{1.f};
	glm::vec4 selectedTabColor{1.f};

	// Shows mode's rides; a mode without a tab shown falls back to the first tab.
	void ShowMode(int mode);
	int ShownMode() const { return shownMode; }
	// Re-reads the rides of the shown mode and which tabs are shown.
	void Refresh();
	// Writes the replay of the shown mode's best ride that keeps one to the replays folder
	// (LeaderBoard::ReplayFolder, made when missing) and shows where it went, or why not.
	// Returns the file's path, empty when nothing was written.
	std::string ExportReplay();
	// Watches the replay of the shown mode's best ride that keeps one (ReplayWatching); the
	// note says why when it cannot.
	void WatchReplay();

protected:
	void OnEnable() override;

private:
	int shownMode = 1;
};
