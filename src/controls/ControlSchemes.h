// SPDX-License-Identifier: MIT
#pragma once

// The numbers of the control settings held in GameManager::CurrentSteering() and
// GameManager::CurrentAcceleration(), as the options screen stores them.
namespace SteeringScheme {
	constexpr int Tilt = 0;   // the accelerometer (on a desktop: the keys or a stick tilt a virtual device)
	constexpr int Touch = 1;  // the HUD's left and right steering zones
	constexpr int Analog = 2; // the steering zones through raw touches, or a controller stick
} // namespace SteeringScheme

namespace ThrottleScheme {
	constexpr int Auto = 0;   // the throttle is always on
	constexpr int Manual = 1; // the speed pedal works the throttle
} // namespace ThrottleScheme
