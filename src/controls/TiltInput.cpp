// SPDX-License-Identifier: MIT
#include "controls/TiltInput.h"

#include "core/Constants.h"

namespace {
	// Left tilt is scaled by 3, right tilt by 3.5: the game's tuning, which makes a right tilt
	// steer a little harder than the same left tilt.
	constexpr float TILT_LEFT_SCALE = 3.f;
	constexpr float TILT_RIGHT_SCALE = 3.5f;

	TiltSample Scaled(float relativeTilt, float deadZone)
	{
		if(relativeTilt < -deadZone)
			return {TiltSample::Kind::Steer, relativeTilt * TILT_LEFT_SCALE};
		if(relativeTilt > deadZone)
			return {TiltSample::Kind::Steer, relativeTilt * TILT_RIGHT_SCALE};
		return {TiltSample::Kind::DeadZone, 0.f};
	}
} // namespace

TiltSample TiltToInput(float tilt, float calibration, bool isCalibrated)
{
	// A calibration records the tilt the player holds the device at; steering is measured
	// from there. (Taken literally, the older rule fed the raw tilt, or -1 minus it, into the
	// smoothing, so the recorded neutral steered hard left and a hair past it steered right:
	// a calibrated device could not drive straight.)
	if(isCalibrated)
		return Scaled(tilt - calibration, Constants::DEFAULT_CALIBRATE_ACCELERATION_VALUE);
	return Scaled(tilt, calibration);
}

float TiltForInput(float input, float calibration, bool isCalibrated)
{
	const float neutral = isCalibrated ? calibration : 0.f;
	if(input < 0.f)
		return neutral + input / TILT_LEFT_SCALE;
	if(input > 0.f)
		return neutral + input / TILT_RIGHT_SCALE;
	return neutral;
}
