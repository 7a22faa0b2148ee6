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
	const glm::vec3 REST_ACCELERATION{0.f, 0.f, -1.f}; // g; lying face up
} // namespace

bool IsSameInputName(std::string_view a, std::string_view b)
{
	// The size test comes first because std::equal reads b for the whole length of a. The casts
	// are needed since std::tolower is undefined for negative char values.
	return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
		       return std::tolower(static_cast<unsigned char>(x)) ==
		              std::tolower(static_cast<unsigned char>(y));
	       });
}

void Input::KeyDown(std::string_view key)
{
	if(diverted)
		return diverted->KeyDown(key);
	// The name is copied because the caller's view may not outlive the wait until BeginFrame.
	// Repeats are queued too; BeginFrame sorts out which ones are a real press.
	queue.push_back({EventKind::KeyDown, std::string(key)});
}

void Input::KeyUp(std::string_view key)
{
	if(diverted)
		return diverted->KeyUp(key);
	queue.push_back({EventKind::KeyUp, std::string(key)});
}

void Input::PointerMove(glm::vec2 position)
{
	if(diverted)
		return diverted->PointerMove(position);
	queue.push_back({EventKind::PointerMove, {}, 0, position});
}

void Input::PointerButton(int button, bool down)
{
	if(diverted)
		return diverted->PointerButton(button, down);
	queue.push_back({down ? EventKind::ButtonDown : EventKind::ButtonUp, {}, button, pointer});
}

void Input::TouchDown(int fingerId, glm::vec2 position)
{
	if(diverted)
		return diverted->TouchDown(fingerId, position);
	queue.push_back({EventKind::TouchDown, {}, fingerId, position});
}

void Input::TouchMove(int fingerId, glm::vec2 position)
{
	if(diverted)
		return diverted->TouchMove(fingerId, position);
	queue.push_back({EventKind::TouchMove, {}, fingerId, position});
}

void Input::TouchUp(int fingerId, glm::vec2 position)
{
	if(diverted)
		return diverted->TouchUp(fingerId, position);
	queue.push_back({EventKind::TouchUp, {}, fingerId, position});
}

void Input::SetStickAxis(float horizontal)
{
	if(diverted)
		return diverted->SetStickAxis(horizontal);
	if(std::abs(horizontal) >= CONTROLLER_USE_SHARE && std::abs(stickHorizontal) < CONTROLLER_USE_SHARE)
		MarkUsed(InputDevice::Controller);
	stickHorizontal = horizontal;
}

void Input::SetTriggers(float left, float right)
{
	if(diverted)
		return diverted->SetTriggers(left, right);
	if((left >= CONTROLLER_USE_SHARE && leftTrigger < CONTROLLER_USE_SHARE) ||
	   (right >= CONTROLLER_USE_SHARE && rightTrigger < CONTROLLER_USE_SHARE))
		MarkUsed(InputDevice::Controller);
	leftTrigger = left;
	rightTrigger = right;
}

void Input::ControllerButtonDown(ControllerButton button)
{
	if(diverted)
		return diverted->ControllerButtonDown(button);
	queue.push_back({EventKind::PadDown, {}, static_cast<int>(button)});
}

void Input::ControllerButtonUp(ControllerButton button)
{
	if(diverted)
		return diverted->ControllerButtonUp(button);
	queue.push_back({EventKind::PadUp, {}, static_cast<int>(button)});
}

void Input::SetMotion(glm::vec3 reading)
{
	if(diverted)
		return diverted->SetMotion(reading);
	// The first reading after a connection only sets the anchor, so plugging in a controller that
	// lies tilted is not a use of it.
	if(!hasMotionAnchor)
	{
		motionAnchor = reading;
		hasMotionAnchor = true;
	}
	else if(!IsLastUsed(InputDevice::Controller) && glm::length(reading - motionAnchor) > MOTION_WAKE)
		MarkUsed(InputDevice::Controller);
	// Kept for MarkUsed, which makes it the new anchor when another device is taken up. With the
	// anchor at (0, 0, -1), a reading of (0.3, 0, -0.95) is about 0.304 away, past the 0.25 limit,
	// and marks the controller unless it was already the last used.
	lastMotion = reading;
	pendingAcceleration = reading;
	isPendingMotionFromController = true;
}

