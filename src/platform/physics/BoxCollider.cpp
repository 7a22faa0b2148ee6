// SPDX-License-Identifier: MIT
#include "platform/physics/BoxCollider.h"

#include "platform/Transform.h"

OrientedBox BoxCollider::WorldBox() const
{
	const Transform &t = transform();
	// A mirrored (negative) scale flips the box onto itself, so only its magnitude matters;
	// a negative size, on the other hand, is a mistake and is passed on for PhysicsWorld to report.
	return {keptCenter.Of(t, center), t.Rotation(), size * glm::abs(t.LossyScale()) * 0.5f};
}
