// SPDX-License-Identifier: MIT
#include "core/GameManager.h"

#include "core/Constants.h"
#include "core/DataManager.h"
#include "core/GameMode.h"
#include "core/GameSignals.h"

#include <cmath>

namespace {
	// Earnings per unit of each ride statistic.
	constexpr float MONEY_PER_KILOMETRE = 120.f;
	constexpr float MONEY_PER_CLOSE_OVERTAKE = 10.f;
	constexpr float MONEY_PER_KILOMETRE_ABOVE_100 = 5.f;
	constexpr float MONEY_PER_KILOMETRE_OPPOSITE = 8.5f;
	constexpr int CITY_NIGHT_FACTOR = 2;
	constexpr int REDUCED_TEXTURE_LIMIT = 2; // two halvings: a quarter of the size per side

	// The calibration lives in statics, which outlast any object. Value and flag go back together:
	// with the flag left true, 0.05 would be taken for a neutral tilt instead of a dead zone.
	StaticReset resetTuning{[] {
		Constants::CALIBRATE_ACCELERATION_VALUE = Constants::DEFAULT_CALIBRATE_ACCELERATION_VALUE;
		Calibration::isCalibrate = false;
	}};

	// The product in single precision, rounded up to a whole number.
	int Earning(float amount, float rate)
	{
		// 1.23 km at 120 gives 147.6 and pays 148; an amount of 0 pays 0, while any small positive
		// product pays at least 1.
		return static_cast<int>(std::ceil(amount * rate));
	}

	// May be null, so each setter checks it and then keeps the value in memory only.
	DataManager *Store()
	{
		return DataManager::Instance();
	}
} // namespace

void GameManager::OnEnable()
{
	GameSignals::onGameStart.Subscribe<&GameManager::OnGameStart>(this);
	GameSignals::onGameOver.Subscribe<&GameManager::OnGameOver>(this);
	GameSignals::onGameStop.Subscribe<&GameManager::OnGameStop>(this);
}

void GameManager::OnDisable()
{
	GameSignals::onGameStart.Unsubscribe<&GameManager::OnGameStart>(this);
	GameSignals::onGameOver.Unsubscribe<&GameManager::OnGameOver>(this);
	GameSignals::onGameStop.Unsubscribe<&GameManager::OnGameStop>(this);
}

void GameManager::Start()
{
	Device &device = world().device;
	// Exactly 512 MB still counts as low memory and gets the reduced textures.
	device.masterTextureLimit = device.systemMemoryMB > FULL_TEXTURE_MEMORY_MB ? 0 : REDUCED_TEXTURE_LIMIT;
}

void GameManager::Update()
{
	if(!isGameOver)
		return;
	// Cleared before the event is raised, so a request made by a handler survives to the next
	// frame, and one request never raises two events.
	isGameOver = false;
	GameSignals::RaiseOnGameOver();
}

void GameManager::SetCanPlayerCarHorn(bool value)
{
	// Assigned before the store is called, because the store reads the value back through the
	// getter. The setters below depend on the same order.
	canPlayerCarHorn = value;
	if(DataManager *store = Store())
		store->UpdateCanPlayerCarHornValue();
}

void GameManager::SetCanPlayerCarLight(bool value)
{
	canPlayerCarLight = value;
	if(DataManager *store = Store())
		store->UpdateCanPlayerCarLightValue();
}

void GameManager::SetEndlessOneWayHighScore(float value)
{
	endlessOneWayHighScore = value;
	if(DataManager *store = Store())
		store->UpdateValueOfEndlessOneWayHighScore();
}

void GameManager::SetEndlessTwoWayHighScore(float value)
{
	endlessTwoWayHighScore = value;
	if(DataManager *store = Store())
		store->UpdateValueOfEndlessTwoWayHighScore();
}

void GameManager::SetTimeTrialHighScore(float value)
{
	timeTrialHighScore = value;
	if(DataManager *store = Store())
		store->UpdateValueOfTimeTrialHighScore();
}

void GameManager::SetDailyBonusHighScore(float value)
{
	dailyBonusHighScore = value;
	if(DataManager *store = Store())
		store->UpdateValueOfDailyBonusHighScore();
}

// Takes the new balance, not an amount to add.
void GameManager::SetPlayerMoney(float value)
{
	playerMoney = value;
	GameSignals::RaiseOnUpdatePlayerMoney();
}

