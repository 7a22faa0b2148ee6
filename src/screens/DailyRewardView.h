// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/UtcClock.h"

#include <optional>
#include <string>

class GameObject;
class Label;

// Decides when the daily ride (mode DailyReward) may be played again and, while it is
// locked, shows the time left on three labels. The ride is locked for 13 hours from the UTC
// time stored under "DailyRewardTimer" when its level finished loading (UIManager writes
// it); without that key it has never been played and is available. This view is the only
// place that sets GameManager::canPlayDailyReward to true. It sits on the mode choice screen.
//
// The labels count down on a 12-hour basis (11 - h, 59 - m, 60 - s, the 60 carried: 12:0:0,
// 11:59:59 ... 0:0:1); during the thirteenth hour they show the time left to the unlock.
// A stored time that cannot be read makes the ride available again, with a warning.
//
// The scene provides: hours, minutes, seconds labels inside the timer group.
class DailyRewardView : public Component {
public:
	Ref<Label> hours;
	Ref<Label> minutes;
	Ref<Label> seconds;
	Ref<GameObject> timer; // the group of the three labels; shown while the ride is locked

	int hourDifference = 0;   // whole hours elapsed since lastUpdated
	int minuteDifference = 0; // and minutes (0-59)
	int secondDifference = 0; // and seconds (0-59)
	int currentHours = 0;     // the values shown
	int currentMinutes = 0;
	int currentSeconds = 0;
	UtcTime lastUpdated; // the start of the last daily ride, as read from "DailyRewardTimer"

	// Once a second of game time while the view is shown: unlocks the ride once 13 hours have
	// passed since lastUpdated (and ends), otherwise shows the time left. Started by the view
	// itself under the name "TimeCalculation".
	Routine TimeCalculation();
	// One step of TimeCalculation at the clock's current time; true when the ride became available.
	bool CheckOnce();

protected:
	void Awake() override;
	void OnEnable() override;

private:
	// Reads "DailyRewardTimer" into lastUpdated; false (with a warning, and the ride made
	// available) if the text is not a UTC time.
	bool ReadLastUpdated();
	void MakeAvailable();
	void ShowTimer(bool shown);
	void RestartTimeCalculation();

	std::optional<std::string> lastWarnedText; // the unreadable stored text last warned about
};
