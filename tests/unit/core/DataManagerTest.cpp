// SPDX-License-Identifier: MIT
// Loading the saved progress and settings at start-up, and writing each change back.
#include "CoreFixture.h"
#include "core/Constants.h"
#include "core/GameSignals.h"
#include "core/PrefKeys.h"

namespace {
	class DataManagerTest : public CoreFixture {};
}

TEST_F(DataManagerTest, FirstLaunchWritesBackEverySettingAndHighScore)
{
	GameManager &gm = Start();
	const std::vector<std::pair<std::string, PrefValue>> expected = {
		{"CanPlayerCarHorn", {PrefType::Int, 1}},
		{"CanPlayerCarLight", {PrefType::Int, 1}},
		{"DailyBonusHighScore", {PrefType::Float, 0, 0.f}},
		{"EndlessOneWayHighScore", {PrefType::Float, 0, 0.f}},
		{"EndlessTwoWayHighScore", {PrefType::Float, 0, 0.f}},
		{"GraphicsQuality", {PrefType::Int, 0}},
		{"TimeTrialHighScore", {PrefType::Float, 0, 0.f}},
		{"currentAcceleration", {PrefType::Int, 0}},
		{"currentSteering", {PrefType::Int, 0}},
	};
	EXPECT_EQ(store().All(), expected) << "the money is stored by its event's subscriber, not here";
	EXPECT_EQ(gm.PlayerMoney(), 2000.f);
	EXPECT_TRUE(gm.CanPlayerCarHorn());
	EXPECT_TRUE(gm.CanPlayerCarLight());
}

TEST_F(DataManagerTest, LoadsStoredValues)
{
	struct Case {
		const char *why;
		void (*fill)(PrefStore &);
		bool (*check)(const GameManager &);
	};
	const Case cases[] = {
		{"a stored money of 0 is not the default", [](PrefStore &s) { s.SetFloat("PlayerMoney", 0.f); },
		 [](const GameManager &g) { return g.PlayerMoney() == 0.f; }},
		{"money", [](PrefStore &s) { s.SetFloat("PlayerMoney", 1234.5f); },
		 [](const GameManager &g) { return g.PlayerMoney() == 1234.5f; }},
		{"a horn flag other than 1 reads as off", [](PrefStore &s) { s.SetInt("CanPlayerCarHorn", 2); },
		 [](const GameManager &g) { return !g.CanPlayerCarHorn(); }},
		{"light off", [](PrefStore &s) { s.SetInt("CanPlayerCarLight", 0); },
		 [](const GameManager &g) { return !g.CanPlayerCarLight(); }},
		{"steering and throttle", [](PrefStore &s) { s.SetInt("currentSteering", 2), s.SetInt("currentAcceleration", 1); },
		 [](const GameManager &g) { return g.CurrentSteering() == 2 && g.CurrentAcceleration() == 1; }},
		{"graphics level", [](PrefStore &s) { s.SetInt("GraphicsQuality", 1); },
		 [](const GameManager &g) { return g.CurrentGfx() == 1; }},
		{"high score", [](PrefStore &s) { s.SetFloat("TimeTrialHighScore", 77.f); },
		 [](const GameManager &g) { return g.TimeTrialHighScore() == 77.f; }},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		c.fill(store());
		EXPECT_TRUE(c.check(Start()));
		Restart();
	}
}

TEST_F(DataManagerTest, MoneyAnnouncedOnceAtStartUpWithoutTheProperty)
{
	struct Listener {
		int raised = 0;
		void OnUpdatePlayerMoney() { ++raised; }
	} listener;
	GameSignals::onUpdatePlayerMoney.Subscribe<&Listener::OnUpdatePlayerMoney>(&listener);
	store().SetFloat("PlayerMoney", 50.f);
	Start();
	EXPECT_EQ(listener.raised, 1);
	GameSignals::onUpdatePlayerMoney.Unsubscribe<&Listener::OnUpdatePlayerMoney>(&listener);
}

TEST_F(DataManagerTest, SettingWritesGoThroughAtOnce)
{
	GameManager &gm = Start();
	gm.SetCanPlayerCarHorn(false);
	gm.SetCurrentSteering(1);
	gm.SetCurrentGfx(1);
	gm.SetEndlessTwoWayHighScore(3.5f);
	EXPECT_EQ(store().GetInt("CanPlayerCarHorn", -1), 0);
	EXPECT_EQ(store().GetInt("currentSteering", -1), 1);
	EXPECT_EQ(store().GetInt("GraphicsQuality", -1), 1);
	EXPECT_EQ(store().GetFloat("EndlessTwoWayHighScore"), 3.5f);
}

TEST_F(DataManagerTest, CalibrationPairSavedOnlyWhileCalibrated)
{
	Start();
	DataManager &data = *DataManager::Instance();
	Constants::CALIBRATE_ACCELERATION_VALUE = 0.37f;
	Calibration::isCalibrate = false;
	data.SetCurrentCalibrationValue();
	EXPECT_EQ(store().GetInt("IsCalibrate", -1), 0);
	EXPECT_EQ(store().GetFloat("CalibrateValue"), 0.2f) << "whatever the value in force";

	Calibration::isCalibrate = true;
	data.SetCurrentCalibrationValue();
	Calibration::isCalibrate = false;
	Constants::CALIBRATE_ACCELERATION_VALUE = 0.f;
	data.GetCalibrateValuesFromStorage();
	EXPECT_TRUE(Calibration::isCalibrate);
	EXPECT_EQ(Constants::CALIBRATE_ACCELERATION_VALUE, 0.37f);
}
