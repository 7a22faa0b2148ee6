// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <string>
#include <vector>

// The lamps of a car, on the car's root. Outside the night level they are switched off before
// the first frame; in it they keep their scene state (lit). The in-race horn/light button
// flashes them with DipperUp and DipperDown when the player car's head-light object is not
// used (in the night level, or with the light setting off). Lamps are plain objects switched
// on and off; the renderer draws whichever are active.
class CarLights : public Component {
public:
	std::vector<Ref<GameObject>> Lights; // the car's lamp objects; the first two are the dipped beams (scene)
	std::string litLevelName;            // the level whose lamps stay lit, "Environment4" in the game (scene)

	// Switches Lights[0] and Lights[1] off; with fewer than two lamps does nothing.
	void DipperUp();
	// Switches Lights[0] and Lights[1] on; with fewer than two lamps does nothing.
	void DipperDown();

protected:
	void Start() override;

private:
	void SetDipped(bool on);
};
