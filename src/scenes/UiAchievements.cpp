// SPDX-License-Identifier: MIT
// The achievements screen: a card per group of content/achievements.json, placed by
// content/ui.json, with a row per achievement; the rows are laid out inside their card.
#include "achievements/AchievementList.h"
#include "platform/World.h"
#include "platform/render/LabelStyle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "scenes/UiBuilder.h"
#include "screens/AchievementsView.h"
#include "screens/UIManager.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {
	// Inside a card, in canvas units: the heading strip on top, then the rows from the top, all
	// inset by the padding.
	constexpr float CARD_PADDING = 8.f;
	constexpr float HEADER_HEIGHT = 38.f;
	constexpr float ROW_GAP = 4.f;
	constexpr float TEXT_INSET = 10.f;  // text from a row's edges, and between its columns
	constexpr float STATE_WIDTH = 76.f; // the state column on a row's right
	constexpr float CARD_CORNER = 10.f;
	constexpr float ROW_CORNER = 6.f;
	// Text sizes as shares of the heading strip's or the row's height (baseline to baseline).
	constexpr float HEADING_FONT_SHARE = 0.66f;
	constexpr float TITLE_FONT_SHARE = 0.40f;
	constexpr float DESCRIPTION_FONT_SHARE = 0.32f;
	constexpr float STATE_FONT_SHARE = 0.33f;
	constexpr float TITLE_LINE_SHARE = 0.55f; // of a row's height: the title line; the rest describes
	// Layers above the screen's depth: card, row, text.
	constexpr int CARD_LAYER = 1;
	constexpr int ROW_LAYER = 2;

	// A row: a background, the title over what it takes on the left, the state on the right.
	void AddRow(UiBuilder &ui, GameObject &card, const AchievementListItem &item, glm::vec2 centre,
	            glm::vec2 size, AchievementsView &view)
	{
		GameObject &row = ui.world.CreateObject(item.key, &card.transform());
		row.transform().localPosition = glm::vec3(centre, 0.f);
		Sprite &background = row.AddComponent<Sprite>();
		background.size = size;
		background.depth = ui.depth + ROW_LAYER;
		background.color = ui.Color("achievementRow", UiWidgetLayout{});
		background.cornerRadius = ROW_CORNER;
		background.isHitTarget = false;

		const float stateWidth = STATE_WIDTH;
		const float textWidth = size.x - 2.f * TEXT_INSET - stateWidth - TEXT_INSET;
		const float textX = -size.x * .5f + TEXT_INSET + textWidth * .5f;
		const float titleHeight = size.y * TITLE_LINE_SHARE;
		const float descriptionHeight = size.y - titleHeight;
		const float titleY = size.y * .5f - titleHeight * .5f;
		const float descriptionY = -size.y * .5f + descriptionHeight * .5f;

		Label &title = ui.AddPlacedLabel(row, "Title", item.title, {textX, titleY}, {textWidth, titleHeight},
		                                 size.y * TITLE_FONT_SHARE, TextAlignment::Left, "label");
		title.gameObject().AddComponent<LabelStyle>().isBold = true;
		ui.AddPlacedLabel(row, "Description", item.description, {textX, descriptionY},
		                  {textWidth, descriptionHeight}, size.y * DESCRIPTION_FONT_SHARE,
		                  TextAlignment::Left, "achievementDescription");
		Label &state =
		    ui.AddPlacedLabel(row, "State", "", {size.x * .5f - TEXT_INSET - stateWidth * .5f, 0.f},
		                      {stateWidth, size.y}, size.y * STATE_FONT_SHARE, TextAlignment::Right, "label");
		view.rows.push_back({item.key, &title, &state, &background});
	}

	// The height of a card's rows area, from its entry in ui.json.
	float RowsHeight(float cardHeight)
	{
		return cardHeight - 2.f * CARD_PADDING - HEADER_HEIGHT;
	}

	void AddCard(UiBuilder &ui, GameObject &cards, const AchievementListGroup &group, float slotHeight,
	             AchievementsView &view)
	{
		Sprite &card = ui.AddSprite(group.name, cards, "achievementCard", CARD_LAYER);
		card.cornerRadius = CARD_CORNER;
		card.isHitTarget = false;
		GameObject &object = card.gameObject();
		const glm::vec2 size = card.size;
		const float headingY = size.y * .5f - CARD_PADDING - HEADER_HEIGHT * .5f;
		const float headingWidth = size.x - 2.f * (CARD_PADDING + TEXT_INSET);
		Label &heading =
		    ui.AddPlacedLabel(object, "Heading", group.title, {0.f, headingY}, {headingWidth, HEADER_HEIGHT},
		                      HEADER_HEIGHT * HEADING_FONT_SHARE, TextAlignment::Left, "achievementHeading");
		heading.gameObject().AddComponent<LabelStyle>().isBold = true;
		Label &share = ui.AddPlacedLabel(object, "Share", "", {0.f, headingY}, {headingWidth, HEADER_HEIGHT},
		                                 HEADER_HEIGHT * HEADING_FONT_SHARE * .8f, TextAlignment::Right,
		                                 "achievementHeading");
		view.groups.push_back({&share, view.rows.size(), group.achievements.size()});

		const float rowsTop = size.y * .5f - CARD_PADDING - HEADER_HEIGHT;
		const glm::vec2 rowSize{size.x - 2.f * CARD_PADDING, slotHeight - ROW_GAP};
		for(size_t i = 0; i < group.achievements.size(); ++i)
		{
			const float y = rowsTop - slotHeight * (static_cast<float>(i) + .5f);
			AddRow(ui, object, group.achievements[i], {0.f, y}, rowSize, view);
		}
	}
} // namespace

