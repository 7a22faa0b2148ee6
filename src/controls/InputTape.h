// SPDX-License-Identifier: MIT
#pragma once

#include "core/Replay.h"

#include <cstdint>
#include <vector>

class Input;

// The player's input of a ride as a replay keeps it: each frame's feeding calls (keys,
// pointer, touches, controller buttons) as the input applies them, and the stick, triggers and
// accelerometer only when they change (the accelerometer's x alone when only x changed). Fed back through the
// same calls, in the same frames, the input reads the same in every frame.
class InputTape {
public:
	// Starts a tape from the input as it stands: what is held now is written as pressed in the
	// first frame, so a key held across the level's build still counts as held.
	void Start(const Input &input);
	// Records the frame the input is about to begin (call from Input::onBeginFrame).
	void Record(const Input &input);
	uint32_t Ticks() const { return tick; }
	std::vector<ReplayEvent> &Events() { return events; }

	// Feeds one recorded change into the input through its feeding calls.
	static void Feed(Input &input, const ReplayEvent &event);

private:
	std::vector<ReplayEvent> events;
	uint32_t tick = 0;
	float stick = 0.f;
	glm::vec2 triggers{0.f};
	glm::vec3 acceleration{0.f, 0.f, -1.f};
	bool isMotion = false;
};
