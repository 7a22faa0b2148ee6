// SPDX-License-Identifier: MIT
#include "core/DataManager.h"

#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/GameSignals.h"
#include "core/PrefKeys.h"
#include "core/StoredValues.h"
#include "platform/World.h"
#include "platform/prefs/PrefStore.h"

// Moves saved values between the preference store and GameManager, and the tilt calibration
// between the store and its globals. On waking it publishes itself, lets CheckStoredValues go over
// the store, and only then loads, so the load reads what that check left. Loading passes through
// GameManager's setters, which call back into the Update and SetCurrent methods here; those read
// the value from GameManager again and write it out. The calibration pair is not part of that load
// and has its own save and restore methods.
void DataManager::Awake()
{
	world().Publish(*this);
	// Before anything reads the store: the other managers wake after this one.
	CheckStoredValues(world().prefs(), world().clock.Now());
	GetDataFromStorage();
}

void DataManager::OnDestroy()
{
	world().Withdraw(*this);
}

void DataManager::OnEnable()
{
	GameSignals::onGameStart.Subscribe<&DataManager::OnGameStart>(this);
	GameSignals::onGameOver.Subscribe<&DataManager::OnGameOver>(this);
	GameSignals::onGameStop.Subscribe<&DataManager::OnGameStop>(this);
}

// Mirrors OnEnable line by line: a handler subscribed there needs its removal here.
void DataManager::OnDisable()
{
	GameSignals::onGameStart.Unsubscribe<&DataManager::OnGameStart>(this);
	GameSignals::onGameOver.Unsubscribe<&DataManager::OnGameOver>(this);
	GameSignals::onGameStop.Unsubscribe<&DataManager::OnGameStop>(this);
}

void DataManager::GetDataFromStorage()
{
	GameManager *game = world().Service<GameManager>();
	// With no GameManager in the World nothing is loaded and no money event is raised.
	if(!game)
		return;
	GetUIDataFromStorage();
	PrefStore &prefs = world().prefs();
	game->SetEndlessOneWayHighScore(prefs.GetFloat(PrefKeys::EndlessOneWayHighScore, 0.f));
	game->SetEndlessTwoWayHighScore(prefs.GetFloat(PrefKeys::EndlessTwoWayHighScore, 0.f));
	game->SetTimeTrialHighScore(prefs.GetFloat(PrefKeys::TimeTrialHighScore, 0.f));
	game->SetDailyBonusHighScore(prefs.GetFloat(PrefKeys::DailyBonusHighScore, 0.f));
	// Sets the field silently, so it has to come before the event below, whose subscribers would
	// otherwise see the old balance.
	game->LoadPlayerMoney(prefs.GetFloat(PrefKeys::PlayerMoney, PrefKeys::DEFAULT_PLAYER_MONEY));
	GameSignals::RaiseOnUpdatePlayerMoney();
}

// Missing keys fall back to 0 for the three choices ("Auto", "Tilt", "Normal") and to on for horn
// and light.
void DataManager::GetUIDataFromStorage()
{
	GameManager *game = world().Service<GameManager>();
	if(!game)
		return;
	PrefStore &prefs = world().prefs();
	game->SetCurrentAcceleration(prefs.GetInt(PrefKeys::CurrentAcceleration, 0));
	game->SetCurrentSteering(prefs.GetInt(PrefKeys::CurrentSteering, 0));
	game->SetCurrentGfx(prefs.GetInt(PrefKeys::GraphicsQuality, 0));
	// Only a stored 1 means on; any other number reads as off.
	game->SetCanPlayerCarHorn(prefs.GetInt(PrefKeys::CanPlayerCarHorn, 1) == 1);
	game->SetCanPlayerCarLight(prefs.GetInt(PrefKeys::CanPlayerCarLight, 1) == 1);
}

