// SPDX-License-Identifier: MIT
// The screens over the menus and the HUD: pause, summary, loading, fade, options and calibration.
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Toggle.h"
#include "scenes/UiBuilder.h"
#include "scenes/UiControls.h"
#include "screens/CalibrationView.h"
#include "screens/GameOverView.h"
#include "screens/OptionView.h"
#include "screens/PopUpView.h"
#include "screens/UIManager.h"

#include <string>

namespace {
	// A higher depth is drawn over a lower one. Pause and summary share 200, the options opened
	// from the pause lie over it at 300, and the video page takes 350, between the options and the
	// calibration. The save failure notice stays above them all at 1000.
	constexpr int PAUSE_DEPTH = 200;
	constexpr int SUMMARY_DEPTH = 200;
	constexpr int OPTIONS_DEPTH = 300;
	constexpr int CALIBRATION_DEPTH = 400;
	constexpr int POP_UP_DEPTH = 450; // over the garage, the environment choice and the options
	constexpr int LOADING_DEPTH = 500;
	constexpr int FADE_DEPTH = 600;

	void BuildPause(UiBuilder &ui, UIManager &manager, GameObject &parent)
	{
		// The builder's depth is shared state that the widgets added after it take, so each screen
		// sets it before adding its first one.
		ui.depth = PAUSE_DEPTH;
		// Built inactive; the manager keeps the object to show and hide the whole screen at once.
		GameObject &pause = ui.Group("Pause", parent, false);
		manager.panelPause = &pause;
		ui.AddBackdrop(pause, "dim");
		ui.AddSprite("Panel", pause, "panel");
		ui.AddLabel("Title", pause, "Paused");
		ui.AddButton("Continue", pause, "Continue").onClick.Add(UiCall(&UIManager::OnContinue));
		ui.AddButton("Restart", pause, "Restart").onClick.Add(UiCall(&UIManager::OnRestart));
		ui.AddButton("PauseOptions", pause, "Options").onClick.Add(UiCall(&UIManager::OnPauseOptions));
		ui.AddButton("MainMenu", pause, "Main Menu", "backButton")
		    .onClick.Add(UiCall(&UIManager::OnMainMenu));
	}

	// One row of the itemised summary: a caption, the ride's value and the money it earned.
	void AddSummaryRow(UiBuilder &ui, GameObject &parent, const std::string &name, const std::string &caption,
	                   Ref<Label> &score, Ref<Label> &money)
	{
		// Each row has a group of its own, so the names Caption, Score and Money can repeat from
		// row to row without clashing under one parent.
		GameObject &row = ui.Group(name, parent);
		ui.AddLabel("Caption", row, caption);
		// The references are the view's own fields, so filling them here is what connects the row
		// to GameOverView; a row added without a matching pair of fields would keep showing 0.
		score = &ui.AddLabel("Score", row, "0");
		money = &ui.AddLabel("Money", row, "0");
	}

