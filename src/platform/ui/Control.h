// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"

#include <glm/glm.hpp>

// The base of the parts of the UI a pointer works (Button, Toggle, Slider). A control has
// no area of its own: the UiSystem hands it the pointers that hit a Widget on its object
// or below it (the nearest enabled control up the tree wins). Switching a control off
// (or its object) lets go of every pointer holding it at once.
class Control : public Component {
public:
	Control() = default;
	Control(const Control &other) : Component(other), isInteractable(other.isInteractable) {}

	bool isInteractable = true; // false: pointers still land on it (and stop there) but do nothing

protected:
	// Lets go of the pointers (see OnPointersLost); final so no control forgets to.
	void OnDisable() final;

	// Pointer events, called by the UiSystem with canvas points. PointerDown returns whether
	// the control takes the pointer; one it takes stays with it until it goes up or is
	// cancelled, wherever it moves, and only such a pointer gets the calls below. One it
	// refuses (not interactable) is used up all the same: it reaches nothing else.
	virtual bool PointerDown(glm::vec2 canvasPoint) = 0;
	virtual void PointerMove(glm::vec2 canvasPoint) { (void)canvasPoint; }
	// isOver: the point where it went up still hits this control.
	virtual void PointerUp(glm::vec2 canvasPoint, bool isOver) = 0;
	// The pointer went away without going up (input cleared, touch cancelled).
	virtual void PointerCancel() = 0;
	// The control was switched off while pointers or scripts held it; they no longer do.
	virtual void OnPointersLost() {}

	friend class UiSystem;
};
