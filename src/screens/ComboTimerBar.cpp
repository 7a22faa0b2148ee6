// SPDX-License-Identifier: MIT
#include "screens/ComboTimerBar.h"

#include "platform/World.h"
#include "platform/ui/Sprite.h"
#include "vehicle/PlayerCarController.h"

#include <algorithm>

// Turns the close-overtake timer into the fill of a bar. Each LateUpdate passes the game clock and
// the controller's start time to ShareLeft, or empties the bar when there is no controller. With a
// 4 s chain started at 10, clock 11 gives 0.75 and 14 or later gives 0.
float ComboTimerBar::ShareLeft(double clock, float startedAt, float chainSeconds)
{
	if(startedAt < 0.f || chainSeconds <= 0.f)
		return 0.f;
	// Subtracted in double and narrowed only afterwards, so a large clock value does not lose its
	// fraction.
	const double left = static_cast<double>(startedAt) + chainSeconds - clock;
	return std::clamp(static_cast<float>(left / chainSeconds), 0.f, 1.f);
}

void ComboTimerBar::LateUpdate()
{
	Sprite *sprite = bar.Get();
	if(!sprite)
		return;
	const PlayerCarController *controller = PlayerCarController::InWorld(world());
	sprite->fillAmount = controller
	                         ? ShareLeft(world().time.GameClock(), controller->overtakes.comboTimerStartedAt,
	                                     PlayerCarController::COMBO_CHAIN_SECONDS)
	                         : 0.f;
}
