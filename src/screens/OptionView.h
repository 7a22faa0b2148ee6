// SPDX-License-Identifier: MIT
#pragma once

#include "audio/VolumeSliders.h"
#include "platform/Component.h"
#include "platform/Ref.h"

#include <string>
#include <vector>

class GameObject;
class Label;
class Slider;
class Toggle;

// The options screen: throttle ("Auto"/"Manual") and steering ("Tilt"/"Touch"/"Analog")
// schemes, music and sound switches with their volume sliders, whether the horn/light button
// sounds the horn and flashes the lights, and the graphics level. It lives on the options
// screen object (UIManager::optionViewObject) and fills itself whenever it is shown.
// Opened over the pause screen (inGamePlayOptions shown) it hides the calibrate button and
// the graphics row.
//
// The scene (the UI layout) provides, under the screen object, with these object names:
//   the throttle row button "Acceleration"     -> UIManager::OnAcceleration, label accelerationLabel
//   the steering row button "Steering"         -> UIManager::OnSteering, label steeringLabel
//   the toggle "Flasher" (flasher)             -> UIManager::OnFlasher
//   the toggle "Horn" (horn)                   -> UIManager::OnHorn
//   the toggle "Music" (music)                 -> UIManager::OnMusicOnOff
//   the toggle "Sound" (sound)                 -> UIManager::OnSoundOnOff
//   the slider "MusicVolume" (musicVolume)     -> onChange: UIManager::OnMusicVolumeChange
//   the slider "SoundVolume" (soundVolume)     -> onChange: UIManager::OnSoundVolumeChange
//   the graphics row button "GFXQuality" (its object is GFXQuality, label gfxLabel)
//                                              -> UIManager::OnGFXQuality (confirmed in the
//                                                 pop-up; OnGFX is the direct switch)
//   the button "Calibrate" (buttonCalibrate)   -> UIManager::OnCalibrate
//   the button "OptionsBack"                   -> UIManager::OnOptionsBack
//   the in-race part of the screen (inGamePlayOptions), shown only over the pause screen.
// The toggles flip themselves on a click; their handlers then invert the setting, so the
// toggle and the setting agree as long as InitializeSetting set the toggle first.
class OptionView : public VolumeSliders {
public:
	// The control layout in force: acceleration[currentAcceleration] followed directly by
	// steering[currentSteering] ("AutoTilt", "ManualTouch"); the HUD shows the layout object
	// of that name (it finds this screen through UIManager::optionViewObject). Rebuilt by
	// InitializeSetting, OnAcceleration and OnSteering.
	std::string currentControllingMode;

	std::vector<std::string> acceleration{"Auto", "Manual"};      // by GameManager currentAcceleration
	std::vector<std::string> steering{"Tilt", "Touch", "Analog"}; // by currentSteering
	std::vector<std::string> gfx{"Normal", "High"};               // by currentGfx

	Ref<Label> accelerationLabel;
	Ref<Label> steeringLabel;
	Ref<Label> gfxLabel;
	// musicVolume and soundVolume: the two sliders of VolumeSliders.
	Ref<GameObject> inGamePlayOptions; // shown only when opened from the pause screen
	Ref<GameObject> buttonCalibrate;
	Ref<Toggle> music;          // music on
	Ref<Toggle> sound;          // sound effects on
	Ref<Toggle> flasher;        // lights allowed on the horn/light button
	Ref<Toggle> horn;           // horn allowed on the horn/light button
	Ref<GameObject> GFXQuality; // the graphics row

	// Fills the screen from the settings: the three labels, currentControllingMode, the
	// calibrate button and graphics row (hidden over the pause screen; otherwise the row is
	// shown and the button only for "Tilt"), the music and sound toggles (a switch that is
	// off hides its slider; one that is on leaves it as it is) and the horn and flasher
	// toggles. Runs whenever the view is enabled; UIManager also calls it before its first frame.
	void InitializeSetting();
	// Throttle: 0 and 1 alternate (stored by GameManager); the label and
	// currentControllingMode follow.
	void OnAcceleration();
	// Steering: 0, 1, 2 and round to 0 (stored); the label and currentControllingMode follow;
	// the calibrate button is shown only for "Tilt", and never over the pause screen.
	void OnSteering();
	// The graphics level at once, without confirmation: a level above 0 drops by one and
	// switches anti-aliasing off; level 0 rises to 1 with 2 anti-aliasing samples. The label follows.
	void OnGFX();
	// Keeps both volumes at 0.1 or above: a slider below 0.1 is set to 0.1 (without firing
	// its handlers again).
	void SetClampForSlider();
	// Shows the music slider exactly while music is on, the sound slider exactly while sound is on.
	void EnableDisableSlider();

	// The setting changes behind UIManager's toggle handlers, which play the other-buttons
	// sound first and then call these.
	// Lights allowed inverted (stored by GameManager).
	void OnFlasher();
	// Horn allowed inverted (stored by GameManager).
	void OnHorn();
	// Music switch inverted (stored by the sound manager); the sliders follow; the menu music
	// plays when music came on and stops when it went off.
	void OnMusicOnOff();
	// Sound switch inverted (stored); the sliders follow.
	void OnSoundOnOff();
	// A volume slider moved: clamp, then the sound manager applies and stores the value.
	void OnMusicVolumeChange();
	void OnSoundVolumeChange();

	// The label for index in labels, or "" with an error line when the saved setting is out
	// of range (a damaged store); which names the row.
	static std::string LabelFor(const std::vector<std::string> &labels, int index, const char *which);

protected:
	void OnEnable() override;

private:
	void RebuildControllingMode();
	// The calibrate button: hidden over the pause screen, else shown only for "Tilt".
	void RefreshCalibrateButton();
	bool IsOverPauseScreen() const;
};