// Takes no argument but reads the score from GameManager, so the field must hold the new value
// before the call. Without a GameManager nothing is written. The other savers down to
// SetCurrentGfx work the same way.
void DataManager::UpdateValueOfEndlessOneWayHighScore()
{
	if(GameManager *game = world().Service<GameManager>())
		world().prefs().SetFloat(PrefKeys::EndlessOneWayHighScore, game->EndlessOneWayHighScore());
}

void DataManager::UpdateValueOfEndlessTwoWayHighScore()
{
	if(GameManager *game = world().Service<GameManager>())
		world().prefs().SetFloat(PrefKeys::EndlessTwoWayHighScore, game->EndlessTwoWayHighScore());
}

void DataManager::UpdateValueOfTimeTrialHighScore()
{
	if(GameManager *game = world().Service<GameManager>())
		world().prefs().SetFloat(PrefKeys::TimeTrialHighScore, game->TimeTrialHighScore());
}

void DataManager::UpdateValueOfDailyBonusHighScore()
{
	if(GameManager *game = world().Service<GameManager>())
		world().prefs().SetFloat(PrefKeys::DailyBonusHighScore, game->DailyBonusHighScore());
}

// Written as 1 or 0, the form that GetUIDataFromStorage compares with 1.
void DataManager::UpdateCanPlayerCarHornValue()
{
	if(GameManager *game = world().Service<GameManager>())
		world().prefs().SetInt(PrefKeys::CanPlayerCarHorn, game->CanPlayerCarHorn() ? 1 : 0);
}

void DataManager::UpdateCanPlayerCarLightValue()
{
	if(GameManager *game = world().Service<GameManager>())
		world().prefs().SetInt(PrefKeys::CanPlayerCarLight, game->CanPlayerCarLight() ? 1 : 0);
}

// Despite the prefix, this and the two methods below change the store and not the setting;
// assigning here through GameManager's setter would call back into this method without end.
void DataManager::SetCurrentAcceleration()
{
	if(GameManager *game = world().Service<GameManager>())
		world().prefs().SetInt(PrefKeys::CurrentAcceleration, game->CurrentAcceleration());
}

void DataManager::SetCurrentSteering()
{
	if(GameManager *game = world().Service<GameManager>())
		world().prefs().SetInt(PrefKeys::CurrentSteering, game->CurrentSteering());
}

void DataManager::SetCurrentGfx()
{
	if(GameManager *game = world().Service<GameManager>())
		world().prefs().SetInt(PrefKeys::GraphicsQuality, game->CurrentGfx());
}

// Both keys are written in either case, so the stored flag and value always belong together.
void DataManager::SetCurrentCalibrationValue()
{
	PrefStore &prefs = world().prefs();
	if(Calibration::isCalibrate)
	{
		prefs.SetInt(PrefKeys::IsCalibrate, 1);
		prefs.SetFloat(PrefKeys::CalibrateValue, Constants::CALIBRATE_ACCELERATION_VALUE);
	}
	else
	{
		prefs.SetInt(PrefKeys::IsCalibrate, 0);
		// Overwrites a value left from an earlier calibration instead of keeping it beside a
		// cleared flag.
		prefs.SetFloat(PrefKeys::CalibrateValue, PrefKeys::DEFAULT_CALIBRATE_VALUE);
	}
}

// The flag decides how the number is read (neutral tilt when set, dead zone when not), so both
// globals change together here.
void DataManager::GetCalibrateValuesFromStorage()
{
	PrefStore &prefs = world().prefs();
	if(prefs.GetInt(PrefKeys::IsCalibrate, 0) != 0)
	{
		Calibration::isCalibrate = true;
		Constants::CALIBRATE_ACCELERATION_VALUE =
		    prefs.GetFloat(PrefKeys::CalibrateValue, PrefKeys::DEFAULT_CALIBRATE_VALUE);
	}
	else
	{
		// A stored value is ignored while the stored flag is 0.
		Calibration::isCalibrate = false;
		Constants::CALIBRATE_ACCELERATION_VALUE = PrefKeys::DEFAULT_CALIBRATE_VALUE;
	}
}
