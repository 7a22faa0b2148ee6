// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Rect.h"

#include <glm/glm.hpp>

// The layout size of the UI canvas, in canvas units. Widgets are placed for this area,
// origin bottom-left, y up.
inline constexpr float CANVAS_WIDTH = 1280.f;
inline constexpr float CANVAS_HEIGHT = 720.f;

// Maps window pixels (origin top-left, y down) to canvas units (origin bottom-left, y up)
// and back, for the window's input and for the renderer. The 1280 x 720 layout area is always
// wholly visible and centred in the window ("expand"): a window wider than 16:9 shows more
// canvas on the left (x < 0) and right (x > 1280), one taller than 16:9 (4:3, 16:10, portrait)
// shows more below (y < 0) and above (y > 720). One canvas unit is the same number of pixels on
// both axes. Widgets anchored to an edge (CanvasAnchor) follow the visible area's edges.
class CanvasScaler {
public:
	// A window of the given size in pixels. A size that is not positive (a minimised window)
	// logs an error and is treated as 1280 x 720, so the mapping stays finite.
	CanvasScaler(int windowWidth, int windowHeight);

	// The canvas area the window shows, in canvas units: at least 1280 x 720.
	glm::vec2 VisibleSize() const { return visibleSize; }
	// Canvas x of the window's left and right edges; (0, 1280) at 16:9 and taller.
	float LeftEdge() const { return (CANVAS_WIDTH - visibleSize.x) * .5f; }
	float RightEdge() const { return LeftEdge() + visibleSize.x; }
	// Canvas y of the window's bottom and top edges; (0, 720) at 16:9 and wider.
	float BottomEdge() const { return (CANVAS_HEIGHT - visibleSize.y) * .5f; }
	float TopEdge() const { return BottomEdge() + visibleSize.y; }
	// The visible area as a rect on the canvas.
	Rect VisibleRect() const { return {{LeftEdge(), BottomEdge()}, {RightEdge(), TopEdge()}}; }
	// Window pixels per canvas unit.
	float PixelsPerUnit() const { return pixelsPerUnit; }

	// A window pixel position (top-left origin) in canvas units.
	glm::vec2 ToCanvas(glm::vec2 windowPixel) const;
	// A canvas point in window pixels (top-left origin); the inverse of ToCanvas.
	glm::vec2 ToWindow(glm::vec2 canvasPoint) const;

private:
	float pixelsPerUnit = 1.f;                          // px per canvas unit
	glm::vec2 visibleSize{CANVAS_WIDTH, CANVAS_HEIGHT}; // canvas units
};
