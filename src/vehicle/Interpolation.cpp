// SPDX-License-Identifier: MIT
#include "vehicle/Interpolation.h"

#include <algorithm>
#include <cmath>

float Lerp(float from, float to, float t)
{
	return from + (to - from) * std::clamp(t, 0.f, 1.f);
}

float LerpAngle(float from, float to, float t)
{
	float delta = std::fmod(to - from, 360.f);
	if(delta > 180.f)
		delta -= 360.f;
	else if(delta < -180.f)
		delta += 360.f;
	return from + delta * std::clamp(t, 0.f, 1.f);
}

glm::vec4 LerpColor(const glm::vec4 &from, const glm::vec4 &to, float t)
{
	return from + (to - from) * std::clamp(t, 0.f, 1.f);
}

glm::quat SlerpRotation(const glm::quat &from, const glm::quat &to, float t)
{
	return glm::normalize(glm::slerp(from, to, std::clamp(t, 0.f, 1.f)));
}

glm::quat LerpRotation(const glm::quat &from, const glm::quat &to, float t)
{
	const float s = std::clamp(t, 0.f, 1.f);
	// q and -q are the same rotation; taking the one on from's side keeps the short way.
	const glm::quat target = glm::dot(from, to) < 0.f ? -to : to;
	const glm::quat mixed = from * (1.f - s) + target * s;
	const float length = glm::length(mixed);
	return length > 0.f ? mixed / length : to;
}

float AngleBetween(const glm::quat &a, const glm::quat &b)
{
	const float dot = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
	return glm::degrees(2.f * std::acos(dot));
}
