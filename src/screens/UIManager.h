// SPDX-License-Identifier: MIT
#pragma once

#include "core/RideLinks.h"
#include "garage/PurchaseFlow.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/World.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

class SoundManager;

class GameObject;
class Label;
class Panel;
class OptionView;
class CalibrationView;
class InGamePlayView;
class CarSelectionView;
class PopUpView;
class VideoView;

// One tile of the environment choice, as the scene reads it from the content: the environment's
// number (its place in the list), its road level and what its tile does.
struct RideEnvironment {
	int environmentId = 0;      // the stored lock is "Environment<environmentId>"
	int level = 1;              // the world's road level
	std::string button;         // the tile's object name ("EnvSnowy")
	std::string caption;        // the tile's text, also in the log
	std::string recordName;     // the name ride records give it
	bool isLockable = false;    // bought on its tile; else always open
	int price = 0;              // money, when lockable
	bool isNight = false;       // GameManager::isCityNight for its ride
	std::string unlockQuestion; // the pop-up's question while locked
};

// The one controller of the game's screens. It holds every screen, switches between them,
// turns the choice of mode and environment into a level load, and runs pause, continue,
// restart, the return to the menu and the opening of the end-of-ride summary; it keeps the
// money label current, stores the balance on every change, and answers the back key. It lives
// with all its screens under the persistent root, so its routines go on across level loads.
// Its public operations are bound to the screens' buttons (one operation per button).
//
// Showing a screen is activating its object, hiding it deactivating it; a screen counts as
// shown while its own object's active flag is set.
// It publishes itself in its World from its Awake to its OnDestroy, as itself and as the
// RideScreens lower folders know it by (`world().Service<UIManager>()`).
class UIManager : public Component, public RideScreens {
public:
	// The chosen mode has traffic in one direction only: false only for TwoWay. Read by the
	// traffic spawner and the player car. True before any choice (mode 0 is not TwoWay).
	bool isSingleWay = true;
	bool IsSingleWay() const override { return isSingleWay; }

	// Screens, set by the scene ---------------------------------------------------------------
	Ref<GameObject> panelHome;
	Ref<GameObject> panelLoading;       // over everything while a screen or level loads
	Ref<GameObject> panelMain;          // the menu root behind the menu screens; hidden during a ride
	Ref<GameObject> carSelectionObject; // the garage screen (its CarSelectionView is on it)
	Ref<OptionView> optionViewObject;
	Ref<InGamePlayView> inGamePlayViewObject;
	Ref<GameObject> popUpPanelObject; // the confirmation pop-up (its PopUpView is on it)
	Ref<GameObject> panelModeSelection;
	Ref<GameObject> panelPause;
	Ref<Label> totalMoney; // the player's balance
	Ref<GameObject> panelGameOver;
	Ref<Panel> panelFadeInOut; // full-screen panel whose opacity is animated on restart
	Ref<GameObject> panelEnvironment;
	Ref<GameObject> panelTrafficDensity; // the FreeRide traffic density, over the mode choice
	Ref<CalibrationView> calibrationViewObject;
	Ref<GameObject> environmentViewObject; // the group of environment entries inside panelEnvironment
	Ref<GameObject> panelAchievements;     // the achievements list, opened from home
	Ref<GameObject> panelLeaderBoard;      // the best rides of each mode, opened from home
	Ref<VideoView> videoViewObject;        // the video page, over the options screen

	bool isFromInGamePlay = false; // the options screen was opened from the pause screen

	// The pending confirmation: the six flags and the subjects of the last presses
	// (tempColorButton, tempUpgradeName, tempEnvironmentButton, tempWheelButton).
	PurchaseFlow purchaseFlow;

	// The environment tiles, by environmentId; set by the scene from content/environments.json.
	std::vector<RideEnvironment> environments;

	// A tilt calibration is in force; the same flag as Calibration::isCalibrate, read by the
	// tilt input. No side effect on writing.
	bool IsCalibrate() const;
	void SetIsCalibrate(bool value);

	// Every screen field under its own name, true while the player can see it (its object is
	// active in the hierarchy; false when it is not set), in declaration order: the "screens"
	// section of a snapshot.
	nlohmann::ordered_json ScreenStates() const;

	// Each screen's handlers live in a file of their own, named below; the file names the
	// screen, the handler names the button (scripts and the scene bind them by name).

