// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

// Key and controller button names compare without regard to case ("escape" is "Escape").
bool IsSameInputName(std::string_view a, std::string_view b);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The kinds of device a player works. The steering follows the one worked last when two
// disagree (a key held while the stick is pushed, a controller lying tilted on the desk).
enum class InputDevice { Keyboard, Controller, Pointer }; // Pointer: the mouse and the touch screen
constexpr int INPUT_DEVICE_COUNT = 3;

// A game controller's buttons, in SDL's layout: A is the bottom face button, B the right one.
enum class ControllerButton {
	A,
	B,
	X,
	Y,
	Back,
	Start,
	LeftShoulder,
	RightShoulder,
	DPadUp,
	DPadDown,
	DPadLeft,
	DPadRight
};
constexpr int CONTROLLER_BUTTON_COUNT = 12;

// The game's actions a player can bind to other keys and controls (the options screen's
// controls page). The menus' own keys (the arrows, Tab, Space, the d-pad) and the
// controller's Start are fixed beside them. Camera steps the ride's camera view.
enum class InputAction { SteerLeft, SteerRight, Speed, Brake, Light, Back, Confirm, Camera };
constexpr int INPUT_ACTION_COUNT = 8;
constexpr int KEYS_PER_ACTION = 2;

// What a controller action is bound to: a button, a trigger or a direction of the left stick.
enum class PadControl {
	None,
	A,
	B,
	X,
	Y,
	Back,
	Start,
	LeftShoulder,
	RightShoulder,
	DPadUp,
	DPadDown,
	DPadLeft,
	DPadRight,
	LeftTrigger,
	RightTrigger,
	StickLeft,
	StickRight
};
constexpr int PAD_CONTROL_COUNT = 17;

// The keys and the controller input of one action. Keys are named as the input names them
// ("W", "Left", "Return"): by their position on a US keyboard, so "W" is the key right of Q
// there, whatever the player's layout prints on it. An empty name is no key.
struct ActionBinding {
	std::string keys[KEYS_PER_ACTION];
	PadControl pad = PadControl::None;
};

struct Touch {
	int fingerId = 0;
	glm::vec2 position{0.f};      // canvas units, origin bottom-left, 1280 x 720
	glm::vec2 deltaPosition{0.f}; // canvas units moved since the last frame
	TouchPhase phase = TouchPhase::Began;
};

// The input of one frame, whoever feeds it: the window (SDL events) or a script. Feeding
// calls queue events; BeginFrame, called by the World at the start of each frame, applies
// them, so that everything a frame's steps read stays the same for the whole frame. Key
// names are SDL key names, compared without case ("Left", "Escape", "Space", "A"); the keys
// that stand for places on the keyboard are named by position, with the US layout's names
// (the window feeds scancodes' names), so "W" is the key right of Q on every layout. The
// game's actions read their keys and controller inputs through bindings (SetBinding). A game
// controller adds buttons, its left stick, two triggers and, where it has one, a motion
// sensor that stands in for the accelerometer. Every deliberate use of a device (a key or
// button going down, a touch beginning, a stick or trigger pushed past half way, a real
// move of the motion sensor) makes it the last device worked (LastUsed).
class Input {
public:
	// Feeding ---------------------------------------------------------------------------------
	void KeyDown(std::string_view key);
	void KeyUp(std::string_view key);
	void PointerMove(glm::vec2 position);
	void PointerButton(int button, bool down);
	void TouchDown(int fingerId, glm::vec2 position);
	void TouchMove(int fingerId, glm::vec2 position);
	void TouchUp(int fingerId, glm::vec2 position);
	// The accelerometer vector, in g (x to the device's right, y up its screen, z out of it;
	// a device lying face up reads (0, 0, -1)). A phone's accelerometer (or a script's) is the
	// device itself, not a controller's sensor. Applied at the next BeginFrame.
	void SetAcceleration(glm::vec3 acceleration)
	{
		if(diverted)
			return diverted->SetAcceleration(acceleration);
		pendingAcceleration = acceleration;
		isPendingMotionFromController = false;
	}

