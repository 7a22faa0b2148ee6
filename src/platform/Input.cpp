// SPDX-License-Identifier: MIT
#include "platform/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {
	// Pointer movement is reported in tenths of canvas units, so that a swipe across a
	// fraction of the screen gives axis values of a few units per frame.
	constexpr float POINTER_AXIS_SCALE = 0.1f;
	// A stick or trigger pushed past this share of its travel is being worked on purpose; a
	// worn stick resting off centre is not.
	constexpr float CONTROLLER_USE_SHARE = 0.5f;
	// A motion sensor that moves this far (g) from where it lay when another device was taken
	// up is being held again: a real tilt of about 15 degrees.
	constexpr float MOTION_WAKE = 0.25f;
	const glm::vec3 REST_ACCELERATION{0.f, 0.f, -1.f};  // g; lying face up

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

void Input::SetStickAxis(float horizontal)
{
	if(std::abs(horizontal) >= CONTROLLER_USE_SHARE && std::abs(stickHorizontal) < CONTROLLER_USE_SHARE)
		MarkUsed(InputDevice::Controller);
	stickHorizontal = horizontal;
}

void Input::SetTriggers(float left, float right)
{
	if((left >= CONTROLLER_USE_SHARE && leftTrigger < CONTROLLER_USE_SHARE) ||
	   (right >= CONTROLLER_USE_SHARE && rightTrigger < CONTROLLER_USE_SHARE))
		MarkUsed(InputDevice::Controller);
	leftTrigger = left;
	rightTrigger = right;
}

void Input::ControllerButtonDown(ControllerButton button)
{
	queue.push_back({EventKind::PadDown, {}, static_cast<int>(button)});
}

void Input::ControllerButtonUp(ControllerButton button)
{
	queue.push_back({EventKind::PadUp, {}, static_cast<int>(button)});
}

void Input::SetMotion(glm::vec3 reading)
{
	if(!hasMotionAnchor)
	{
		motionAnchor = reading;
		hasMotionAnchor = true;
	}
	else if(!IsLastUsed(InputDevice::Controller) && glm::length(reading - motionAnchor) > MOTION_WAKE)
		MarkUsed(InputDevice::Controller);
	lastMotion = reading;
	pendingAcceleration = reading;
	isPendingMotionFromController = true;
}

void Input::ReleaseController()
{
	for(int i = 0; i < CONTROLLER_BUTTON_COUNT; ++i)
		if(padHeld[i])
			ControllerButtonUp(static_cast<ControllerButton>(i));
	stickHorizontal = leftTrigger = rightTrigger = 0.f;
	if(isPendingMotionFromController)
	{
		pendingAcceleration = REST_ACCELERATION;
		isPendingMotionFromController = false;
	}
	hasMotionAnchor = false;
}

void Input::MarkUsed(InputDevice device)
{
	lastUsed[static_cast<int>(device)] = ++useCounter;
	if(device != InputDevice::Controller)
		motionAnchor = lastMotion;
}

bool Input::IsLastUsed(InputDevice device) const
{
	const uint64_t mine = LastUsed(device);
	if(mine == 0)
		return false;
	for(int i = 0; i < INPUT_DEVICE_COUNT; ++i)
		if(i != static_cast<int>(device) && lastUsed[i] >= mine)
			return false;
	return true;
}

void Input::Clear()
{
	queue.clear();
	keys.clear();
	touches.clear();
	std::fill(std::begin(buttonHeld), std::end(buttonHeld), false);
	std::fill(std::begin(buttonDown), std::end(buttonDown), false);
	std::fill(std::begin(buttonUp), std::end(buttonUp), false);
	std::fill(std::begin(padHeld), std::end(padHeld), false);
	std::fill(std::begin(padDown), std::end(padDown), false);
	std::fill(std::begin(padUp), std::end(padUp), false);
	pointerDelta = {0.f, 0.f};
	stickHorizontal = leftTrigger = rightTrigger = 0.f;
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
	std::fill(std::begin(padDown), std::end(padDown), false);
	std::fill(std::begin(padUp), std::end(padUp), false);
	std::erase_if(touches, [](const Touch &t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
	for(Touch &touch : touches)
	{
		touch.phase = TouchPhase::Stationary;
		touch.deltaPosition = {0.f, 0.f};
	}
	framePointerStart = pointer;
	acceleration = pendingAcceleration;
	isMotionFromController = isPendingMotionFromController;

	for(const Event &event : queue)
	{
		switch(event.kind)
		{
		case EventKind::KeyDown: {
			KeyState &state = Key(event.key);
			if(!state.held)
			{
				state.down = true;
				MarkUsed(InputDevice::Keyboard);
			}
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
				{
					buttonDown[event.id] = true;
					MarkUsed(InputDevice::Pointer);
				}
				if(!down && buttonHeld[event.id])
					buttonUp[event.id] = true;
				buttonHeld[event.id] = down;
			}
			break;
		case EventKind::TouchDown:
			MarkUsed(InputDevice::Pointer);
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
		case EventKind::PadDown:
		case EventKind::PadUp:
			if(event.id >= 0 && event.id < CONTROLLER_BUTTON_COUNT)
			{
				const bool down = event.kind == EventKind::PadDown;
				if(down && !padHeld[event.id])
				{
					padDown[event.id] = true;
					MarkUsed(InputDevice::Controller);
				}
				if(!down && padHeld[event.id])
					padUp[event.id] = true;
				padHeld[event.id] = down;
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

bool Input::GetButton(ControllerButton button) const
{
	return padHeld[static_cast<int>(button)];
}

bool Input::GetButtonDown(ControllerButton button) const
{
	return padDown[static_cast<int>(button)];
}

bool Input::GetButtonUp(ControllerButton button) const
{
	return padUp[static_cast<int>(button)];
}

float Input::KeysHorizontal() const
{
	float value = 0.f;
	if(GetKey("Right") || GetKey("D"))
		value += 1.f;
	if(GetKey("Left") || GetKey("A"))
		value -= 1.f;
	return value;
}

float Input::GetAxis(std::string_view axis) const
{
	if(SameKey(axis, "Horizontal"))
	{
		const float keysValue = KeysHorizontal();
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
