// SPDX-License-Identifier: MIT
#include "screens/LeaderBoardView.h"

#include "core/GameManager.h"
#include "core/GameMode.h"
#include "core/LeaderBoard.h"
#include "platform/NumberFormat.h"
#include "platform/World.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

#include <string>

namespace {
	void SetText(const Ref<Label> &label, const std::string &text)
	{
		if(label)
			label->SetText(text);
	}
} // namespace

void LeaderBoardView::OnEnable()
{
	// Opened after a ride, the screen shows that ride's mode.
	if(const GameManager *game = world().Service<GameManager>();
	   game && !LeaderBoard::ModeKey(game->currentMode).empty() &&
	   !LeaderBoard::Rows(world(), game->currentMode).empty())
		shownMode = game->currentMode;
	Refresh();
}

void LeaderBoardView::ShowMode(int mode)
{
	shownMode = mode;
	Refresh();
}

void LeaderBoardView::Refresh()
{
	World &w = world();
	// The modes without a score of their own get a tab only once they have a ride.
	bool isShownModeTabbed = false;
	for(const Tab &tab : tabs)
	{
		const bool isOptional = tab.mode == GameMode::FreeRide || tab.mode == GameMode::DailyReward;
		const bool isTabbed = !isOptional || !LeaderBoard::Rows(w, tab.mode).empty();
		if(tab.object)
			tab.object->SetActive(isTabbed);
		isShownModeTabbed = isShownModeTabbed || (isTabbed && tab.mode == shownMode);
	}
	if(!isShownModeTabbed && !tabs.empty())
		shownMode = tabs.front().mode;
	for(const Tab &tab : tabs)
		if(tab.background)
			tab.background->color = tab.mode == shownMode ? selectedTabColor : tabColor;

	const std::vector<RideRecord> rides = LeaderBoard::Rows(w, shownMode);
	for(size_t i = 0; i < rows.size(); ++i)
	{
		const Row &row = rows[i];
		const bool hasRide = i < rides.size();
		if(row.object)
			row.object->SetActive(hasRide);
		if(!hasRide)
			continue;
		const RideRecord &ride = rides[i];
		SetText(row.rank, LeaderBoard::Ordinal(static_cast<int>(i) + 1));
		SetText(row.score, NumberFormat::General(ride.score));
		SetText(row.distance, NumberFormat::General(ride.distance) + " km");
		SetText(row.car, ride.car);
		SetText(row.environment, ride.environment);
		SetText(row.date, LeaderBoard::ShownDate(ride.date));
	}
	if(empty)
	{
		empty->SetText("No " + LeaderBoard::ModeDisplayName(shownMode) +
		               " rides yet: finish one to see it here");
		empty->gameObject().SetActive(rides.empty());
	}
}
