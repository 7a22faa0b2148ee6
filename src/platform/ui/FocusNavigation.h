// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Rect.h"

#include <functional>
#include <glm/glm.hpp>
#include <vector>

class Control;
class GameObject;
class Sprite;

// Keyboard and controller use of the UI: a visible focus on one of the controls a pointer
// could reach now (enabled, interactable, and topmost at its centre, so nothing under a
// pop-up or the loading screen). The arrow keys and a controller's d-pad move it to the
// nearest control in that direction, Tab and Shift+Tab step through the controls in reading
// order, and Enter, Space or the controller's A tap the focused button as a finger would
// (press, release, click). On a focused slider Left and Right move its value instead. The
// focus ring shows while the keyboard or a controller is the device in use, and hides when
// the mouse or a touch is; when the focused control goes (a screen closes, a pop-up opens)
// the focus moves to the control focused last among those now reachable (a screen returned
// to), else to the first one in reading order. Lives on a persistent UI object, one per
// World, and draws its ring as four thin sprites on child objects.
class FocusNavigation : public Component {
public:
	// While this returns true the keys belong to something else (in a ride the arrows steer
	// and Space sounds the horn): no focus is moved or shown. Empty: never.
	std::function<bool()> isSuspended;

	// Scene values.
	float sliderStep = 0.1f;                  // share of a slider's travel per Left/Right press
	glm::vec4 ringColor{1.f, .84f, .2f, 1.f}; // red, green, blue, alpha, 0-1
	float ringThickness = 4.f;                // canvas units
	float ringGap = 5.f;                      // canvas units between the control's edge and the ring
	int ringDepth = 1000;                     // drawn above every screen

	// The focused control, or null (none yet, or it can no longer be reached).
	Control *Focused() const;
	// Whether the ring is shown around the focused control this frame.
	bool IsRingShown() const { return isRingShown; }
	// Focuses a control (null: none). A control that cannot be reached is refused (false).
	bool Focus(Control *control);
	// The controls that can take the focus now, in reading order (top row first, left to right).
	std::vector<Control *> Reachable() const;
	// The canvas area of a control (its own widget, else the first one below it; a slider's
	// track); empty when it has none.
	static Rect AreaOf(const Control &control);

protected:
	void Update() override;
	void LateUpdate() override;
	void OnDisable() override;
	void OnDestroy() override;

private:
	bool IsSuspended() const;
	bool IsReachable(const Control *control) const;
	// Where the focus goes when it has none: the latest control focused before that can be
	// reached, else the first reachable one in reading order; null when none can be reached.
	Control *Fallback() const;
	// The nearest reachable control from the focused one in a direction; null when none lies that way.
	Control *Toward(glm::vec2 direction) const;
	void Step(int delta);
	void Activate(Control &control);
	void BuildRing();
	void PlaceRing();

	Ref<Control> focused;
	std::vector<Ref<Control>> history; // focused before, latest first
	bool isRevealed = false;           // a navigation key has been used since the pointer last was
	bool isRingShown = false;
	Ref<GameObject> ring;
	Ref<Sprite> bars[4];
};
