// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

class Transform;

// A generic spinner: each frame its object turns, in its own space, by its backward vector
// (world coordinates) times 100 degrees per second.
class Rotator : public Component {
public:
	Ref<Transform> thisTransform; // its own placement, cached before the first frame

protected:
	void Start() override;
	void Update() override;
};
