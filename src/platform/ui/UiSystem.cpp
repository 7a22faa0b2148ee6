// SPDX-License-Identifier: MIT
#include "platform/ui/UiSystem.h"

#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasAnchor.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Label.h"
#include "platform/ui/Widget.h"

#include <algorithm>

namespace {
	// Whether a is drawn (and hit) above b.
	bool IsAbove(const Widget &a, const Widget &b)
	{
		if(a.depth != b.depth)
			return a.depth > b.depth;
		// At equal depth the later-created widget is above, which keeps drawing and hit testing in
		// agreement.
		return a.CreationOrder() > b.CreationOrder();
	}

	bool SameKey(bool isMouse, int fingerId, bool otherIsMouse, int otherFingerId)
	{
		// The mouse is matched by isMouse alone and its fingerId is ignored, so it is never
		// confused with a touch of the same id.
		return isMouse == otherIsMouse && (isMouse || fingerId == otherFingerId);
	}
} // namespace

UiSystem::UiSystem(World &world) : world(world)
{
}

UiSystem::~UiSystem() = default;

// Canvas ----------------------------------------------------------------------------------------

void UiSystem::SetScreenSize(glm::ivec2 pixels)
{
	if(pixels.x <= 0 || pixels.y <= 0 || pixels == screenSize)
		return;
	screenSize = pixels;
	const Rect visible = VisibleArea();
	// Passing true includes hidden anchors, so a screen shown later is already placed for this
	// size.
	for(CanvasAnchor *anchor : world.FindObjectsOfType<CanvasAnchor>(true))
		anchor->Apply(visible);
}

Rect UiSystem::VisibleArea() const
{
	return CanvasScaler(screenSize.x, screenSize.y).VisibleRect();
}

void UiSystem::Register(Widget &widget)
{
	// A widget listed twice would also come out of CollectVisible twice.
	if(std::find(widgets.begin(), widgets.end(), &widget) == widgets.end())
		widgets.push_back(&widget);
}

void UiSystem::Unregister(Widget &widget)
{
	std::erase(widgets, &widget);
}

Widget *UiSystem::HitTest(glm::vec2 canvasPoint) const
{
	Widget *best = nullptr;
	for(Widget *widget : widgets)
		if(widget->IsHitAt(canvasPoint) && (!best || IsAbove(*widget, *best)))
			best = widget;
	return best;
}

Control *UiSystem::ControlAt(glm::vec2 canvasPoint) const
{
	return ControlOf(HitTest(canvasPoint));
}

Control *UiSystem::ControlOf(const Widget *hit)
{
	if(!hit)
		return nullptr;
	// Climbs from the hit widget to the nearest enabled control, so a caption leads to its button.
	// A disabled control is passed over and the climb goes on to its parents. isInteractable is
	// not checked here.
	for(const Transform *t = &hit->transform(); t; t = t->Parent())
		for(const auto &component : t->gameObject().Components())
			if(auto *control = dynamic_cast<Control *>(component.get()))
				if(control->IsActiveAndEnabled())
					return control;
	return nullptr;
}

bool UiSystem::IsTouchOnUi(int fingerId) const
{
	return std::any_of(pointers.begin(), pointers.end(), [&](const Pointer &pointer) {
		// isOnUi is set at the press and not updated by moves, so a touch that began on the UI
		// still counts after sliding off it.
		return !pointer.isMouse && pointer.fingerId == fingerId && pointer.isOnUi && !pointer.isIgnored;
	});
}

std::vector<Button *> UiSystem::ActiveButtons() const
{
	std::vector<Button *> buttons = world.FindObjectsOfType<Button>();
	std::erase_if(buttons, [](const Button *button) { return !button->enabled(); });
	return buttons;
}

std::vector<Label *> UiSystem::ActiveLabels() const
{
	std::vector<Label *> labels = world.FindObjectsOfType<Label>();
	std::erase_if(labels, [](const Label *label) { return !label->enabled(); });
	return labels;
}

void UiSystem::CollectVisible(std::vector<Widget *> &out) const
{
	out.clear();
	for(Widget *widget : widgets)
		if(widget->IsVisible())
			out.push_back(widget);
	// The arguments are swapped to sort the lowest widget first, so that drawing in list order
	// puts higher ones on top.
	std::sort(out.begin(), out.end(), [](const Widget *a, const Widget *b) { return IsAbove(*b, *a); });
}

// Pointers --------------------------------------------------------------------------------------

void UiSystem::ProcessInput()
{
	ProcessTouches();
	ProcessMouse();
}

