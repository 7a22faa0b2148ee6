// SPDX-License-Identifier: MIT
#include "camera/CamFollow.h"

#include "platform/World.h"

#include <algorithm>

namespace {
	constexpr float FOLLOW_RATE = 10.f; // 1/s; share of the remaining gap closed per second
}

void CamFollow::Update()
{
	if(!targetTranfrom)
		return;
	const glm::vec3 position = transform().Position();
	targetPos = {position.x, position.y, targetTranfrom->Position().z};
	const float t = std::clamp(world().time.DeltaTime() * FOLLOW_RATE, 0.f, 1.f);
	transform().SetPosition(position + (targetPos - position) * t);
}
