// SPDX-License-Identifier: MIT
#include "vehicle/Rotation.h"

#include "platform/World.h"
#include "traffic/OtherCarMovement.h"

#include <cmath>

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
	car = gameObject().GetComponentInParent<OtherCarMovement>();
	direction = car && car->isInOppositeSide ? -1 : 1;
	turnedInFrame = world().time.FrameCount();
}

void Rotation::OnWillBeDrawn()
{
	const Transform *parent = transform().Parent();
	const uint64_t frame = world().time.FrameCount();
	// A second camera in the same frame finds the wheel turned already.
	if(!parent || frame == turnedInFrame)
		return;
	// The frames since the last turn: one while the wheel stays in view. A clock set back (a
	// replay restarting its ride) counts as one.
	const uint64_t frames = frame > turnedInFrame ? frame - turnedInFrame : 1;
	turnedInFrame = frame;
	// The tyre first, so that the hub turns about its axle as it now stands.
	if(car)
		car->TurnTyresForDrawing();
	float degrees = static_cast<float>(direction) * world().time.DeltaTime() * static_cast<float>(speed);
	// Frames the wheel was out of sight are made up at this frame's rate, whole turns left out.
	if(frames > 1)
		degrees = std::fmod(degrees * static_cast<float>(frames), 360.f);
	// The same as Rotate(turn, Space::Self), which makes FromEuler(turn) each time.
	transform().Rotate(turn.Of(parent->Right() * degrees), Space::Self);
}
