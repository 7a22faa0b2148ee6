// SPDX-License-Identifier: MIT
// The leaderboard screen: a tab per mode over a table of its best rides. The tabs, the table
// and its empty note are placed by content/ui.json; the header and the ten rows are laid out
// inside the table.
#include "core/LeaderBoard.h"
#include "platform/World.h"
#include "platform/render/LabelStyle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "scenes/UiBuilder.h"
#include "screens/LeaderBoardView.h"
#include "screens/UIManager.h"

#include <string>

namespace {
	// Inside the table, in canvas units: the header strip on top, then the rows.
	constexpr float TABLE_PADDING = 10.f;
	constexpr float HEADER_HEIGHT = 40.f;
	constexpr float ROW_GAP = 4.f;
	constexpr float ROW_CORNER = 6.f;
	constexpr float TABLE_CORNER = 10.f;
	constexpr float CELL_FONT_SHARE = 0.55f;   // of a row's height
	constexpr float HEADER_FONT_SHARE = 0.62f; // of the header's height
	// These layers are added to the builder's depth, so with `ui.depth` at 100 the table would sit
	// at 101 and a row's background at 102, over the panel it lies on.
	constexpr int TABLE_LAYER = 1;
	constexpr int ROW_LAYER = 2;

	// The columns as shares of the table's inner width, left to right.
	struct Column {
		// Gives each cell's object its name, in the header and in every row alike.
		const char *name;
		const char *heading;
		// The shares add up to 1, so the columns fill the inner width exactly; widening one means
		// narrowing another, or the last column runs past the table's padding.
		float share;
		TextAlignment alignment;
	};
	// The order matters twice: it sets the columns from left to right, and BuildLeaderBoardScreen
	// hands the cells to the view's row by index, so moving an entry here also needs that list
	// changed.
	constexpr Column COLUMNS[] = {
	    {"Rank", "Rank", 0.08f, TextAlignment::Left},
	    {"Score", "Score", 0.17f, TextAlignment::Right},
	    {"Distance", "Distance", 0.15f, TextAlignment::Right},
	    {"Car", "Car", 0.21f, TextAlignment::Left},
	    {"Environment", "Environment", 0.17f, TextAlignment::Left},
	    {"Date", "Date (UTC)", 0.22f, TextAlignment::Left},
	};
	// Kept free on both sides of a cell, so right-aligned text does not touch the left-aligned
	// column after it; a label is 16 narrower than its column.
	constexpr float CELL_INSET = 8.f;

	// The six cells of a line (header or row) centred at y, as children of parent.
	std::vector<Label *> AddCells(UiBuilder &ui, GameObject &parent, float width, float y, float height,
	                              float fontSize, const std::string &kind, bool isHeader)
	{
		std::vector<Label *> cells;
		// The parent's origin is its centre, so columns start half a width to the left. At width
		// 1000, Rank runs from -500 to -420: centre -460, label 64 wide. Score then starts at
		// -420.
		float left = -width * .5f;
		for(const Column &column : COLUMNS)
		{
			const float columnWidth = width * column.share;
			const glm::vec2 size{columnWidth - 2.f * CELL_INSET, height};
			Label &cell =
			    ui.AddPlacedLabel(parent, column.name, isHeader ? column.heading : "",
			                      {left + columnWidth * .5f, y}, size, fontSize, column.alignment, kind);
			cells.push_back(&cell);
			left += columnWidth;
		}
		return cells;
	}
} // namespace