	// The summary has two alternative bodies, OtherModes and DailyRewardMode, each in a group the
	// view can switch as a whole. The title, the rank and the buttons belong to neither, so they
	// serve both.
	void BuildSummary(UiBuilder &ui, UIManager &manager, GameObject &parent)
	{
		ui.depth = SUMMARY_DEPTH;
		GameObject &summary = ui.Group("GameOver", parent, false);
		manager.panelGameOver = &summary;
		GameOverView &view = summary.AddComponent<GameOverView>();
		ui.AddBackdrop(summary, "summaryBackdrop");
		ui.AddLabel("Title", summary, "Ride Over");

		GameObject &others = ui.Group("OtherModes", summary);
		view.otherModes = &others;
		ui.AddSprite("Table", others, "panel");
		// The total row stands out on a band of its own.
		ui.AddSprite("TotalBand", others, "tableBand");
		ui.AddLabel("RideHeader", others, "Ride");
		ui.AddLabel("MoneyHeader", others, "Money");
		AddSummaryRow(ui, others, "Distance", "Distance (km)", view.totalDistanceScore,
		              view.totalDistanceMoney);
		AddSummaryRow(ui, others, "CloseOvertakes", "Close Overtakes", view.closeOvertakeScore,
		              view.closeOvertakeMoney);
		AddSummaryRow(ui, others, "Above100Km", "Above 100 km/h", view.above100KmScore, view.above100KmMoney);
		AddSummaryRow(ui, others, "OppositeDirection", "Oncoming Lane", view.oppositeDirectionScore,
		              view.oppositeDirectionMoney);
		AddSummaryRow(ui, others, "Total", "Score / Total", view.totalScore, view.totalMoney);
		// The view's field is called a sprite but holds this label's object. The plate is its
		// child, so switching the object shows or hides the text and its plate together; the
		// time-up badge below works the same way.
		Label &highScore = ui.AddLabel("HighScore", others, "New High Score!");
		highScore.color = ui.Color("badge", UiWidgetLayout{});
		ui.AddSprite("Plate", highScore.gameObject(), "badgePlate", 2).isHitTarget = false;
		view.highScoreSprite = &highScore.gameObject();
		Label &timeUp = ui.AddLabel("TimeUp", others, "Time Up!");
		timeUp.color = ui.Color("badge", UiWidgetLayout{});
		ui.AddSprite("Plate", timeUp.gameObject(), "badgePlate", 2).isHitTarget = false;
		view.timeUpSprite = &timeUp.gameObject();

		// Starts hidden, so the itemised table is the body in place until the view swaps them.
		GameObject &daily = ui.Group("DailyRewardMode", summary, false);
		view.dailyRewardMode = &daily;
		ui.AddSprite("Panel", daily, "panel");
		ui.AddLabel("CashCaption", daily, "Cash Earned");
		view.totalMoneyEarnedInDailyReward = &ui.AddLabel("Cash", daily, "0");
		ui.AddLabel("OvertakesCaption", daily, "Close Overtakes");
		view.totalCloseOvertakesInDailyReward = &ui.AddLabel("CloseOvertakes", daily, "0");

		Label &rank = ui.AddLabel("Rank", summary, "");
		rank.color = ui.Color("badge", UiWidgetLayout{});
		view.rideRankLabel = &rank;
		// The rank starts blank and hidden, outside both bodies, so it can appear over either of
		// them.
		rank.gameObject().SetActive(false);

		// Restart and Main Menu run the same operations as the buttons on the pause screen, so a
		// change to either operation affects leaving a ride both midway and at its end.
		ui.AddButton("Restart", summary, "Restart").onClick.Add(UiCall(&UIManager::OnRestart));
		ui.AddButton("MainMenu", summary, "Main Menu", "backButton")
		    .onClick.Add(UiCall(&UIManager::OnMainMenu));
		ui.AddButton("Garage", summary, "Garage").onClick.Add(UiCall(&UIManager::OnGarage));
	}

	void BuildLoading(UiBuilder &ui, UIManager &manager, GameObject &parent)
	{
		ui.depth = LOADING_DEPTH;
		GameObject &loading = ui.Group("Loading", parent, false);
		manager.panelLoading = &loading;
		ui.AddBackdrop(loading, "loadingBackdrop");
		Sprite &glow = ui.AddSprite("Glow", loading, "glow");
		// The glow is decoration only and takes no taps.
		glow.isHitTarget = false;
		glow.isBackground = true;
		ui.AddLabel("Title", loading, "Slipstream");
		ui.AddLabel("Caption", loading, "Loading...");
		ui.AddLabel("Tip", loading, "Pass cars closely to chain combos: every close overtake pays");
	}

	void BuildFade(UiBuilder &ui, UIManager &manager, GameObject &parent)
	{
		ui.depth = FADE_DEPTH;
		// One full-canvas sprite under a panel whose opacity the restart animates; while it is
		// visible it also keeps taps off the summary below.
		GameObject &fade = ui.Group("FadeInOut", parent, false);
		ui.AddBackdrop(fade, "fade");
		Panel &panel = fade.AddComponent<Panel>();
		// Starts fully clear, so that activating the group does not flash the fade's colour before
		// the opacity is animated.
		panel.opacity = 0.f;
		// The manager gets the Panel here rather than the object, since the opacity is what has to
		// change.
		manager.panelFadeInOut = &panel;
	}

	// A row: a caption on the left and a button showing the current choice, whose caption
	// label is the row's value label.
	Label &AddChoiceRow(UiBuilder &ui, GameObject &parent, const std::string &name,
	                    const std::string &caption, void (UIManager::*operation)())
	{
		// The suffix keeps the caption's name apart from the button's, as both are children of the
		// same parent: "Steering" gives "SteeringCaption" and "Steering".
		ui.AddLabel(name + "Caption", parent, caption);
		Button &button = ui.AddButton(name, parent, "");
		// Null leaves the button without an action, for a caller that attaches its own, as the
		// graphics row does.
		if(operation)
			button.onClick.Add(UiCall(operation));
		return UiBuilder::CaptionOf(button);
	}

