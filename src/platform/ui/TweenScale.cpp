// SPDX-License-Identifier: MIT
#include "platform/ui/TweenScale.h"

#include "platform/Transform.h"

// Blends each axis separately, so from and to may differ in proportions.
void TweenScale::Apply(float eased)
{
	transform().localScale = glm::mix(from, to, eased);
}