	// The controller's left stick, -1 (left) to 1 (right), raw: dead zones are the reader's.
	// Applies at once.
	void SetStickAxis(float horizontal);
	// The controller's triggers, 0 (resting) to 1 (pulled fully). Apply at once.
	void SetTriggers(float left, float right);
	void ControllerButtonDown(ControllerButton button);
	void ControllerButtonUp(ControllerButton button);
	// A controller's motion sensor, in g with the accelerometer's axes; it becomes
	// Acceleration() at the next BeginFrame, and Acceleration counts as a controller's.
	void SetMotion(glm::vec3 acceleration);
	// The controller is gone: its buttons, stick and triggers rest; a sensor reading it gave
	// becomes the resting accelerometer.
	void ReleaseController();
	// Forgets every held key, button and touch, and rests the stick and triggers (focus
	// lost, level reload in tests).
	void Clear();

	// Called by the World at the start of each frame.
	void BeginFrame();
	// While other is set, every feeding call above goes to other instead and this input keeps
	// what it holds (a replay watched in the window: the player's input is read apart from
	// the ride's). Null ends it.
	void Divert(Input *other) { diverted = other; }
	bool IsDiverted() const { return diverted != nullptr; }

	// Reading ---------------------------------------------------------------------------------
	bool GetKey(std::string_view key) const;
	bool GetKeyDown(std::string_view key) const;
	bool GetKeyUp(std::string_view key) const;
	// The device back key: the Back action (Escape on desktops, B on a controller, unless rebound).
	bool BackKeyDown() const { return GetActionDown(InputAction::Back); }
	bool GetMouseButton(int button) const;
	bool GetMouseButtonDown(int button) const;
	bool GetMouseButtonUp(int button) const;
	glm::vec2 MousePosition() const { return pointer; }
	const std::vector<Touch> &Touches() const { return touches; }
	int TouchCount() const { return static_cast<int>(touches.size()); }
	glm::vec3 Acceleration() const { return acceleration; }
	// "Horizontal" (-1 left .. 1 right: the steering keys or the stick, whichever
	// is pushed further), "Mouse X" and "Mouse Y" (pointer movement this frame in canvas units
	// / 10). Unknown axes read 0.
	float GetAxis(std::string_view axis) const;
	bool AnyKeyDown() const;

	// The controller.
	bool GetButton(ControllerButton button) const;
	bool GetButtonDown(ControllerButton button) const;
	bool GetButtonUp(ControllerButton button) const;
	float LeftTrigger() const { return leftTrigger; }
	float RightTrigger() const { return rightTrigger; }
	float StickHorizontal() const { return stickHorizontal; }
	// The steering keys alone (the keys of SteerLeft -1 and SteerRight +1, both or none 0),
	// with the controller's steering buttons and triggers, which steer fully as a key does.
	float KeysHorizontal() const;
	// The controller's left stick as the steering binds it: its left travel counts for the
	// action bound to StickLeft and its right travel for the one bound to StickRight, so with
	// the default bindings this is the raw stick, -1 to 1.
	float StickSteering() const;

	// Bindings ---------------------------------------------------------------------------------
	// The keys and controller input that work an action; every action starts with its default.
	void SetBinding(InputAction action, const ActionBinding &binding);
	const ActionBinding &Binding(InputAction action) const { return bindings[static_cast<int>(action)]; }
	// Steer: Left/A, Right/D and the stick; Speed: Up/W and the right trigger; Brake: Down/S and
	// the left trigger; Light: Space and X; Back: Escape and B; Confirm: Return/keypad Enter and A;
	// Camera: C and Y.
	static ActionBinding DefaultBinding(InputAction action);
	// Whether one of the action's keys is held or its controller input is held (a trigger or
	// stick pushed at least half way).
	bool GetAction(InputAction action) const;
	// Whether one of its keys went down this frame, or its controller input did.
	bool GetActionDown(InputAction action) const;
	// How far a controller input is worked, 0 to 1: a button 0 or 1, a trigger or stick
	// direction its travel.
	float PadAmount(PadControl control) const;
	bool PadHeld(PadControl control) const { return PadAmount(control) >= 0.5f; }
	bool PadDown(PadControl control) const;
	// The first key that went down this frame ("" for none), and the first controller input
	// (PadControl::None for none): what a binding being changed takes.
	std::string FirstKeyDown() const;
	PadControl FirstPadDown() const;
	// Whether Acceleration() comes from a controller's motion sensor.
	bool IsMotionFromController() const { return isMotionFromController; }

