// SPDX-License-Identifier: MIT
// Loading the saved progress and settings at start-up, and writing each change back.
#include "CoreFixture.h"
#include "core/Constants.h"
#include "core/GameSignals.h"
#include "core/PrefKeys.h"
#include "platform/Log.h"

#include <cmath>
#include <limits>

namespace {
	// Fills the in-memory store, starts the managers and then looks at both sides: what
	// GameManager holds and what the store contains afterwards. Values have to be in the store
	// before Start(), because loading happens while the managers wake. Later changes go through
	// the setters or through DataManager and are read back from the store. The table tests call
	// Restart() after each row so that no stored value reaches the next one.
	class DataManagerTest : public CoreFixture {};

	// Writes through the setter that matches the value's own type, whatever type the game expects
	// for the key. That lets a row store text under PlayerMoney or a float under currentSteering.
	void Put(PrefStore &store, const std::string &key, const PrefValue &value)
	{
		if(value.type == PrefType::Int)
			store.SetInt(key, value.intValue);
		else if(value.type == PrefType::Float)
			store.SetFloat(key, value.floatValue);
		else
			store.SetString(key, value.stringValue);
	}
} // namespace

TEST_F(DataManagerTest, FirstLaunchWritesBackEverySettingAndHighScore)
{
	GameManager &gm = Start();
	// The comparison is between ordered lists, so the rows must stand in the order All() returns
	// them: by character code, with capitals before small letters. PlayerMoney is absent although
	// the manager already holds 2000.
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
		// Plain function pointers suffice as long as the lambdas in the table capture nothing.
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
	    {"steering and throttle",
	     [](PrefStore &s) { s.SetInt("currentSteering", 2), s.SetInt("currentAcceleration", 1); },
	     [](const GameManager &g) { return g.CurrentSteering() == 2 && g.CurrentAcceleration() == 1; }},
	    {"graphics level", [](PrefStore &s) { s.SetInt("GraphicsQuality", 1); },
	     [](const GameManager &g) { return g.CurrentGfx() == 1; }},
	    {"high score", [](PrefStore &s) { s.SetFloat("TimeTrialHighScore", 77.f); },
	     [](const GameManager &g) { return g.TimeTrialHighScore() == 77.f; }},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Must come before Start(), which loads the values as it wakes the managers.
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
	// Subscribed before Start() because the announcement is raised during start-up; a later
	// subscriber would count 0.
	GameSignals::onUpdatePlayerMoney.Subscribe<&Listener::OnUpdatePlayerMoney>(&listener);
	store().SetFloat("PlayerMoney", 50.f);
	Start();
	EXPECT_EQ(listener.raised, 1);
	// The listener lives on this test's stack, so it has to leave the static event before it goes
	// out of scope.
	GameSignals::onUpdatePlayerMoney.Unsubscribe<&Listener::OnUpdatePlayerMoney>(&listener);
}

TEST_F(DataManagerTest, SettingWritesGoThroughAtOnce)
{
	GameManager &gm = Start();
	gm.SetCanPlayerCarHorn(false);
	gm.SetCurrentSteering(1);
	gm.SetCurrentGfx(1);
	gm.SetEndlessTwoWayHighScore(3.5f);
	// The fallback of -1 is no valid setting, so a key that was never written cannot pass for a
	// stored 0.
	EXPECT_EQ(store().GetInt("CanPlayerCarHorn", -1), 0);
	EXPECT_EQ(store().GetInt("currentSteering", -1), 1);
	EXPECT_EQ(store().GetInt("GraphicsQuality", -1), 1);
	EXPECT_EQ(store().GetFloat("EndlessTwoWayHighScore"), 3.5f);
}

TEST_F(DataManagerTest, CalibrationPairSavedOnlyWhileCalibrated)
{
	Start();
	DataManager &data = *world->Service<DataManager>();
	// Differs from the 0.2 expected below, which shows that the uncalibrated save does not copy
	// the value in force.
	Constants::CALIBRATE_ACCELERATION_VALUE = 0.37f;
	Calibration::isCalibrate = false;
	data.SetCurrentCalibrationValue();
	EXPECT_EQ(store().GetInt("IsCalibrate", -1), 0);
	EXPECT_EQ(store().GetFloat("CalibrateValue"), 0.2f) << "whatever the value in force";

	Calibration::isCalibrate = true;
	data.SetCurrentCalibrationValue();
	// Both statics are overwritten after the save, so the expectations below can hold only if the
	// values really come back from the store.
	Calibration::isCalibrate = false;
	Constants::CALIBRATE_ACCELERATION_VALUE = 0.f;
	data.GetCalibrateValuesFromStorage();
	EXPECT_TRUE(Calibration::isCalibrate);
	EXPECT_EQ(Constants::CALIBRATE_ACCELERATION_VALUE, 0.37f);
}