void BuildAchievementsScreen(UiBuilder &ui, UIManager &manager, GameObject &parent)
{
	const AchievementList list = LoadAchievementList();
	GameObject &screen = ui.Group("Achievements", parent, false);
	manager.panelAchievements = &screen;
	AchievementsView &view = screen.AddComponent<AchievementsView>();
	view.earnedText = list.earnedText;
	view.notEarnedText = list.notEarnedText;
	view.earnedColor = ui.Color("achievementEarned", UiWidgetLayout{});
	view.earnedTitleColor = ui.Color("label", UiWidgetLayout{});
	view.notEarnedColor = ui.Color("achievementNotEarned", UiWidgetLayout{});
	view.rowColor = ui.Color("achievementRow", UiWidgetLayout{});
	view.earnedRowColor = ui.Color("achievementEarnedRow", UiWidgetLayout{});

	Label &title = ui.AddLabel("Title", screen, "Achievements");
	title.alignment = TextAlignment::Left;
	// Bold with the deep shadow, as every screen's title.
	ui.ApplyTextStyle(title, "title");
	Label &count = ui.AddLabel("Count", screen, "");
	count.color = ui.Color("achievementEarned", UiWidgetLayout{});
	view.count = &count;

	// One row height for every card, the largest that fits each card's rows into it, so
	// that rows of cards side by side line up.
	GameObject &cards = ui.Group("Groups", screen);
	float slotHeight = std::numeric_limits<float>::max();
	for(const AchievementListGroup &group : list.groups)
	{
		const float cardHeight = ui.content.Widget(ui.PathOf(cards) + "/" + group.name).size.y;
		const size_t rows = std::max<size_t>(group.achievements.size(), 1);
		slotHeight = std::min(slotHeight, RowsHeight(cardHeight) / static_cast<float>(rows));
	}
	for(const AchievementListGroup &group : list.groups)
		AddCard(ui, cards, group, slotHeight, view);

	ui.AddButton("AchievementsBack", screen, "Back", "backButton")
	    .onClick.Add(UiCall(&UIManager::OnAchievementsBack));
}
