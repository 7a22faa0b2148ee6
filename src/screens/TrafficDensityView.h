// SPDX-License-Identifier: MIT
#pragma once

#include "core/RideLinks.h"
#include "platform/Component.h"
#include "platform/Ref.h"

class Slider;

// The FreeRide traffic density panel (UIManager's panelTrafficDensity). Its slider is read,
// never written, by the traffic spawner when a FreeRide level starts; it lives in the
// persistent UI, so the value holds for the rest of the run (it is not stored).
class TrafficDensityView : public Component, public TrafficDensitySetting {
public:
	// Published in its World as the TrafficDensitySetting when it first wakes (the panel's
	// first showing).

	// trafficDensityValue (TrafficDensitySetting): the slider, 0-1; its starting value is the scene's.

protected:
	void Awake() override;
	void OnDestroy() override;
};
