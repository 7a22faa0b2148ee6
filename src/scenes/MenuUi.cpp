// SPDX-License-Identifier: MIT
#include "scenes/MenuUi.h"

#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusNavigation.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "scenes/EnvironmentList.h"
#include "scenes/GarageScene.h"
#include "scenes/UiBuilder.h"
#include "scenes/UiControls.h"
#include "scenes/UiSaveNotice.h"
#include "screens/ButtonHandler.h"
#include "screens/ControlsView.h"
#include "screens/DailyRewardView.h"
#include "screens/InGamePlayView.h"
#include "screens/ModeSelectionView.h"
#include "screens/TrafficDensityView.h"
#include "screens/UIManager.h"

#include <string>
#include <tuple>
#include <vector>

namespace {
	// Depths of the screens: later screens lie over earlier ones.
	constexpr int MENU_DEPTH = 0;
	constexpr int MENU_OVERLAY_DEPTH = 50; // the density panel, over the mode tiles and their texts

	// The mode buttons' names: a 9-character prefix and the mode's word, which UIManager reads.
	struct ModeButton {
		const char *name;
		const char *caption;
	};
	constexpr ModeButton MODE_BUTTONS[] = {
	    {"Mode_Btn_OneWay", "One Way"},           {"Mode_Btn_TwoWay", "Two Way"},
	    {"Mode_Btn_TimeTrial", "Time Trial"},     {"Mode_Btn_FreeRide", "Free Ride"},
	    {"Mode_Btn_DailyReward", "Daily Reward"},
	};

	// Scenery behind every menu screen, under the screens' own widgets: a glow over the
	// horizon, a road running into it with its lane marks, and speed streaks. Pointers pass
	// through to the backdrop.
	constexpr int STREAKS = 6;
	constexpr int LANE_MARKS = 5;

	void BuildBackdropDecor(UiBuilder &ui, GameObject &main)
	{
		GameObject &decor = ui.Group("Decor", main);
		std::vector<Sprite *> parts = {&ui.AddSprite("Glow", decor, "glow"),
		                               &ui.AddSprite("Road", decor, "road")};
		for(int i = 1; i <= LANE_MARKS; ++i)
			parts.push_back(&ui.AddSprite("Lane" + std::to_string(i), decor, "laneMark"));
		for(int i = 1; i <= STREAKS; ++i)
			parts.push_back(
			    &ui.AddSprite("Streak" + std::to_string(i), decor, i % 2 ? "streak" : "streakWarm"));
		for(Sprite *part : parts)
		{
			part->isHitTarget = false;
			part->isBackground = true;
		}
	}

	void BuildHome(UiBuilder &ui, UIManager &manager, GameObject &main)
	{
		GameObject &home = ui.Group("Home", main);
		manager.panelHome = &home;
		ui.AddLabel("Title", home, "Slipstream");
		ui.AddLabel("Tagline", home, "Weave through traffic. Outrun the city.");
		ui.AddButton("Play", home, "Play").onClick.Add(UiCall(&UIManager::OnPlay));
		ui.AddButton("Options", home, "Options").onClick.Add(UiCall(&UIManager::OnOptions));
		ui.AddButton("Achievements", home, "Achievements").onClick.Add(UiCall(&UIManager::OnAchievements));
		ui.AddButton("LeaderBoard", home, "Leaderboard").onClick.Add(UiCall(&UIManager::OnLeaderBoard));
		ui.AddButton("Quit", home, "Quit", "backButton").onClick.Add(UiCall(&UIManager::OnQuit));
	}

	void BuildGarage(UiBuilder &ui, UIManager &manager, GameObject &main)
	{
		GameObject &garage = ui.Group("Garage", main, false);
		manager.carSelectionObject = &garage;
		BuildGarageScreen(ui, garage, LoadGarageContent());
	}

	void BuildTrafficDensity(UiBuilder &ui, UIManager &manager, GameObject &modeChoice)
	{
		// Over the mode choice and inside it: leaving the mode choice takes it along. Its own
		// depth puts it over the tiles' captions and scores, and keeps the focus inside it.
		const int savedDepth = ui.depth;
		ui.depth = MENU_OVERLAY_DEPTH;
		GameObject &panel = ui.Group("TrafficDensityPanel", modeChoice, false);
		manager.panelTrafficDensity = &panel;
		ui.AddBackdrop(panel, "dim");
		ui.AddSprite("Frame", panel, "frame");
		ui.AddLabel("Title", panel, "Traffic Density");
		ui.AddLabel("Less", panel, "Less");
		ui.AddLabel("More", panel, "More");
		TrafficDensityView &view = panel.AddComponent<TrafficDensityView>();
		Slider &slider = ui.AddSlider("TrafficDensity", panel);
		slider.SetValueWithoutNotify(ui.content.trafficDensityStart);
		view.trafficDensityValue = &slider;
		ui.AddButton("Cancel", panel, "Cancel", "backButton").onClick.Add(UiCall(&UIManager::OnCancel));
		ui.AddButton("Ok", panel, "OK").onClick.Add(UiCall(&UIManager::OnOk));
		ui.depth = savedDepth;
	}

