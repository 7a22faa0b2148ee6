// SPDX-License-Identifier: MIT
#include "platform/ui/TweenPosition.h"

#include "platform/Transform.h"

// Overwrites the local position whenever the base Tween advances or resets.
void TweenPosition::Apply(float eased)
{
	transform().localPosition = glm::mix(from, to, eased);
}
