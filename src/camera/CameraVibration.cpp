// SPDX-License-Identifier: MIT
#include "camera/CameraVibration.h"

#include <algorithm>

namespace {
	constexpr const char *TRIGGER = "isCameraVibrate";
	constexpr const char *CLIP = "CameraVibrate";

	// The default vibration, for a camera built without content values.
	constexpr float DEFAULT_DURATION = 0.35f;                 // s
	constexpr glm::vec3 DEFAULT_AMPLITUDE{0.25f, 0.15f, 0.f}; // world units of the first swing
	constexpr float DEFAULT_FREQUENCY = 12.f;                 // swings each way per second
} // namespace

CameraVibration::CameraVibration()
{
	SetVibration(DEFAULT_DURATION, DEFAULT_AMPLITUDE, DEFAULT_FREQUENCY);
}

void CameraVibration::SetVibration(float duration, glm::vec3 amplitude, float frequency)
{
	clips.assign(1, VibrationClip(duration, amplitude, frequency));
	transitions.assign(1, {TRIGGER, CLIP, false});
}

AnimationClip CameraVibration::VibrationClip(float duration, glm::vec3 amplitude, float frequency)
{
	AnimationClip clip;
	clip.name = CLIP;
	duration = std::max(duration, 0.f);
	clip.keys.push_back({});
	// Without a frequency the lens makes one swing out and back.
	const float swing = frequency > 0.f ? 0.5f / frequency : duration * 0.5f;
	// Swings closer than a hundredth of a swing to the end would merge with the rest key.
	for(int i = 1; swing > 0.f && static_cast<float>(i) * swing < duration - swing * 0.01f; ++i)
	{
		const float t = static_cast<float>(i) * swing;
		const float sign = i % 2 == 1 ? 1.f : -1.f;
		AnimationKey key;
		key.time = t;
		key.position = amplitude * sign * (1.f - t / duration);
		clip.keys.push_back(key);
	}
	AnimationKey rest;
	rest.time = duration;
	clip.keys.push_back(rest);
	return clip;
}
