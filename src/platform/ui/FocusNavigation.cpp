// SPDX-License-Identifier: MIT
#include "platform/ui/FocusNavigation.h"

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace {
	// Controls whose centres lie this close in height share a row of the reading order.
	constexpr float ROW_TOLERANCE = 12.f; // canvas units
	// Among controls off to the side, how much the gap across the direction counts against
	// one, per unit: one nearly ahead wins over a nearer one far to the side.
	constexpr float ACROSS_WEIGHT = 2.f;
	// A control must lie at least this far ahead in the direction to be reached by a move.
	constexpr float AHEAD_MIN = 1.f; // canvas units
	// Controls focused before, remembered to go back to (a screen returned to, a pop-up closed).
	constexpr size_t HISTORY_LENGTH = 16;

	// The distance between two intervals, 0 when they overlap.
	float Gap(float aMin, float aMax, float bMin, float bMax)
	{
		return std::max({0.f, bMin - aMax, aMin - bMax});
	}

	bool Pressed(const Input &input, const char *key, ControllerButton button)
	{
		return input.GetKeyDown(key) || input.GetButtonDown(button);
	}
} // namespace

Rect FocusNavigation::AreaOf(const Control &control)
{
	const Widget *widget = nullptr;
	if(const auto *slider = dynamic_cast<const Slider *>(&control))
		widget = slider->track.Get();
	if(!widget)
		widget = control.gameObject().GetComponent<Widget>();
	if(!widget)
		widget = control.gameObject().GetComponentInChildren<Widget>();
	return widget ? widget->CanvasRect() : Rect{};
}

Control *FocusNavigation::Focused() const
{
	Control *control = focused.Get();
	return IsReachable(control) ? control : nullptr;
}

bool FocusNavigation::Focus(Control *control)
{
	if(control && !IsReachable(control))
		return false;
	focused = control;
	if(control)
	{
		std::erase_if(
		    history, [control](const Ref<Control> &earlier) { return !earlier || earlier.Get() == control; });
		history.insert(history.begin(), Ref<Control>(control));
		if(history.size() > HISTORY_LENGTH)
			history.pop_back();
	}
	return true;
}

bool FocusNavigation::IsReachable(const Control *control) const
{
	if(!control || !control->IsActiveAndEnabled() || !control->isInteractable)
		return false;
	const Rect area = AreaOf(*control);
	// What a pointer at its centre would reach: covered controls are out of reach.
	return !area.IsEmpty() && world().ui().ControlAt(area.Center()) == control;
}

std::vector<Control *> FocusNavigation::Reachable() const
{
	std::vector<Control *> controls = world().FindObjectsOfType<Control>();
	std::erase_if(controls, [this](const Control *control) { return !IsReachable(control); });
	std::stable_sort(controls.begin(), controls.end(), [](const Control *a, const Control *b) {
		const glm::vec2 ca = AreaOf(*a).Center();
		const glm::vec2 cb = AreaOf(*b).Center();
		if(std::abs(ca.y - cb.y) > ROW_TOLERANCE)
			return ca.y > cb.y; // canvas y grows upward: the top row first
		return ca.x < cb.x;
	});
	return controls;
}

Control *FocusNavigation::Fallback() const
{
	// Back on a screen (or a pop-up closed): the control focused there last. On a new
	// screen: its first control in reading order.
	for(const Ref<Control> &earlier : history)
		if(IsReachable(earlier.Get()))
			return earlier.Get();
	const std::vector<Control *> controls = Reachable();
	return controls.empty() ? nullptr : controls.front();
}

Control *FocusNavigation::Toward(glm::vec2 direction) const
{
	const Control *current = Focused();
	if(!current)
		return nullptr;
	const Rect from = AreaOf(*current);
	const bool isSideways = direction.x != 0.f;
	Control *best = nullptr;
	bool isBestInLine = false;
	float bestScore = 0.f;
	for(Control *control : Reachable())
	{
		if(control == current)
			continue;
		const Rect to = AreaOf(*control);
		const float ahead = glm::dot(to.Center() - from.Center(), direction);
		if(ahead < AHEAD_MIN)
			continue;
		const float across = isSideways ? Gap(from.min.y, from.max.y, to.min.y, to.max.y)
		                                : Gap(from.min.x, from.max.x, to.min.x, to.max.x);
		// A control in line with the focused one (overlapping it across the direction) wins
		// over any off to the side, however near: Right from a row's first button is the next
		// one in the row, not one above it.
		const bool isInLine = across == 0.f;
		const float score = ahead + ACROSS_WEIGHT * across;
		if(!best || (isInLine && !isBestInLine) || (isInLine == isBestInLine && score < bestScore))
		{
			best = control;
			isBestInLine = isInLine;
			bestScore = score;
		}
	}
	return best;
}

void FocusNavigation::Step(int delta)
{
	const std::vector<Control *> controls = Reachable();
	if(controls.empty())
		return;
	const auto at = std::find(controls.begin(), controls.end(), Focused());
	const int count = static_cast<int>(controls.size());
	const int index = at == controls.end() ? (delta > 0 ? -1 : 0) : static_cast<int>(at - controls.begin());
	Focus(controls[static_cast<size_t>(((index + delta) % count + count) % count)]);
}

