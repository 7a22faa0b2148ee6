// SPDX-License-Identifier: MIT
// The UIManager's part of a ride: the level loads behind the loading screen, pause,
// continue, restart with its fade, the way back to the menu and the summary.
#include "audio/SoundManager.h"
#include "audio/TrafficVehicleSounds.h"
#include "camera/SmoothFollow1.h"
#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "core/LeaderBoard.h"
#include "core/PrefKeys.h"
#include "garage/CarIndividual.h"
#include "platform/Advertising.h"
#include "platform/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Panel.h"
#include "screens/CarSelectionView.h"
#include "screens/GameOverView.h"
#include "screens/InGamePlayView.h"
#include "screens/OptionView.h"
#include "screens/UIManager.h"

namespace {
	constexpr int MENU_LEVEL = 0;
	constexpr int COUNT_DOWN_FROM = 3; // the countdown of every (re)start: 3, 2, 1, "Go!!"
	// Whole seconds drawn for the waits, from the first bound up to but excluding the second.
	constexpr int LOADING_SECONDS_MIN = 3; // a menu screen behind the loading screen: 3 or 4 s
	constexpr int LOADING_SECONDS_END = 5;
	constexpr int LEVEL_SECONDS_MIN = 4; // after a level has loaded: 4, 5 or 6 s
	constexpr int LEVEL_SECONDS_END = 7;
	constexpr int FADE_SECONDS_MIN = 1; // a restart's level behind the fade: 1 or 2 s
	constexpr int FADE_SECONDS_END = 3;
	// Traffic vehicle sounds may play again this long after a restart or a return to the menu.
	constexpr float GAME_OVER_NOW_DELAY = 4.f; // s

} // namespace

Routine UIManager::Loading(Ref<GameObject> showPanel)
{
	co_await WaitForSeconds{
	    static_cast<float>(world().random.Range(LOADING_SECONDS_MIN, LOADING_SECONDS_END))};
	SetShown(panelLoading, false);
	SetShown(showPanel, true);
	co_await NextFrame{};
}

Routine UIManager::LoadLevel(int levelNum, bool canCountDown)
{
	if(GameManager *game = world().Service<GameManager>())
		game->isGameStart = false;
	SetShown(panelLoading, true);
	co_await world().LoadLevelAsync(levelNum);
	// The level just built starts with the traffic's bus, truck and police sounds at rest: the
	// summary and the pause screen only pause them, and a bus sound paused part-way would
	// resume in the next ride and end sooner (the bus's next sound, and the routine it starts,
	// would come earlier than in the same ride started afresh).
	if(SoundManager *sound = Sounds())
		sound->StopTrafficVehicleSounds();
	co_await WaitForSeconds{static_cast<float>(world().random.Range(LEVEL_SECONDS_MIN, LEVEL_SECONDS_END))};
	SetShown(panelLoading, false);
	if(!canCountDown)
		co_return;

	GameManager *game = world().Service<GameManager>();
	if(!game)
		co_return;
	// The daily ride is used up once its level is there, not when it ends.
	if(game->canPlayDailyReward && game->currentMode == GameMode::DailyReward)
	{
		world().prefs().SetString(PrefKeys::DailyRewardTimer, UtcClock::Format(world().clock.Now()));
		game->canPlayDailyReward = false;
	}
	if(SoundManager *sound = Sounds())
		sound->PlayMenuMusic(false);
	SetShown(panelMain, false);
	SetShown(HudObject(), true);
	if(inGamePlayViewObject)
	{
		inGamePlayViewObject->ActivateCurrentControl();
		inGamePlayViewObject->CountDownBegin(COUNT_DOWN_FROM);
	}
}

Routine UIManager::FadeInOut(int levelNum)
{
	if(GameManager *game = world().Service<GameManager>())
		game->isGameStart = false;
	float alpha = 0.f;
	if(panelFadeInOut)
	{
		panelFadeInOut->opacity = alpha;
		panelFadeInOut->gameObject().SetActive(true);
	}
	if(SoundManager *sound = Sounds())
		sound->PlayMenuMusic(false);

	while(alpha < 1.f)
	{
		alpha += world().time.DeltaTime();
		if(panelFadeInOut)
			panelFadeInOut->opacity = alpha;
		co_await NextFrame{};
	}
	SetShown(panelGameOver, false);
	co_await world().LoadLevelAsync(levelNum);
	if(SoundManager *sound = Sounds()) // at rest, as after LoadLevel
		sound->StopTrafficVehicleSounds();
	co_await WaitForSeconds{static_cast<float>(world().random.Range(FADE_SECONDS_MIN, FADE_SECONDS_END))};
	while(alpha > 0.f)
	{
		alpha -= world().time.DeltaTime();
		if(panelFadeInOut)
			panelFadeInOut->opacity = alpha;
		co_await NextFrame{};
	}

	if(panelFadeInOut)
		panelFadeInOut->gameObject().SetActive(false);
	SetShown(HudObject(), true);
	if(inGamePlayViewObject)
		inGamePlayViewObject->CountDownBegin(COUNT_DOWN_FROM);
	Invoke("GameOverNow", GAME_OVER_NOW_DELAY, [this] { GameOverNow(); });
}

