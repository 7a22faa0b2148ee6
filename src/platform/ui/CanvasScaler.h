// SPDX-License-Identifier: MIT
#pragma once

#include <glm/glm.hpp>

// The layout size of the UI canvas, in canvas units. Widgets are placed for this area,
// origin bottom-left, y up.
inline constexpr float CANVAS_WIDTH = 1280.f;
inline constexpr float CANVAS_HEIGHT = 720.f;

// Maps window pixels (origin top-left, y down) to canvas units (origin bottom-left, y up)
// and back, for the window's input and for the renderer. The canvas keeps its height of 720
// units and grows or shrinks in width with the window's aspect ("expand to fill height"):
// one canvas unit is windowHeight / 720 pixels on both axes, and the 1280-unit layout area
// stays centred, so a wider window shows more on the left (x < 0) and right (x > 1280),
// and a window narrower than 16:9 crops the layout area's sides equally.
class CanvasScaler {
public:
	// A window of the given size in pixels. A size that is not positive (a minimised window)
	// logs an error and is treated as 1280 x 720, so the mapping stays finite.
	CanvasScaler(int windowWidth, int windowHeight);

	// The canvas area the window shows, in canvas units: 720 high, 720 * aspect wide.
	glm::vec2 VisibleSize() const { return {visibleWidth, CANVAS_HEIGHT}; }
	// Canvas x of the window's left and right edges; (0, 1280) at exactly 16:9.
	float LeftEdge() const { return (CANVAS_WIDTH - visibleWidth) * .5f; }
	float RightEdge() const { return LeftEdge() + visibleWidth; }
	// Window pixels per canvas unit.
	float PixelsPerUnit() const { return pixelsPerUnit; }

	// A window pixel position (top-left origin) in canvas units.
	glm::vec2 ToCanvas(glm::vec2 windowPixel) const;
	// A canvas point in window pixels (top-left origin); the inverse of ToCanvas.
	glm::vec2 ToWindow(glm::vec2 canvasPoint) const;

private:
	float windowHeight = CANVAS_HEIGHT;  // px
	float pixelsPerUnit = 1.f;           // px per canvas unit
	float visibleWidth = CANVAS_WIDTH;   // canvas units
};
