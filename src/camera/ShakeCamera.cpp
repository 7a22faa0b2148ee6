// SPDX-License-Identifier: MIT
#include "camera/ShakeCamera.h"

#include "platform/World.h"

#include <algorithm>

namespace {
	// How far a target may lie from the rest place, world units per axis.
	constexpr glm::vec3 NORMAL_LIMIT{0.5f, 0.2f, 0.5f};
	constexpr glm::vec3 COLLIDE_LIMIT{1.5f, 0.7f, 1.5f};
	constexpr float COLLIDE_MIN_WAIT = 0.05f;   // s; shortest wait between collide targets
	constexpr float COLLIDE_BLEND_SHARE = 50.f; // collide mode blends this much faster
	constexpr float COLLIDE_SECONDS = 3.f;      // s of collide mode per ApplyCollideShake
} // namespace

void ShakeCamera::Start()
{
	initPos = transform().localPosition;
}

void ShakeCamera::Update()
{
	if(world().time.GameClock() > timer)
		PickTarget();
}

void ShakeCamera::PickTarget()
{
	Random &random = world().random;
	const glm::vec3 position = isMounted ? transform().localPosition : transform().Position();
	const glm::vec3 &threshold = isCollideShake ? maxCollideShakeThresh : maxNormalShakeThresh;
	const glm::vec3 &limit = isCollideShake ? COLLIDE_LIMIT : NORMAL_LIMIT;
	for(int axis = 0; axis < 3; ++axis)
	{
		const float drawn = random.Range(position[axis] - threshold[axis], position[axis] + threshold[axis]);
		targetVector[axis] = std::clamp(drawn, initPos[axis] - limit[axis], initPos[axis] + limit[axis]);
	}
	timer += isCollideShake ? random.Range(COLLIDE_MIN_WAIT, collideShakeSpeed)
	                        : random.Range(0.f, normalShakeSpeed);
}

Routine ShakeCamera::StartShakin()
{
	float factor = world().time.DeltaTime();
	while(true)
	{
		const float blend = factor * (isCollideShake ? COLLIDE_BLEND_SHARE : 1.f);
		transform().localPosition += (targetVector - transform().localPosition) * std::clamp(blend, 0.f, 1.f);
		co_await NextFrame{};
		factor += world().time.DeltaTime();
	}
}

Routine ShakeCamera::ApplyCollideShake()
{
	isCollideShake = true;
	co_await WaitForSeconds{COLLIDE_SECONDS};
	isCollideShake = false;
}
