// SPDX-License-Identifier: MIT
#pragma once

#include "core/Singleton.h"

// The one game-state object: the chosen mode and environment, the flags that gate every
// per-frame step of a ride, the ride statistics, the itemised payout of the last ride, the
// money, the high scores and the mirrors of the control and option settings. It lives on
// the persistent root for the whole run. It turns the end-of-ride request flag into one
// onGameOver event, pays the ride out and checks the mode's high score.
//
// Plain fields are read and written directly. Values with a side effect on writing are
// properties: a private field of the documented name, read by Name() and written by
// SetName(), whose write stores the value (through DataManager) or raises an event.
// Global on purpose: the state of the whole run (mode, money, the ride), read everywhere and kept across
// levels.
class GameManager : public Singleton<GameManager> {
public:
	bool isGamePause = false;
	bool isHighScore = false;
	int currentMode = 0; // a GameMode number
	bool isCityNight = false;
	float currentScore = 0.f;
	float closeOvertakePoints = 100.f;
	float totalDistanceCovered = 0.f; // game kilometres
	bool isCarRunningOnOppositeSide = false;
	float distanceCoveredInOppositeSide = 0.f;
	float totalCoveredDistanceInOppositeSide = 0.f;
	int CurrentSpeedPerKM = 0; // km/h
	float distanceCoveredWithTheSpeedOf100KM = 0.f;
	float totalDistanceCoveredWithTheSpeedOf100KM = 0.f;
	int closeOvertakes = 0;
	bool isCarRunningAbove100kmSpeed = false;
	int overtakeWith100KmSpeed = 0;
	int overtakeWith140KmSpeed = 0;
	int overtakeWith175KmSpeed = 0;
	int overtakeWith200KmSpeed = 0;
	bool isAllCarsUnlocked = false;
	bool isAllEnvironmentsUnLocked = false;
	bool isGameOver = false; // one-shot request: cleared by the next frame step, which raises onGameOver
	int comboOvertakes = 0;
	bool isGameStart = false;
	int totalDistancePriceEarning = 0;
	int closeOvertakePriceEarning = 0;
	int keepAbove100KMPriceEarning = 0;
	int oppositeDirectionPriceEarning = 0;
	int totalPriceEarningPerRide = 0;
	float timeTrialTime = 0.f; // game clock (s) when the countdown showed "Go!!"
	bool canPlayDailyReward = false;

	// Properties ------------------------------------------------------------------------------
	bool CanPlayerCarHorn() const { return canPlayerCarHorn; }
	void SetCanPlayerCarHorn(bool value); // stored under "CanPlayerCarHorn"
	bool CanPlayerCarLight() const { return canPlayerCarLight; }
	void SetCanPlayerCarLight(bool value); // stored under "CanPlayerCarLight"
	bool IsGameRunning() const { return isGameRunning; }
	void SetIsGameRunning(bool value) { isGameRunning = value; }
	float EndlessOneWayHighScore() const { return endlessOneWayHighScore; }
	void SetEndlessOneWayHighScore(float value); // stored under "EndlessOneWayHighScore"
	float EndlessTwoWayHighScore() const { return endlessTwoWayHighScore; }
	void SetEndlessTwoWayHighScore(float value);
	float TimeTrialHighScore() const { return timeTrialHighScore; }
	void SetTimeTrialHighScore(float value);
	float DailyBonusHighScore() const { return dailyBonusHighScore; }
	void SetDailyBonusHighScore(float value);
	float PlayerMoney() const { return playerMoney; }
	// Raises onUpdatePlayerMoney, whose subscriber stores the balance.
	void SetPlayerMoney(float value);
	int CurrentAcceleration() const { return currentAcceleration; }
	void SetCurrentAcceleration(int value); // 0 "Auto", 1 "Manual"; stored under "currentAcceleration"
	int CurrentSteering() const { return currentSteering; }
	void SetCurrentSteering(int value); // 0 "Tilt", 1 "Touch", 2 "Analog"; stored under "currentSteering"
	int CurrentGfx() const { return currentGfx; }
	void SetCurrentGfx(int value); // 0 "Normal", 1 "High"; stored under "GraphicsQuality"

	// Operations ------------------------------------------------------------------------------
	// Zeroes the ride statistics before the next ride; payout fields and other flags stay.
	void ResetOldData();
	void OnGameStart();
	void OnGameOver();
	void OnGameStop() {}
	// Pays the ride out: four items, each rounded up, doubled at night; adds them to the money.
	void PointsCalculationOnGameOver();
	// A strictly higher score than the mode's best becomes the new best.
	void CheckForHighScore();

	// Sets the money field without raising the event (the load at start-up).
	void LoadPlayerMoney(float value) { playerMoney = value; }

protected:
	void OnEnable() override;
	void OnDisable() override;
	void Start() override;
	void Update() override;

private:
	// Devices with more memory than this use full-resolution textures.
	static constexpr int FULL_TEXTURE_MEMORY_MB = 512;

	bool canPlayerCarHorn = false;
	bool canPlayerCarLight = false;
	bool isGameRunning = false;
	float endlessOneWayHighScore = 0.f;
	float endlessTwoWayHighScore = 0.f;
	float timeTrialHighScore = 0.f;
	float dailyBonusHighScore = 0.f;
	float playerMoney = 0.f;
	int currentAcceleration = 0;
	int currentSteering = 0;
	int currentGfx = 0;

	friend struct GameManagerFields;
};
