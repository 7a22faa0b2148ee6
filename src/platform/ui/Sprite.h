// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Widget.h"

#include <string>

// An image on the canvas: a named picture from the UI atlas (or a plain rectangle in its
// colour when spriteName is empty), with rounded corners and a horizontal fill for bars.
// Only a description: the renderer looks the name up and draws it.
class Sprite : public Widget {
public:
	std::string spriteName;   // atlas entry; empty: a solid rectangle in `color`
	float cornerRadius = 0.f; // canvas units, before the transform's scale
	float fillAmount = 1.f;   // 0-1: the part drawn, from the left edge

	// fillAmount clamped to 0-1 (a NaN reads as 0), for the renderer.
	float Fill() const;
	// The part of the canvas rect the fill covers, from its left edge.
	Rect FilledRect() const;
};
