// SPDX-License-Identifier: MIT
#include "vehicle/OvertakeRules.h"

#include "core/Constants.h"
#include "core/GameMode.h"
#include "platform/NumberFormat.h"

namespace {
	// Equal to the lowest speed threshold below, so a pass that counts also reaches at least level
	// 1.
	constexpr int CLOSE_OVERTAKE_KMH = 100; // km/h to exceed for a pass to count
	// km/h to exceed for each of the four overtake-speed counters, lowest first.
	constexpr int SPEEDY_OVERTAKE_KMH[] = {100, 140, 175, 200};
} // namespace

CrashOutcome CrashOutcomeFor(int mode, int kmh, bool isOtherOncoming)
{
	// Strictly greater: a crash at exactly the limit is not fast.
	const bool isFast = kmh > Constants::NEED_SPEED_FOR_GAMEOVER;
	switch(mode)
	{
	case GameMode::OneWay:
	case GameMode::TwoWay:
		// Either condition is enough: an oncoming car at 30 km/h is already fatal.
		return isFast || isOtherOncoming ? CrashOutcome::Fatal : CrashOutcome::Reset;
	case GameMode::TimeTrial:
	case GameMode::FreeRide:
	case GameMode::DailyReward:
		return isFast ? CrashOutcome::ResetReleasingCamera : CrashOutcome::Reset;
	default:
		return CrashOutcome::Ignored;
	}
}

OvertakeKind OvertakeKindFor(int mode, int kmh, bool isOtherCar)
{
	// Tested before the mode, so a pass at exactly 100 km/h counts nowhere, daily rides included.
	if(kmh <= CLOSE_OVERTAKE_KMH)
		return OvertakeKind::None;
	switch(mode)
	{
	case GameMode::OneWay:
	case GameMode::TwoWay:
	case GameMode::TimeTrial:
		return isOtherCar ? OvertakeKind::Combo : OvertakeKind::None;
	case GameMode::DailyReward:
		// isOtherCar is not consulted here.
		return OvertakeKind::Daily;
	default:
		return OvertakeKind::None;
	}
}

int ComboOvertakePoints(int comboOvertakes)
{
	return Constants::CLOSEOVERTAKE_POINTS * comboOvertakes;
}

std::string OvertakePointsText(float closeOvertakePoints, int comboOvertakes)
{
	std::string text(1, '+');
	// The product is formatted without its sign: 100 points at combo 3 give "300" after the plus.
	text.append(NumberFormat::General(closeOvertakePoints * static_cast<float>(comboOvertakes)));
	return text;
}

int SpeedyOvertakeLevel(int kmh)
{
	// Counts the thresholds passed, each strictly: 180 km/h exceeds 100, 140 and 175 and gives 3,
	// while 175 gives 2.
	int level = 0;
	for(int threshold : SPEEDY_OVERTAKE_KMH)
		if(kmh > threshold)
			++level;
	return level;
}
