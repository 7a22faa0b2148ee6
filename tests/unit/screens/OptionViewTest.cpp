// SPDX-License-Identifier: MIT
// The options screen: filling itself from the settings, the control rows, the toggles and
// sliders that store the sound and car settings, and the direct graphics switch.
#include "core/PrefKeys.h"
#include "unit/audio/SoundFixture.h"

namespace {
	// Opens the options view in either of its two settings. Shown() reads an object's own active
	// switch, so the answer does not depend on whether its parents are active.
	class OptionViewTest : public SoundFixture {
	protected:
		// Opens the options screen from home, or over the pause screen.
		void Open(bool overPause)
		{
			// Set before the view is switched on, because the view fills itself as it opens and
			// what it hides depends on this.
			options->inGamePlayOptions->SetActive(overPause);
			options->gameObject().SetActive(true);
		}
		bool Shown(const Ref<GameObject> &object) const { return object->ActiveSelf(); }
	};
} // namespace

TEST_F(OptionViewTest, FillsLabelsAndControllingModeFromTheSettings)
{
	struct Case {
		int acceleration;
		int steering;
		const char *mode;
		bool calibrateShown;
		const char *why;
	};
	// The mode name is the acceleration word followed by the steering word: 1 and 1 give "Manual"
	// and "Touch", so "ManualTouch". Only steering 0, Tilt, shows the calibrate button.
	const Case cases[] = {
	    {0, 0, "AutoTilt", true, "first launch: tilt can be calibrated"},
	    {1, 1, "ManualTouch", false, "touch steering has nothing to calibrate"},
	    {0, 2, "AutoAnalog", false, "nor has the analog stick"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		Relaunch(false);
		// Both settings are stored before Start(), so they are there when the game loads them.
		storage->SetInt(PrefKeys::CurrentAcceleration, c.acceleration);
		storage->SetInt(PrefKeys::CurrentSteering, c.steering);
		Start();
		Open(false);
		EXPECT_EQ(options->accelerationLabel->text, c.acceleration ? "Manual" : "Auto");
		EXPECT_EQ(options->steeringLabel->text, options->steering[static_cast<size_t>(c.steering)]);
		EXPECT_EQ(options->gfxLabel->text, "Normal");
		EXPECT_EQ(options->currentControllingMode, c.mode);
		EXPECT_EQ(Shown(options->buttonCalibrate), c.calibrateShown);
		EXPECT_TRUE(Shown(options->GFXQuality));
	}
}

TEST_F(OptionViewTest, OverThePauseScreenHidesCalibrationAndGraphics)
{
	Start();
	Open(true);
	EXPECT_FALSE(Shown(options->buttonCalibrate)) << "steering is Tilt, yet the ride is on";
	EXPECT_FALSE(Shown(options->GFXQuality));
	// Three presses go through Touch and Analog and back to Tilt, so the button is shown to stay
	// hidden even when Tilt is chosen again during a ride.
	for(int i = 0; i < 3; ++i)
	{
		options->OnSteering();
		EXPECT_FALSE(Shown(options->buttonCalibrate));
	}

	// Back on the home screen, the same view shows both again.
	options->gameObject().SetActive(false);
	// The view was switched off first, so this is a real reopening; without that, setting it
	// active would change nothing.
	Open(false);
	EXPECT_TRUE(Shown(options->buttonCalibrate));
	EXPECT_TRUE(Shown(options->GFXQuality));
}

TEST_F(OptionViewTest, ControlRowsCycleAndAreStored)
{
	Start();
	Open(false);
	const char *steering[] = {"Touch", "Analog", "Tilt", "Touch"};
	// Steering starts at 0 and each press adds one, wrapping after 2: i = 0 gives 1 (Touch), i = 2
	// gives 0 (Tilt), and i = 3 gives 1 again.
	for(int i = 0; i < 4; ++i)
	{
		options->OnSteering();
		EXPECT_EQ(options->steeringLabel->text, steering[i]);
		EXPECT_EQ(game->CurrentSteering(), (i + 1) % 3);
		// The default of -1 is no valid steering, so a key that was never written cannot pass for
		// a stored 0.
		EXPECT_EQ(storage->GetInt(PrefKeys::CurrentSteering, -1), (i + 1) % 3);
		EXPECT_EQ(Shown(options->buttonCalibrate), game->CurrentSteering() == 0)
		    << "only Tilt offers calibration";
	}
	// The fourth press left the steering on Touch, and the acceleration has not been touched yet.
	EXPECT_EQ(options->currentControllingMode, "AutoTouch");

	options->OnAcceleration();
	EXPECT_EQ(options->accelerationLabel->text, "Manual");
	EXPECT_EQ(storage->GetInt(PrefKeys::CurrentAcceleration, -1), 1);
	EXPECT_EQ(options->currentControllingMode, "ManualTouch");
	options->OnAcceleration();
	EXPECT_EQ(options->accelerationLabel->text, "Auto");
	EXPECT_EQ(game->CurrentAcceleration(), 0);
}

TEST_F(OptionViewTest, TogglesFlipTheirSettingAndStoreIt)
{
	struct Case {
		// A pointer to member names the toggle and a small function reads the setting back from
		// its manager, so one loop can cover settings kept in two different managers.
		Ref<Toggle> OptionView::*toggle;
		const char *key;
		bool (*setting)(const SoundFixture &);
		const char *why;
	};
	const Case cases[] = {
	    {&OptionView::flasher, PrefKeys::CanPlayerCarLight,
	     [](const SoundFixture &f) { return f.game->CanPlayerCarLight(); }, "lights"},
	    {&OptionView::horn, PrefKeys::CanPlayerCarHorn,
	     [](const SoundFixture &f) { return f.game->CanPlayerCarHorn(); }, "horn"},
	    {&OptionView::music, PrefKeys::CanPlayMusic,
	     [](const SoundFixture &f) { return f.sound->CanPlayMusic(); }, "music"},
	    {&OptionView::sound, PrefKeys::CanPlaySound,
	     [](const SoundFixture &f) { return f.sound->CanPlaySound(); }, "sound"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		Relaunch(false);
		Start();
		Open(false);
		// The member pointer is applied first and gives the Ref, which the outer star then turns
		// into the Toggle.
		Toggle &toggle = *(options->*c.toggle);
		EXPECT_TRUE(toggle.IsOn()) << "filled from the setting";
		// The toggle starts on, so the first click must give false and the second true. After each
		// click the manager, the toggle and the stored number have to agree.
		for(const bool expected : {false, true})
		{
			ASSERT_TRUE(toggle.Click());
			EXPECT_EQ(c.setting(*this), expected);
			EXPECT_EQ(toggle.IsOn(), expected) << "toggle and setting agree";
			EXPECT_EQ(storage->GetInt(c.key, -1), expected ? 1 : 0);
		}
	}
}

TEST_F(OptionViewTest, MusicSwitchHidesItsSliderAndStopsTheMenuMusic)
{
	Start();
	Open(false);
	GameObject &slider = options->musicVolume->gameObject();
	// Only the music row may react: its slider goes and the menu music stops, while the sound
	// slider stays.
	options->music->Click();
	EXPECT_FALSE(slider.ActiveSelf());
	EXPECT_TRUE(options->soundVolume->gameObject().ActiveSelf());
	EXPECT_FALSE(Source("menuMusic").IsPlaying());

	options->music->Click();
	EXPECT_TRUE(slider.ActiveSelf());
	EXPECT_TRUE(Source("menuMusic").IsPlaying());

	// Sound is left off and music was switched back on, so after the relaunch below one slider
	// must be hidden and the other shown.
	options->sound->Click();
	EXPECT_FALSE(options->soundVolume->gameObject().ActiveSelf());

	// Reopened after a relaunch, the stored switch hides the slider straight away.
	Relaunch();
	Start();
	Open(false);
	EXPECT_FALSE(options->sound->IsOn());
	EXPECT_FALSE(options->soundVolume->gameObject().ActiveSelf());
	EXPECT_TRUE(options->musicVolume->gameObject().ActiveSelf());
}

// The floor has to hold everywhere a volume ends up: on the slider, in the store and on the audio
// source.
TEST_F(OptionViewTest, VolumeSlidersNeverGoBelowATenth)
{
	Start();
	Open(false);
	struct Case {
		float dragged;
		float kept;
		const char *why;
	};
	// Dragging to 0.05 must leave 0.1 everywhere, and 0.65 passes through unchanged. The floor
	// itself is listed to show that it is accepted as it is.
	const Case cases[] = {
	    {0.f, 0.1f, "dragged to 0 stays at 0.1"},
	    {0.05f, 0.1f, "below the floor"},
	    {0.1f, 0.1f, "the floor itself"},
	    {0.65f, 0.65f, "above it, as dragged"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		options->musicVolume->SetValue(c.dragged);
		options->soundVolume->SetValue(c.dragged);
		EXPECT_FLOAT_EQ(options->musicVolume->Value(), c.kept);
		EXPECT_FLOAT_EQ(options->soundVolume->Value(), c.kept);
		EXPECT_FLOAT_EQ(storage->GetFloat(PrefKeys::MusicVolume), c.kept);
		EXPECT_FLOAT_EQ(storage->GetFloat(PrefKeys::SoundVolume), c.kept);
		// The two sliders feed different sources: the menu music follows the music volume, and the
		// brake sound follows the sound volume.
		EXPECT_FLOAT_EQ(Source("menuMusic").volume, c.kept);
		EXPECT_FLOAT_EQ(Source("carBreak").volume, c.kept);
	}
}

TEST_F(OptionViewTest, DirectGraphicsSwitchAlternatesAntiAliasing)
{
	Start();
	Open(false);
	// The first call goes from 0 to 1 and sets anti-aliasing to 2; the second goes back to 0 and
	// turns it off. The device is checked as well as the label, since the change must apply at
	// once.
	options->OnGFX();
	EXPECT_EQ(game->CurrentGfx(), 1);
	EXPECT_EQ(world->device.antiAliasing, 2);
	EXPECT_EQ(options->gfxLabel->text, "High");
	options->OnGFX();
	EXPECT_EQ(game->CurrentGfx(), 0);
	EXPECT_EQ(world->device.antiAliasing, 0);
	EXPECT_EQ(options->gfxLabel->text, "Normal");
}

TEST_F(OptionViewTest, DamagedSavedSteeringIsReportedAndTheRowStartsOver)
{
	// The store's check at start-up keeps the 7 aside and starts the setting over at "Tilt".
	storage->SetInt(PrefKeys::CurrentSteering, 7);
	// Start() comes after the bad value is stored, because the check runs at start-up.
	Start();
	Open(false);
	EXPECT_TRUE(Log::Contains("stored \"currentSteering\" (int 7) is outside its range 0 to 2"));
	EXPECT_EQ(game->CurrentSteering(), 0);
	EXPECT_EQ(options->steeringLabel->text, "Tilt");
	// One more press shows that the row goes on from the repaired 0 to 1, and not from the damaged
	// 7.
	options->OnSteering();
	EXPECT_EQ(game->CurrentSteering(), 1);
	EXPECT_EQ(options->steeringLabel->text, "Touch");
}
