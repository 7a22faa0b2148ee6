// SPDX-License-Identifier: MIT
#include "screens/ModeSelectionView.h"

#include "core/GameManager.h"
#include "platform/NumberFormat.h"
#include "platform/ui/Label.h"

// Copies the three best scores from the GameManager service to their labels whenever the component
// is enabled; without the service the old texts stay, and an unset label is skipped.
void ModeSelectionView::OnEnable()
{
	SetHighScores();
}

void ModeSelectionView::SetHighScores()
{
	GameManager *game = world().Service<GameManager>();
	if(!game)
		return;
	if(endlessOneWayHighScore)
		endlessOneWayHighScore->SetText(NumberFormat::General(game->EndlessOneWayHighScore()));
	if(endlessTwoWayHighScore)
		endlessTwoWayHighScore->SetText(NumberFormat::General(game->EndlessTwoWayHighScore()));
	if(timeTrialHighScore)
		timeTrialHighScore->SetText(NumberFormat::General(game->TimeTrialHighScore()));
}
