// SPDX-License-Identifier: MIT
#include "screens/UIManager.h"

#include "audio/SoundManager.h"
#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "core/GameSignals.h"
#include "core/LeaderBoard.h"
#include "core/PrefKeys.h"
#include "garage/EnvironmentSelection.h"
#include "platform/Advertising.h"
#include "platform/Log.h"
#include "platform/NumberFormat.h"
#include "platform/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiSystem.h"
#include "screens/CalibrationView.h"
#include "screens/CarSelectionView.h"
#include "screens/ControlsView.h"
#include "screens/DebugView.h"
#include "screens/InGamePlayView.h"
#include "screens/LeaderBoardView.h"
#include "screens/OptionView.h"
#include "screens/VideoView.h"

#include <string>

// Properties and snapshot ---------------------------------------------------------------------

bool UIManager::IsCalibrate() const
{
	return Calibration::isCalibrate;
}

void UIManager::SetIsCalibrate(bool value)
{
	Calibration::isCalibrate = value;
}

nlohmann::ordered_json UIManager::ScreenStates() const
{
	// What the player sees: a screen inside a hidden one (the density panel inside the mode
	// choice, a menu screen inside the hidden menu root) does not count as shown here, unlike
	// in the back-key rules, which look at each screen's own flag.
	const auto isVisible = [](const GameObject *screen) { return screen && screen->ActiveInHierarchy(); };
	nlohmann::ordered_json states;
	states["panelHome"] = isVisible(panelHome);
	states["panelLoading"] = isVisible(panelLoading);
	states["panelMain"] = isVisible(panelMain);
	states["carSelectionObject"] = isVisible(carSelectionObject);
	states["optionViewObject"] = isVisible(OptionsObject());
	states["inGamePlayViewObject"] = isVisible(HudObject());
	states["popUpPanelObject"] = isVisible(popUpPanelObject);
	states["panelModeSelection"] = isVisible(panelModeSelection);
	states["panelPause"] = isVisible(panelPause);
	states["panelGameOver"] = isVisible(panelGameOver);
	states["panelFadeInOut"] = isVisible(panelFadeInOut ? &panelFadeInOut->gameObject() : nullptr);
	states["panelEnvironment"] = isVisible(panelEnvironment);
	states["panelTrafficDencity"] = isVisible(panelTrafficDensity);
	states["calibrationViewObject"] = isVisible(CalibrationObject());
	states["environmentViewObject"] = isVisible(environmentViewObject);
	states["panelAchievements"] = isVisible(panelAchievements);
	states["panelLeaderBoard"] = isVisible(panelLeaderBoard);
	states["videoViewObject"] = isVisible(VideoObject());
	return states;
}

// Lifecycle -----------------------------------------------------------------------------------

void UIManager::Awake()
{
	world().Publish<RideScreens>(*this);
}

void UIManager::OnDestroy()
{
	world().Withdraw<RideScreens>(*this);
	Singleton<UIManager>::OnDestroy();
}

void UIManager::OnEnable()
{
	WirePurchaseFlow();
	GameSignals::onGameStart.Subscribe<&UIManager::OnGameStart>(this);
	GameSignals::onGameOver.Subscribe<&UIManager::OnGameOver>(this);
	GameSignals::onGameStop.Subscribe<&UIManager::OnGameStop>(this);
	GameSignals::onGamePause.Subscribe<&UIManager::OnGamePause>(this);
	GameSignals::onUpdatePlayerMoney.Subscribe<&UIManager::OnUpdatePlayerMoney>(this);
}

void UIManager::OnDisable()
{
	// Leaving the subscriptions behind would let a raise reach a destroyed manager, and a
	// second enabling would store every balance twice.
	GameSignals::onGameStart.Unsubscribe<&UIManager::OnGameStart>(this);
	GameSignals::onGameOver.Unsubscribe<&UIManager::OnGameOver>(this);
	GameSignals::onGameStop.Unsubscribe<&UIManager::OnGameStop>(this);
	GameSignals::onGamePause.Unsubscribe<&UIManager::OnGamePause>(this);
	GameSignals::onUpdatePlayerMoney.Unsubscribe<&UIManager::OnUpdatePlayerMoney>(this);
}

