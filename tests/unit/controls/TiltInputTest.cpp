// SPDX-License-Identifier: MIT
// The tilt rule: the dead zone, the left and right scales, and a calibration in force.
#include "controls/TiltInput.h"

#include <gtest/gtest.h>

// Checks both directions of the tilt rule: tilt to steering input and input back to tilt.
// Uncalibrated, the calibration number is the width of the dead zone and the raw tilt is scaled;
// calibrated, it is the neutral tilt, subtracted before scaling, with the launch dead zone around
// it. Both tests walk a table of cases, and the second feeds the result of TiltForInput through
// TiltToInput.
TEST(TiltInput, ScalesTiltOutsideTheDeadZoneOrCalibratedNeutral)
{
	using Kind = TiltSample::Kind;
	struct Case {
		float tilt, calibration;
		bool isCalibrated;
		Kind kind;
		float input;
		const char *why;
	};
	const Case cases[] = {
	    {0.04f, 0.05f, false, Kind::DeadZone, 0.f, "inside the launch dead zone: no steering"},
	    {0.05f, 0.05f, false, Kind::DeadZone, 0.f, "the dead zone's edge still counts as inside"},
	    {-0.05f, 0.05f, false, Kind::DeadZone, 0.f, "the same on the left"},
	    {-0.2f, 0.05f, false, Kind::Steer, -0.6f, "a left tilt is scaled by 3"},
	    {0.2f, 0.05f, false, Kind::Steer, 0.7f, "a right tilt is scaled by 3.5"},
	    {0.6f, 0.05f, false, Kind::Steer, 2.1f, "a strong tilt goes beyond 1"},
	    {0.15f, 0.2f, false, Kind::DeadZone, 0.f, "after a calibration reset the dead zone is 0.2"},
	    {0.25f, 0.2f, false, Kind::Steer, 0.875f, "beyond the reset dead zone the raw tilt is scaled"},
	    {0.1f, 0.1f, true, Kind::DeadZone, 0.f,
	     "regression: the calibrated neutral steered hard left (-1.1)"},
	    {0.3f, 0.1f, true, Kind::Steer, 0.7f,
	     "calibrated: the tilt beyond the neutral is scaled (0.2 x 3.5)"},
	    {-0.1f, 0.1f, true, Kind::Steer, -0.6f, "calibrated: left of the neutral (-0.2 x 3)"},
	    {0.13f, 0.1f, true, Kind::DeadZone, 0.f, "calibrated: the launch dead zone around the neutral"},
	    {-0.1f, -0.1f, true, Kind::DeadZone, 0.f, "a negative neutral: holding it drives straight"},
	    {0.f, -0.1f, true, Kind::Steer, 0.35f,
	     "regression: a hair right of a negative neutral steered full right (1)"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		const TiltSample sample = TiltToInput(c.tilt, c.calibration, c.isCalibrated);
		EXPECT_EQ(sample.kind, c.kind);
		// The input is compared for Steer rows only; the 0 in a DeadZone row is a filler.
		if(c.kind == Kind::Steer)
		{
			// A tolerance is needed because differences such as 0.3f - 0.1f are not exact in
			// float.
			EXPECT_NEAR(sample.input, c.input, 1e-5f);
		}
	}
}

TEST(TiltInput, TiltForInputIsReadBackAsThatInput)
{
	struct Case {
		float input, calibration;
		bool isCalibrated;
		const char *why;
	};
	// Each input has to map to a tilt outside the dead zone. With the reset zone of 0.2, 0.8 / 3.5
	// is about 0.229 and steers, while 0.6 / 3.5, about 0.171, would read back as DeadZone.
	const Case cases[] = {
	    {-0.9f, 0.05f, false, "left, uncalibrated"},
	    {1.f, 0.05f, false, "full right, uncalibrated"},
	    {0.8f, 0.2f, false, "right, with the reset dead zone"},
	    {-0.7f, 0.25f, true, "left of a positive neutral"},
	    {0.6f, -0.3f, true, "right of a negative neutral"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		const TiltSample sample =
		    TiltToInput(TiltForInput(c.input, c.calibration, c.isCalibrated), c.calibration, c.isCalibrated);
		ASSERT_EQ(sample.kind, TiltSample::Kind::Steer);
		EXPECT_NEAR(sample.input, c.input, 1e-5f);
	}
	// Zero input gives the neutral tilt itself, which reads back as DeadZone and not as a Steer of
	// 0.
	EXPECT_EQ(TiltToInput(TiltForInput(0.f, 0.25f, true), 0.25f, true).kind, TiltSample::Kind::DeadZone);
}