void FocusNavigation::Activate(Control &control)
{
	// A tap as a finger gives it; a handler may switch the button off on the way.
	auto *button = dynamic_cast<Button *>(&control);
	if(!button || !button->Press())
		return;
	button->Release();
	if(button->IsActiveAndEnabled())
		button->Click();
}

bool FocusNavigation::IsSuspended() const
{
	return isSuspended && isSuspended();
}

void FocusNavigation::Update()
{
	if(IsSuspended())
		return;
	const Input &input = world().input;
	glm::vec2 direction{0.f};
	if(Pressed(input, "Up", ControllerButton::DPadUp))
		direction = {0.f, 1.f};
	else if(Pressed(input, "Down", ControllerButton::DPadDown))
		direction = {0.f, -1.f};
	else if(Pressed(input, "Left", ControllerButton::DPadLeft))
		direction = {-1.f, 0.f};
	else if(Pressed(input, "Right", ControllerButton::DPadRight))
		direction = {1.f, 0.f};
	const bool isTab = input.GetKeyDown("Tab");
	// Space taps in menus beside the Confirm action's keys (in a ride the focus is suspended).
	const bool isActivate = input.GetActionDown(InputAction::Confirm) || input.GetKeyDown("Space");
	if(direction == glm::vec2(0.f) && !isTab && !isActivate)
		return;

	Control *current = Focused();
	// The first key after the mouse or a touch shows where the focus is, and does nothing else.
	if(!current || !isRevealed)
	{
		isRevealed = true;
		Focus(current ? current : Fallback());
		return;
	}
	if(auto *slider = dynamic_cast<Slider *>(current); slider && direction.x != 0.f)
		slider->SetValue(slider->Value() + direction.x * sliderStep);
	else if(direction != glm::vec2(0.f))
	{
		if(Control *next = Toward(direction))
			Focus(next);
	}
	else if(isTab)
		Step(input.GetKey("Left Shift") || input.GetKey("Right Shift") ? -1 : 1);
	else
		Activate(*current);
}

void FocusNavigation::LateUpdate()
{
	const Input &input = world().input;
	if(input.IsLastUsed(InputDevice::Pointer))
		isRevealed = false;
	// The focused control went (its screen closed, a pop-up covers it): the focus moves on at
	// once, so the keys go on working on the new screen.
	if(isRevealed && !IsSuspended() && !Focused())
		Focus(Fallback());
	PlaceRing();
}

void FocusNavigation::OnDisable()
{
	if(GameObject *holder = ring.Get())
		holder->SetActive(false);
	isRingShown = false;
}

void FocusNavigation::OnDestroy()
{
	OnDisable();
}

void FocusNavigation::BuildRing()
{
	GameObject &holder = world().CreateObject("FocusRing", &transform());
	holder.SetActive(false);
	for(int i = 0; i < 4; ++i)
	{
		Sprite &bar =
		    world().CreateObject("Edge" + std::to_string(i), &holder.transform()).AddComponent<Sprite>();
		bar.isHitTarget = false;
		bars[i] = &bar;
	}
	ring = &holder;
}

void FocusNavigation::PlaceRing()
{
	const Control *control = isRevealed && !IsSuspended() ? Focused() : nullptr;
	isRingShown = control != nullptr;
	if(!control)
	{
		if(GameObject *holder = ring.Get(); holder && holder->ActiveSelf())
			holder->SetActive(false);
		return;
	}
	if(!ring)
		BuildRing();
	const Rect area = AreaOf(*control);
	const float reach = ringGap + ringThickness * .5f; // from the area's edge to the bar's middle
	const glm::vec2 centre = area.Center();
	const glm::vec2 half = area.Size() * .5f + glm::vec2(reach);
	const glm::vec2 offsets[4] = {{0.f, half.y}, {0.f, -half.y}, {-half.x, 0.f}, {half.x, 0.f}};
	const glm::vec2 sizes[4] = {{half.x * 2.f + ringThickness, ringThickness},
	                            {half.x * 2.f + ringThickness, ringThickness},
	                            {ringThickness, half.y * 2.f + ringThickness},
	                            {ringThickness, half.y * 2.f + ringThickness}};
	for(int i = 0; i < 4; ++i)
		if(Sprite *bar = bars[i].Get())
		{
			const glm::vec2 at = centre + offsets[i];
			bar->transform().SetPosition({at.x, at.y, 0.f});
			// The ring is sized in canvas units whatever the scale of the object it hangs from.
			const glm::vec3 scale = bar->transform().LossyScale();
			bar->size = {sizes[i].x / std::max(std::abs(scale.x), 1e-6f),
			             sizes[i].y / std::max(std::abs(scale.y), 1e-6f)};
			bar->color = ringColor;
			bar->depth = ringDepth;
		}
	if(GameObject *holder = ring.Get(); !holder->ActiveSelf())
		holder->SetActive(true);
}