void UIManager::Start()
{
	// The start-up announcement of the balance may come before this manager has subscribed
	// (the saved data wakes first); taking it up here keeps the label and the stored key
	// whatever the wake order.
	OnUpdatePlayerMoney();
	// The HUD reads the control layout name that the options build, even if the options
	// screen has never been shown.
	if(optionViewObject)
		optionViewObject->InitializeSetting();
	// The stored graphics level is in force from the first frame.
	ApplyGraphicsQuality();
}

void UIManager::Update()
{
	BackKeyCheck();
	// Everything but a ride on screen is a menu, held to a lower frame rate by the play loop.
	world().device.isMenuShown = !IsShown(HudObject());
}

void UIManager::BackKeyCheck()
{
	if(!world().input.BackKeyDown())
		return;
	// While the loading screen covers everything the key does nothing, whatever lies under it.
	if(IsShown(panelLoading))
		return;
	// An open question is answered "No" first: leaving the screen under it would leave the
	// pop-up, and its pending purchase, over whatever screen comes next.
	if(IsShown(popUpPanelObject))
	{
		HidePopUpPanel();
		return;
	}
	// The controls page over the options: its own wait for a key takes the key first.
	if(ControlsView *controls = ControlsView::Find(); controls && controls->gameObject().ActiveSelf())
	{
		if(!ControlsView::IsCapturing())
			controls->OnBack();
		return;
	}
	if(IsShown(CalibrationObject()))
		OnCalibrateBack();
	else if(IsShown(VideoObject()))
		OnVideoBack();
	else if(IsShown(OptionsObject()))
		OnOptionsBack();
	else if(IsShown(carSelectionObject))
		OnBack();
	else if(IsShown(panelModeSelection))
		OnModeBack();
	else if(IsShown(panelEnvironment))
		OnEnvironmentBack();
	else if(IsShown(panelAchievements))
		OnAchievementsBack();
	else if(IsShown(panelLeaderBoard))
		OnLeaderBoardBack();
	// Home counts only while the menu root around it is shown too: it stays set under the
	// hidden root through a ride.
	else if(IsShown(panelHome) && panelHome->ActiveInHierarchy())
		OnQuit();
	else if(IsShown(HudObject()))
		OnPause();
	else if(IsShown(panelPause))
		OnContinue();
}

bool UIManager::IsShown(const GameObject *screen)
{
	return screen && screen->ActiveSelf();
}

void UIManager::SetShown(GameObject *screen, bool shown)
{
	if(screen)
		screen->SetActive(shown);
}

GameObject *UIManager::HudObject() const
{
	return inGamePlayViewObject ? &inGamePlayViewObject->gameObject() : nullptr;
}

GameObject *UIManager::OptionsObject() const
{
	return optionViewObject ? &optionViewObject->gameObject() : nullptr;
}

GameObject *UIManager::CalibrationObject() const
{
	return calibrationViewObject ? &calibrationViewObject->gameObject() : nullptr;
}

GameObject *UIManager::VideoObject() const
{
	return videoViewObject ? &videoViewObject->gameObject() : nullptr;
}

// Money ---------------------------------------------------------------------------------------

void UIManager::OnUpdatePlayerMoney()
{
	GameManager *game = GameManager::Instance();
	if(!game)
		return;
	world().prefs().SetFloat(PrefKeys::PlayerMoney, game->PlayerMoney());
	SetCurrentMoney();
}

void UIManager::SetCurrentMoney()
{
	GameManager *game = GameManager::Instance();
	if(game && totalMoney)
		totalMoney->SetText(NumberFormat::General(game->PlayerMoney()));
}

void UIManager::OnGameStart()
{
	world().ui().multiTouch = true;
}

// Menus ---------------------------------------------------------------------------------------
