// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"

// Marks a road level's ride music: on creation (or, if the sound manager is made later in
// the same scene, before its first frame) it hands the AudioSource on its object to
// SoundManager::instance as the ride music of levelIndex. Built by BuildRideMusic.
class RideMusic : public Component {
public:
	int levelIndex = 0;  // 1-4, the road level this music belongs to

	bool IsRegistered() const { return isRegistered; }

protected:
	void Awake() override;
	void Start() override;

private:
	bool TryRegister();

	bool isRegistered = false;
};
