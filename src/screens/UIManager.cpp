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

namespace {
	// A mode button's object name is a fixed prefix ("Mode_Btn_") followed by the mode's word.
	constexpr size_t MODE_NAME_PREFIX_LENGTH = 9; // characters

	struct ModeChoice {
		const char *word;
		int mode;
		bool isSingleWay;
	};
	constexpr ModeChoice MODE_CHOICES[] = {
	    {"OneWay", GameMode::OneWay, true},           {"TwoWay", GameMode::TwoWay, false},
	    {"TimeTrial", GameMode::TimeTrial, true},     {"FreeRide", GameMode::FreeRide, true},
	    {"DailyReward", GameMode::DailyReward, true},
	};

	// The road levels of the four environments, by the order of the environment choice.
	constexpr int SUBURB_LEVEL = 1;
	constexpr int DESERT_LEVEL = 2;
	constexpr int SNOWY_LEVEL = 3;
	constexpr int CITY_NIGHT_LEVEL = 4;
	// Environment numbers of the two lockable environments (their lock keys are
	// "Environment" + number).
	constexpr int SNOWY_ENVIRONMENT = 2;
	constexpr int CITY_NIGHT_ENVIRONMENT = 3;
	constexpr int LOCKED = 1; // the stored lock value of a locked environment; absent means locked

	SoundManager *Sounds()
	{
		return World::CurrentService<SoundManager>();
	}
} // namespace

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
	states["panelTrafficDencity"] = isVisible(panelTrafficDencity);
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

void UIManager::OnPlay()
{
	world().ads().FetchInterstitial();
	SetShown(panelHome, false);
	SetShown(panelLoading, true);
	StartRoutine("Loading", Loading(carSelectionObject));
	if(SoundManager *sound = Sounds())
		sound->PlayButtonSound();
}

void UIManager::OnBack()
{
	SetShown(carSelectionObject, false);
	SetShown(panelLoading, true);
	StartRoutine("Loading", Loading(panelHome));
	if(SoundManager *sound = Sounds())
		sound->BackButtonSound();
}

void UIManager::OnLeftArrow()
{
	if(CarSelectionView *garage = Garage())
		garage->OnLeftArrow();
	if(SoundManager *sound = Sounds())
		sound->PlayGameStartSound();
}

void UIManager::OnRightArrow()
{
	if(CarSelectionView *garage = Garage())
		garage->OnRightArrow();
	if(SoundManager *sound = Sounds())
		sound->PlayGameStartSound();
}

void UIManager::OnStartGame()
{
	SetShown(carSelectionObject, false);
	SetShown(panelModeSelection, true);
	if(SoundManager *sound = Sounds())
		sound->PlayButtonSound();
}

void UIManager::OnModeBack()
{
	if(SoundManager *sound = Sounds())
		sound->BackButtonSound();
	SetShown(carSelectionObject, true);
	SetShown(panelModeSelection, false);
}

void UIManager::OnModeSelection()
{
	if(!Button::current)
	{
		Log::Warning("UIManager::OnModeSelection reads the mode from the pressed button's name; "
		             "bind it to a mode button's click instead of calling it directly");
		return;
	}
	GameManager *game = GameManager::Instance();
	if(!game)
		return;
	const std::string &name = Button::current->gameObject().name;
	const std::string rest =
	    name.size() > MODE_NAME_PREFIX_LENGTH ? name.substr(MODE_NAME_PREFIX_LENGTH) : "";
	for(const ModeChoice &choice : MODE_CHOICES)
		if(rest == choice.word)
		{
			game->currentMode = choice.mode;
			isSingleWay = choice.isSingleWay;
		}

	if(game->currentMode == GameMode::DailyReward && !game->canPlayDailyReward)
		return;
	if(game->currentMode == GameMode::FreeRide)
	{
		if(SoundManager *sound = Sounds())
			sound->PlayButtonSound();
		SetShown(panelTrafficDencity, true);
	}
	else
		ShowwEnvironmentPanel();
}

void UIManager::OnOk()
{
	SetShown(panelTrafficDencity, false);
	ShowwEnvironmentPanel();
}

void UIManager::OnCancel()
{
	if(SoundManager *sound = Sounds())
		sound->PlayButtonSound();
	SetShown(panelTrafficDencity, false);
}

void UIManager::OnEnvironmentBack()
{
	if(SoundManager *sound = Sounds())
		sound->BackButtonSound();
	SetShown(panelModeSelection, true);
	SetShown(panelEnvironment, false);
}

void UIManager::ShowwEnvironmentPanel()
{
	if(SoundManager *sound = Sounds())
		sound->PlayButtonSound();
	SetShown(panelEnvironment, true);
	SetShown(panelModeSelection, false);
}

void UIManager::LoadCurrentEnvironment(int levelNo, bool flag)
{
	if(GameManager *game = GameManager::Instance())
		game->isCityNight = flag;
	SetShown(panelEnvironment, false);
	StartRoutine("LoadLevel", LoadLevel(levelNo, true));
}

void UIManager::OnSuberb()
{
	if(SoundManager *sound = Sounds())
		sound->PlayGameStartSound();
	LoadCurrentEnvironment(SUBURB_LEVEL, false);
}

void UIManager::OnDesert()
{
	if(SoundManager *sound = Sounds())
		sound->PlayGameStartSound();
	LoadCurrentEnvironment(DESERT_LEVEL, false);
}

