// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"

// The saved progress and settings: at creation it loads the money, the four high scores
// and the control settings into GameManager; afterwards GameManager's property setters call
// it to write each value back to the preference store at once. It has no fields of its own
// and lives on the persistent root for the whole run.
// It publishes itself in its World from the start of its Awake to its OnDestroy
// (`world().Service<DataManager>()`).
class DataManager : public Component {
public:
	// Run once at creation: the control settings and the graphics level, the high scores (each written
	// straight back through its property), then the money set directly and announced once.
	void GetDataFromStorage();
	void GetUIDataFromStorage();

	void UpdateValueOfEndlessOneWayHighScore();
	void UpdateValueOfEndlessTwoWayHighScore();
	void UpdateValueOfTimeTrialHighScore();
	void UpdateValueOfDailyBonusHighScore();
	void UpdateCanPlayerCarHornValue();
	void UpdateCanPlayerCarLightValue();
	void SetCurrentAcceleration();
	void SetCurrentSteering();
	void SetCurrentGfx();
	// Saves the tilt calibration in force, or the uncalibrated pair (0, 0.2) without one.
	void SetCurrentCalibrationValue();
	// Restores the saved tilt calibration, or the uncalibrated neutral value 0.2.
	void GetCalibrateValuesFromStorage();
	// The money is stored by the subscriber of onUpdatePlayerMoney; nothing to do here.
	void UpdatePlayerMoney() {}

	void OnGameStart() {}
	void OnGameOver() {}
	void OnGameStop() {}

protected:
	void Awake() override;
	void OnDestroy() override;
	void OnEnable() override;
	void OnDisable() override;
};
