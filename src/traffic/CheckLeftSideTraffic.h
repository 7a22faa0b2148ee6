// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"

// The simpler lane-free detector: any collider entering its trigger volume, whatever its tag,
// marks the side taken until it is switched on again. No traffic car reads it; it is kept
// for scenes that want an untagged detector.
class CheckLeftSideTraffic : public Component {
public:
	bool isLeftSideClear = true; // nothing has entered since the detector was switched on

protected:
	void OnEnable() override;
	void OnTriggerEnter(Collider &other) override;
};