void UIManager::OnSnowy()
{
	if(SoundManager *sound = Sounds())
		sound->PlayGameStartSound();
	ChooseLockableEnvironment(SNOWY_ENVIRONMENT, SNOWY_LEVEL, false, "the snowy road",
	                          PurchaseFlow::UNLOCK_SNOWY_QUESTION);
}

void UIManager::OnCityNight()
{
	if(SoundManager *sound = Sounds())
		sound->PlayGameStartSound();
	ChooseLockableEnvironment(CITY_NIGHT_ENVIRONMENT, CITY_NIGHT_LEVEL, true, "the city at night",
	                          PurchaseFlow::UNLOCK_CITY_NIGHT_QUESTION);
}

bool UIManager::IsEnvironmentLocked(int environmentId) const
{
	const std::string key = std::string(PrefKeys::EnvironmentPrefix) + std::to_string(environmentId);
	return world().prefs().GetInt(key, LOCKED) == LOCKED;
}

void UIManager::ChooseLockableEnvironment(int environmentId, int levelNo, bool isCityNight,
                                          std::string_view name, const char *question)
{
	// The pressed entry carries the lock and the price; without one (a layout with no garage
	// store) the stored lock decides and a locked environment cannot be bought here.
	EnvironmentSelection *entry =
	    Button::current ? Button::current->gameObject().GetComponent<EnvironmentSelection>() : nullptr;
	if(entry)
	{
		if(entry->IsLocked())
		{
			purchaseFlow.OnUnlockEnvironment({entry->price, entry->environmentId, true}, question);
			return;
		}
	}
	else if(IsEnvironmentLocked(environmentId))
	{
		Log::Info(std::string(name) + " is locked (store key \"" + PrefKeys::EnvironmentPrefix +
		          std::to_string(environmentId) +
		          "\" is 1 or absent) and its button has no entry to buy it with");
		return;
	}
	LoadCurrentEnvironment(levelNo, isCityNight);
}

void UIManager::OnOptions()
{
	if(optionViewObject)
		SetShown(optionViewObject->inGamePlayOptions, false);
	SetShown(OptionsObject(), true);
	SetShown(panelHome, false);
	if(SoundManager *sound = Sounds())
		sound->OtherButtonsSound();
}

void UIManager::OnPauseOptions()
{
	if(SoundManager *sound = Sounds())
		sound->OtherButtonsSound();
	isFromInGamePlay = true;
	// The in-race part first: the options fill themselves when shown and look at it.
	if(optionViewObject)
		SetShown(optionViewObject->inGamePlayOptions, true);
	SetShown(OptionsObject(), true);
	SetShown(HudObject(), false);
}

void UIManager::OnOptionsBack()
{
	if(SoundManager *sound = Sounds())
		sound->BackButtonSound();
	SetShown(OptionsObject(), false);
	if(isFromInGamePlay)
	{
		SetShown(panelPause, true);
		if(inGamePlayViewObject)
			inGamePlayViewObject->ActivateCurrentControl();
	}
	else
		SetShown(panelHome, true);
	isFromInGamePlay = false;
}

void UIManager::OnVideo()
{
	if(SoundManager *sound = Sounds())
		sound->OtherButtonsSound();
	SetShown(VideoObject(), true);
}

void UIManager::OnVideoBack()
{
	if(SoundManager *sound = Sounds())
		sound->BackButtonSound();
	SetShown(VideoObject(), false);
}

void UIManager::OnAchivements()
{
	if(SoundManager *sound = Sounds())
		sound->OtherButtonsSound();
	// A layout without the screen keeps home shown rather than leave the player on nothing.
	if(!panelAchievements)
		return;
	SetShown(panelHome, false);
	SetShown(panelAchievements, true);
}

void UIManager::OnAchievementsBack()
{
	if(SoundManager *sound = Sounds())
		sound->BackButtonSound();
	SetShown(panelAchievements, false);
	SetShown(panelHome, true);
}

void UIManager::OnQuit()
{
	purchaseFlow.OnQuit();
}

void UIManager::OnLeaderBoard()
{
	if(SoundManager *sound = Sounds())
		sound->OtherButtonsSound();
	DebugView::Log("LeaderBoard");
	// A layout without the screen keeps home shown rather than leave the player on nothing.
	if(!panelLeaderBoard)
		return;
	SetShown(panelHome, false);
	SetShown(panelLeaderBoard, true);
}

void UIManager::OnLeaderBoardBack()
{
	if(SoundManager *sound = Sounds())
		sound->BackButtonSound();
	SetShown(panelLeaderBoard, false);
	SetShown(panelHome, true);
}

void UIManager::OnLeaderBoardTab()
{
	constexpr std::string_view PREFIX = "LeaderBoardTab";
	if(!Button::current || !panelLeaderBoard)
		return;
	LeaderBoardView *view = panelLeaderBoard->GetComponent<LeaderBoardView>();
	const std::string &name = Button::current->gameObject().name;
	if(!view || !name.starts_with(PREFIX))
		return;
	for(const int mode : LeaderBoard::MODES)
		if(name.substr(PREFIX.size()) == LeaderBoard::ModeKey(mode))
		{
			if(SoundManager *sound = Sounds())
				sound->OtherButtonsSound();
			view->ShowMode(mode);
		}
}
