// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Random.h"
#include "platform/Transform.h"

#include <cstdint>

// The wheel spinner of a traffic car, on each wheel. Each spawn draws a spin speed and takes
// the spin direction from whether the car (the nearest OtherCarMovement above the wheel)
// drives against the player at that moment; each frame the wheel turns, in its own space, by
// its parent's right axis (world coordinates) times the direction and the speed. The speed comes from the
// spinner's own generator, so the decorative spin never shifts the game's random stream (a seeded ride spawns
// the same traffic).
class Rotation : public Component {
public:
	int speed = 0;     // degrees per second, drawn from 200 to 249 at each spawn
	int direction = 1; // -1 while the parent car was marked oncoming when the wheel was enabled, else +1
	uint32_t seed = 1; // of the spinner's own generator (scene; differs per wheel)

protected:
	void Awake() override;
	void OnEnable() override;
	void Update() override;

private:
	Random generator;
	// A car driving straight at a steady frame rate turns its hubs by the same angles frame after
	// frame.
	Transform::KeptTurn turn;
};
