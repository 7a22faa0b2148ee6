// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

// One wheel-set button of the garage: its wheel-set index, price and lock; like the colour
// buttons it re-reads the shown car's lock shortly after it is shown.
class CarWheelSelection : public Component {
public:
	int currentWheelId = 0;       // the wheel-set index
	bool isLocked = false;        // the shown car has this wheel set still locked
	int unlockPrice = 0;          // money
	Ref<GameObject> lockIcon;     // shown while locked
	Ref<GameObject> selectedMark; // shown while the shown car wears this wheel set

	void CheckForLock();
	Routine Check(); // 0.01 s after enabling: CheckForLock

protected:
	void OnEnable() override;
	void Update() override;
};
