// SPDX-License-Identifier: MIT
#include "controls/InputTape.h"

#include "platform/Input.h"

// Turns the live input into events stamped with a frame number, and plays such events back. Start
// empties the tape and writes what is held now at tick 0. Each Record then adds the changes of one
// frame and advances the tick, so it has to run once per frame, quiet frames included. Stick,
// triggers and accelerometer are compared with the values last written; Start sets these to rest,
// not to the live reading, so the first Record writes whatever differs. Feed is the way back: it
// maps one event to its input call and leaves the choice of frame to its caller.
void InputTape::Start(const Input &input)
{
	events.clear();
	tick = 0;
	stick = 0.f;
	triggers = {0.f, 0.f};
	acceleration = {0.f, 0.f, -1.f};
	isMotion = false;
	for(const std::string &key : input.HeldKeys())
		events.push_back({0, ReplayEventKind::KeyDown, key});
	if(input.MousePosition() != glm::vec2(0.f))
		events.push_back({0, ReplayEventKind::PointerMove, {}, 0, glm::vec3(input.MousePosition(), 0.f)});
	for(int button = 0; button < 3; ++button)
		if(input.IsPointerButtonHeld(button))
			events.push_back({0, ReplayEventKind::ButtonDown, {}, button});
	for(const Touch &touch : input.Touches())
		if(touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled)
			events.push_back(
			    {0, ReplayEventKind::TouchDown, {}, touch.fingerId, glm::vec3(touch.position, 0.f)});
	for(int button = 0; button < CONTROLLER_BUTTON_COUNT; ++button)
		if(input.GetButton(static_cast<ControllerButton>(button)))
			events.push_back({0, ReplayEventKind::PadDown, {}, button});
}

void InputTape::Record(const Input &input)
{
	// Exact comparison on purpose: any change at all is written, or the replayed axis would drift
	// from the ride. A stick held at 0.5 for 100 frames costs one event.
	if(input.StickHorizontal() != stick)
	{
		stick = input.StickHorizontal();
		events.push_back({tick, ReplayEventKind::Stick, {}, 0, {stick, 0.f, 0.f}});
	}
	const glm::vec2 nowTriggers{input.LeftTrigger(), input.RightTrigger()};
	if(nowTriggers != triggers)
	{
		triggers = nowTriggers;
		events.push_back({tick, ReplayEventKind::Triggers, {}, 0, glm::vec3(triggers, 0.f)});
	}
	// A change of source counts even when the numbers are equal, because the two sources are fed
	// back through different calls.
	if(input.PendingAcceleration() != acceleration || input.IsPendingMotionFromController() != isMotion)
	{
		// From the same source, (0, 0, -1) to (0.2, 0, -1) is written as x = 0.2 alone; if y or z
		// moved too, or the source changed, the whole vector is written.
		const glm::vec3 reading = input.PendingAcceleration();
		const bool isSameSource = input.IsPendingMotionFromController() == isMotion;
		// A tilt mostly moves x alone: then only x is kept.
		if(isSameSource && reading.y == acceleration.y && reading.z == acceleration.z)
			events.push_back({tick,
			                  isMotion ? ReplayEventKind::MotionX : ReplayEventKind::AccelerationX,
			                  {},
			                  0,
			                  glm::vec3(reading.x, 0.f, 0.f)});
		else
			events.push_back({tick,
			                  input.IsPendingMotionFromController() ? ReplayEventKind::Motion
			                                                        : ReplayEventKind::Acceleration,
			                  {},
			                  0,
			                  reading});
		acceleration = reading;
		isMotion = input.IsPendingMotionFromController();
	}
	// These follow the axis changes of the same tick and keep the order in which the input queued
	// them.
	for(const Input::Event &event : input.PendingEvents())
	{
		// Starts with the event's id and position; each case below clears what its kind does not
		// use.
		ReplayEvent recorded{tick, ReplayEventKind::KeyDown, {}, event.id, glm::vec3(event.position, 0.f)};
		switch(event.kind)
		{
		case Input::EventKind::KeyDown:
		case Input::EventKind::KeyUp:
			// A name too long for a key (no key has one) would never match a key: it is left out.
			if(event.key.empty() || event.key.size() > ReplayFormat::MAX_KEY_NAME)
				continue;
			recorded.kind =
			    event.kind == Input::EventKind::KeyDown ? ReplayEventKind::KeyDown : ReplayEventKind::KeyUp;
			recorded.key = event.key;
			recorded.id = 0;
			recorded.value = glm::vec3(0.f);
			break;
		case Input::EventKind::PointerMove:
			recorded.kind = ReplayEventKind::PointerMove;
			recorded.id = 0;
			break;
		case Input::EventKind::ButtonDown:
		case Input::EventKind::ButtonUp:
			// The continue skips the whole event, not just the switch: only buttons 0 to 2 are
			// kept, the same range that Start scans.
			if(event.id < 0 || event.id > 2)
				continue;
			recorded.kind = event.kind == Input::EventKind::ButtonDown ? ReplayEventKind::ButtonDown
			                                                           : ReplayEventKind::ButtonUp;
			recorded.value = glm::vec3(0.f);
			break;
		case Input::EventKind::TouchDown:
		case Input::EventKind::TouchMove:
		case Input::EventKind::TouchUp:
			// Finger ids outside 0 to 31 are dropped for all three phases, so no move or release
			// is kept without its press.
			if(event.id < 0 || event.id > 31)
				continue;
			recorded.kind = event.kind == Input::EventKind::TouchDown   ? ReplayEventKind::TouchDown
			                : event.kind == Input::EventKind::TouchMove ? ReplayEventKind::TouchMove
			                                                            : ReplayEventKind::TouchUp;
			break;
		case Input::EventKind::PadDown:
		case Input::EventKind::PadUp:
			recorded.kind =
			    event.kind == Input::EventKind::PadDown ? ReplayEventKind::PadDown : ReplayEventKind::PadUp;
			recorded.value = glm::vec3(0.f);
			break;
		}
		events.push_back(std::move(recorded));
	}
	// Advances even when nothing was written, since the tick counts frames and not events.
	++tick;
}

