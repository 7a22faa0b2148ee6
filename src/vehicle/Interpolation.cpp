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
	// From the relative rotation's half-angle by atan2, which stays exact for tiny angles where
	// an arc cosine of the dot product loses them.
	const glm::quat relative = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
	const float sine = glm::length(glm::vec3(relative.x, relative.y, relative.z));
	return glm::degrees(2.f * std::atan2(sine, std::abs(relative.w)));
}
