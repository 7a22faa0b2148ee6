// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

class Label;

// The garage screen's stand-in until the turntable garage exists: each time the screen is
// shown it names the car stored under "currentCar" (the garage car of that id, as the
// roster orders them), the car a ride will use.
class CurrentCarView : public Component {
public:
	Ref<Label> carName;

	// The name of the stored car: its garage car's name, or "Car <id + 1>" when the roster
	// has no garage car for it.
	void ShowCurrentCar();

protected:
	void OnEnable() override;
};