// Does not look at event.tick: the caller must feed the events of a frame together and in tape
// order.
void InputTape::Feed(Input &input, const ReplayEvent &event)
{
	const glm::vec2 position(event.value.x, event.value.y);
	switch(event.kind)
	{
	case ReplayEventKind::KeyDown:
		input.KeyDown(event.key);
		break;
	case ReplayEventKind::KeyUp:
		input.KeyUp(event.key);
		break;
	case ReplayEventKind::PointerMove:
		input.PointerMove(position);
		break;
	case ReplayEventKind::ButtonDown:
	case ReplayEventKind::ButtonUp:
		input.PointerButton(event.id, event.kind == ReplayEventKind::ButtonDown);
		break;
	case ReplayEventKind::TouchDown:
		input.TouchDown(event.id, position);
		break;
	case ReplayEventKind::TouchMove:
		input.TouchMove(event.id, position);
		break;
	case ReplayEventKind::TouchUp:
		input.TouchUp(event.id, position);
		break;
	case ReplayEventKind::PadDown:
		input.ControllerButtonDown(static_cast<ControllerButton>(event.id));
		break;
	case ReplayEventKind::PadUp:
		input.ControllerButtonUp(static_cast<ControllerButton>(event.id));
		break;
	case ReplayEventKind::Stick:
		input.SetStickAxis(event.value.x);
		break;
	case ReplayEventKind::Triggers:
		input.SetTriggers(event.value.x, event.value.y);
		break;
	case ReplayEventKind::Acceleration:
		input.SetAcceleration(event.value);
		break;
	case ReplayEventKind::Motion:
		input.SetMotion(event.value);
		break;
	// The reading before is the one the input holds: only the replay feeds it.
	case ReplayEventKind::AccelerationX: {
		// Only x was recorded, so y and z come from the reading fed last. Skipping or reordering
		// an earlier full reading would therefore give a wrong vector here.
		const glm::vec3 before = input.PendingAcceleration();
		input.SetAcceleration({event.value.x, before.y, before.z});
		break;
	}
	case ReplayEventKind::MotionX: {
		const glm::vec3 before = input.PendingAcceleration();
		input.SetMotion({event.value.x, before.y, before.z});
		break;
	}
	}
}
