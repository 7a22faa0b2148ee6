// SPDX-License-Identifier: MIT
#include "vehicle/Interpolation.h"

#include "platform/Transform.h"

#include <gtest/gtest.h>

// Checks that the interpolation helpers clamp their parameter to 0..1, and that both rotation
// blends take the short arc and return unit quaternions.
TEST(Interpolation, RatesAreClampedAndRotationsTakeTheShortWay)
{
	EXPECT_FLOAT_EQ(Lerp(2.f, 4.f, 5.f), 4.f);
	EXPECT_FLOAT_EQ(Lerp(2.f, 4.f, -1.f), 2.f);
	EXPECT_EQ(LerpColor(glm::vec4(0.f), glm::vec4(1.f), 2.f), glm::vec4(1.f));
	const glm::quat from = Transform::FromEuler({0.f, 170.f, 0.f});
	const glm::quat to = Transform::FromEuler({0.f, -170.f, 0.f});
	for(const glm::quat &half : {LerpRotation(from, to, .5f), SlerpRotation(from, to, .5f)})
	{
		// Halfway between 170 and -170 the short way is 180, not 0.
		EXPECT_NEAR(AngleBetween(half, Transform::FromEuler({0.f, 180.f, 0.f})), 0.f, 1e-3f);
		EXPECT_NEAR(glm::length(half), 1.f, 1e-6f);
	}
	EXPECT_NEAR(AngleBetween(LerpRotation(from, to, 3.f), to), 0.f, 1e-3f);
	// The cosine of so small a half angle is only about 1e-7 below 1, so a single-precision
	// arccosine of the dot product would miss this tolerance.
	EXPECT_NEAR(AngleBetween(Transform::FromEuler({.05f, 0.f, 0.f}), glm::quat(1.f, 0.f, 0.f, 0.f)), .05f,
	            1e-5f);
	EXPECT_NEAR(AngleBetween(from, -from), 0.f, 1e-4f) << "q and -q are the same rotation";
}