void GameManager::SetCurrentAcceleration(int value)
{
	currentAcceleration = value;
	if(DataManager *store = Store())
		store->SetCurrentAcceleration();
}

void GameManager::SetCurrentSteering(int value)
{
	currentSteering = value;
	if(DataManager *store = Store())
		store->SetCurrentSteering();
}

void GameManager::SetCurrentGfx(int value)
{
	currentGfx = value;
	if(DataManager *store = Store())
		store->SetCurrentGfx();
}

void GameManager::ResetOldData()
{
	totalDistanceCovered = 0.f;
	isCarRunningOnOppositeSide = false;
	currentScore = 0.f;
	// Has to be cleared here, since CheckForHighScore only ever sets it to true.
	isHighScore = false;
	comboOvertakes = 0;
	totalDistanceCoveredWithTheSpeedOf100KM = 0.f;
	closeOvertakes = 0;
	CurrentSpeedPerKM = 0;
	distanceCoveredWithTheSpeedOf100KM = 0.f;
	distanceCoveredInOppositeSide = 0.f;
	totalCoveredDistanceInOppositeSide = 0.f;
}

void GameManager::OnGameStart()
{
	// Statistics are cleared before the running flag goes up, so no step gated by that flag adds
	// to the last ride's numbers.
	ResetOldData();
	isGameRunning = true;
}

void GameManager::OnGameOver()
{
	// A daily ride gets neither a payout nor a high-score check here, but its running flag is
	// still lowered below.
	if(currentMode != GameMode::DailyReward)
		PointsCalculationOnGameOver();
	isGameRunning = false;
}

// Example: 2.5 km, 3 close overtakes, 1.5 km above 100 km/h and 0.5 km on the opposite side pay
// 300 + 30 + 8 + 5 = 343, or 686 at night.
void GameManager::PointsCalculationOnGameOver()
{
	CheckForHighScore();
	// Applied after rounding, so the items still add up to the total: 0.5 km on the opposite side
	// is 4.25, rounded to 5, then 10 at night and not 9.
	const int factor = isCityNight ? CITY_NIGHT_FACTOR : 1;
	totalDistancePriceEarning = Earning(totalDistanceCovered, MONEY_PER_KILOMETRE) * factor;
	closeOvertakePriceEarning =
	    Earning(static_cast<float>(closeOvertakes), MONEY_PER_CLOSE_OVERTAKE) * factor;
	// This item and the next use the ride totals, not the similarly named distance fields without
	// "total".
	keepAbove100KMPriceEarning =
	    Earning(totalDistanceCoveredWithTheSpeedOf100KM, MONEY_PER_KILOMETRE_ABOVE_100) * factor;
	oppositeDirectionPriceEarning =
	    Earning(totalCoveredDistanceInOppositeSide, MONEY_PER_KILOMETRE_OPPOSITE) * factor;
	totalPriceEarningPerRide = totalDistancePriceEarning + closeOvertakePriceEarning +
	                           keepAbove100KMPriceEarning + oppositeDirectionPriceEarning;
	// One call with the whole sum, so the money event is raised once per payout.
	SetPlayerMoney(playerMoney + static_cast<float>(totalPriceEarningPerRide));
}

// A score equal to the best changes nothing, so a ride of 0 points against a best of 0 is no
// record. The setter stores a new best at once.
void GameManager::CheckForHighScore()
{
	switch(currentMode)
	{
	case GameMode::OneWay:
		if(endlessOneWayHighScore < currentScore)
		{
			SetEndlessOneWayHighScore(currentScore);
			isHighScore = true;
		}
		break;
	case GameMode::TwoWay:
		if(endlessTwoWayHighScore < currentScore)
		{
			SetEndlessTwoWayHighScore(currentScore);
			isHighScore = true;
		}
		break;
	case GameMode::TimeTrial:
		if(timeTrialHighScore < currentScore)
		{
			SetTimeTrialHighScore(currentScore);
			isHighScore = true;
		}
		break;
	case GameMode::FreeRide:
		// The high-score field of this mode is the daily bonus one, though no end event reaches it.
		if(dailyBonusHighScore < currentScore)
		{
			SetDailyBonusHighScore(currentScore);
			isHighScore = true;
		}
		break;
	// Other modes keep no best score and leave isHighScore as it was.
	default:
		break;
	}
}
