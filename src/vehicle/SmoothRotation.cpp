// SPDX-License-Identifier: MIT
#include "vehicle/SmoothRotation.h"

#include "controls/InputManager.h"
#include "platform/World.h"
#include "vehicle/Interpolation.h"

#include <cmath>

namespace {
	constexpr float TARGET_RATE = 10.f;  // 1/s per unit of |input|: how fast the targets follow
	constexpr float RESTING_RATE = 5.f;  // 1/s: back to rest with no input
	constexpr float TILTING_RATE = 50.f; // 1/s: toward the targets with input
} // namespace

void SmoothRotation::Update()
{
	const float x = InputManager::Current() ? -InputManager::Current()->inputAcceleration : 0.f;
	SmoothWheelTilt(x);
	SmoothTilt(x, world().time.DeltaTime());
}

void SmoothRotation::SmoothWheelTilt(float x) const
{
	const glm::quat yaw = Transform::FromEuler({0.f, std::sin(-x) * MaxWheelBaseTilt, 0.f});
	for(const Ref<Transform> &tire : tiresTransform)
		if(Transform *wheel = tire.Get())
			wheel->SetRotation(yaw);
}

void SmoothRotation::SmoothTilt(float x, float dt)
{
	Transform &self = transform();
	const glm::vec3 current = self.EulerAngles();
	glm::vec3 target(0.f);
	float rate = RESTING_RATE;
	if(x != 0.f)
	{
		const float q = std::fabs(x) * TARGET_RATE * dt;
		target = {LerpAngle(current.x, -std::fabs(targetRotation.x * -x), q),
		          LerpAngle(current.y, targetRotation.y * -x, q),
		          LerpAngle(current.z, targetRotation.z * -x, q)};
		rate = TILTING_RATE;
	}
	self.SetRotation(LerpRotation(self.Rotation(), Transform::FromEuler(target), dt * rate));
}
