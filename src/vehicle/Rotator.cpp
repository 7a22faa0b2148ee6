// SPDX-License-Identifier: MIT
#include "vehicle/Rotator.h"

#include "platform/World.h"

namespace {
	// Multiplied by the frame's time, so the speed holds at any frame rate: 0.02 s gives 2
	// degrees.
	constexpr float DEGREES_PER_SECOND = 100.f;
} // namespace

void Rotator::Start()
{
	thisTransform = &transform();
}

void Rotator::Update()
{
	Transform *self = thisTransform.Get();
	if(!self)
		return;
	self->Rotate(-self->Forward() * world().time.DeltaTime() * DEGREES_PER_SECOND, Space::Self);
}
