// SPDX-License-Identifier: MIT
#pragma once

class Collider;

// Whether a collider belongs to the player car: its own object or the object of the rigid
// body it moves with is tagged "Car" (the body collider sits on a child of the car's root).
bool IsPlayerCarBody(const Collider &collider);
