// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <vector>

class Label;
class Transform;

// A development aid of the night level: releasing the F key switches the cars' lighting
// effect (DiffuseLighting.Enabled) off and, at the next release, on again, and its on-screen
// text says what the next press does.
class Disable : public Component {
public:
	std::vector<Ref<Transform>>
	    Objects;           // placements carrying DiffuseLighting (scene); empty: every one in the level
	bool disabled = false; // the Enabled value the next F release writes
	bool dd = false;       // the effect is switched off
	Ref<Label> Disa;       // the on-screen text

	static constexpr const char *KEY = "F";
	static constexpr const char *DISABLE_TEXT = "Press F To Disable Light Probing";
	static constexpr const char *ENABLE_TEXT = "Press F To Enable Light Probing";

protected:
	void Start() override;
	void Update() override;

private:
	void Show(const char *text) const;
};
