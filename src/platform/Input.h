// SPDX-License-Identifier: MIT
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
	int fingerId = 0;
	glm::vec2 position{0.f};       // canvas units, origin bottom-left, 1280 x 720
	glm::vec2 deltaPosition{0.f};  // canvas units moved since the last frame
	TouchPhase phase = TouchPhase::Began;
};

// The input of one frame, whoever feeds it: the window (SDL events) or a script. Feeding
// calls queue events; BeginFrame, called by the World at the start of each frame, applies
// them, so that everything a frame's steps read stays the same for the whole frame. Key
// names are SDL key names, compared without case ("Left", "Escape", "Space", "A").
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
	// The accelerometer vector, in g (x to the device's right, y up its screen, z out of it).
	void SetAcceleration(glm::vec3 acceleration) { pendingAcceleration = acceleration; }
	// An analog axis from a controller, -1 to 1; combined with the keys of "Horizontal".
	void SetStickAxis(float horizontal) { stickHorizontal = horizontal; }
	// Forgets every held key, button and touch (focus lost, level reload in tests).
	void Clear();

	// Called by the World at the start of each frame.
	void BeginFrame();

	// Reading ---------------------------------------------------------------------------------
	bool GetKey(std::string_view key) const;
	bool GetKeyDown(std::string_view key) const;
	bool GetKeyUp(std::string_view key) const;
	// The device back key: Escape on desktops.
	bool BackKeyDown() const { return GetKeyDown("Escape"); }
	bool GetMouseButton(int button) const;
	bool GetMouseButtonDown(int button) const;
	bool GetMouseButtonUp(int button) const;
	glm::vec2 MousePosition() const { return pointer; }
	const std::vector<Touch> &Touches() const { return touches; }
	int TouchCount() const { return static_cast<int>(touches.size()); }
	glm::vec3 Acceleration() const { return acceleration; }
	// "Horizontal" (-1 left .. 1 right: Left/A and Right/D keys or the stick), "Mouse X" and
	// "Mouse Y" (pointer movement this frame in canvas units / 10). Unknown axes read 0.
	float GetAxis(std::string_view axis) const;
	bool AnyKeyDown() const;

	bool multiTouchEnabled = true;

private:
	enum class EventKind { KeyDown, KeyUp, PointerMove, ButtonDown, ButtonUp, TouchDown, TouchMove, TouchUp };
	struct Event {
		EventKind kind;
		std::string key;
		int id = 0;
		glm::vec2 position{0.f};
	};
	struct KeyState {
		std::string name;  // lower case
		bool held = false;
		bool down = false;
		bool up = false;
	};
	KeyState *FindKey(std::string_view key);
	const KeyState *FindKey(std::string_view key) const;
	KeyState &Key(std::string_view key);
	Touch *FindTouch(int fingerId);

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
};