TEST_F(DataManagerTest, HoldsEveryStoredNumberToItsTypeAndRange)
{
	constexpr const char *STAMP = "2026-12-23T10:00:00Z";
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	// These helpers fill PrefValue by position: type, int, float, string. Fields that do not
	// belong to the type keep a neutral value.
	auto Int = [](int v) { return PrefValue{PrefType::Int, v}; };
	auto Float = [](float v) { return PrefValue{PrefType::Float, 0, v}; };
	auto Text = [](const char *v) { return PrefValue{PrefType::String, 0, 0.f, v}; };
	struct Case {
		const char *key;
		PrefValue stored;
		PrefValue after; // what the key holds once the game has started
		// True when the stored value is replaced by the default and the old one is saved under a
		// second key, with one warning. A value that converts exactly is rewritten in the right
		// type without either.
		bool isKeptAside;
	};
	// Each row is one launch with one key. The int row 16777217 is 2^24 + 1, the first whole
	// number a float cannot hold, so it falls back to 2000, whereas 50000 converts exactly and is
	// kept.
	const Case cases[] = {
	    {"PlayerMoney", Float(1234.5f), Float(1234.5f), false},
	    {"PlayerMoney", Float(nan), Float(2000.f), true},
	    {"PlayerMoney", Float(inf), Float(2000.f), true},
	    {"PlayerMoney", Float(-inf), Float(2000.f), true},
	    {"PlayerMoney", Float(-1e9f), Float(2000.f), true},
	    {"PlayerMoney", Float(3e38f), Float(2000.f), true},
	    {"PlayerMoney", Int(50000), Float(50000.f), false},  // an int converts to a float exactly
	    {"PlayerMoney", Int(16777217), Float(2000.f), true}, // but not past 2^24
	    {"PlayerMoney", Text("lots"), Float(2000.f), true},
	    {"TimeTrialHighScore", Float(-5.f), Float(0.f), true},
	    {"currentSteering", Int(7), Int(0), true},
	    {"currentSteering", Float(2.f), Int(2), false}, // a whole float converts
	    {"currentSteering", Float(1.5f), Int(0), true},
	    {"currentAcceleration", Int(-1), Int(0), true},
	    {"MusicVolume", Float(1e30f), Float(1.f), true},
	    {"SoundVolume", Int(0), Float(0.f), false},
	    {"CalibrateValue", Float(5.f), Float(.2f), true},
	    {"currentCar", Int(-3), Int(0), true},
	    {"currentCar", Int(2147483647), Int(0), true},
	    {"CameraView", Int(2), Int(2), false},
	    {"CameraView", Int(3), Int(0), true}, // there are three views
	    {"CameraView", Float(1.f), Int(1), false},
	    {"CanPlayerCarHorn", Int(2), Int(0), false}, // any other int means off, as it always did
	    {"Environment2", Float(0.f), Int(0), false},
	    {"GoldMedal", Text("yes"), Int(0), true},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.key) + " stored as " + ::testing::PrintToString(c.stored.type) + " " +
		             std::to_string(c.stored.intValue) + "/" + std::to_string(c.stored.floatValue) + "/" +
		             c.stored.stringValue);
		// Warnings are expected here, so they are kept off the console; the history still records
		// them for the count below.
		Log::SetEcho(false);
		Log::ClearHistory();
		// The clock must be set before Start(), because the time becomes part of the key that
		// keeps an unreadable value. It is set again for each row since Restart() makes a new
		// world.
		world->clock.Set(*UtcClock::Parse(STAMP));
		Put(store(), c.key, c.stored);
		Start();
		// Held in a local for the rest of the row, because find() returns pointers into it.
		const auto all = store().All();
		auto find = [&](const std::string &key) -> const PrefValue * {
			for(const auto &[stored, value] : all)
				if(stored == key)
					return &value;
			return nullptr;
		};
		ASSERT_NE(find(c.key), nullptr);
		EXPECT_EQ(*find(c.key), c.after);
		// For example "PlayerMoney.unreadable.2026-12-23T10:00:00Z".
		const PrefValue *aside = find(std::string(c.key) + ".unreadable." + STAMP);
		int warnings = 0;
		// Counts only warnings that name this key, so a row expects exactly one or none.
		for(const Log::Line &line : Log::History())
			warnings += line.level == Log::Level::Warning && line.text.find(c.key) != std::string::npos;
		if(c.isKeptAside)
		{
			ASSERT_NE(aside, nullptr) << "the unreadable value is kept";
			EXPECT_EQ(aside->type, c.stored.type);
			// NaN is unequal to itself, so a kept NaN needs the isnan test; a plain comparison
			// would fail that row.
			EXPECT_TRUE(aside->stringValue == c.stored.stringValue && aside->intValue == c.stored.intValue &&
			            (aside->floatValue == c.stored.floatValue ||
			             (std::isnan(aside->floatValue) && std::isnan(c.stored.floatValue))));
			EXPECT_EQ(warnings, 1);
		}
		else
		{
			EXPECT_EQ(aside, nullptr);
			EXPECT_EQ(warnings, 0);
		}
		// The next launch finds nothing to say.
		Restart(true);
		// The store was kept but the history of the first launch must go, or its warning would be
		// found again. A warning now would mean that the repaired value was not written back, or
		// that the kept copy itself was complained about.
		Log::ClearHistory();
		Start();
		for(const Log::Line &line : Log::History())
			EXPECT_NE(line.level, Log::Level::Warning) << line.text;
		// This time the store is emptied too, so neither the key nor its kept copy reaches the
		// next row.
		Restart();
		Log::SetEcho(true);
	}
	// What the game then shows: money of a damaged store is the starting 2000, never NaN.
	Put(store(), "PlayerMoney", Float(nan));
	Log::SetEcho(false);
	EXPECT_EQ(Start().PlayerMoney(), 2000.f);
	Log::SetEcho(true);
}