void Input::ReleaseController()
{
	if(diverted)
		return diverted->ReleaseController();
	// The releases go through the queue, so padHeld changes and the up edges appear at the next
	// BeginFrame, while the stick and triggers rest at once.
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

// Stamps come from one rising counter, so no two devices share a nonzero one and the largest is
// the latest use. Taking up the keyboard or pointer also moves the motion anchor to where the
// sensor lies now, from which SetMotion then measures.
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

// Drops the queue as well as the state, so events fed but not yet applied are lost. Held keys and
// buttons end without an up edge. The pointer position, the accelerometer, the bindings and the
// LastUsed stamps are kept.
void Input::Clear()
{
	if(diverted)
		return diverted->Clear();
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
	keysDownInOrder.clear();
	std::fill(std::begin(analogHeldBefore), std::end(analogHeldBefore), false);
	std::fill(std::begin(analogHeldAtFrame), std::end(analogHeldAtFrame), false);
}

Input::KeyState *Input::FindKey(std::string_view key)
{
	for(KeyState &state : keys)
		if(IsSameInputName(state.name, key))
			return &state;
	return nullptr;
}

const Input::KeyState *Input::FindKey(std::string_view key) const
{
	return const_cast<Input *>(this)->FindKey(key);
}

// Finds the key's state or adds one with a lower-case name. The reference lasts only until another
// key is added, since that can move the vector's storage.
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

std::vector<std::string> Input::HeldKeys() const
{
	std::vector<std::string> held;
	for(const KeyState &state : keys)
		if(state.held)
			held.push_back(state.name);
	return held;
}

// Turns the queued calls into the state read during the frame. The order matters: the hook sees
// the queue intact, last frame's edges are cleared, and only then are the events applied, since
// they set new edges. Divert does not forward this call, so a diverted input still advances
// itself.
void Input::BeginFrame()
{
	if(onBeginFrame)
		onBeginFrame(*this);
	// Last frame's edges and finished touches are over.
	for(KeyState &state : keys)
		state.down = state.up = false;
	std::fill(std::begin(buttonDown), std::end(buttonDown), false);
	std::fill(std::begin(buttonUp), std::end(buttonUp), false);
	std::fill(std::begin(padDown), std::end(padDown), false);
	std::fill(std::begin(padUp), std::end(padUp), false);
	// A lifted touch stays listed through the frame that reports its end, and goes here at the
	// start of the next.
	std::erase_if(touches, [](const Touch &t) {
		return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
	});
	for(Touch &touch : touches)
	{
		touch.phase = TouchPhase::Stationary;
		touch.deltaPosition = {0.f, 0.f};
	}
	keysDownInOrder.clear();
	for(int i = 0; i < PAD_CONTROL_COUNT; ++i)
	{
		// The stick and triggers raise no events, so their down edge comes from comparing two
		// frame starts. Pushed to 0.6 between frames, a stick gives false before and true now, so
		// PadDown reports it; one frame later both are true and the edge is gone.
		analogHeldBefore[i] = analogHeldAtFrame[i];
		analogHeldAtFrame[i] = PadHeld(static_cast<PadControl>(i));
	}
	// Taken before the queue moves the pointer, so that pointerDelta covers all of the frame's
	// moves.
	framePointerStart = pointer;
	acceleration = pendingAcceleration;
	isMotionFromController = isPendingMotionFromController;

	for(const Event &event : queue)
	{
		switch(event.kind)
		{
		case EventKind::KeyDown: {
			KeyState &state = Key(event.key);
			// Key repeat can send further downs while a key is held; just the first makes an edge
			// and an entry in keysDownInOrder.
			if(!state.held)
			{
				state.down = true;
				keysDownInOrder.push_back(state.name);
				MarkUsed(InputDevice::Keyboard);
			}
			state.held = true;
			break;
		}
		case EventKind::KeyUp: {
			KeyState &state = Key(event.key);
			// A press and release fed within one frame leave down and up both set and held false,
			// so a quick tap is not lost.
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
			// A finger listed already, such as one lifted and put down again within a frame,
			// reuses its entry, so each id appears once.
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
				// Began is kept for the frame, so a touch that lands and moves at once is still
				// seen as new.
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
	// The net move of the frame: 100 to 130 and back to 120 gives 20, which GetAxis reports as 2.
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

namespace {
	bool IsStickDirection(PadControl control)
	{
		return control == PadControl::StickLeft || control == PadControl::StickRight;
	}

	bool IsAnalog(PadControl control)
	{
		return IsStickDirection(control) || control == PadControl::LeftTrigger ||
		       control == PadControl::RightTrigger;
	}

	// The controller button a PadControl names, for the buttons among them.
	bool ButtonOf(PadControl control, ControllerButton &button)
	{
		// Relies on PadControl listing the buttons in ControllerButton's order, starting at A. X
		// is 3 there and A is 1, so the index is 2, ControllerButton::X. None gives -1 and
		// LeftTrigger 12, both out of range.
		const int index = static_cast<int>(control) - static_cast<int>(PadControl::A);
		if(index < 0 || index >= CONTROLLER_BUTTON_COUNT)
			return false;
		button = static_cast<ControllerButton>(index);
		return true;
	}
} // namespace

ActionBinding Input::DefaultBinding(InputAction action)
{
	switch(action)
	{
	case InputAction::SteerLeft:
		return {{"Left", "A"}, PadControl::StickLeft};
	case InputAction::SteerRight:
		return {{"Right", "D"}, PadControl::StickRight};
	case InputAction::Speed:
		return {{"Up", "W"}, PadControl::RightTrigger};
	case InputAction::Brake:
		return {{"Down", "S"}, PadControl::LeftTrigger};
	case InputAction::Light:
		return {{"Space", ""}, PadControl::X};
	case InputAction::Back:
		return {{"Escape", ""}, PadControl::B};
	case InputAction::Confirm:
		return {{"Return", "Keypad Enter"}, PadControl::A};
	case InputAction::Camera:
		return {{"C", ""}, PadControl::Y};
	}
	return {};
}

void Input::SetBinding(InputAction action, const ActionBinding &binding)
{
	const int index = static_cast<int>(action);
	if(index >= 0 && index < INPUT_ACTION_COUNT)
		bindings[index] = binding;
}

float Input::PadAmount(PadControl control) const
{
	switch(control)
	{
	case PadControl::None:
		return 0.f;
	case PadControl::LeftTrigger:
		return leftTrigger;
	case PadControl::RightTrigger:
		return rightTrigger;
	case PadControl::StickLeft:
		// Each direction sees just its own half of the travel: at -0.7 StickLeft reads 0.7 and
		// StickRight 0.
		return std::clamp(-stickHorizontal, 0.f, 1.f);
	case PadControl::StickRight:
		return std::clamp(stickHorizontal, 0.f, 1.f);
	default:
		break;
	}
	ControllerButton button;
	return ButtonOf(control, button) && GetButton(button) ? 1.f : 0.f;
}

bool Input::PadDown(PadControl control) const
{
	if(IsAnalog(control))
		return PadHeld(control) && !analogHeldBefore[static_cast<int>(control)];
	ControllerButton button;
	return ButtonOf(control, button) && GetButtonDown(button);
}

bool Input::GetAction(InputAction action) const
{
	const ActionBinding &binding = Binding(action);
	for(const std::string &key : binding.keys)
		if(!key.empty() && GetKey(key))
			return true;
	return PadHeld(binding.pad);
}

bool Input::GetActionDown(InputAction action) const
{
	const ActionBinding &binding = Binding(action);
	for(const std::string &key : binding.keys)
		if(!key.empty() && GetKeyDown(key))
			return true;
	return PadDown(binding.pad);
}

std::string Input::FirstKeyDown() const
{
	return keysDownInOrder.empty() ? std::string() : keysDownInOrder.front();
}

PadControl Input::FirstPadDown() const
{
	// Starts at 1 to skip None. When several go down together, the earliest in PadControl's order
	// wins, so buttons come before triggers and the stick.
	for(int i = 1; i < PAD_CONTROL_COUNT; ++i)
		if(PadDown(static_cast<PadControl>(i)))
			return static_cast<PadControl>(i);
	return PadControl::None;
}

float Input::KeysHorizontal() const
{
	// The stick's directions steer in proportion (StickSteering); every other control bound
	// to steering steers fully, as a key does.
	const auto isFull = [this](InputAction action) {
		const ActionBinding &binding = Binding(action);
		for(const std::string &key : binding.keys)
			if(!key.empty() && GetKey(key))
				return true;
		// A steering action bound to a stick direction is left to StickSteering; counted here, a
		// half push would steer fully.
		return !IsStickDirection(binding.pad) && PadHeld(binding.pad);
	};
	float value = 0.f;
	if(isFull(InputAction::SteerRight))
		value += 1.f;
	if(isFull(InputAction::SteerLeft))
		value -= 1.f;
	return value;
}

float Input::StickSteering() const
{
	const auto reach = [this](InputAction action) {
		// Works when the directions are swapped as well: with SteerRight on StickLeft, a stick at
		// -0.6 gives +0.6. An action bound to a button or trigger adds nothing here, as
		// KeysHorizontal counts it.
		const PadControl pad = Binding(action).pad;
		return IsStickDirection(pad) ? PadAmount(pad) : 0.f;
	};
	return reach(InputAction::SteerRight) - reach(InputAction::SteerLeft);
}

float Input::GetAxis(std::string_view axis) const
{
	if(IsSameInputName(axis, "Horizontal"))
	{
		// With left held and the stick at 0.4 the result is -1. A tie goes to the keys, so a full
		// right stick against a held left key also gives -1.
		const float keysValue = KeysHorizontal();
		const float stick = StickSteering();
		// Whichever source is pushed further wins, so a resting stick does not mask the keys.
		const float value = std::abs(stick) > std::abs(keysValue) ? stick : keysValue;
		return std::clamp(value, -1.f, 1.f);
	}
	if(IsSameInputName(axis, "Mouse X"))
		return pointerDelta.x * POINTER_AXIS_SCALE;
	if(IsSameInputName(axis, "Mouse Y"))
		return pointerDelta.y * POINTER_AXIS_SCALE;
	return 0.f;
}
