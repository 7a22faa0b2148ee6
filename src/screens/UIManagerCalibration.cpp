// SPDX-License-Identifier: MIT
// The UIManager's handlers of the tilt calibration screen.
#include "core/Constants.h"
#include "platform/World.h"
#include "platform/ui/Label.h"
#include "screens/CalibrationView.h"
#include "screens/DebugView.h"
#include "screens/OptionView.h"
#include "screens/UIManager.h"

#include <string>

namespace {
	constexpr float CALIBRATION_SECONDS = 3.f; // s of game time the tilt is recorded
	// The countdown of the calibration runs from this down to 1 (whole numbers, cut toward zero).
	constexpr float CALIBRATION_COUNT_FROM = CALIBRATION_SECONDS + 1.f;
	// The dead zone of the uncalibrated tilt after a reset (the launch value is smaller).
	constexpr float RESET_CALIBRATION_VALUE = 0.2f; // g

	void SetShownRef(const Ref<GameObject> &object, bool shown)
	{
		if(object)
			object->SetActive(shown);
	}
} // namespace

void UIManager::OnCalibrate()
{
	SetShown(CalibrationObject(), true);
}

void UIManager::OnCalibrateBack()
{
	SetShown(CalibrationObject(), false);
}

void UIManager::OnStartCalibration()
{
	StartRoutine("StartCalibration", StartCalibration());
}

Routine UIManager::StartCalibration()
{
	if(calibrationViewObject)
	{
		SetShownRef(calibrationViewObject->startCalibration, false);
		SetShownRef(calibrationViewObject->countDownParent, true);
	}
	const float rate = 1.f / CALIBRATION_SECONDS;
	float i = 0.f;
	while(i < 1.f)
	{
		const float shown = CALIBRATION_COUNT_FROM + (1.f - CALIBRATION_COUNT_FROM) * std::min(i, 1.f);
		if(calibrationViewObject && calibrationViewObject->countDown)
			calibrationViewObject->countDown->SetText(std::to_string(static_cast<int>(shown)));
		i += world().time.DeltaTime() * rate;
		SetIsCalibrate(true);
		Constants::CALIBRATE_ACCELERATION_VALUE = world().input.Acceleration().x;
		co_await NextFrame{};
	}
	if(calibrationViewObject)
		calibrationViewObject->OnStartCalibration();
	DebugView::Log("Calibration Over");
}

void UIManager::ResetCalibration()
{
	if(!calibrationViewObject || !calibrationViewObject->canClickOnReset)
		return;
	SetIsCalibrate(false);
	Constants::CALIBRATE_ACCELERATION_VALUE = RESET_CALIBRATION_VALUE;
	calibrationViewObject->OnResetCalibration();
}
