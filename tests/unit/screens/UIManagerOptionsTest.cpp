// SPDX-License-Identifier: MIT
#include "ScreenWorld.h"
#include "audio/SoundManager.h"
#include "core/Constants.h"
#include "core/GameMode.h"
#include "core/PrefKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Toggle.h"
#include "scenes/SoundScene.h"
#include "screens/CalibrationView.h"

// Exercises the calibration screen, the option toggles, the graphics row and the ride's music by
// tapping buttons or calling the UI manager, then reads back labels, game state and the preference
// store. Each fixture begins with a fresh world on an empty store. OptionScreens goes on to open
// the calibration over the options, RideSounds adds a sound manager, and GraphicsRow holds back
// Start() until a stored level has been written. Time and tilt are under the test's control:
// nothing moves on until frames are run.
class OptionScreens : public ScreenWorld {
public:
	void SetUp() override
	{
		ScreenWorld::SetUp();
		Start();
		RunSeconds(1.0 / 60.0);
		ASSERT_TRUE(Tap("Main/Home/Options"));
		ASSERT_TRUE(Tap("Options/Calibrate"));
	}
	CalibrationView &Calibration() const { return *ui->calibrationViewObject; }
};

TEST_F(OptionScreens, CalibrationRecordsTheLastTiltOfThreeSeconds)
{
	ASSERT_TRUE(Shown("calibrationViewObject"));
	EXPECT_TRUE(Shown("optionViewObject")) << "the calibration opens over the options";
	world->input.SetAcceleration({0.3f, 0.f, -1.f});
	ASSERT_TRUE(Tap("Calibration/StartCalibration"));
	EXPECT_FALSE(Object("Calibration/StartCalibration").ActiveSelf());
	EXPECT_TRUE(Object("Calibration/CountDown").ActiveSelf());
	EXPECT_EQ(Text("Calibration/CountDown/Value"), "4");
	EXPECT_TRUE(ui->IsCalibrate()) << "in force from the first frame";
	// Times count from the start of the calibration. At 1.1 s the formula gives 4 - 1.1 = 2.9,
	// shown as "2"; at 2.9 s it gives 1.1, shown as "1".
	struct Step {
		double at;
		const char *digit;
	};
	// 4 - 3 x (elapsed / 3 s), cut to a whole number: 4 only on the first frame.
	const Step steps[] = {{0.1, "3"}, {0.9, "3"}, {1.1, "2"}, {2.1, "1"}, {2.9, "1"}};
	double now = 0.0;
	for(const Step &step : steps)
	{
		SCOPED_TRACE(step.at);
		// RunSeconds takes a duration, so the time already run is subtracted: the steps last 0.1,
		// 0.8, 0.2, 1.0 and 0.8 s.
		RunSeconds(step.at - now);
		now = step.at;
		EXPECT_EQ(Text("Calibration/CountDown/Value"), step.digit);
	}
	// At this point 2.9 s have passed. The next 0.2 s cross the 3 s end, so the new tilt is there
	// for the last few recorded frames.
	world->input.SetAcceleration({-0.12f, 0.f, -1.f});
	RunSeconds(0.2);
	EXPECT_FLOAT_EQ(Constants::CALIBRATE_ACCELERATION_VALUE, -0.12f) << "the tilt of the last frame stays";
	EXPECT_TRUE(Object("Calibration/Calibrated").ActiveSelf());
	EXPECT_FALSE(Object("Calibration/CountDown").ActiveSelf());
	EXPECT_TRUE(Calibration().canClickOnReset);
	world->input.SetAcceleration({0.5f, 0.f, -1.f});
	RunSeconds(0.2);
	EXPECT_FLOAT_EQ(Constants::CALIBRATE_ACCELERATION_VALUE, -0.12f) << "recording has ended";
}

TEST_F(OptionScreens, ResetWorksOnlyAfterACalibration)
{
	// Called directly instead of tapped, so this checks the manager's own rule and not whether the
	// button takes a tap.
	ui->ResetCalibration();
	EXPECT_EQ(Constants::CALIBRATE_ACCELERATION_VALUE, Constants::DEFAULT_CALIBRATE_ACCELERATION_VALUE)
	    << "nothing to reset yet";
	ASSERT_TRUE(Tap("Calibration/StartCalibration"));
	// Must be longer than the 3 s recording, because the reset is accepted after the calibration
	// has finished.
	RunSeconds(3.2);
	ASSERT_TRUE(Tap("Calibration/ResetCalibration"));
	EXPECT_FALSE(ui->IsCalibrate());
	EXPECT_EQ(Constants::CALIBRATE_ACCELERATION_VALUE, 0.2f)
	    << "the dead zone after a reset, not the launch value";
	EXPECT_TRUE(Object("Calibration/StartCalibration").ActiveSelf());
	// A wrong path would throw in Widget, so false here really means that the button refused the
	// tap.
	EXPECT_FALSE(Tap("Calibration/ResetCalibration")) << "visible but not tappable";
}

