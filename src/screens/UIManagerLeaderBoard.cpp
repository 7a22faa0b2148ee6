// SPDX-License-Identifier: MIT
// The UIManager's handlers of the leaderboard screen: back, the mode tabs, watching
// and exporting the kept replay.
#include "audio/SoundManager.h"
#include "core/GameMode.h"
#include "core/LeaderBoard.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "screens/LeaderBoardView.h"
#include "screens/UIManager.h"

#include <string>

// Handles the leaderboard's buttons: going back home, switching the mode shown, and exporting or
// watching the replay. The panel's LeaderBoardView does the work; the handlers find it on each
// press and do nothing without it, while back only swaps panels.
void UIManager::OnLeaderBoardBack()
{
	if(SoundManager *sound = Sounds())
		sound->BackButtonSound();
	SetShown(panelLeaderBoard, false);
	SetShown(panelHome, true);
}

// The tab's object name carries its mode: "LeaderBoardTab" followed by the mode's key from
// LeaderBoard::ModeKey. A name with another start or an unknown key does nothing and makes no
// sound.
void UIManager::OnLeaderBoardTab()
{
	constexpr std::string_view PREFIX = "LeaderBoardTab";
	if(!Button::current || !panelLeaderBoard)
		return;
	LeaderBoardView *view = panelLeaderBoard->GetComponent<LeaderBoardView>();
	const std::string &name = Button::current->gameObject().name;
	if(!view || !name.starts_with(PREFIX))
		return;
	for(const int mode : LeaderBoard::MODES)
		if(name.substr(PREFIX.size()) == LeaderBoard::ModeKey(mode))
		{
			if(SoundManager *sound = Sounds())
				sound->OtherButtonsSound();
			view->ShowMode(mode);
		}
}

void UIManager::OnLeaderBoardExport()
{
	LeaderBoardView *view = panelLeaderBoard ? panelLeaderBoard->GetComponent<LeaderBoardView>() : nullptr;
	if(!view)
		return;
	// The sound comes after the view check, so a press that cannot export stays silent.
	if(SoundManager *sound = Sounds())
		sound->OtherButtonsSound();
	view->ExportReplay();
}

void UIManager::OnLeaderBoardWatch()
{
	LeaderBoardView *view = panelLeaderBoard ? panelLeaderBoard->GetComponent<LeaderBoardView>() : nullptr;
	if(!view)
		return;
	if(SoundManager *sound = Sounds())
		sound->OtherButtonsSound();
	view->WatchReplay();
}
