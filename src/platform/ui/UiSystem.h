// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Ref.h"
#include "platform/ui/Rect.h"

#include <glm/glm.hpp>
#include <vector>

class World;
class Widget;
class Control;
class Button;
class Label;

// The World's UI canvas: it knows every widget on screen, finds the one under a point, and
// turns each frame's touches and mouse button 0 into control events (press, release and
// click on buttons, drags on sliders). One per World; headless, a renderer only reads it.
//
// A pointer belongs to the control it went down on until it goes up: a touch that ends
// over that same control clicks it, one that ends elsewhere only releases it, and moves
// drag sliders. A touch that goes down and up within one frame is a tap where it went up.
// The mouse is one more pointer, apart from the touches (a window must not feed touches
// into it as well).
class UiSystem {
public:
	explicit UiSystem(World &world);
	~UiSystem();
	UiSystem(const UiSystem &) = delete;
	UiSystem &operator=(const UiSystem &) = delete;

	// Several touches at once (the game's one multi-touch switch). When false only the first
	// touch counts: touches that begin while another is down are ignored for their whole life,
	// even after the first one ends.
	bool multiTouch = true;

	// The size in pixels of the window the canvas is shown in (1280 x 720 until told): the
	// renderer tells it before each frame, a layout test as it likes. A change of shape
	// re-applies every CanvasAnchor, shown or hidden, so widgets follow the window's edges.
	void SetScreenSize(glm::ivec2 pixels);
	glm::ivec2 ScreenSize() const { return screenSize; }
	// The part of the canvas the window shows (CanvasScaler::VisibleRect), canvas units.
	Rect VisibleArea() const;

	// Called by the World each frame right after the input is sampled: turns the frame's
	// touches and mouse into control events. Handlers run inside this call.
	void ProcessInput();

	// The topmost widget at a canvas point that is visible (enabled, object active, alpha
	// above 0, so nothing under a panel at opacity 0) and a hit target: highest depth first,
	// then the later created. Null if none.
	Widget *HitTest(glm::vec2 canvasPoint) const;
	// The control a pointer at this point reaches: the nearest enabled Control on the hit
	// widget's object or up its ancestors. Null if nothing is hit or the hit widget belongs
	// to no control (it still stops the pointer: what lies below is not reached).
	Control *ControlAt(glm::vec2 canvasPoint) const;
	// Whether the touch with this id went down on a widget and is still down; game controls
	// (steering zones) leave such touches alone.
	bool IsTouchOnUi(int fingerId) const;

	// For the script driver and snapshots: the enabled buttons (toggles included) and labels
	// whose objects are active, in creation order of their objects.
	std::vector<Button *> ActiveButtons() const;
	std::vector<Label *> ActiveLabels() const;
	// For the renderer: fills `out` with the visible widgets, bottom first (depth, then
	// creation order). Reuses out's storage, so a renderer keeping one vector allocates
	// nothing per frame once warmed up.
	void CollectVisible(std::vector<Widget *> &out) const;

private:
	friend class Widget;
	friend class Control;

	struct Pointer {
		bool isMouse = false;
		int fingerId = 0;            // touches only
		Ref<Control> control;        // the control holding the pointer, if any
		bool isOnUi = false;         // went down on a widget
		bool isIgnored = false;      // a touch beyond the first while multi-touch is off
		glm::vec2 lastPosition{0.f}; // canvas units
	};

	// Widgets join while enabled on an active object.
	void Register(Widget &widget);
	void Unregister(Widget &widget);
	// Forgets the control in every pointer that holds it; the pointers stay, used up.
	void DropPointers(Control &control);

	// The nearest enabled control on the widget's object or up its ancestors; null for none.
	static Control *ControlOf(const Widget *hit);
	void ProcessTouches();
	void ProcessMouse();
	Pointer *FindTouch(int fingerId);
	Pointer *FindMouse();
	void PointerDown(Pointer pointer, glm::vec2 canvasPoint);
	void PointerMove(Pointer &pointer, glm::vec2 canvasPoint);
	// End the pointer, with an up at the point or as a cancel, and forget it. They take a
	// copy, because the record is removed before the control's handlers run.
	void PointerUp(Pointer pointer, glm::vec2 canvasPoint);
	void PointerCancel(Pointer pointer);
	void Remove(const Pointer &pointer);

	World &world;
	glm::ivec2 screenSize{1280, 720}; // px
	std::vector<Widget *> widgets;
	std::vector<Pointer> pointers;
};
