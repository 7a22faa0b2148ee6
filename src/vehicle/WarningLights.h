// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <vector>

class MeshRenderer;

// A flashing light bar (police cars, the ambulance's warning lights): its lamps take turns,
// the even ones lit while the odd ones are dark, swapping every flashSeconds of game time, so
// a pause freezes the flash. Only the lamps' visibility changes; whoever switches the bar's
// object on and off (the siren) decides whether it flashes at all.
class WarningLights : public Component {
public:
	std::vector<Ref<MeshRenderer>> lamps; // in bar order; even and odd ones alternate (scene)
	float flashSeconds = 0.25f;           // s each group stays lit (scene)

	// The group lit now: 0 the even lamps, 1 the odd ones.
	int LitGroup() const { return litGroup; }

protected:
	void OnEnable() override;
	void Update() override;

private:
	void Show() const;

	float elapsed = 0.f; // s of game time in the current group
	int litGroup = 0;
};
