// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/ui/Rect.h"

#include <glm/glm.hpp>

// Ties a widget's object to the edges of the visible canvas. The layout is designed for the
// 1280 x 720 area; a window of another shape shows more canvas on two sides (CanvasScaler).
// Each side of the widget's design rect follows a point of the visible area given as a share
// of it: 0 the left (bottom) edge, 1 the right (top) edge, 0.5 the middle. With anchorMin ==
// anchorMax the widget moves and keeps its size (a button in a corner); with them apart it
// stretches (a backdrop over the whole window, a steering zone over half of it), and every
// Widget on the object takes the new size. Placed by the UI builder; re-applied by the UiSystem
// whenever the screen's shape changes, and by itself when switched on. It only moves its own
// object, as an offset from its design position, so a tween on a parent still slides it.
class CanvasAnchor : public Component {
public:
	glm::vec2 anchorMin{.5f};           // share of the visible area that the rect's bottom-left follows
	glm::vec2 anchorMax{.5f};           // and its top-right
	Rect designRect;                    // canvas units: where the widget sits on the 1280 x 720 design
	glm::vec3 designLocalPosition{0.f}; // its object's local position at that place

	// The rect the widget takes when the window shows `visible` (canvas units).
	Rect RectFor(const Rect &visible) const;
	// Moves (and, stretched, resizes) the object for the visible area.
	void Apply(const Rect &visible);

protected:
	void OnEnable() override;
};
