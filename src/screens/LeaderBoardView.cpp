// SPDX-License-Identifier: MIT
#include "screens/LeaderBoardView.h"

#include "core/GameManager.h"
#include "core/GameMode.h"
#include "core/LeaderBoard.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/NumberFormat.h"
#include "platform/World.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace {
	// An unset label is skipped, so a row may leave out cells.
	void SetText(const Ref<Label> &label, const std::string &text)
	{
		if(label)
			label->SetText(text);
	}
} // namespace

// The last ride's mode is taken over only when it has a leaderboard key and at least one ride.
// Otherwise shownMode keeps its earlier value, which Refresh may still replace.
void LeaderBoardView::OnEnable()
{
	// Opened after a ride, the screen shows that ride's mode.
	if(const GameManager *game = world().Service<GameManager>();
	   game && !LeaderBoard::ModeKey(game->currentMode).empty() &&
	   !LeaderBoard::Rows(world(), game->currentMode).empty())
		shownMode = game->currentMode;
	Refresh();
}

// The mode is stored unchecked; Refresh corrects it when there are tabs but none that is shown
// carries it.
void LeaderBoardView::ShowMode(int mode)
{
	shownMode = mode;
	Refresh();
}

// The order matters: deciding which tabs are shown can change shownMode, and the colours, rows,
// buttons and texts after it all depend on the final mode.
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
		// A hidden tab does not count, so a FreeRide choice without rides is given up below.
		isShownModeTabbed = isShownModeTabbed || (isTabbed && tab.mode == shownMode);
	}
	// With no tabs at all the mode is kept, and front() is not called on an empty vector.
	if(!isShownModeTabbed && !tabs.empty())
		shownMode = tabs.front().mode;
	for(const Tab &tab : tabs)
		if(tab.background)
			tab.background->color = tab.mode == shownMode ? selectedTabColor : tabColor;

	const std::vector<RideRecord> rides = LeaderBoard::Rows(w, shownMode);
	// The table is as long as its rows: with 10 rows and 12 rides the last two rides are not
	// shown, and with 3 rides rows 3 to 9 are hidden.
	for(size_t i = 0; i < rows.size(); ++i)
	{
		const Row &row = rows[i];
		const bool hasRide = i < rides.size();
		if(row.object)
			row.object->SetActive(hasRide);
		// A hidden row keeps its old texts; leaving here also keeps rides[i] within range.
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
	// ReplayRow gives an index into rides, negative when no ride keeps a replay. ExportReplay and
	// WatchReplay choose their ride by the same call.
	if(exportButton)
		exportButton->SetActive(LeaderBoard::ReplayRow(rides) >= 0);
	if(watchButton)
	{
		const ReplayWatching *watching = w.Service<ReplayWatching>();
		watchButton->SetActive(LeaderBoard::ReplayRow(rides) >= 0 && watching && watching->watch);
	}
	// A message from an earlier export or watch may concern another mode, so it is cleared on each
	// refresh.
	if(exportNote)
		exportNote->SetText("");
	if(empty)
	{
		empty->SetText("No " + LeaderBoard::ModeDisplayName(shownMode) +
		               " rides yet: finish one to see it here");
		empty->gameObject().SetActive(rides.empty());
	}
}

// Reads the rides afresh instead of relying on what Refresh last drew. The path is set only in the
// writing branch and cleared again on failure, so a non-empty result means the write reported no
// problem.
std::string LeaderBoardView::ExportReplay()
{
	const std::vector<RideRecord> rides = LeaderBoard::Rows(world(), shownMode);
	const int row = LeaderBoard::ReplayRow(rides);
	std::string note;
	std::string path;
	const std::string folder = LeaderBoard::ReplayFolder();
	if(row < 0)
		note = "No replay kept for this mode";
	else if(folder.empty())
		note = "Cannot export: neither XDG_DATA_HOME nor HOME is set";
	else
	{
		const RideRecord &ride = rides[static_cast<size_t>(row)];
		std::error_code error;
		// The error_code overload reports a failure instead of throwing, and a folder that already
		// exists is no error, so repeated exports pass.
		std::filesystem::create_directories(folder, error);
		path = folder + "/" + LeaderBoard::ReplayFileName(shownMode, ride.date);
		// The write is attempted only if the folder step succeeded. The view carries its own
		// length, so zero bytes inside the replay do not cut the file short.
		const std::string problem =
		    error ? "cannot make the folder " + folder + ": " + error.message()
		          : WriteFileAtomically(path,
		                                std::string_view(reinterpret_cast<const char *>(ride.replay.data()),
		                                                 ride.replay.size()));
		if(problem.empty())
		{
			note = "Replay saved to " + path;
			Log::Info("replay exported to " + path);
		}
		else
		{
			note = "Cannot export the replay: " + problem;
			Log::Error(problem);
			path.clear();
		}
	}
	if(exportNote)
		exportNote->SetText(note);
	return path;
}

void LeaderBoardView::WatchReplay()
{
	const std::vector<RideRecord> rides = LeaderBoard::Rows(world(), shownMode);
	const int row = LeaderBoard::ReplayRow(rides);
	// Looked up again at the press, since the service may have changed since Refresh showed the
	// button. Calling an empty std::function would throw, hence the test of watch.
	const ReplayWatching *watching = world().Service<ReplayWatching>();
	if(row < 0 || !watching || !watching->watch)
		return;
	if(const std::string problem = watching->watch(rides[static_cast<size_t>(row)].replay);
	   !problem.empty() && exportNote)
		exportNote->SetText("Cannot watch the replay: " + problem);
}
