// SPDX-License-Identifier: MIT
#include "vehicle/Rotation.h"

#include "platform/World.h"
#include "traffic/OtherCarMovement.h"

namespace {
	constexpr int MIN_SPEED = 200; // degrees per second
	constexpr int MAX_SPEED = 250; // degrees per second, excluded
} // namespace

void Rotation::Awake()
{
	generator.Seed(seed);
}

void Rotation::OnEnable()
{
	speed = generator.Range(MIN_SPEED, MAX_SPEED);
	// The spawner marks an oncoming car only after it is enabled, so a car's first life spins +1.
	const OtherCarMovement *movement = gameObject().GetComponentInParent<OtherCarMovement>();
	direction = movement && movement->isInOppositeSide ? -1 : 1;
}

void Rotation::Update()
{
	const Transform *parent = transform().Parent();
	if(!parent)
		return;
	const float degrees =
	    static_cast<float>(direction) * world().time.DeltaTime() * static_cast<float>(speed);
	// The same as Rotate(turn, Space::Self), which makes FromEuler(turn) each time.
	transform().Rotate(turn.Of(parent->Right() * degrees), Space::Self);
}
