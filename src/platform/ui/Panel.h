// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"

// A group of widgets faded together: its opacity multiplies the alpha of every widget on
// its object and below it (Widget::Alpha), so fading a screen is tweening one number.
// Widgets whose alpha comes to 0 this way are not drawn and not hit (unless isHitWhenClear). A disabled Panel
// component does not fade anything.
class Panel : public Component {
public:
	float opacity = 1.f; // 0 (hidden) to 1 (as the widgets' own colours say)
	// Its widgets still take pointers when it fades them out (controls faded while another
	// device drives, which a touch on them must bring back at once).
	bool isHitWhenClear = false;

	// opacity clamped to 0-1; a NaN reads as 0, so a bad value hides the panel rather than
	// spreading NaN through every alpha below it.
	float Opacity() const;
};