	// Home (UIManagerHome.cpp) ------------------------------------------------------------------
	void OnPlay();         // home -> loading -> garage
	void OnOptions();      // home -> options
	void OnAchievements(); // home -> achievements
	void OnLeaderBoard();  // home -> leaderboard
	// Home: asks "Quit Slipstream?" in the pop-up; Yes ends the run (Device::isQuitRequested).
	void OnQuit();

	// Garage navigation (UIManagerGarage.cpp, with the purchases below) -------------------------
	void OnBack();      // garage -> loading -> home
	void OnLeftArrow(); // garage arrows: the turntable changes car (CarSelectionView); start sound
	void OnRightArrow();
	void OnStartGame(); // garage -> mode choice

	// Mode choice and its traffic density panel (UIManagerModes.cpp) ----------------------------
	void OnModeBack(); // mode choice -> garage
	// A mode button: the pressed button's object name after its first 9 characters picks the
	// mode ("Mode_Btn_OneWay" -> OneWay). FreeRide asks for the density first; DailyReward is
	// refused while unavailable. Called outside a button's handler it does nothing.
	void OnModeSelection();
	void OnOk();     // density panel: on to the environment choice
	void OnCancel(); // density panel: back to the mode choice

	// Environment choice (UIManagerEnvironment.cpp) ---------------------------------------------
	void OnEnvironmentBack(); // environment choice -> mode choice
	// An environment tile: an open environment starts its ride's level load; a locked one asks
	// to unlock it in the pop-up. An id that is no entry of environments logs and does nothing.
	void OnEnvironment(int environmentId);
	void ShowwEnvironmentPanel();
	// isCityNight = flag; hides the environment choice; starts LoadLevel(levelNo, true).
	void LoadCurrentEnvironment(int levelNo, bool flag);

	// Options and the video page (UIManagerOptions.cpp) -----------------------------------------
	void OnOptionsBack();       // options -> where they were opened from
	void OnVideo();             // options -> the video page over them
	void OnVideoBack();         // video page -> the options under it
	void OnAcceleration();      // throttle row
	void OnSteering();          // steering row
	void OnFlasher();           // lights allowed on the horn/light button (stored)
	void OnHorn();              // horn allowed (stored)
	void OnMusicOnOff();        // music switch (stored), slider shown with it, menu music follows
	void OnSoundOnOff();        // sound switch (stored), slider shown with it
	void OnMusicVolumeChange(); // music slider moved: clamp to 0.1-1, apply and store
	void OnSoundVolumeChange(); // sound slider moved

	// Calibration (UIManagerCalibration.cpp) -----------------------------------------------------
	void OnCalibrate();        // shows the calibration screen
	void OnCalibrateBack();    // hides it
	void OnStartCalibration(); // starts StartCalibration
	void ResetCalibration();   // only after a calibration: back to the uncalibrated dead zone 0.2
	// 3 s of game time: every frame the device's sideways tilt becomes the calibrated neutral
	// value, shown as a countdown 4, 3, 2, 1; then the calibration screen shows it is done.
	Routine StartCalibration();

	// Achievements (UIManagerAchievements.cpp) and leaderboard (UIManagerLeaderBoard.cpp) -------
	void OnAchievementsBack(); // achievements -> home
	void OnLeaderBoardBack();  // leaderboard -> home
	// A leaderboard tab: the pressed button's name after "LeaderBoardTab" names the mode
	// ("LeaderBoardTabTwoWay" -> TwoWay). Called outside a button's handler it does nothing.
	void OnLeaderBoardTab();
	// Writes the shown mode's kept replay to a file in the replays folder and says where.
	void OnLeaderBoardExport();
	// Plays the shown mode's kept replay in the window, back to the leaderboard at its end.
	void OnLeaderBoardWatch();

	// The ride: pause and summary (UIManagerRide.cpp) ------------------------------------------
	void OnPause();        // ignored while the follow camera does not follow the car
	void OnPauseOptions(); // pause -> options over the pause screen
	void OnContinue();     // a fresh countdown; isGamePause stays set until "Go!!"
	void OnRestart();      // fade, reload the level, count down again; ignored in DailyReward
	void OnMainMenu();     // level 0, home
	void OnGarage();       // level 0, garage
	// Opens the summary: the HUD is hidden, the summary shown. Called by the follow camera
	// after a fatal crash and by the HUD's timer.
	void Gameover() override;
	// Lets traffic vehicle sounds play again; called 4 s after a restart's countdown begins
	// and 4 s after OnMainMenu.
	void GameOverNow();
	// totalMoney shows GameManager's playerMoney in the general number format. Before its first
	// frame the manager shows and stores the balance once, in case the start-up announcement
	// came before it subscribed.
	void SetCurrentMoney();