// Sets no `ui.depth` of its own, so the screen is drawn at whatever depth the builder holds when
// this is called; the caller must choose it first.
void BuildLeaderBoardScreen(UiBuilder &ui, UIManager &manager, GameObject &parent)
{
	GameObject &screen = ui.Group("LeaderBoard", parent, false);
	manager.panelLeaderBoard = &screen;
	LeaderBoardView &view = screen.AddComponent<LeaderBoardView>();
	view.tabColor = ui.Color("button", UiWidgetLayout{});
	view.selectedTabColor = ui.Color("primary", UiWidgetLayout{});

	Label &title = ui.AddLabel("Title", screen, "Leaderboard");
	title.alignment = TextAlignment::Left;
	ui.ApplyTextStyle(title, "title");

	GameObject &tabs = ui.Group("Tabs", screen);
	for(const int mode : LeaderBoard::MODES)
	{
		Button &tab = ui.AddButton("LeaderBoardTab" + LeaderBoard::ModeKey(mode), tabs,
		                           LeaderBoard::ModeDisplayName(mode));
		// Every tab runs the same operation and passes no mode with it. The entry added to
		// `view.tabs` is what ties a tab's object to its mode, and its sprite is kept there for
		// the two tab colours.
		tab.onClick.Add(UiCall(&UIManager::OnLeaderBoardTab));
		view.tabs.push_back({mode, &tab.gameObject(), tab.gameObject().GetComponent<Sprite>()});
	}

	Sprite &table = ui.AddSprite("Table", screen, "panel", TABLE_LAYER);
	table.cornerRadius = TABLE_CORNER;
	table.isHitTarget = false;
	GameObject &tableObject = table.gameObject();
	// Everything below is measured from this size, so the table has to be placed by AddSprite
	// before it is read.
	const glm::vec2 size = table.size;
	const float innerWidth = size.x - 2.f * TABLE_PADDING;
	// Measured up from the table's centre: at a height of 500 the top edge is 250, and less the
	// padding of 10 and half the header, 20, the header's centre is 220.
	const float headerY = size.y * .5f - TABLE_PADDING - HEADER_HEIGHT * .5f;
	GameObject &header = ui.world.CreateObject("Header", &tableObject.transform());
	for(Label *cell : AddCells(ui, header, innerWidth, headerY, HEADER_HEIGHT,
	                           HEADER_HEIGHT * HEADER_FONT_SHARE, "achievementHeading", true))
		cell->gameObject().AddComponent<LabelStyle>().isBold = true;

	const float rowsTop = headerY - HEADER_HEIGHT * .5f;
	// The space from the header's bottom to the lower padding, shared equally. At a height of 500,
	// `rowsTop` is 200 and the space 440, so ten rows get slots of 44 and backgrounds of 40.
	const float slotHeight =
	    (rowsTop + size.y * .5f - TABLE_PADDING) / static_cast<float>(RideTable::KEPT_PER_MODE);
	const float rowHeight = slotHeight - ROW_GAP;
	for(size_t i = 0; i < RideTable::KEPT_PER_MODE; ++i)
	{
		// The middle of slot i: with slots of 44 below 200, the first row is at 178 and the tenth
		// at -218, its slot ending at -240, right at the padding.
		const float y = rowsTop - slotHeight * (static_cast<float>(i) + .5f);
		GameObject &row = ui.world.CreateObject("Row" + std::to_string(i + 1), &tableObject.transform());
		// The row object itself is moved, so its background and cells stay at y 0 within it; the
		// header's cells carry their height instead.
		row.transform().localPosition = glm::vec3(0.f, y, 0.f);
		Sprite &background = row.AddComponent<Sprite>();
		background.size = {innerWidth, rowHeight};
		background.depth = ui.depth + ROW_LAYER;
		background.color = ui.Color("achievementRow", UiWidgetLayout{});
		background.cornerRadius = ROW_CORNER;
		background.isHitTarget = false;
		const std::vector<Label *> cells =
		    AddCells(ui, row, innerWidth, 0.f, rowHeight, rowHeight * CELL_FONT_SHARE, "label", false);
		// Filled by position: the row object, then its cells in the order of COLUMNS, Rank first
		// and Date last.
		view.rows.push_back({&row, cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]});
		// Rows start hidden, and their cells blank, until there is a ride to show in them.
		row.SetActive(false);
	}

	Label &empty = ui.AddLabel("Empty", screen, "");
	empty.color = ui.Color("achievementNotEarned", UiWidgetLayout{});
	view.empty = &empty;

	ui.AddButton("LeaderBoardBack", screen, "Back", "backButton")
	    .onClick.Add(UiCall(&UIManager::OnLeaderBoardBack));

	Button &watchButton = ui.AddButton("LeaderBoardWatch", screen, "Watch");
	watchButton.onClick.Add(UiCall(&UIManager::OnLeaderBoardWatch));
	view.watchButton = &watchButton.gameObject();
	// Watch and Export start hidden, unlike Back; the view keeps their objects so that they can be
	// switched on later.
	watchButton.gameObject().SetActive(false);
	Button &exportButton = ui.AddButton("LeaderBoardExport", screen, "Export");
	exportButton.onClick.Add(UiCall(&UIManager::OnLeaderBoardExport));
	view.exportButton = &exportButton.gameObject();
	exportButton.gameObject().SetActive(false);
	Label &note = ui.AddLabel("ExportNote", screen, "");
	note.alignment = TextAlignment::Left;
	view.exportNote = &note;
}
