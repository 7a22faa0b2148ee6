// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <vector>

class InGamePlayView;
class Label;
class Transform;

// A development aid of the night level: releasing the F key switches the cars' lighting
// effect (DiffuseLighting.Enabled) off and, at the next release, on again, and its on-screen
// text says what the next press does. The text shows, and the key acts, only while the race
// HUD is on screen (always in a level without a HUD), never behind loading, pause or summary.
class Disable : public Component {
public:
	std::vector<Ref<Transform>>
	    Objects;           // placements carrying DiffuseLighting (scene); empty: every one in the level
	bool disabled = false; // the Enabled value the next F release writes
	bool dd = false;       // the effect is switched off
	Ref<Label> Disa;       // the on-screen text

	// True while the text is on screen and the F key acts: the HUD is shown, or there is none.
	bool IsOffered() const;

	static constexpr const char *KEY = "F";
	static constexpr const char *DISABLE_TEXT = "Press F To Disable Light Probing";
	static constexpr const char *ENABLE_TEXT = "Press F To Enable Light Probing";

protected:
	void Start() override;
	void Update() override;

private:
	void Show(const char *text) const;

	Ref<InGamePlayView> hud; // the race HUD, looked up before the first frame; none in bare scenes
};
