// SPDX-License-Identifier: MIT
// The camera vibration's clip.
#include "camera/CameraVibration.h"

#include <gtest/gtest.h>

// Checks the shape of the generated vibration clip, then how the component is set up to play it.
// The clip is plain key data, so no world or frames are needed.
TEST(CameraVibration, ClipSwingsBothWaysFadingAndEndsAtRest)
{
	const AnimationClip clip =
	    CameraVibration::VibrationClip(0.4f, {0.2f, 0.1f, 0.f}, 10.f); // a swing every 0.05 s
	// 0.4 s / 0.05 s is eight intervals, hence nine keys; the first and last are the rest pose.
	ASSERT_EQ(clip.keys.size(), 9u) << "rest, seven swings, rest";
	EXPECT_FLOAT_EQ(clip.Length(), 0.4f);
	EXPECT_FALSE(clip.isLooping);
	EXPECT_EQ(clip.keys.front().position, glm::vec3(0.f));
	EXPECT_EQ(clip.keys.back().position, glm::vec3(0.f));
	for(size_t i = 1; i + 1 < clip.keys.size(); ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_NEAR(clip.keys[i].time, 0.05f * static_cast<float>(i), 1e-5f);
		EXPECT_EQ(clip.keys[i].position.x > 0.f, i % 2 == 1) << "alternating sides";
		if(i > 1)
		{
			EXPECT_LT(std::abs(clip.keys[i].position.x), std::abs(clip.keys[i - 1].position.x)) << "fading";
		}
	}
	// The swing shrinks linearly with time: at 0.05 s of 0.4 s, 0.1 * (1 - 0.125) = 0.0875.
	EXPECT_NEAR(clip.keys[1].position.y, 0.1f * (1.f - 0.05f / 0.4f), 1e-6f);
}

TEST(CameraVibration, PlaysOnTheCameraTriggerOnly)
{
	CameraVibration vibration;
	ASSERT_EQ(vibration.transitions.size(), 1u);
	// The name must match the trigger that SmoothFollow1 fires, or the clip would not start.
	EXPECT_EQ(vibration.transitions[0].parameter, "isCameraVibrate");
	EXPECT_FALSE(vibration.transitions[0].isBool);
	vibration.SetVibration(0.2f, {0.1f, 0.f, 0.f}, 0.f);
	ASSERT_EQ(vibration.clips.size(), 1u) << "the clip is replaced, not added";
	EXPECT_EQ(vibration.clips[0].keys.size(), 3u) << "no frequency: one swing out and back";
}
