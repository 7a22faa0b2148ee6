// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"

// The desktop keys for the in-race buttons: Up or W works the speed pedal (with the manual
// throttle), Down or S the
// brake, Space the horn/light button, each pressed and released as the on-screen button
// would be. The steering keys are the input manager's. Lives on a road level's input object.
class KeyboardPedals : public Component {
protected:
	void Update() override;

private:
	bool isSpeedHeld = false;
	bool isBrakeHeld = false;
	bool isLightHeld = false;
};
