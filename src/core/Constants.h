// SPDX-License-Identifier: MIT
#pragma once

// The game's tuning table. All values are fixed but the tilt calibration, which the
// calibration screen and the saved settings change at run time (reset with the World).
struct Constants {
	static constexpr float DECREASE_ACCELERATION = 0.004f; // forward-speed loss per frame while coasting
	static constexpr float MINIMUM_FORWARD_SPEED = 0.3f;   // speed units; coasting and braking stop here
	// Process-wide: the calibration belongs to the device, like the tilt it corrects.
	static inline float CALIBRATE_ACCELERATION_VALUE =
	    0.05f;                                  // tilt dead zone, or the calibrated neutral tilt
	static constexpr float LERP_FACTOR = 280.f; // rate factor of steering and lean smoothing
	static constexpr float LERP_FACTOR1 = 10.f; // rate factor of the body's pitch under throttle
	static constexpr float ON_UPGRADE_INCREASE_PERCENTAGE = 5.f; // percentage points per upgrade level
	static constexpr int MINIMUM_CAR_SPEED = 50;       // km/h to exceed for score and oncoming-lane driving
	static constexpr int NEED_SPEED_FOR_GAMEOVER = 70; // km/h to exceed for a crash to end the ride
	static constexpr float SECONDS_FOR_TIMER = 100.f;  // s of the timed modes
	static constexpr int MINIMUM_AI_CAR_SPEED = 15;    // lower bound of traffic speeds
	static constexpr int MAXIMUM_AI_CAR_SPEED = 40;    // upper bound of traffic speeds
	static constexpr int DAILY_REWARDS_CLOSEOVERTAKE_POINTS =
	    50;                                          // points and money per close overtake, daily ride
	static constexpr int CLOSEOVERTAKE_POINTS = 100; // points per close overtake, other modes

	static constexpr float DEFAULT_CALIBRATE_ACCELERATION_VALUE = 0.05f;
};

// Whether a tilt calibration is in force. Owned by the calibration screen, kept here so
// that the saved settings can read and write it without knowing the screens.
struct Calibration {
	// Process-wide: the calibration belongs to the device, like the tilt it corrects.
	static inline bool isCalibrate = false;
};
