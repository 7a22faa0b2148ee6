// SPDX-License-Identifier: MIT
#include "platform/ui/Panel.h"

#include <algorithm>
#include <cmath>

// Tests for NaN before clamping, because std::clamp would hand a NaN back.
float Panel::Opacity() const
{
	if(std::isnan(opacity))
		return 0.f;
	return std::clamp(opacity, 0.f, 1.f);
}
