// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

class Sprite;

// The slim bar under the Combo plate: how much of the 4 s a close-overtake chain waits for its
// next pass is left, full at each pass and empty when the chain ends. Reads the player car's
// combo timer; changes nothing.
class ComboTimerBar : public Component {
public:
	Ref<Sprite> bar;

	// The share of the chain's time left (0-1) at a game clock, for a timer started at
	// `startedAt` (negative: none runs).
	static float ShareLeft(double clock, float startedAt, float chainSeconds);

protected:
	void LateUpdate() override;
};
