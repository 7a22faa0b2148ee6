// SPDX-License-Identifier: MIT
#include "ScreenWorld.h"
#include "core/GameMode.h"
#include "core/GameSignals.h"
#include "core/PrefKeys.h"
#include "platform/Advertising.h"
#include "platform/NumberFormat.h"
#include "platform/ui/Panel.h"
#include "screens/OptionView.h"

#include <vector>

namespace {
	// Walks through the game's screens as a player does, from home to garage, mode, environment,
	// ride, pause and summary, and checks which screens are shown and what the game state and
	// store hold. The fixtures build on one another: UIManagerFlow starts on home, UIManagerRide
	// adds a ride past its countdown, and UIManagerBackKey adds the back key. Many waits in the
	// flow are random within a range, so tests check just below the lower bound and then run until
	// a condition holds. FRAME is one tick of the test world, which runs at 60 per second.
	constexpr double FRAME = 1.0 / 60.0;
}

// Runs one frame after Start, so tests begin with the home screen settled. Tests that loop over a
// table call SetUp again to get the same beginning for each row.
class UIManagerFlow : public ScreenWorld {
public:
	void SetUp() override
	{
		ScreenWorld::SetUp();
		Start();
		RunSeconds(FRAME);
	}

	// Home -> garage -> mode choice, as a player taps through.
	void GoToModeChoice()
	{
		ASSERT_TRUE(Tap("Main/Home/Play"));
		// Five seconds leave room for the loading wait of 3 to 4 s. A failed ASSERT leaves this
		// helper but not the test that called it, so later failures may be mere consequences.
		ASSERT_TRUE(RunUntil([this] { return Shown("carSelectionObject"); }, 5.0));
		ASSERT_TRUE(Tap("Main/Garage/StartGame"));
		ASSERT_TRUE(Shown("panelModeSelection"));
	}
};

TEST_F(UIManagerFlow, StartsOnHomeWithTheMenuRootOnly)
{
	const nlohmann::ordered_json states = ui->ScreenStates();
	// The loop would also pass with no fields at all, which is why the number of fields is checked
	// after it.
	for(const auto &[field, shown] : states.items())
	{
		SCOPED_TRACE(field);
		const bool expected = field == "panelHome" || field == "panelMain";
		EXPECT_EQ(shown.get<bool>(), expected);
	}
	// Every screen field is reported, the pop-up (not built) as hidden.
	EXPECT_EQ(states.size(), 18u);
	EXPECT_TRUE(states.contains("popUpPanelObject"));
	EXPECT_TRUE(states.contains("panelLeaderBoard"));
}

TEST_F(UIManagerFlow, PlayShowsTheGarageAfterThreeOrFourSecondsOfLoading)
{
	ASSERT_TRUE(Tap("Main/Home/Play"));
	EXPECT_FALSE(Shown("panelHome"));
	EXPECT_TRUE(Shown("panelLoading"));
	// The wait lies between 3 and 4 s. This stops just short of the lower bound, and the 1.1 s
	// further down bring the total to 4.05 s, just past the upper one.
	RunSeconds(2.95);
	EXPECT_TRUE(Shown("panelLoading")) << "the shortest loading wait is 3 s";
	EXPECT_FALSE(Shown("carSelectionObject"));
	RunSeconds(1.1);
	EXPECT_FALSE(Shown("panelLoading")) << "the longest loading wait is 4 s";
	EXPECT_TRUE(Shown("carSelectionObject"));
	// Checks the first call in the offline ad service's record: an interstitial is fetched.
	EXPECT_EQ(static_cast<OfflineAdvertising &>(world->ads()).Calls().front(), "FetchInterstitial");
}

