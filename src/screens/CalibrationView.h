// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

class Button;
class GameObject;
class Label;
class Sprite;

// The tilt calibration screen, opened from the options on the home screen. It shows a start
// button, a 4-3-2-1 countdown while the device's neutral sideways tilt is recorded
// (UIManager::StartCalibration, which runs on the UIManager), a done indicator and a reset
// button that can be tapped only after a calibration. It lives on the calibration screen
// object (UIManager::calibrationViewObject).
//
// The scene (the UI layout) provides, under the screen object:
//   startCalibration: the button object "StartCalibration"      -> UIManager::OnStartCalibration
//   resetCalibration: the Sprite of the button "ResetCalibration", whose object also carries
//                     the Button (its tap area)                   -> UIManager::ResetCalibration
//   the button "CalibrateBack"                                   -> UIManager::OnCalibrateBack
//   calibrated: the done indicator; countDownParent: the countdown group holding the
//   countDown label.
class CalibrationView : public Component {
public:
	Ref<GameObject> startCalibration;
	Ref<Sprite> resetCalibration; // its object's Button is the tap area
	Ref<GameObject> calibrated;
	Ref<GameObject> countDownParent;
	Ref<Label> countDown;
	bool canClickOnReset = false; // a calibration has been made and may be reset

	// The calibration ended: the reset button becomes tappable (and is shown afresh), the done
	// indicator is shown, the countdown group hidden, and a reset is allowed.
	void OnStartCalibration();
	// The calibration was reset: the reset button stays visible but cannot be tapped, the
	// start button comes back, the done indicator goes, and a reset is no longer allowed.
	void OnResetCalibration();
	// The tap area of the reset button (the Button on resetCalibration's object), or null.
	Button *ResetTapArea() const;

protected:
	// The reset button starts visible but not tappable (its Button switched off) unless a
	// calibration has been made, whatever the layout left it as.
	void Awake() override;
};
