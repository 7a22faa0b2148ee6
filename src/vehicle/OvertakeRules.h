// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The rules of crashes and close overtakes that need no world: what a crash with a traffic
// car does in each game mode, which passes count, their points, combos and speed counters.

enum class CrashOutcome {
	Ignored,              // no mode chosen: only the camera shake
	Reset,                // the car blinks back in the middle of the road and drives on
	ResetReleasingCamera, // as Reset, and the camera stops following until the respawn
	Fatal,                // the ride ends
};
// A crash at kmh with a traffic car: in OneWay and TwoWay fatal above 70 km/h or with an
// oncoming car, else a reset; in TimeTrial, FreeRide and DailyReward never fatal, the camera
// released above 70 km/h.
CrashOutcome CrashOutcomeFor(int mode, int kmh, bool isOtherOncoming);

enum class OvertakeKind {
	None,  // the overlap counts nothing
	Combo, // a close overtake that chains into a combo
	Daily, // a daily-ride overtake: 50 points and 50 money, no chain
};
// A trigger overlap beginning at kmh: only above 100 km/h; OneWay, TwoWay and TimeTrial count
// traffic cars (isOtherCar); DailyReward counts every overlap; FreeRide none.
OvertakeKind OvertakeKindFor(int mode, int kmh, bool isOtherCar);

// Points of the close overtake that makes the chain comboOvertakes long (100, 200, 300 ...).
int ComboOvertakePoints(int comboOvertakes);
// The pop-up text: "+" and points x combo as a plain number ("+300", "+50").
std::string OvertakePointsText(float closeOvertakePoints, int comboOvertakes);
// How many of the speed thresholds 100, 140, 175 and 200 km/h a pass at kmh exceeds (0-4);
// each exceeded threshold raises its overtake counter.
int SpeedyOvertakeLevel(int kmh);