	// When a device was last worked: larger is later, 0 never. Comparing two tells which the
	// player took up last.
	uint64_t LastUsed(InputDevice device) const { return lastUsed[static_cast<int>(device)]; }
	// Whether `device` was worked after every other kind (false while none was worked).
	bool IsLastUsed(InputDevice device) const;

	// Recording ---------------------------------------------------------------------------------
	// The queued feeding calls a frame applies, as BeginFrame sees them: what a ride's replay
	// records (with the stick, triggers and pending accelerometer reading beside them).
	enum class EventKind {
		KeyDown,
		KeyUp,
		PointerMove,
		ButtonDown,
		ButtonUp,
		TouchDown,
		TouchMove,
		TouchUp,
		PadDown,
		PadUp
	};
	struct Event {
		EventKind kind;
		std::string key;
		int id = 0;
		glm::vec2 position{0.f};
	};
	const std::vector<Event> &PendingEvents() const { return queue; }
	glm::vec3 PendingAcceleration() const { return pendingAcceleration; }
	bool IsPendingMotionFromController() const { return isPendingMotionFromController; }
	// The keys held now (lower case) and whether a pointer button is held.
	std::vector<std::string> HeldKeys() const;
	bool IsPointerButtonHeld(int button) const { return button >= 0 && button < 3 && buttonHeld[button]; }
	// Called at the start of BeginFrame, before the queue is applied (a replay's recorder).
	std::function<void(const Input &)> onBeginFrame;

private:
	Input *diverted = nullptr;
	struct KeyState {
		std::string name; // lower case
		bool held = false;
		bool down = false;
		bool up = false;
	};
	KeyState *FindKey(std::string_view key);
	const KeyState *FindKey(std::string_view key) const;
	KeyState &Key(std::string_view key);
	Touch *FindTouch(int fingerId);
	void MarkUsed(InputDevice device);

	std::vector<Event> queue;
	std::vector<KeyState> keys;
	std::vector<Touch> touches;
	bool buttonHeld[3] = {};
	bool buttonDown[3] = {};
	bool buttonUp[3] = {};
	glm::vec2 pointer{0.f};
	glm::vec2 pointerDelta{0.f};
	glm::vec2 framePointerStart{0.f};
	glm::vec3 acceleration{0.f, 0.f, -1.f};
	glm::vec3 pendingAcceleration{0.f, 0.f, -1.f};
	float stickHorizontal = 0.f;
	float leftTrigger = 0.f;
	float rightTrigger = 0.f;
	bool padHeld[CONTROLLER_BUTTON_COUNT] = {};
	bool padDown[CONTROLLER_BUTTON_COUNT] = {};
	bool padUp[CONTROLLER_BUTTON_COUNT] = {};
	bool isMotionFromController = false;
	bool isPendingMotionFromController = false;
	// The sensor reading when another device was last taken up: a controller put down tilted
	// on the desk does not count as worked until it moves away from there.
	glm::vec3 motionAnchor{0.f, 0.f, -1.f};
	glm::vec3 lastMotion{0.f, 0.f, -1.f}; // the sensor's latest reading
	bool hasMotionAnchor = false;         // a sensor has reported since it was connected
	uint64_t lastUsed[INPUT_DEVICE_COUNT] = {};
	uint64_t useCounter = 0;
	ActionBinding bindings[INPUT_ACTION_COUNT] = {
	    DefaultBinding(InputAction::SteerLeft), DefaultBinding(InputAction::SteerRight),
	    DefaultBinding(InputAction::Speed),     DefaultBinding(InputAction::Brake),
	    DefaultBinding(InputAction::Light),     DefaultBinding(InputAction::Back),
	    DefaultBinding(InputAction::Confirm),   DefaultBinding(InputAction::Camera)};
	// Which analog controls (triggers, stick directions) were held in the last frame and in
	// this one (as they stood at its start), by PadControl, so that pushing one past half
	// way counts as it going down.
	bool analogHeldBefore[PAD_CONTROL_COUNT] = {};
	bool analogHeldAtFrame[PAD_CONTROL_COUNT] = {};
	std::vector<std::string> keysDownInOrder; // this frame's keys that went down, lower case
};
