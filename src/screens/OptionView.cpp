// SPDX-License-Identifier: MIT
#include "screens/OptionView.h"

#include "audio/SoundManager.h"
#include "core/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace {
	constexpr float MINIMUM_VOLUME = 0.1f;    // slider value; a volume never goes lower once moved
	constexpr int HIGH_GFX_ANTI_ALIASING = 2; // multisample count of the raised graphics level
	constexpr int TILT_STEERING = 0;          // the steering scheme that can be calibrated

	void SetShown(const Ref<GameObject> &object, bool shown)
	{
		if(object)
			object->SetActive(shown);
	}

	void SetLabel(const Ref<Label> &label, std::string text)
	{
		if(label)
			label->SetText(std::move(text));
	}

	// A handler that gets null returns early, so neither the setting nor its label moves.
	// RebuildControllingMode and RefreshCalibrateButton look the service up directly and so log
	// nothing.
	GameManager *Game()
	{
		GameManager *game = World::CurrentService<GameManager>();
		if(!game)
			Log::Error("options: no GameManager (the game is quitting); the setting is left as it is");
		return game;
	}

	// InitializeSetting does not go through this lookup, so merely opening the screen in a scene
	// without sound logs no warning.
	SoundManager *Sound()
	{
		SoundManager *sound = World::CurrentService<SoundManager>();
		if(!sound)
			Log::Warning(
			    "options: no sound manager in this scene; the music and sound settings cannot change");
		return sound;
	}
} // namespace

// The index is tested while still signed; cast first, -1 would become a huge position. With two
// labels, index 2 logs the error and gives an empty string.
std::string OptionView::LabelFor(const std::vector<std::string> &labels, int index, const char *which)
{
	if(index < 0 || index >= static_cast<int>(labels.size()))
	{
		Log::Error(std::string("options: no ") + which + " label for setting " + std::to_string(index) +
		           "; the saved setting is out of range, choose the row again to reset it");
		return {};
	}
	return labels[static_cast<size_t>(index)];
}

void OptionView::OnEnable()
{
	InitializeSetting();
}

// Nothing on the screen is touched when there is no GameManager. The toggles are set without
// notifying because their handlers invert the setting: a notifying call would flip the very value
// just read.
void OptionView::InitializeSetting()
{
	GameManager *game = Game();
	if(!game)
		return;
	SetLabel(accelerationLabel, LabelFor(acceleration, game->CurrentAcceleration(), "throttle"));
	SetLabel(steeringLabel, LabelFor(steering, game->CurrentSteering(), "steering"));
	SetLabel(gfxLabel, LabelFor(gfx, game->CurrentGfx(), "graphics"));
	RebuildControllingMode();

	if(!IsOverPauseScreen())
		SetShown(GFXQuality, true);
	else
		SetShown(GFXQuality, false);
	RefreshCalibrateButton();

	// An "on" switch leaves its slider alone: the screen may have hidden it for its own reasons.
	if(SoundManager *soundManager = world().Service<SoundManager>())
	{
		if(music)
			music->SetIsOnWithoutNotify(soundManager->CanPlayMusic());
		// This only hides. The slider comes back through EnableDisableSlider when the switch is
		// turned on.
		if(!soundManager->CanPlayMusic() && musicVolume)
			musicVolume->gameObject().SetActive(false);
		if(sound)
			sound->SetIsOnWithoutNotify(soundManager->CanPlaySound());
		if(!soundManager->CanPlaySound() && soundVolume)
			soundVolume->gameObject().SetActive(false);
	}
	// These two settings belong to GameManager, so they are filled in even without a sound
	// manager.
	if(horn)
		horn->SetIsOnWithoutNotify(game->CanPlayerCarHorn());
	if(flasher)
		flasher->SetIsOnWithoutNotify(game->CanPlayerCarLight());
}

void OptionView::OnAcceleration()
{
	GameManager *game = Game();
	if(!game)
		return;
	// Any value other than 0 goes to 0, so one press also brings an out-of-range saved scheme back
	// into range.
	game->SetCurrentAcceleration(game->CurrentAcceleration() == 0 ? 1 : 0);
	// The setting is read back from GameManager, so the label shows what is held there rather than
	// what was asked for.
	SetLabel(accelerationLabel, LabelFor(acceleration, game->CurrentAcceleration(), "throttle"));
	RebuildControllingMode();
}

