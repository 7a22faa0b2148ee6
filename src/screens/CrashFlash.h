// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

class Sprite;

// A short white flash over the ride when the player's car crashes hard enough to end the
// ride: the sprite (a full-window plate on the HUD) starts at `peak` opacity and fades out over
// `duration` s of game time. Reads the player car's crash state; changes nothing.
class CrashFlash : public Component {
public:
	Ref<Sprite> flash;
	float peak = .7f;     // 0-1, the flash's opacity at the hit
	float duration = .3f; // s to fade out

protected:
	void OnEnable() override;
	void Update() override;

private:
	bool IsCrashed() const;

	bool wasCrashed = false;
	float left = 0.f; // s of the flash still to run
};