TEST_F(OptionScreens, ToggleTapsInvertAndStoreTheirSetting)
{
	// SetUp left the calibration open over the options, so it has to be closed first.
	ASSERT_TRUE(Tap("Calibration/CalibrateBack"));
	EXPECT_FALSE(Shown("calibrationViewObject"));
	EXPECT_TRUE(Shown("optionViewObject"));
	EXPECT_EQ(Text("Options/Horn/State"), "On");
	ASSERT_TRUE(Tap("Options/Horn"));
	EXPECT_FALSE(game->CanPlayerCarHorn());
	// The fallback -1 differs from both stored values, so reading 0 proves that the setting was
	// written.
	EXPECT_EQ(store().GetInt(PrefKeys::CanPlayerCarHorn, -1), 0);
	// The game state and the store are checked straight after the tap; the label is given one
	// frame to follow.
	RunSeconds(1.0 / 60.0);
	EXPECT_EQ(Text("Options/Horn/State"), "Off");
	ASSERT_TRUE(Tap("Options/Flasher"));
	EXPECT_FALSE(game->CanPlayerCarLight());
	EXPECT_EQ(store().GetInt(PrefKeys::CanPlayerCarLight, -1), 0);
}

// The ride's sound calls, with the game's sound manager on the persistent root.
class RideSounds : public ScreenWorld {
public:
	void SetUp() override
	{
		ScreenWorld::SetUp();
		Start();
		{
			World::Batch batch(*world);
			// The parent of the UI root is the object marked to survive level changes, so the
			// sound manager is still there when the ride's level replaces the menu.
			BuildSoundManager(*world, *uiRoot->transform().Parent(), LoadSoundContent());
		}
		RunSeconds(1.0 / 60.0);
	}
	// An unset source counts as silent. A false result alone therefore proves little, and the test
	// below also expects each source to play at some point.
	bool Playing(const Ref<AudioSource> &source) const { return source && source->IsPlaying(); }
	SoundManager &Sound() const { return *World::CurrentService<SoundManager>(); }
};

TEST_F(RideSounds, PauseSwitchesFromTheRideToTheMenuMusicAndBack)
{
	EXPECT_TRUE(Playing(Sound().menuMusic));
	StartRide(GameMode::OneWay);
	EXPECT_FALSE(Playing(Sound().menuMusic)) << "the ride's level stops the menu music";
	ASSERT_TRUE(RunUntil([this] { return game->isGameStart; }, 3.0));
	EXPECT_TRUE(Playing(Sound().engineSound));
	ui->OnPause();
	EXPECT_FALSE(Playing(Sound().engineSound));
	EXPECT_TRUE(Playing(Sound().menuMusic));
	ui->OnContinue();
	EXPECT_FALSE(Playing(Sound().menuMusic));
	EXPECT_FALSE(Playing(Sound().engineSound)) << "not before \"Go!!\"";
	// Continuing counts down again and "Go!!" comes at 2.25 s, so 2.3 s is just past the moment
	// the engine returns.
	RunSeconds(2.3);
	EXPECT_TRUE(Playing(Sound().engineSound));
	ui->Gameover();
	EXPECT_TRUE(Playing(Sound().menuMusic)) << "the summary plays the menu music";
}

class GraphicsRow : public ScreenWorld {
public:
	// Call it after SetUp and before any Start(): the level is restored from the store, so it has
	// to be written first.
	void Open(int storedLevel)
	{
		store().SetInt(PrefKeys::GraphicsQuality, storedLevel);
		Start();
		RunSeconds(1.0 / 60.0);
		ASSERT_TRUE(Tap("Main/Home/Options"));
	}
};

TEST_F(GraphicsRow, NoKeepsTheLevelAndYesSwitchesAndStoresIt)
{
	struct Case {
		int stored;
		const char *label, *switchedLabel;
		int antiAliasing, switchedAntiAliasing;
	};
	const Case cases[] = {{0, "Normal", "High", 0, 2}, {1, "High", "Normal", 2, 0}};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.label);
		// Gives each row a new world and an empty store, so the level switched in the first row
		// cannot leak into the second.
		SetUp();
		Open(c.stored);
		EXPECT_EQ(Text("Options/GFXQualityRow/GFXQuality/Caption"), c.label) << "restored from the store";
		EXPECT_EQ(world->device.antiAliasing, c.antiAliasing);
		// Refusing twice also shows that the pop-up can be opened again after a No.
		for(int refusal = 0; refusal < 2; ++refusal)
		{
			ASSERT_TRUE(Tap("Options/GFXQualityRow/GFXQuality"));
			ASSERT_TRUE(Shown("popUpPanelObject"));
			ASSERT_TRUE(Tap("PopUp/No"));
			EXPECT_EQ(game->CurrentGfx(), c.stored) << "a refusal changes nothing";
			EXPECT_EQ(store().GetInt(PrefKeys::GraphicsQuality, -1), c.stored);
			EXPECT_EQ(world->device.antiAliasing, c.antiAliasing);
			EXPECT_EQ(Text("Options/GFXQualityRow/GFXQuality/Caption"), c.label);
		}
		ASSERT_TRUE(Tap("Options/GFXQualityRow/GFXQuality"));
		ASSERT_TRUE(Tap("PopUp/Yes"));
		// The level flips between 0 and 1: a stored 0 becomes 1, with the caption "High" and
		// anti-aliasing 2.
		EXPECT_EQ(game->CurrentGfx(), 1 - c.stored);
		EXPECT_EQ(store().GetInt(PrefKeys::GraphicsQuality, -1), 1 - c.stored);
		EXPECT_EQ(world->device.antiAliasing, c.switchedAntiAliasing);
		EXPECT_EQ(Text("Options/GFXQualityRow/GFXQuality/Caption"), c.switchedLabel);
	}
}