void UIManager::OnPause()
{
	if(const SmoothFollow1 *camera = world().Service<SmoothFollow1>(); camera && !camera->canFollowTheCar)
		return;
	if(inGamePlayViewObject && inGamePlayViewObject->IsTimeUp())
		return;
	GameManager *game = world().Service<GameManager>();
	if(!game)
		return;
	SoundManager *sound = Sounds();
	if(sound)
	{
		sound->PlayCountDownSound(false);
		sound->OtherButtonsSound();
	}
	world().time.timeScale = 0.f;
	game->isGamePause = true;
	SetShown(panelPause, true);
	SetShown(HudObject(), false);
	if(sound)
	{
		sound->PlayEngineSound(false);
		sound->PlayOtherCarHorn(false);
		sound->PlayAmbulanceSiren(false);
		sound->PlayInGamePlayMusic(false);
		sound->PlayTruckSound(false);
		sound->PlayBUSSound(false);
		sound->PlayMenuMusic(true);
	}
}

void UIManager::OnContinue()
{
	GameOverNow();
	if(SoundManager *sound = Sounds())
		sound->PlayMenuMusic(false);
	world().time.timeScale = 1.f;
	SetShown(panelPause, false);
	SetShown(HudObject(), true);
	if(inGamePlayViewObject)
		inGamePlayViewObject->CountDownBegin(COUNT_DOWN_FROM);
	if(SoundManager *sound = Sounds())
		sound->OtherButtonsSound();
}

void UIManager::OnRestart()
{
	GameManager *game = world().Service<GameManager>();
	if(!game || game->currentMode == GameMode::DailyReward)
		return;
	world().time.timeScale = 1.f;
	game->isGamePause = false;
	SetShown(panelPause, false);
	if(SoundManager *sound = Sounds())
		sound->PlayButtonSound();
	if(game->currentMode == GameMode::TimeTrial && inGamePlayViewObject)
		inGamePlayViewObject->currentTime = Constants::SECONDS_FOR_TIMER;
	game->ResetOldData();
	StartRoutine("FadeInOut", FadeInOut(world().LevelIndex()));
}

void UIManager::OnMainMenu()
{
	world().time.timeScale = 1.f;
	if(inGamePlayViewObject)
		inGamePlayViewObject->currentTime = Constants::SECONDS_FOR_TIMER;
	StartRoutine("LoadLevel", LoadLevel(MENU_LEVEL, false));
	GameManager *game = world().Service<GameManager>();
	if(game)
		game->isGamePause = false;
	SetShown(panelGameOver, false);
	SetShown(panelPause, false);
	SetShown(panelHome, true);
	SetShown(panelMain, true);
	if(SoundManager *sound = Sounds())
		sound->BackButtonSound();
	if(game)
		game->ResetOldData();
	Invoke("GameOverNow", GAME_OVER_NOW_DELAY, [this] { GameOverNow(); });
}

void UIManager::OnGarage()
{
	if(SoundManager *sound = Sounds())
		sound->OtherButtonsSound();
	if(GameManager *game = world().Service<GameManager>())
		game->ResetOldData();
	SetShown(panelGameOver, false);
	StartRoutine("LoadLevel", LoadLevel(MENU_LEVEL, false));
	SetShown(carSelectionObject, true);
	SetShown(panelMain, true);
}

void UIManager::Gameover()
{
	SetShown(HudObject(), false);
	// The ride goes on the leaderboard as its summary opens, once however often it is asked.
	if(panelGameOver && !IsShown(panelGameOver))
	{
		const int rank = LeaderBoard::RecordRide(world(), RideCarName(), RideEnvironmentName());
		if(GameOverView *view = panelGameOver->GetComponent<GameOverView>())
			view->rideRank = rank;
	}
	SetShown(panelGameOver, true);
	if(SoundManager *sound = Sounds())
	{
		sound->PlayBUSSound(false);
		sound->PlayTruckSound(false);
		sound->PlayPoliceSound(false);
		sound->PlayMenuMusic(true);
	}
	// The traffic's bus, truck and police sounds stay silent until the ride goes on.
	PoliceCarSound::GameOverCheck = true;
}

void UIManager::GameOverNow()
{
	PoliceCarSound::GameOverCheck = false;
}

std::string UIManager::RideEnvironmentName() const
{
	for(const RideEnvironment &environment : environments)
		if(environment.level == world().LevelIndex())
			return environment.recordName;
	return {};
}

std::string UIManager::RideCarName() const
{
	const int carId = world().prefs().GetInt(PrefKeys::CurrentCar, 0);
	if(const CarSelectionView *garage = Garage();
	   garage && carId >= 0 && static_cast<size_t>(carId) < garage->cars.size() && garage->cars[carId])
		return garage->cars[carId]->displayName;
	return "Car " + std::to_string(carId + 1);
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