// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

// One body-colour button of the garage: its colour index, price and lock. Shortly after it is
// shown it reads the lock of its colour on the garage's shown car and shows its lock icon exactly
// when locked. Its object is named after the colour, which the unlock question shows.
class CarColorSelection : public Component {
public:
	int currentColorId = 0;       // the colour index
	bool isLocked = false;        // the shown car has this colour still locked
	int colorPrice = 0;           // money
	Ref<GameObject> lockIcon;     // shown while locked
	Ref<GameObject> selectedMark; // shown while the shown car wears this colour

	void CheckForLock();
	Routine Check(); // 0.01 s after enabling: CheckForLock

protected:
	void OnEnable() override;
	void Update() override;
};
