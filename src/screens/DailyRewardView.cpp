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
	constexpr double WAITING_HOURS = 13.0;         // h from the stored time until the ride unlocks
	constexpr int64_t DISPLAY_SECONDS = 12 * 3600; // s the countdown display is built on (a 12-hour display)
	constexpr int64_t WAITING_SECONDS = 13 * 3600;
	constexpr float CHECK_INTERVAL = 1.f; // s of game time between two checks
	constexpr double SECONDS_PER_HOUR = 3600.0;

	void SetNumber(const Ref<Label> &label, int value)
	{
		if(label)
			label->SetText(std::to_string(value));
	}
} // namespace

void DailyRewardView::Awake()
{
	GameManager *game = world().Service<GameManager>();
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
	GameManager *game = world().Service<GameManager>();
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
		Log::Warning("daily reward: the time stored under \"" + std::string(PrefKeys::DailyRewardTimer) +
		             "\" (\"" + text +
		             "\") is not a UTC time like 2026-12-23T10:00:00Z; the daily ride is available again");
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
	// The display counts 12 hours down (11 - h, 59 - m, 60 - s) with the 60 carried, so it
	// reads 12:0:0, then 11:59:59 down to 0:0:1 and never a minute or second of 60. The ride
	// unlocks only after 13 hours: during the thirteenth hour the display shows the time left
	// to the unlock, from 1:0:0 down to 0:0:1.
	const int64_t elapsedWhole = span.hours * 3600 + span.minutes * 60 + span.seconds;
	const int64_t shown = elapsedWhole < DISPLAY_SECONDS
	                          ? DISPLAY_SECONDS - elapsedWhole
	                          : std::max<int64_t>(1, WAITING_SECONDS - elapsedWhole);
	currentHours = static_cast<int>(shown / 3600);
	currentMinutes = static_cast<int>(shown % 3600 / 60);
	currentSeconds = static_cast<int>(shown % 60);
	SetNumber(hours, currentHours);
	SetNumber(minutes, currentMinutes);
	SetNumber(seconds, currentSeconds);
	return false;
}

void DailyRewardView::MakeAvailable()
{
	if(GameManager *game = world().Service<GameManager>())
		game->canPlayDailyReward = true;
	ShowTimer(false);
}

void DailyRewardView::ShowTimer(bool shown)
{
	if(timer)
		timer->SetActive(shown);
}