void OptionView::OnSteering()
{
	GameManager *game = Game();
	if(!game)
		return;
	// The number of labels sets the length of the round. With three, 1 goes to 2, and 2 goes to 0
	// because 2 + 1 is not below 3; a saved -1 or 7 also goes to 0.
	const int count = static_cast<int>(steering.size());
	const int current = game->CurrentSteering();
	// An out-of-range saved value starts the round again rather than walking further off.
	game->SetCurrentSteering(current >= 0 && current + 1 < count ? current + 1 : 0);
	SetLabel(steeringLabel, LabelFor(steering, game->CurrentSteering(), "steering"));
	RebuildControllingMode();
	// Must follow the change of scheme, since the button depends on the steering now in force.
	RefreshCalibrateButton();
}

void OptionView::OnGFX()
{
	GameManager *game = Game();
	if(!game)
		return;
	// Levels above 0 step down one at a time: a saved 2 needs two presses to reach 0, with
	// anti-aliasing off from the first.
	if(game->CurrentGfx() != 0)
	{
		world().device.antiAliasing = 0;
		game->SetCurrentGfx(game->CurrentGfx() - 1);
	}
	else
	{
		game->SetCurrentGfx(game->CurrentGfx() + 1);
		world().device.antiAliasing = HIGH_GFX_ANTI_ALIASING;
	}
	SetLabel(gfxLabel, LabelFor(gfx, game->CurrentGfx(), "graphics"));
}

// Both sliders are checked, whichever one moved: 0.04 becomes 0.1, while 0.1 itself stays. An
// unset slider is skipped.
void OptionView::SetClampForSlider()
{
	// Without notifying: this runs inside the slider's own change handler.
	for(Slider *slider : {musicVolume.Get(), soundVolume.Get()})
		if(slider && slider->Value() < MINIMUM_VOLUME)
			slider->SetValueWithoutNotify(MINIMUM_VOLUME);
}

void OptionView::EnableDisableSlider()
{
	SoundManager *soundManager = Sound();
	if(!soundManager)
		return;
	if(musicVolume)
		musicVolume->gameObject().SetActive(soundManager->CanPlayMusic());
	if(soundVolume)
		soundVolume->gameObject().SetActive(soundManager->CanPlaySound());
}

void OptionView::OnFlasher()
{
	if(GameManager *game = Game())
		game->SetCanPlayerCarLight(!game->CanPlayerCarLight());
}

void OptionView::OnHorn()
{
	if(GameManager *game = Game())
		game->SetCanPlayerCarHorn(!game->CanPlayerCarHorn());
}

void OptionView::OnMusicOnOff()
{
	SoundManager *soundManager = Sound();
	if(!soundManager)
		return;
	// The switch is inverted first because the two calls after it read CanPlayMusic again and must
	// see the new value.
	soundManager->SetCanPlayMusic(!soundManager->CanPlayMusic());
	EnableDisableSlider();
	soundManager->PlayMenuMusic(soundManager->CanPlayMusic());
}

void OptionView::OnSoundOnOff()
{
	SoundManager *soundManager = Sound();
	if(!soundManager)
		return;
	soundManager->SetCanPlaySound(!soundManager->CanPlaySound());
	EnableDisableSlider();
}

void OptionView::OnMusicVolumeChange()
{
	// The sound manager call takes no value, so the slider has to hold its clamped value before it
	// is made.
	SetClampForSlider();
	if(SoundManager *soundManager = Sound())
		soundManager->SetMusicVolume();
}

void OptionView::OnSoundVolumeChange()
{
	// Clamping does not depend on the sound manager: without one the slider is still held at the
	// minimum, but nothing is applied.
	SetClampForSlider();
	if(SoundManager *soundManager = Sound())
		soundManager->SetSoundVolume();
}

// The labels are joined with no separator, and the HUD finds its layout object by the result, so
// rewording a label also changes the name looked for. Settings 0 and 1 give "AutoTouch"; an
// out-of-range setting contributes an empty part.
void OptionView::RebuildControllingMode()
{
	GameManager *game = world().Service<GameManager>();
	if(!game)
		return;
	currentControllingMode = LabelFor(acceleration, game->CurrentAcceleration(), "throttle") +
	                         LabelFor(steering, game->CurrentSteering(), "steering");
}

void OptionView::RefreshCalibrateButton()
{
	GameManager *game = world().Service<GameManager>();
	// The pause screen takes precedence over the scheme. Elsewhere, a missing GameManager hides
	// the button too.
	if(IsOverPauseScreen())
		SetShown(buttonCalibrate, false);
	else
		SetShown(buttonCalibrate, game && game->CurrentSteering() == TILT_STEERING);
}

// An unset reference counts as not being over the pause screen, so the graphics row is then shown.
bool OptionView::IsOverPauseScreen() const
{
	return inGamePlayOptions && inGamePlayOptions->ActiveSelf();
}