	// The frame the settings screens share, hidden until shown: their group at its depth over
	// a backdrop, the panel and the title.
	GameObject &BuildSettingsScreen(UiBuilder &ui, GameObject &parent, const char *name, int depth,
	                                const char *title)
	{
		// The depth stays set after the return, so the widgets the caller adds to the screen land
		// at the same depth as its frame.
		ui.depth = depth;
		GameObject &screen = ui.Group(name, parent, false);
		ui.AddBackdrop(screen, "optionsBackdrop");
		ui.AddSprite("Panel", screen, "panel");
		ui.AddLabel("Title", screen, title);
		return screen;
	}

	void BuildOptions(UiBuilder &ui, UIManager &manager, GameObject &parent)
	{
		GameObject &screen = BuildSettingsScreen(ui, parent, "Options", OPTIONS_DEPTH, "Options");
		OptionView &view = screen.AddComponent<OptionView>();
		// The manager gets the view component, not the object as with the pause and summary;
		// calibration does likewise.
		manager.optionViewObject = &view;

		view.accelerationLabel =
		    &AddChoiceRow(ui, screen, "Acceleration", "Throttle", &UIManager::OnAcceleration);
		view.steeringLabel = &AddChoiceRow(ui, screen, "Steering", "Steering", &UIManager::OnSteering);

		Toggle &flasher = ui.AddToggle("Flasher", screen, "Lights");
		// The toggles' operations are called without the new state, and the view keeps each toggle
		// so that its state can be reached from there.
		flasher.onClick.Add(UiCall(&UIManager::OnFlasher));
		view.flasher = &flasher;
		Toggle &horn = ui.AddToggle("Horn", screen, "Horn");
		horn.onClick.Add(UiCall(&UIManager::OnHorn));
		view.horn = &horn;
		Toggle &music = ui.AddToggle("Music", screen, "Music");
		music.onClick.Add(UiCall(&UIManager::OnMusicOnOff));
		view.music = &music;
		Toggle &sound = ui.AddToggle("Sound", screen, "Sound");
		sound.onClick.Add(UiCall(&UIManager::OnSoundOnOff));
		view.sound = &sound;

		Slider &musicVolume = ui.AddSlider("MusicVolume", screen);
		// A starting position only, set without notifying so that building the screen does not
		// count as the player changing the volume.
		musicVolume.SetValueWithoutNotify(1.f);
		// The slider reports a float but the operation takes no argument, so the lambda drops the
		// value; the slider itself stays reachable through the view. The call is captured by value
		// because it must outlive this function.
		musicVolume.onChange.Add([call = UiCall(&UIManager::OnMusicVolumeChange)](float) { call(); });
		view.musicVolume = &musicVolume;
		Slider &soundVolume = ui.AddSlider("SoundVolume", screen);
		soundVolume.SetValueWithoutNotify(1.f);
		soundVolume.onChange.Add([call = UiCall(&UIManager::OnSoundVolumeChange)](float) { call(); });
		view.soundVolume = &soundVolume;

		// The graphics row switches at once and asks the pop-up to confirm the change.
		GameObject &graphics = ui.Group("GFXQualityRow", screen);
		// The view holds the group rather than the button, so the caption and the button can be
		// hidden together.
		view.GFXQuality = &graphics;
		Label &gfxLabel = AddChoiceRow(ui, graphics, "GFXQuality", "Graphics", nullptr);
		view.gfxLabel = &gfxLabel;
		// AddChoiceRow returns only the caption label, so the button is looked up by name to
		// attach its action. The result is used directly: the name here must stay equal to the one
		// passed to AddChoiceRow above.
		graphics.transform()
		    .Find("GFXQuality")
		    ->gameObject()
		    .GetComponent<Button>()
		    ->onClick.Add(UiCall(&UIManager::OnGFXQuality));

		// OpenControlsScreen is not an operation of UIManager, so it is added as it is, without
		// UiCall.
		ui.AddButton("OptionsControls", screen, "Controls").onClick.Add(OpenControlsScreen);

		Button &calibrate = ui.AddButton("Calibrate", screen, "Calibrate");
		calibrate.onClick.Add(UiCall(&UIManager::OnCalibrate));
		// Kept as an object so that the view can hide the button where calibrating does not apply.
		view.buttonCalibrate = &calibrate.gameObject();

		// Hidden at first: the note only makes sense when the options are opened from a paused
		// ride.
		GameObject &inRide = ui.Group("InGamePlayOptions", screen, false);
		ui.AddLabel("Note", inRide, "Changes take effect when you continue the ride");
		view.inGamePlayOptions = &inRide;

		ui.AddButton("OptionsBack", screen, "Back", "backButton")
		    .onClick.Add(UiCall(&UIManager::OnOptionsBack));
		ui.AddButton("Video", screen, "Video").onClick.Add(UiCall(&UIManager::OnVideo));
	}

