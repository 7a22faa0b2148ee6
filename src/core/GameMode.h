// SPDX-License-Identifier: MIT
#pragma once

// The numbers held in GameManager::currentMode; 0 before the player chose a mode.
namespace GameMode {
	constexpr int None = 0;
	constexpr int OneWay = 1;
	constexpr int TwoWay = 2;
	constexpr int TimeTrial = 3;
	constexpr int FreeRide = 4;
	constexpr int DailyReward = 5;
} // namespace GameMode
