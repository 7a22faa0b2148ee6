// SPDX-License-Identifier: MIT
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cmath>

// Cuts the canvas rect from the right by the clamped fill: 0.25 of a 200-unit width leaves 50.
float Sprite::Fill() const
{
	if(std::isnan(fillAmount))
		return 0.f;
	return std::clamp(fillAmount, 0.f, 1.f);
}

Rect Sprite::FilledRect() const
{
	Rect rect = CanvasRect();
	rect.max.x = rect.min.x + rect.Size().x * Fill();
	return rect;
}
