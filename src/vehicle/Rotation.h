// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Random.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

#include <cstdint>

class OtherCarMovement;

// The wheel spinner of a traffic car, on each wheel. Each spawn draws a spin speed and takes
// the spin direction from whether the car (the nearest OtherCarMovement above the wheel)
// drives against the player at that moment; the wheel turns, in its own space, by its
// parent's right axis (world coordinates) times the direction, the speed and the frame's
// time. The spin is decoration, read by nothing but the picture, so it is done only when the
// wheel is about to be drawn: first the car's tyres catch up with the turns it owes them, then
// the hub turns by the frames gone by since it last turned (one, while it stays in view). A
// headless ride, and a wheel off screen or too far to draw, do no spinning. The speed comes
// from the spinner's own generator, so the decorative spin never shifts the game's random
// stream (a seeded ride spawns the same traffic).
class Rotation : public Component {
public:
	int speed = 0;     // degrees per second, drawn from 200 to 249 at each spawn
	int direction = 1; // -1 while the parent car was marked oncoming when the wheel was enabled, else +1
	uint32_t seed = 1; // of the spinner's own generator (scene; differs per wheel)

protected:
	void Awake() override;
	void OnEnable() override;
	void OnWillBeDrawn() override;

private:
	Random generator;
	Ref<OtherCarMovement> car;  // the nearest driver above the wheel in this life, if any
	uint64_t turnedInFrame = 0; // World frame of the last turn (or of the spawn)
	// A car driving straight at a steady frame rate turns its hubs by the same angles frame after
	// frame.
	Transform::KeptTurn turn;
};