void UiSystem::ProcessTouches()
{
	const Input &input = world.input;
	// Touches that vanished without ending (Input::Clear on focus loss) are cancelled.
	for(size_t i = 0; i < pointers.size();)
	{
		const Pointer &pointer = pointers[i];
		const bool isGone =
		    !pointer.isMouse && std::none_of(input.Touches().begin(), input.Touches().end(),
		                                     [&](const Touch &t) { return t.fingerId == pointer.fingerId; });
		// Cancelling erases the entry and the next one slides into slot i, so i advances only when
		// nothing was removed.
		if(isGone)
			PointerCancel(pointer);
		else
			++i;
	}

	// Index loop over copies: a handler may clear the input while this walks it.
	for(size_t i = 0; i < input.Touches().size(); ++i)
	{
		const Touch touch = input.Touches()[i];
		Pointer *pointer = FindTouch(touch.fingerId);
		auto startTouch = [&] {
			const bool isAnotherDown =
			    std::any_of(pointers.begin(), pointers.end(), [](const Pointer &p) { return !p.isMouse; });
			Pointer fresh;
			fresh.fingerId = touch.fingerId;
			// Worked out before this touch is recorded, or it would count itself. With multiTouch
			// off, a second finger stays ignored until it lifts, even if the first lifts earlier.
			fresh.isIgnored = !multiTouch && isAnotherDown;
			PointerDown(fresh, touch.position);
			// Looked up afresh because PointerDown adds to the vector, which can move its
			// elements, and a handler may have removed the entry; the result can be null.
			return FindTouch(touch.fingerId);
		};
		switch(touch.phase)
		{
		case TouchPhase::Began:
			// A finger id that comes down again ends its old touch first.
			if(pointer)
				PointerCancel(*pointer);
			startTouch();
			break;
		case TouchPhase::Moved:
			if(pointer)
				PointerMove(*pointer, touch.position);
			break;
		case TouchPhase::Stationary:
			break;
		case TouchPhase::Ended:
			// Down and up inside one frame reach us as a touch that has only ended.
			if(!pointer)
				pointer = startTouch();
			if(pointer)
				PointerUp(*pointer, touch.position);
			break;
		case TouchPhase::Canceled:
			if(pointer)
				PointerCancel(*pointer);
			break;
		}
	}
}

void UiSystem::ProcessMouse()
{
	const Input &input = world.input;
	const glm::vec2 at = input.MousePosition();
	const bool isDown = input.GetMouseButtonDown(0);
	const bool isUp = input.GetMouseButtonUp(0);
	const bool isHeld = input.GetMouseButton(0);
	if(Pointer *mouse = FindMouse())
	{
		// A new press while one is still recorded ends the old one first. If release and press
		// share a frame and the button is still held, PointerUp runs here and PointerDown below.
		if(isUp || isDown)
			PointerUp(*mouse, at);
		else if(!isHeld)
			PointerCancel(*mouse);
		else if(at != mouse->lastPosition)
			PointerMove(*mouse, at);
	}
	if(isDown)
	{
		Pointer fresh;
		fresh.isMouse = true;
		PointerDown(fresh, at);
		// Down and up inside one frame: a click where the pointer is.
		if(!isHeld)
			if(Pointer *mouse = FindMouse())
				PointerUp(*mouse, at);
	}
}

UiSystem::Pointer *UiSystem::FindTouch(int fingerId)
{
	for(Pointer &pointer : pointers)
		if(SameKey(false, fingerId, pointer.isMouse, pointer.fingerId))
			return &pointer;
	return nullptr;
}

UiSystem::Pointer *UiSystem::FindMouse()
{
	for(Pointer &pointer : pointers)
		if(pointer.isMouse)
			return &pointer;
	return nullptr;
}

void UiSystem::PointerDown(Pointer pointer, glm::vec2 canvasPoint)
{
	pointer.lastPosition = canvasPoint;
	Control *control = nullptr;
	// An ignored touch skips the hit test, so it gets no control, but it is still recorded and its
	// later phases find their entry.
	if(!pointer.isIgnored)
	{
		const Widget *hit = HitTest(canvasPoint);
		pointer.isOnUi = hit != nullptr;
		control = ControlOf(hit);
	}
	// Recorded before the control hears of it, so that a handler switching the control off
	// finds the pointer to drop.
	pointers.push_back(pointer);
	// When the control refuses the press, the pointer stays recorded without one: its moves and
	// release reach nobody, yet isOnUi still holds.
	if(!control || !control->PointerDown(canvasPoint))
		return;
	// A press handler may have switched its own control off; then the pointer is used up.
	if(control->IsActiveAndEnabled())
		if(Pointer *recorded = pointer.isMouse ? FindMouse() : FindTouch(pointer.fingerId))
			recorded->control = control;
}

void UiSystem::PointerMove(Pointer &pointer, glm::vec2 canvasPoint)
{
	pointer.lastPosition = canvasPoint;
	// Moves go to the control that took the press, wherever the pointer is now, so a drag can
	// leave a slider's track and still steer it.
	if(Control *control = pointer.control.Get())
		control->PointerMove(canvasPoint);
}

void UiSystem::PointerUp(Pointer pointer, glm::vec2 canvasPoint)
{
	// The parameter is a copy because this erases the recorded entry. Removing it before the call
	// means a handler that looks through the pointers no longer finds this one.
	Remove(pointer);
	// The second argument is true only if the release point still resolves to the pressed control;
	// sliding off, or something covering it, gives false.
	if(Control *control = pointer.control.Get())
		control->PointerUp(canvasPoint, ControlAt(canvasPoint) == control);
}

void UiSystem::PointerCancel(Pointer pointer)
{
	Remove(pointer);
	if(Control *control = pointer.control.Get())
		control->PointerCancel();
}

void UiSystem::Remove(const Pointer &pointer)
{
	std::erase_if(pointers, [&](const Pointer &p) {
		return SameKey(pointer.isMouse, pointer.fingerId, p.isMouse, p.fingerId);
	});
}

void UiSystem::DropPointers(Control &control)
{
	// Clears just the link and keeps the entry, so the finger is still tracked until it lifts, but
	// the control hears no further move, release or cancel from it.
	for(Pointer &pointer : pointers)
		if(pointer.control.Get() == &control)
			pointer.control = nullptr;
}
