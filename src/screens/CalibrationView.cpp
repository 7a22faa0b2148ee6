// SPDX-License-Identifier: MIT
#include "screens/CalibrationView.h"

#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"

namespace {
	void SetShown(const Ref<GameObject> &object, bool shown)
	{
		if(object)
			object->SetActive(shown);
	}
} // namespace

void CalibrationView::Awake()
{
	if(Button *tapArea = ResetTapArea())
		tapArea->SetEnabled(canClickOnReset);
}

Button *CalibrationView::ResetTapArea() const
{
	return resetCalibration ? resetCalibration->GetComponent<Button>() : nullptr;
}

void CalibrationView::OnStartCalibration()
{
	if(Button *tapArea = ResetTapArea())
		tapArea->SetEnabled(true);
	// Hidden and shown again, so the button comes back fresh, with no press left over.
	if(resetCalibration)
	{
		resetCalibration->gameObject().SetActive(false);
		resetCalibration->gameObject().SetActive(true);
	}
	SetShown(calibrated, true);
	SetShown(countDownParent, false);
	canClickOnReset = true;
}

void CalibrationView::OnResetCalibration()
{
	if(Button *tapArea = ResetTapArea())
		tapArea->SetEnabled(false);
	if(resetCalibration)
		resetCalibration->gameObject().SetActive(false);
	SetShown(startCalibration, true);
	SetShown(calibrated, false);
	canClickOnReset = false;
	// Visible again, but its tap area stays off until the next calibration.
	if(resetCalibration)
		resetCalibration->gameObject().SetActive(true);
}
