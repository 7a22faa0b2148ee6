// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"

#include <string>

// Marks a road level's ride music: on creation (or, if the sound manager is made later in
// the same scene, before its first frame) it hands the AudioSource on its object to
// the World's SoundManager as the ride music of levelIndex. The theme's samples are held only
// while the level is: on creation it asks the game's sound bank (SoundBank::instance) for
// them and gives the source the clip, and it lets them go when the level goes. Built by
// BuildRideMusic.
class RideMusic : public Component {
public:
	int levelIndex = 0; // 1 and up, the road level this music belongs to

	bool IsRegistered() const { return isRegistered; }

protected:
	void Awake() override;
	void Start() override;
	void OnDestroy() override;

private:
	bool TryRegister();
	// Asks the sound bank for the source's clip and gives it to the source.
	void HoldClip();

	bool isRegistered = false;
	std::string heldClip; // the clip this level holds in the sound bank; empty for none
};