TEST_F(UIManagerFlow, ModeButtonsPickTheModeByTheirNameAfterNineCharacters)
{
	struct Case {
		const char *button;
		int mode;
		bool isSingleWay;
		const char *screen; // what the button leads to
		const char *why;
	};
	// The prefix "Mode_Btn_" is nine characters long, so "Mode_Btn_TimeTrial" leaves "TimeTrial"
	// to be matched.
	const Case cases[] = {
	    {"Mode_Btn_OneWay", GameMode::OneWay, true, "panelEnvironment", "endless one-way"},
	    {"Mode_Btn_TwoWay", GameMode::TwoWay, false, "panelEnvironment", "only TwoWay has oncoming traffic"},
	    {"Mode_Btn_TimeTrial", GameMode::TimeTrial, true, "panelEnvironment", "timed"},
	    {"Mode_Btn_FreeRide", GameMode::FreeRide, true, "panelTrafficDencity",
	     "FreeRide asks for the density first"},
	    {"Mode_Btn_DailyReward", GameMode::DailyReward, true, "panelEnvironment",
	     "the daily ride is available on a first launch"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		SetUp();
		GoToModeChoice();
		ASSERT_TRUE(Tap(std::string("Main/ModeSelection/") + c.button));
		EXPECT_EQ(game->currentMode, c.mode);
		EXPECT_EQ(ui->isSingleWay, c.isSingleWay);
		EXPECT_TRUE(Shown(c.screen));
		// The density panel opens over the mode choice, which stays visible in that one case. The
		// other modes replace it with the environment choice.
		EXPECT_EQ(Shown("panelModeSelection"), std::string(c.screen) == "panelTrafficDencity");
	}
}

TEST_F(UIManagerFlow, AButtonWithAnotherNameKeepsThePreviousMode)
{
	GoToModeChoice();
	// Two-way with isSingleWay false is the combination the other modes do not give, so a wrongly
	// matched name would show up in one of the two values.
	game->currentMode = GameMode::TwoWay;
	ui->isSingleWay = false;
	// An unknown mode, a name shorter than the nine-character prefix, and a known mode in the
	// wrong case.
	for(const char *name : {"Mode_Btn_Sprint", "Mode", "Mode_Btn_oneway"})
	{
		SCOPED_TRACE(name);
		GameObject &stray = world->CreateObject(name, &Object("Main/ModeSelection").transform());
		stray.AddComponent<::Widget>();
		Button &button = stray.AddComponent<Button>();
		// The handler has to run from a button's click, because it reads the mode from the name of
		// the button being pressed.
		button.onClick.Add([this] { ui->OnModeSelection(); });
		ui->OnEnvironmentBack(); // back on the mode choice for the next row
		ASSERT_TRUE(button.Click());
		EXPECT_EQ(game->currentMode, GameMode::TwoWay);
		EXPECT_FALSE(ui->isSingleWay);
		EXPECT_TRUE(Shown("panelEnvironment")) << "the flow goes on with the previous mode";
	}
	// Called outside a button's handler there is no pressed button to read.
	ui->OnEnvironmentBack();
	// With no pressed button the call does nothing, so the mode choice stays open.
	ui->OnModeSelection();
	EXPECT_TRUE(Shown("panelModeSelection"));
}

TEST_F(UIManagerFlow, DailyRewardIsRefusedWhileTheDailyRideIsLocked)
{
	// Stamps the daily ride as taken just now. This is written after Start, so the lock has to be
	// noticed on the way to the mode choice, as the next assertion confirms.
	store().SetString(PrefKeys::DailyRewardTimer, UtcClock::Format(world->clock.Now()));
	GoToModeChoice();
	ASSERT_FALSE(game->canPlayDailyReward);
	ASSERT_TRUE(Tap("Main/ModeSelection/Mode_Btn_DailyReward"));
	// The mode changes even though the ride is refused; what the lock holds back is the step to
	// the environment choice.
	EXPECT_EQ(game->currentMode, GameMode::DailyReward);
	EXPECT_TRUE(Shown("panelModeSelection"));
	EXPECT_FALSE(Shown("panelEnvironment"));
}

TEST_F(UIManagerFlow, FreeRideDensityCancelStaysAndOkGoesOn)
{
	GoToModeChoice();
	ASSERT_TRUE(Tap("Main/ModeSelection/Mode_Btn_FreeRide"));
	ASSERT_TRUE(Tap("Main/ModeSelection/TrafficDensityPanel/Cancel"));
	EXPECT_FALSE(Shown("panelTrafficDencity"));
	EXPECT_TRUE(Shown("panelModeSelection"));
	// Cancel closes the panel but does not undo the choice of mode.
	EXPECT_EQ(game->currentMode, GameMode::FreeRide);

	ASSERT_TRUE(Tap("Main/ModeSelection/Mode_Btn_FreeRide"));
	ASSERT_TRUE(Tap("Main/ModeSelection/TrafficDensityPanel/Ok"));
	EXPECT_FALSE(Shown("panelTrafficDencity"));
	EXPECT_FALSE(Shown("panelModeSelection"));
	EXPECT_TRUE(Shown("panelEnvironment"));
}

TEST_F(UIManagerFlow, AnEnvironmentLoadsItsLevelThenWaitsBeforeTheCountdown)
{
	struct Case {
		const char *button;
		int level;
		bool isCityNight;
		const char *why;
	};
	const Case cases[] = {
	    {"EnvSuburb", 1, false, "always open"},
	    {"EnvDesert", 2, false, "always open"},
	    {"EnvSnowy", 3, false, "bought"},
	    {"EnvCityNight", 4, true, "only the city at night doubles the earnings"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		SetUp();
		// A stored 0 marks an environment as bought. These two keys open EnvSnowy and
		// EnvCityNight, which are locked on an empty store.
		store().SetInt("Environment2", 0);
		store().SetInt("Environment3", 0);
		// Both flags start out opposite to what is expected, so the checks below prove that
		// choosing an environment sets them.
		game->isCityNight = !c.isCityNight;
		game->isGameStart = true;
		GoToModeChoice();
		ASSERT_TRUE(Tap("Main/ModeSelection/Mode_Btn_OneWay"));
		ASSERT_TRUE(Tap(std::string("Main/Environment/Environments/") + c.button));
		EXPECT_EQ(game->isCityNight, c.isCityNight);
		EXPECT_FALSE(game->isGameStart);
		EXPECT_FALSE(Shown("panelEnvironment"));
		EXPECT_TRUE(Shown("panelLoading"));
		ASSERT_TRUE(RunUntil([this, &c] { return world->LevelIndex() == c.level; }, 1.0));
		// The second wait starts once the level has loaded and takes 4 to 6 s. After 3.9 s loading
		// must still be shown, and 2.2 s more reach 6.1 s, past the upper bound.
		RunSeconds(3.9);
		EXPECT_TRUE(Shown("panelLoading")) << "at least 4 s more after the level loaded";
		ASSERT_TRUE(RunUntil([this] { return Shown("inGamePlayViewObject"); }, 2.2)) << "at most 6 s more";
		EXPECT_FALSE(Shown("panelLoading"));
		EXPECT_FALSE(Shown("panelMain"));
		EXPECT_EQ(Text("InGamePlay/CountDown"), "3");
	}
}

TEST_F(UIManagerFlow, ALockedEnvironmentCannotBeChosen)
{
	GoToModeChoice();
	ASSERT_TRUE(Tap("Main/ModeSelection/Mode_Btn_OneWay"));
	for(const char *button : {"EnvSnowy", "EnvCityNight"})
	{
		SCOPED_TRACE(button);
		// The button accepts the tap, so the lock works in the handler: the screen stays and no
		// loading begins.
		ASSERT_TRUE(Tap(std::string("Main/Environment/Environments/") + button));
		EXPECT_TRUE(Shown("panelEnvironment"));
		EXPECT_FALSE(Shown("panelLoading"));
		EXPECT_FALSE(game->isCityNight);
	}
}

TEST_F(UIManagerFlow, TheDailyRideIsUsedUpOnlyOnceItsLevelHasLoaded)
{
	// A fixed date makes the time stamp stored later independent of the day the test runs.
	world->clock.Set(*UtcClock::Parse("2026-12-23T10:00:00Z"));
	GoToModeChoice();
	ASSERT_TRUE(Tap("Main/ModeSelection/Mode_Btn_DailyReward"));
	ASSERT_TRUE(Tap("Main/Environment/EnvironmentBack"));
	// Nothing is stored at the choice of mode, so a player who goes back can still take the daily
	// ride.
	EXPECT_FALSE(store().HasKey(PrefKeys::DailyRewardTimer)) << "backing out does not use it up";
	EXPECT_TRUE(game->canPlayDailyReward);

	ASSERT_TRUE(Tap("Main/ModeSelection/Mode_Btn_DailyReward"));
	ASSERT_TRUE(Tap("Main/Environment/Environments/EnvSuburb"));
	ASSERT_TRUE(RunUntil([this] { return world->LevelIndex() == 1; }, 1.0));
	EXPECT_FALSE(store().HasKey(PrefKeys::DailyRewardTimer)) << "not before the wait after the load";
	ASSERT_TRUE(RunUntil([this] { return Shown("inGamePlayViewObject"); }, 7.0));
	// RunUntil stops on the first frame that shows the HUD, so the clock still reads the time that
	// was stored when the wait ended.
	EXPECT_EQ(store().GetString(PrefKeys::DailyRewardTimer, ""), UtcClock::Format(world->clock.Now()));
	EXPECT_FALSE(game->canPlayDailyReward);
}

class UIManagerRide : public UIManagerFlow {
public:
	// A ride whose countdown has reached "Go!!".
	void StartAndGo(int mode)
	{
		StartRide(mode);
		// StartRide returns when the countdown has just begun. "Go!!" comes 2.25 s later, within
		// this limit.
		ASSERT_TRUE(RunUntil([this] { return game->isGameStart; }, 3.0));
	}
};

TEST_F(UIManagerRide, PauseStopsGameTimeAndContinueCountsDownAgain)
{
	StartAndGo(GameMode::OneWay);
	RunSeconds(1.0);
	ui->OnPause();
	EXPECT_EQ(world->time.timeScale, 0.f);
	EXPECT_TRUE(game->isGamePause);
	EXPECT_TRUE(Shown("panelPause"));
	EXPECT_FALSE(Shown("inGamePlayViewObject"));

	// A long pause must not use up any of the countdown: after Continue it still begins at "3".
	RunSeconds(5.0);
	ASSERT_TRUE(Tap("Pause/Continue"));
	EXPECT_EQ(world->time.timeScale, 1.f);
	EXPECT_FALSE(Shown("panelPause"));
	EXPECT_TRUE(Shown("inGamePlayViewObject"));
	EXPECT_EQ(Text("InGamePlay/CountDown"), "3");
	EXPECT_FALSE(Object("InGamePlay/GamePlay").ActiveSelf()) << "controls hide during the countdown";
	// The two runs stand on either side of "Go!!" at 2.25 s: at 2.2 s the pause still holds, at
	// 2.3 s it is lifted.
	RunSeconds(2.2);
	EXPECT_TRUE(game->isGamePause) << "the car stays still during 3-2-1";
	RunSeconds(0.1);
	EXPECT_FALSE(game->isGamePause) << "\"Go!!\" at 2.25 s lifts the pause";
	EXPECT_EQ(Text("InGamePlay/CountDown"), "Go!!");
}

TEST_F(UIManagerRide, RestartFadesReloadsTheLevelAndCountsDown)
{
	struct Case {
		int mode;
		const char *why;
	};
	const Case cases[] = {{GameMode::OneWay, "endless"},
	                      {GameMode::TimeTrial, "the timer starts again from 100"}};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		SetUp();
		StartAndGo(c.mode);
		RunSeconds(4.0);
		// A score that a new ride could not have, so the zero after the restart proves the reset.
		game->currentScore = 1234.f;
		// The level index is 1 before and after a restart, so it cannot show a reload. The count
		// of built roads can, as it goes up with each load.
		const int roads = roadsBuilt;
		ui->OnPause();
		ASSERT_TRUE(Tap("Pause/Restart"));
		EXPECT_EQ(world->time.timeScale, 1.f);
		EXPECT_FALSE(game->isGamePause);
		EXPECT_FALSE(game->isGameStart);
		EXPECT_EQ(game->currentScore, 0.f) << "ride statistics reset";
		if(c.mode == GameMode::TimeTrial)
		{
			EXPECT_EQ(Hud().currentTime, 100.f);
		}
		Panel &fade = *ui->panelFadeInOut;
		EXPECT_TRUE(fade.gameObject().ActiveSelf());
		// Half of the one-second fade, so the opacity should be near 0.5. The tolerance of 0.05
		// allows for about three frames.
		RunSeconds(0.5);
		EXPECT_NEAR(fade.Opacity(), 0.5f, 0.05f) << "fades in over about a second";
		ASSERT_TRUE(RunUntil([this, roads] { return roadsBuilt > roads; }, 2.0)) << "the level reloads";
		EXPECT_EQ(world->LevelIndex(), 1);
		ASSERT_TRUE(RunUntil([this] { return Shown("inGamePlayViewObject"); }, 4.0));
		EXPECT_FALSE(fade.gameObject().ActiveSelf());
		EXPECT_FALSE(Shown("panelMain"));
		EXPECT_EQ(Text("InGamePlay/CountDown"), "3");
	}
}

TEST_F(UIManagerRide, TheDailyRideCannotBeRestarted)
{
	StartAndGo(GameMode::DailyReward);
	ui->OnPause();
	// The button takes the tap, but the restart is ignored: the pause screen stays, time stands
	// still and no fade starts.
	ASSERT_TRUE(Tap("Pause/Restart"));
	EXPECT_TRUE(Shown("panelPause"));
	EXPECT_EQ(world->time.timeScale, 0.f);
	EXPECT_FALSE(ui->panelFadeInOut->gameObject().ActiveSelf());
}

// The menu screens are switched on at once under the loading screen, before the level has changed.
// When loading goes away, level 0 must be in place.
TEST_F(UIManagerRide, MainMenuLoadsTheMenuBehindTheLoadingScreen)
{
	StartAndGo(GameMode::OneWay);
	game->currentScore = 500.f;
	ui->OnPause();
	ASSERT_TRUE(Tap("Pause/MainMenu"));
	EXPECT_EQ(world->time.timeScale, 1.f);
	EXPECT_FALSE(game->isGamePause);
	EXPECT_EQ(game->currentScore, 0.f);
	EXPECT_TRUE(Shown("panelLoading"));
	EXPECT_TRUE(Shown("panelHome"));
	EXPECT_TRUE(Shown("panelMain"));
	EXPECT_FALSE(Shown("panelPause"));
	ASSERT_TRUE(RunUntil([this] { return !Shown("panelLoading"); }, 7.0));
	EXPECT_EQ(world->LevelIndex(), 0);
	EXPECT_FALSE(Shown("inGamePlayViewObject"));
}

// As with the main menu, the target screen is already shown while the loading screen still covers
// it, and the ride's score is cleared at the tap.
TEST_F(UIManagerRide, GarageFromTheSummaryLoadsTheMenuAndShowsTheGarage)
{
	StartAndGo(GameMode::OneWay);
	game->currentScore = 500.f;
	ui->Gameover();
	EXPECT_TRUE(Shown("panelGameOver"));
	EXPECT_FALSE(Shown("inGamePlayViewObject"));
	ASSERT_TRUE(Tap("GameOver/Garage"));
	EXPECT_FALSE(Shown("panelGameOver"));
	EXPECT_TRUE(Shown("carSelectionObject"));
	EXPECT_TRUE(Shown("panelMain"));
	EXPECT_EQ(game->currentScore, 0.f);
	ASSERT_TRUE(RunUntil([this] { return !Shown("panelLoading"); }, 7.0));
	EXPECT_EQ(world->LevelIndex(), 0);
}

TEST_F(UIManagerRide, PauseIsRefusedOnceTheTimeHasRunOut)
{
	StartAndGo(GameMode::TimeTrial);
	RunSeconds(0.8);
	Hud().currentTime = 1.5f; // the next timer starts from here
	// The new time takes effect with the next start of the timer, which pausing and continuing
	// brings about. The countdown of 2.25 s and the 1.5 s left make about 3.75 s, well within the
	// 6 s allowed below.
	ui->OnPause();
	ui->OnContinue();
	ASSERT_TRUE(RunUntil([this] { return Hud().IsTimeUp(); }, 6.0));
	ui->OnPause();
	EXPECT_FALSE(Shown("panelPause")) << "a pause now would keep the summary from opening";
	// The summary follows shortly after the time has run out, which also shows that the refused
	// pause did not stop the clock.
	ASSERT_TRUE(RunUntil([this] { return Shown("panelGameOver"); }, 0.6));
}

class UIManagerBackKey : public UIManagerRide {
public:
	// The key is down for one frame and up for the next, so a second call counts as a new press
	// and not as a key still held.
	void PressBack()
	{
		world->input.KeyDown("Escape");
		world->Tick();
		world->input.KeyUp("Escape");
		world->Tick();
	}
};

TEST_F(UIManagerBackKey, GoesBackFromEachMenuScreen)
{
	struct Case {
		// Each row brings a freshly started UI to its screen. The fixture is passed in, so the
		// rows need no captures of their own.
		std::function<void(UIManagerBackKey &)> reach;
		const char *shownAfter;
		const char *hiddenAfter;
		const char *why;
	};
	const Case cases[] = {
	    {[](UIManagerBackKey &t) { t.GoToModeChoice(); }, "carSelectionObject", "panelModeSelection",
	     "mode choice back to the garage"},
	    {[](UIManagerBackKey &t) {
		     t.GoToModeChoice();
		     t.Tap("Main/ModeSelection/Mode_Btn_OneWay");
	     },
	     "panelModeSelection", "panelEnvironment", "environment choice back to the mode choice"},
	    {[](UIManagerBackKey &t) {
		     t.GoToModeChoice();
		     // Leaves the density panel open over the mode choice. The back key must then act on
		     // the mode choice and return to the garage.
		     t.Tap("Main/ModeSelection/Mode_Btn_FreeRide");
	     },
	     "carSelectionObject", "panelModeSelection",
	     "the density panel is not looked at: the mode choice rule applies"},
	    {[](UIManagerBackKey &t) { t.Tap("Main/Home/Options"); }, "panelHome", "optionViewObject",
	     "options back to home"},
	    {[](UIManagerBackKey &t) {
		     t.Tap("Main/Home/Options");
		     t.Tap("Options/Calibrate");
	     },
	     "optionViewObject", "calibrationViewObject", "calibration back to the options under it"},
	    {[](UIManagerBackKey &t) {
		     t.Tap("Main/Home/Play");
		     t.RunUntil([&t] { return t.Shown("carSelectionObject"); }, 5.0);
	     },
	     "panelLoading", "carSelectionObject", "garage back to home through loading"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		SetUp();
		c.reach(*this);
		// The screen must be open before the key is pressed, or the check that it is hidden
		// afterwards would prove nothing.
		ASSERT_TRUE(Shown(c.hiddenAfter));
		PressBack();
		EXPECT_TRUE(Shown(c.shownAfter));
		EXPECT_FALSE(Shown(c.hiddenAfter));
	}
}

// The question can be raised by the back key or the Quit button, and answered by No, Yes or the
// back key again, which counts as No. Each way closes the pop-up and leaves home visible; Yes also
// sets the quit request.
TEST_F(UIManagerBackKey, AsksToQuitOnHomeAndYesEndsTheRun)
{
	struct Case {
		std::function<void(UIManagerBackKey &)> ask;
		std::function<void(UIManagerBackKey &)> answer;
		bool quits;
		const char *why;
	};
	const Case cases[] = {
	    {[](UIManagerBackKey &t) { t.PressBack(); }, [](UIManagerBackKey &t) { t.PressBack(); }, false,
	     "the back key asks, and answers No a second time"},
	    {[](UIManagerBackKey &t) { t.PressBack(); }, [](UIManagerBackKey &t) { t.Tap("PopUp/No"); }, false,
	     "the back key asks, No returns"},
	    {[](UIManagerBackKey &t) { t.Tap("Main/Home/Quit"); },
	     [](UIManagerBackKey &t) { t.Tap("PopUp/Yes"); }, true, "the Quit button asks, Yes quits"},
	    {[](UIManagerBackKey &t) { t.PressBack(); }, [](UIManagerBackKey &t) { t.Tap("PopUp/Yes"); }, true,
	     "the back key asks, Yes quits"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// The new world has a quit request that is not yet set, so a Yes in one row does not
		// affect the next.
		SetUp();
		c.ask(*this);
		ASSERT_TRUE(Shown("popUpPanelObject"));
		EXPECT_EQ(Text("PopUp/Message"), "Quit Slipstream?");
		EXPECT_TRUE(Shown("panelHome")) << "the question stands over home";
		EXPECT_FALSE(world->device.isQuitRequested) << "nothing ends before the answer";
		c.answer(*this);
		EXPECT_FALSE(Shown("popUpPanelObject"));
		EXPECT_TRUE(Shown("panelHome"));
		EXPECT_EQ(world->device.isQuitRequested, c.quits);
	}
}

TEST_F(UIManagerBackKey, DoesNothingOnLoadingAndTheSummary)
{
	ASSERT_TRUE(Tap("Main/Home/Play"));
	// The whole set of screen states is compared before and after the key, so a change to any
	// reported screen would fail the test.
	const nlohmann::ordered_json loading = ui->ScreenStates();
	PressBack();
	EXPECT_EQ(ui->ScreenStates(), loading);
	ASSERT_TRUE(RunUntil([this] { return Shown("carSelectionObject"); }, 5.0));
	ASSERT_TRUE(Tap("Main/Garage/StartGame"));
	ui->ShowwEnvironmentPanel();

	StartAndGo(GameMode::OneWay);
	ui->Gameover();
	const nlohmann::ordered_json summary = ui->ScreenStates();
	PressBack();
	EXPECT_EQ(ui->ScreenStates(), summary);
	// The states alone would not show it if the key had stopped game time, so the time scale is
	// checked as well.
	EXPECT_EQ(world->time.timeScale, 1.f);
}

// The garage is already shown under the loading screen here. If the key looked at the garage
// alone, it would go back to home while the menu level is still loading.
TEST_F(UIManagerBackKey, DoesNothingWhileLoadingCoversTheGarage)
{
	StartAndGo(GameMode::OneWay);
	ui->Gameover();
	ASSERT_TRUE(Tap("GameOver/Garage"));
	PressBack();
	EXPECT_TRUE(Shown("carSelectionObject"));
	ASSERT_TRUE(RunUntil([this] { return !Shown("panelLoading"); }, 7.0));
	EXPECT_TRUE(Shown("carSelectionObject"));
	EXPECT_FALSE(Shown("panelHome"));
}

// The same key does both: during the ride it pauses, and on the pause screen it continues, with a
// new countdown from "3".
TEST_F(UIManagerBackKey, PausesTheRideAndContinuesIt)
{
	StartAndGo(GameMode::OneWay);
	PressBack();
	EXPECT_TRUE(Shown("panelPause"));
	EXPECT_EQ(world->time.timeScale, 0.f);
	PressBack();
	EXPECT_FALSE(Shown("panelPause"));
	EXPECT_TRUE(Shown("inGamePlayViewObject"));
	EXPECT_EQ(world->time.timeScale, 1.f);
	EXPECT_EQ(Text("InGamePlay/CountDown"), "3");
}

// Options opened from the pause screen must return there and not to home. The two taps turn Tilt
// with Auto into Touch with Manual, so after leaving, the ManualTouch layout must have replaced
// AutoTilt.
TEST_F(UIManagerBackKey, LeavesOptionsOverThePauseScreenAndAppliesTheControls)
{
	StartAndGo(GameMode::OneWay);
	ui->OnPause();
	ASSERT_TRUE(Tap("Pause/PauseOptions"));
	EXPECT_TRUE(ui->isFromInGamePlay);
	EXPECT_TRUE(Shown("optionViewObject"));
	EXPECT_TRUE(Object("Options/InGamePlayOptions").ActiveSelf());
	EXPECT_FALSE(Object("Options/Calibrate").ActiveSelf());
	ASSERT_TRUE(Tap("Options/Steering"));     // Tilt -> Touch
	ASSERT_TRUE(Tap("Options/Acceleration")); // Auto -> Manual
	PressBack();
	EXPECT_FALSE(Shown("optionViewObject"));
	EXPECT_TRUE(Shown("panelPause"));
	EXPECT_FALSE(Shown("panelHome"));
	EXPECT_FALSE(ui->isFromInGamePlay);
	EXPECT_TRUE(Object("InGamePlay/GamePlay/ManualTouch").ActiveSelf());
	EXPECT_FALSE(Object("InGamePlay/GamePlay/AutoTilt").ActiveSelf());
}

TEST_F(UIManagerFlow, StoresAndShowsEveryMoneyChange)
{
	EXPECT_EQ(Text("Main/Money"), "2000") << "the balance loaded at start";
	EXPECT_EQ(store().GetFloat(PrefKeys::PlayerMoney, -1.f), 2000.f)
	    << "stored on a first launch, though the saved data announced it before the UI subscribed";
	// Covers a fraction, zero and a value with seven significant digits. The store must keep the
	// exact float, while the label shows it in the general number format.
	for(float money : {1234.5f, 0.f, 98765.43f})
	{
		SCOPED_TRACE(money);
		game->SetPlayerMoney(money);
		EXPECT_EQ(store().GetFloat(PrefKeys::PlayerMoney, -1.f), money);
		EXPECT_EQ(Text("Main/Money"), NumberFormat::General(money));
	}
	// Written out, this amount has nine digits, more than the seven the format allows, so it
	// switches to the exponent form.
	game->SetPlayerMoney(1e8f);
	EXPECT_EQ(Text("Main/Money"), "1E+08") << "at most seven significant digits";
}

TEST_F(UIManagerFlow, StopsListeningToMoneyWhenDisabled)
{
	ui->SetEnabled(false);
	game->SetPlayerMoney(42.f);
	// The store still holds the starting balance: 42 was set while the manager was disabled and
	// never reached it.
	EXPECT_EQ(store().GetFloat(PrefKeys::PlayerMoney, -1.f), 2000.f);
	ui->SetEnabled(true);
	game->SetPlayerMoney(43.f);
	EXPECT_EQ(store().GetFloat(PrefKeys::PlayerMoney, -1.f), 43.f);
	// Enabling again must add one subscription. A second one would handle each change twice, which
	// the stored value alone would not reveal.
	EXPECT_EQ(GameSignals::onUpdatePlayerMoney.SubscriberCount(), 1u) << "subscribed once, not twice";
}
