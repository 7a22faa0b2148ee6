// SPDX-License-Identifier: MIT
#include "screens/AchievementsView.h"

#include "achievements/Achievements.h"
#include "achievements/GameCentreManager.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

#include <string>

// Keeps the achievements list in step with the GameCentreManager. Refresh rewrites every row, then
// the group shares and the total. It also stores the granted count in shownCount, which Update
// compares each frame to decide whether another Refresh is due. Without a manager Update stays
// idle, and the next OnEnable searches the scene again.
void AchievementsView::OnEnable()
{
	if(!achievements)
		achievements = world().FindObjectOfType<GameCentreManager>();
	Refresh();
}

void AchievementsView::Update()
{
	// Tiers still due from the last ride come in one a second, also while the player reads
	// the list; the count tells whether anything changed without touching every row.
	if(achievements && achievements->AchievedCount() != shownCount)
		Refresh();
}

void AchievementsView::Refresh()
{
	const GameCentreManager *manager = achievements;
	if(!manager)
		Log::Warning("the achievements screen found no GameCentreManager in the scene; every achievement "
		             "reads as not earned");
	for(Row &row : rows)
	{
		const bool isEarned = manager && manager->IsAchieved(row.key);
		if(row.title)
			row.title->color = isEarned ? earnedTitleColor : notEarnedColor;
		if(row.state)
		{
			row.state->SetText(isEarned ? earnedText : notEarnedText);
			row.state->color = isEarned ? earnedColor : notEarnedColor;
		}
		if(row.background)
			row.background->color = isEarned ? earnedRowColor : rowColor;
	}
	for(const Group &group : groups)
	{
		if(!group.share)
			continue;
		int earned = 0;
		// The second bound keeps a group that reaches past the list from reading beyond rows. With
		// 6 rows, firstRow 4 and rowCount 4, only rows 4 and 5 are counted, yet the share still
		// reads out of 4.
		for(size_t i = group.firstRow; i < group.firstRow + group.rowCount && i < rows.size(); ++i)
			earned += manager && manager->IsAchieved(rows[i].key) ? 1 : 0;
		group.share->SetText(std::to_string(earned) + " / " + std::to_string(group.rowCount));
	}
	shownCount = manager ? manager->AchievedCount() : 0;
	if(count)
		count->SetText(std::to_string(shownCount) + " / " + std::to_string(AchievementTable().size()));
}
