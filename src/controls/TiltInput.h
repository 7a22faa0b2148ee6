// SPDX-License-Identifier: MIT
#pragma once

// The tilt rule of the input manager as plain functions: what one accelerometer reading
// asks of the steering smoothing, with the dead zone or with a calibration in force.

// What a tilt reading asks for this frame.
struct TiltSample {
	enum class Kind {
		Steer,    // sample `input`
		DeadZone, // inside the dead zone: ramp the button steering to 0 and sample it
	};
	Kind kind = Kind::DeadZone;
	float input = 0.f; // the steering sample for Steer, unclamped (a tilt can exceed +-1)
};

// One reading. `tilt` is the accelerometer's x (sideways tilt, g). Uncalibrated,
// `calibration` is the dead zone: below -calibration the sample is tilt x 3, above
// +calibration tilt x 3.5, within it DeadZone. Calibrated, `calibration` is the tilt the
// player held at calibration time, and the same rule applies to the tilt relative to it,
// with the launch dead zone (Constants::DEFAULT_CALIBRATE_ACCELERATION_VALUE).
TiltSample TiltToInput(float tilt, float calibration, bool isCalibrated);

// The inverse for drivers that steer by tilting (the script autopilot): an accelerometer x
// whose reading asks for `input`. An input of 0 gives the neutral tilt (the calibrated one,
// or 0), which lies inside the dead zone.
float TiltForInput(float input, float calibration, bool isCalibrated);
