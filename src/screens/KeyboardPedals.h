// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"

// The desktop keys and a game controller for the in-race buttons, each pressed and released
// as the on-screen button would be, through the input's bindings (by default: Up or W, or the
// right trigger, works the speed pedal (with the manual throttle); Down or S, or the left
// trigger, the brake; Space, or the controller's X, the horn/light button). The controller's Start pauses a
// ride and continues it from the pause screen. Steering is the input manager's. Lives on a road level's input
// object.
class KeyboardPedals : public Component {
public:
	// A trigger (or whatever controller input a pedal is bound to) works its pedal from this far pulled (0-1)
	// until it is let back below triggerRelease; the gap keeps a trigger held near the point from chattering.
	float triggerPress = 0.5f;
	float triggerRelease = 0.3f;

protected:
	void Update() override;

private:
	// Whether a trigger at `value` holds its pedal, given whether it held it last frame.
	bool TriggerHeld(float value, bool wasHeld) const;
	// Start: the HUD pauses, the pause screen (with nothing over it) continues.
	void PauseOrContinue();

	bool isSpeedHeld = false;
	bool isBrakeHeld = false;
	bool isLightHeld = false;
	bool isSpeedTriggerHeld = false;
	bool isBrakeTriggerHeld = false;
};