	void BuildCalibration(UiBuilder &ui, UIManager &manager, GameObject &parent)
	{
		GameObject &screen =
		    BuildSettingsScreen(ui, parent, "Calibration", CALIBRATION_DEPTH, "Tilt Calibration");
		CalibrationView &view = screen.AddComponent<CalibrationView>();
		manager.calibrationViewObject = &view;
		ui.AddLabel("Instruction", screen,
		            "Hold the device the way you drive, then tap Start and keep it still");

		Button &start = ui.AddButton("StartCalibration", screen, "Start");
		start.onClick.Add(UiCall(&UIManager::OnStartCalibration));
		view.startCalibration = &start.gameObject();

		Button &reset = ui.AddButton("ResetCalibration", screen, "Reset");
		reset.onClick.Add(UiCall(&UIManager::ResetCalibration));
		// For Reset the view gets the button's sprite, so it can change its look, while for Start
		// it gets the object, so it can show or hide it.
		view.resetCalibration = reset.gameObject().GetComponent<Sprite>();

		Label &done = ui.AddLabel("Calibrated", screen, "Calibrated");
		done.gameObject().SetActive(false);
		view.calibrated = &done.gameObject();

		// The group is what appears and disappears, and the label inside is what changes, so the
		// view keeps both.
		GameObject &countDown = ui.Group("CountDown", screen, false);
		view.countDownParent = &countDown;
		view.countDown = &ui.AddLabel("Value", countDown, "4");

		ui.AddButton("CalibrateBack", screen, "Back", "backButton")
		    .onClick.Add(UiCall(&UIManager::OnCalibrateBack));
	}

	// The yes/no confirmation of every purchase and of the graphics switch. Its backdrop
	// keeps taps from reaching the screen under it while a question is open.
	void BuildPopUp(UiBuilder &ui, UIManager &manager, GameObject &parent)
	{
		// At 450 the question covers the options at 300, the video page at 350 and the calibration
		// at 400, yet stays under the loading screen at 500.
		ui.depth = POP_UP_DEPTH;
		GameObject &popUp = ui.Group("PopUp", parent, false);
		manager.popUpPanelObject = &popUp;
		ui.AddBackdrop(popUp, "dim");
		ui.AddSprite("Frame", popUp, "frame");
		PopUpView &view = popUp.AddComponent<PopUpView>();
		view.popUpMessage = &ui.AddLabel("Message", popUp, "");
		ui.AddButton("No", popUp, "No", "backButton").onClick.Add(UiCall(&UIManager::HidePopUpPanel));
		// Yes runs UpgradeCar whatever was asked, the graphics switch included, despite its name;
		// a new kind of question has to be handled there. No only hides the pop-up.
		ui.AddButton("Yes", popUp, "Yes").onClick.Add(UiCall(&UIManager::UpgradeCar));
	}
} // namespace

// Each builder sets its own depth, so their order does not decide what covers what. The builder is
// left at the fade's 600, so anything built next must set its depth first.
void BuildRideScreens(UiBuilder &ui, UIManager &manager, GameObject &parent)
{
	BuildPause(ui, manager, parent);
	BuildSummary(ui, manager, parent);
	BuildLoading(ui, manager, parent);
	BuildFade(ui, manager, parent);
}

// Here the builder is left at the pop-up's 450, because BuildPopUp runs last.
void BuildOptionScreens(UiBuilder &ui, UIManager &manager, GameObject &parent)
{
	BuildOptions(ui, manager, parent);
	BuildCalibration(ui, manager, parent);
	BuildVideoScreen(ui, manager, parent);
	BuildPopUp(ui, manager, parent);
}