	// Timed routines run on the UIManager (started by the operations above).
	// Waits 3 or 4 s, hides the loading screen, shows showPanel, waits one frame.
	Routine Loading(Ref<GameObject> showPanel);
	// Loads a level behind the loading screen, waits 4 to 6 s more and, with canCountDown,
	// starts the ride: consumes the daily ride, hides the menu root, shows the HUD and counts down.
	Routine LoadLevel(int levelNum, bool canCountDown);
	// Fades the screen over, reloads the level, waits 1 or 2 s, fades back and counts down.
	Routine FadeInOut(int levelNum);

	// Garage and the confirmation pop-up (UIManagerGarage.cpp) -----------------------------------
	void OnUpgradeColor();    // a colour button: applied at once when open, else asks to unlock it
	void OnUpgradeCar();      // an upgrade panel ("Upgrade__Speed" ...): asks to upgrade
	void OnUpgradeCarWheel(); // a wheel button: fitted at once when open, else asks to unlock it
	void OnBUY();             // the locked car's Buy button: asks to purchase it
	void OnGFXQuality();      // options: asks to raise or lower the quality; nothing changes before Yes
	void UpgradeCar();        // the pop-up's Yes: runs the pending action, then closes
	void HidePopUpPanel();    // the pop-up's No (and the end of every Yes)
	// The environment view hidden and shown again, so that every entry re-reads its lock.
	void ReloadScreen();
	// Confirmed quality change: the level switches (stored) with its anti-aliasing, the label
	// follows, the options close, home after loading.
	void ChangeGFXQuality();
	CarSelectionView *Garage() const;

	// The HUD's in-race buttons, press and release (UIManagerHud.cpp) ---------------------------
	void OnLeftSide(); // only with "Touch" steering and "Auto" throttle: steer left
	void OnRightSide();
	void OnLeftSideRelease(); // straightens only while the steering still points left
	void OnRightSideRelease();
	void OnSpeed();        // accelerate, unless at top speed
	void OnSpeedRelease(); // stop accelerating, unless at a crawl
	void OnBrake();        // brake lights, brake flag, tyre skid above 100 km/h, brake sound
	void OnBrakeRelease();
	void OnLight(); // horn/light press: held in modes 1-4, toggles the siren in DailyReward
	void OnLightRelease();

	// Game events: subscribed while enabled.
	void OnUpdatePlayerMoney(); // stores the balance under "PlayerMoney" and shows it
	void OnGameStart();         // the UI accepts several touches at once
	void OnGameOver() {}
	void OnGameStop() {}
	void OnGamePause() {}

protected:
	// Publishes the manager in its World as the ride's screens (RideScreens) while it lives.
	void Awake() override;
	void OnDestroy() override;
	void OnEnable() override;
	void Start() override;
	void Update() override;
	void OnDisable() override;

private:
	// The sound switchboard of this manager's world, or null (a world without sound).
	SoundManager *Sounds() const;
	// The back key: the first of calibration, video page, options, garage, mode choice, environment choice,
	// achievements, leaderboard, home (asks to quit), HUD and pause that is shown decides.
	void BackKeyCheck();
	// Whether the screen's own object is set and active.
	static bool IsShown(const GameObject *screen);
	static void SetShown(GameObject *screen, bool shown);
	GameObject *HudObject() const;
	GameObject *OptionsObject() const;
	GameObject *CalibrationObject() const;
	GameObject *VideoObject() const;
	// A lockable environment's stored lock (Environment<id>: 1 or absent locked).
	bool IsEnvironmentLocked(int environmentId) const;
	void ChooseLockableEnvironment(const RideEnvironment &environment);
	// The anti-aliasing of the graphics level in force (2 samples at "High", none at "Normal").
	void ApplyGraphicsQuality();
	// The display name of the car the ride was driven with, for the leaderboard.
	std::string RideCarName() const;
	// The record name of the loaded level's environment, or empty when it is none.
	std::string RideEnvironmentName() const;
	// Points the pop-up's hooks at this manager's screens (the live copy, not the template).
	void WirePurchaseFlow();
	// Money still needed for the pending purchase (PurchaseFlow's shortfall hook).
	int PurchaseShortfall(PurchaseFlow::Kind kind) const;
};