	void BuildModeChoice(UiBuilder &ui, UIManager &manager, GameObject &main)
	{
		GameObject &modeChoice = ui.Group("ModeSelection", main, false);
		manager.panelModeSelection = &modeChoice;
		ui.AddLabel("Title", modeChoice, "Select Mode");
		for(const ModeButton &mode : MODE_BUTTONS)
			ui.AddButton(mode.name, modeChoice, mode.caption)
			    .onClick.Add(UiCall(&UIManager::OnModeSelection));
		ui.AddButton("ModeBack", modeChoice, "Back", "backButton")
		    .onClick.Add(UiCall(&UIManager::OnModeBack));

		ui.AddLabel("BestCaption", modeChoice, "Best");
		ModeSelectionView &scores = modeChoice.AddComponent<ModeSelectionView>();
		scores.endlessOneWayHighScore = &ui.AddLabel("OneWayHighScore", modeChoice, "0");
		scores.endlessTwoWayHighScore = &ui.AddLabel("TwoWayHighScore", modeChoice, "0");
		scores.timeTrialHighScore = &ui.AddLabel("TimeTrialHighScore", modeChoice, "0");

		GameObject &daily = ui.Group("DailyReward", modeChoice);
		DailyRewardView &dailyView = daily.AddComponent<DailyRewardView>();
		GameObject &timer = ui.Group("Timer", daily, false);
		dailyView.timer = &timer;
		ui.AddLabel("Caption", timer, "Available in");
		dailyView.hours = &ui.AddLabel("Hours", timer, "");
		dailyView.minutes = &ui.AddLabel("Minutes", timer, "");
		dailyView.seconds = &ui.AddLabel("Seconds", timer, "");

		BuildTrafficDensity(ui, manager, modeChoice);
	}

	void BuildEnvironmentChoice(UiBuilder &ui, UIManager &manager, GameObject &main)
	{
		GameObject &choice = ui.Group("Environment", main, false);
		manager.panelEnvironment = &choice;
		ui.AddLabel("Title", choice, "Select Environment");
		GameObject &entries = ui.Group("Environments", choice);
		manager.environmentViewObject = &entries;
		// One tile per environment of the content, in its order; the lockable ones carry a lock
		// overlay with their price, shown by their entry while locked.
		manager.environments.clear();
		for(const EnvironmentEntry &environment : LoadEnvironmentList())
		{
			const int id = static_cast<int>(manager.environments.size());
			manager.environments.push_back(
			    {id, environment.levelIndex, environment.button, environment.caption, environment.recordName,
			     environment.isLockable, environment.price, environment.isNight, environment.unlockQuestion});
			Button &button = ui.AddButton(environment.button, entries, environment.caption);
			button.onClick.Add([id] {
				if(UIManager *live = UIManager::Instance())
					live->OnEnvironment(id);
			});
			if(!environment.isLockable)
				continue;
			Sprite &lock = ui.AddSprite("Lock", button.gameObject(), "dim", 4);
			lock.isHitTarget = false;
			// A padlock drawn from two shapes: the shackle is an outline only.
			// The shackle is a part of the padlock's drawing, tucked behind its body.
			Sprite &padlock = ui.AddSprite("Padlock", lock.gameObject(), "lockBody", 6);
			padlock.isHitTarget = false;
			ui.AddSprite("Shackle", padlock.gameObject(), "lockShackle", 5).isHitTarget = false;
			ui.AddLabel("Caption", lock.gameObject(), "Locked", 5);
			Label &price = ui.AddLabel("Price", lock.gameObject(), "", 5);
			price.color = ui.Color("points", UiWidgetLayout{});
			lock.gameObject().SetActive(false);
		}
		ui.AddButton("EnvironmentBack", choice, "Back", "backButton")
		    .onClick.Add(UiCall(&UIManager::OnEnvironmentBack));
	}
} // namespace

void BuildMenuScreens(UiBuilder &ui, UIManager &manager, GameObject &parent)
{
	ui.depth = MENU_DEPTH;
	GameObject &main = ui.Group("Main", parent);
	manager.panelMain = &main;
	ui.AddBackdrop(main, "menuBackdrop");
	BuildBackdropDecor(ui, main);
	ui.AddLabel("MoneyCaption", main, "Money");
	manager.totalMoney = &ui.AddLabel("Money", main, "0");
	BuildHome(ui, manager, main);
	BuildGarage(ui, manager, main);
	BuildModeChoice(ui, manager, main);
	BuildEnvironmentChoice(ui, manager, main);
	BuildAchievementsScreen(ui, manager, main);
	BuildLeaderBoardScreen(ui, manager, main);
}

GameObject &BuildUiRoot(World &world, Transform &mainParent)
{
	return BuildUiRoot(world, mainParent, LoadUiContent());
}

GameObject &BuildUiRoot(World &world, Transform &mainParent, const UiContent &content)
{
	World::Batch batch(world);
	GameObject &root = world.CreateObject("UIManager", &mainParent);
	UIManager &manager = root.AddComponent<UIManager>();
	manager.highBeamLevelName = content.highBeamLevelName;
	UiBuilder ui(world, content, root);
	// Creation order is drawing order within a depth: the menus first, the screens that
	// cover them after.
	BuildMenuScreens(ui, manager, root);
	BuildHud(ui, manager, root);
	BuildRideScreens(ui, manager, root);
	BuildOptionScreens(ui, manager, root);
	BuildControlsScreen(ui, root);
	BuildSaveFailureNotice(world, root.transform());
	// Keyboard and controller focus on every screen but the HUD, where the keys drive, and
	// not while the controls page waits for a key to bind.
	FocusNavigation &focus = root.AddComponent<FocusNavigation>();
	focus.isSuspended = [] {
		const UIManager *ui = UIManager::applicationIsQuitting ? nullptr : UIManager::Instance();
		return ControlsView::IsCapturing() ||
		       (ui && ui->inGamePlayViewObject && ui->inGamePlayViewObject->gameObject().ActiveSelf());
	};
	// Its own colour, so the ring never reads as the garage's mark of the fitted colour or wheels.
	focus.ringColor = ui.Color("focusRing", UiWidgetLayout{});
	content.ReportUnused();
	return root;
}

void BuildRideButtons(World &world)
{
	world.CreateObject("ButtonHandler").AddComponent<ButtonHandler>();
}
