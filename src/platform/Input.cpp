// SPDX-License-Identifier: MIT
#include "platform/Input.h"

#include <algorithm>
#include <cctype>

namespace {
	// Pointer movement is reported in tenths of canvas units, so that a swipe across a
	// fraction of the screen gives axis values of a few units per frame.
	constexpr float POINTER_AXIS_SCALE = 0.1f;

	bool SameKey(std::string_view a, std::string_view b)
	{
		return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
			       return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
		       });
	}
}

void Input::KeyDown(std::string_view key)
{
	queue.push_back({EventKind::KeyDown, std::string(key)});
}

void Input::KeyUp(std::string_view key)
{
	queue.push_back({EventKind::KeyUp, std::string(key)});
}

void Input::PointerMove(glm::vec2 position)
{
	queue.push_back({EventKind::PointerMove, {}, 0, position});
}

void Input::PointerButton(int button, bool down)
{
	queue.push_back({down ? EventKind::ButtonDown : EventKind::ButtonUp, {}, button, pointer});
}

void Input::TouchDown(int fingerId, glm::vec2 position)
{
	queue.push_back({EventKind::TouchDown, {}, fingerId, position});
}

void Input::TouchMove(int fingerId, glm::vec2 position)
{
	queue.push_back({EventKind::TouchMove, {}, fingerId, position});
}

void Input::TouchUp(int fingerId, glm::vec2 position)
{
	queue.push_back({EventKind::TouchUp, {}, fingerId, position});
}

void Input::Clear()
{
	queue.clear();
	keys.clear();
	touches.clear();
	std::fill(std::begin(buttonHeld), std::end(buttonHeld), false);
	std::fill(std::begin(buttonDown), std::end(buttonDown), false);
	std::fill(std::begin(buttonUp), std::end(buttonUp), false);
	pointerDelta = {0.f, 0.f};
	stickHorizontal = 0.f;
}

Input::KeyState *Input::FindKey(std::string_view key)
{
	for(KeyState &state : keys)
		if(SameKey(state.name, key))
			return &state;
	return nullptr;
}

const Input::KeyState *Input::FindKey(std::string_view key) const
{
	return const_cast<Input *>(this)->FindKey(key);
}

Input::KeyState &Input::Key(std::string_view key)
{
	if(KeyState *state = FindKey(key))
		return *state;
	std::string lower(key);
	for(char &c : lower)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	keys.push_back({lower});
	return keys.back();
}

Touch *Input::FindTouch(int fingerId)
{
	for(Touch &touch : touches)
		if(touch.fingerId == fingerId)
			return &touch;
	return nullptr;
}

void Input::BeginFrame()
{
	// Last frame's edges and finished touches are over.
	for(KeyState &state : keys)
		state.down = state.up = false;
	std::fill(std::begin(buttonDown), std::end(buttonDown), false);
	std::fill(std::begin(buttonUp), std::end(buttonUp), false);
	std::erase_if(touches, [](const Touch &t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
	for(Touch &touch : touches)
	{
		touch.phase = TouchPhase::Stationary;
		touch.deltaPosition = {0.f, 0.f};
	}
	framePointerStart = pointer;
	acceleration = pendingAcceleration;

	for(const Event &event : queue)
	{
		switch(event.kind)
		{
		case EventKind::KeyDown: {
			KeyState &state = Key(event.key);
			if(!state.held)
				state.down = true;
			state.held = true;
			break;
		}
		case EventKind::KeyUp: {
			KeyState &state = Key(event.key);
			if(state.held)
				state.up = true;
			state.held = false;
			break;
		}
		case EventKind::PointerMove:
			pointer = event.position;
			break;
		case EventKind::ButtonDown:
		case EventKind::ButtonUp:
			if(event.id >= 0 && event.id < 3)
			{
				const bool down = event.kind == EventKind::ButtonDown;
				if(down && !buttonHeld[event.id])
					buttonDown[event.id] = true;
				if(!down && buttonHeld[event.id])
					buttonUp[event.id] = true;
				buttonHeld[event.id] = down;
			}
			break;
		case EventKind::TouchDown:
			if(Touch *touch = FindTouch(event.id))
			{
				touch->position = event.position;
				touch->phase = TouchPhase::Began;
			}
			else
				touches.push_back({event.id, event.position, {0.f, 0.f}, TouchPhase::Began});
			break;
		case EventKind::TouchMove:
			if(Touch *touch = FindTouch(event.id))
			{
				touch->deltaPosition += event.position - touch->position;
				touch->position = event.position;
				if(touch->phase != TouchPhase::Began)
					touch->phase = TouchPhase::Moved;
			}
			break;
		case EventKind::TouchUp:
			if(Touch *touch = FindTouch(event.id))
			{
				touch->deltaPosition += event.position - touch->position;
				touch->position = event.position;
				touch->phase = TouchPhase::Ended;
			}
			break;
		}
	}
	queue.clear();
	pointerDelta = pointer - framePointerStart;
}

bool Input::GetKey(std::string_view key) const
{
	const KeyState *state = FindKey(key);
	return state && state->held;
}

bool Input::GetKeyDown(std::string_view key) const
{
	const KeyState *state = FindKey(key);
	return state && state->down;
}

bool Input::GetKeyUp(std::string_view key) const
{
	const KeyState *state = FindKey(key);
	return state && state->up;
}

bool Input::AnyKeyDown() const
{
	return std::any_of(keys.begin(), keys.end(), [](const KeyState &k) { return k.down; });
}

bool Input::GetMouseButton(int button) const
{
	return button >= 0 && button < 3 && buttonHeld[button];
}

bool Input::GetMouseButtonDown(int button) const
{
	return button >= 0 && button < 3 && buttonDown[button];
}

bool Input::GetMouseButtonUp(int button) const
{
	return button >= 0 && button < 3 && buttonUp[button];
}

float Input::GetAxis(std::string_view axis) const
{
	if(SameKey(axis, "Horizontal"))
	{
		float keysValue = 0.f;
		if(GetKey("Right") || GetKey("D"))
			keysValue += 1.f;
		if(GetKey("Left") || GetKey("A"))
			keysValue -= 1.f;
		// Whichever source is pushed further wins, so a resting stick does not mask the keys.
		const float value = std::abs(stickHorizontal) > std::abs(keysValue) ? stickHorizontal : keysValue;
		return std::clamp(value, -1.f, 1.f);
	}
	if(SameKey(axis, "Mouse X"))
		return pointerDelta.x * POINTER_AXIS_SCALE;
	if(SameKey(axis, "Mouse Y"))
		return pointerDelta.y * POINTER_AXIS_SCALE;
	return 0.f;
}
