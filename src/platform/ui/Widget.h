// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/ui/Rect.h"

#include <cstdint>
#include <glm/glm.hpp>

// Something on the UI canvas: a rectangle of `size` canvas units centred on its object's
// world position (x, y; z is ignored), scaled by the object's lossy scale. Rotation is not
// applied to the rectangle. While enabled on an active object it is on the canvas and can
// be hit; the renderer draws Labels and Sprites and nothing for a bare Widget, which makes
// a bare Widget an invisible touch area. Controls (Button, Slider, Toggle) on the same
// object or an ancestor receive the pointer events that hit it.
class Widget : public Component {
public:
	Widget();
	// A copy (World::Instantiate) takes the settings; it counts as created later than
	// every widget before it, and never inherits the original's place on the canvas.
	Widget(const Widget &other);
	~Widget() override;

	glm::vec2 size{100.f, 100.f}; // canvas units, before the transform's scale
	int depth = 0;                // higher is drawn on top and hit first
	glm::vec4 color{1.f};         // x, y, z, w: red, green, blue, alpha, each 0-1
	bool isHitTarget = true;      // false: pointers pass through to what lies below
	// Scenery of the layout (a backdrop, a glow, a streak): other widgets lie over it by
	// design, so the layout check does not count them as overlapping it.
	bool isBackground = false;

	// The centre on the canvas: the object's world position x, y, in canvas units.
	glm::vec2 CanvasPosition() const;
	// The area on the canvas; sizes and scales are taken by magnitude, so a mirrored
	// widget still has a proper rect.
	Rect CanvasRect() const;
	// color's alpha times the opacity of every enabled Panel on this object and its
	// ancestors, 0-1.
	float Alpha() const;
	// On the canvas (enabled, object active), with an alpha above 0 and a non-empty rect.
	bool IsVisible() const;
	// Like Alpha, but a Panel that keeps its widgets hit while clear (Panel::isHitWhenClear)
	// counts as opaque: what decides whether a pointer may reach the widget.
	float HitAlpha() const;
	// Whether a pointer at this canvas point hits the widget: visible, a hit target and
	// the point inside its rect.
	bool IsHitAt(glm::vec2 canvasPoint) const;
	// Creation order among widgets: a later widget has a larger number, and is drawn and
	// hit above an earlier one of the same depth.
	uint64_t CreationOrder() const { return creationOrder; }

protected:
	void OnEnable() final;
	void OnDisable() final;

private:
	uint64_t creationOrder = 0;
	bool isOnCanvas = false; // registered with the World's UiSystem
};
