// SPDX-License-Identifier: MIT
#include "screens/DailyRewardView.h"

#include "core/GameManager.h"
#include "core/PrefKeys.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <limits>

namespace {
	constexpr double WAITING_HOURS = 13.0;     // h from the stored time until the ride unlocks
	constexpr int DISPLAY_LAST_HOUR = 11;      // the countdown's hour label starts here (a 12-hour display)
	constexpr int DISPLAY_LAST_MINUTE = 59;
	constexpr int DISPLAY_SECONDS = 60;        // the seconds label runs from 60 down to 1
	constexpr float CHECK_INTERVAL = 1.f;      // s of game time between two checks
	constexpr double SECONDS_PER_HOUR = 3600.0;

	void SetNumber(const Ref<Label> &label, int value)
	{
		if(label)
			label->SetText(std::to_string(value));
	}
}

void DailyRewardView::Awake()
{
	GameManager *game = GameManager::Instance();
	if(!game)
		return;
	if(!world().prefs().HasKey(PrefKeys::DailyRewardTimer))
	{
		game->canPlayDailyReward = true;
		return;
	}
	if(ReadLastUpdated())
		StartRoutine("TimeCalculation", TimeCalculation());
}

void DailyRewardView::OnEnable()
{
	GameManager *game = GameManager::Instance();
	if(!game)
		return;
	if(!world().prefs().HasKey(PrefKeys::DailyRewardTimer) || game->canPlayDailyReward)
	{
		MakeAvailable();
		return;
	}
	if(!ReadLastUpdated())
		return;
	// Shown before the first check runs: a ride that is already due hides it again at once.
	ShowTimer(true);
	RestartTimeCalculation();
}

bool DailyRewardView::ReadLastUpdated()
{
	const std::string text = world().prefs().GetString(PrefKeys::DailyRewardTimer);
	if(const std::optional<UtcTime> parsed = UtcClock::Parse(text))
	{
		lastUpdated = *parsed;
		return true;
	}
	// A damaged time must not lock the ride for ever, nor stop the mode choice from working:
	// the ride is offered again, and the next daily ride writes a good time.
	if(text != lastWarnedText)
	{
		lastWarnedText = text;
		Log::Warning("daily reward: the time stored under \"" + std::string(PrefKeys::DailyRewardTimer) + "\" (\"" +
		             text + "\") is not a UTC time like 2026-12-23T10:00:00Z; the daily ride is available again");
	}
	MakeAvailable();
	return false;
}

void DailyRewardView::RestartTimeCalculation()
{
	StopRoutine("TimeCalculation");
	StartRoutine("TimeCalculation", TimeCalculation());
}

Routine DailyRewardView::TimeCalculation()
{
	while(!CheckOnce())
		co_await WaitForSeconds{CHECK_INTERVAL};
}

bool DailyRewardView::CheckOnce()
{
	const double elapsed = world().clock.Now().SecondsSince(lastUpdated);
	if(elapsed / SECONDS_PER_HOUR >= WAITING_HOURS)
	{
		MakeAvailable();
		return true;
	}
	// Split drops the fraction of a second, and gives all zero for a clock set back before the
	// stored time: the display then stands at its start until the clock catches up.
	const UtcClock::Span span = UtcClock::Split(elapsed);
	hourDifference = static_cast<int>(std::min<int64_t>(span.hours, std::numeric_limits<int>::max()));
	minuteDifference = span.minutes;
	secondDifference = span.seconds;
	currentSeconds = DISPLAY_SECONDS - secondDifference;
	currentMinutes = DISPLAY_LAST_MINUTE - minuteDifference;
	// The display counts 12 hours but the ride unlocks after 13: during the thirteenth hour the
	// hour label holds at 0 while the minutes and seconds show the time left to the unlock.
	currentHours = std::max(0, DISPLAY_LAST_HOUR - hourDifference);
	SetNumber(hours, currentHours);
	SetNumber(minutes, currentMinutes);
	SetNumber(seconds, currentSeconds);
	return false;
}

void DailyRewardView::MakeAvailable()
{
	if(GameManager *game = GameManager::Instance())
		game->canPlayDailyReward = true;
	ShowTimer(false);
}

void DailyRewardView::ShowTimer(bool shown)
{
	if(timer)
		timer->SetActive(shown);
}
