// SPDX-License-Identifier: MIT
// The road level's camera and input objects, and their content files.
#include "scenes/RideCamera.h"

#include "camera/ShakeCamera.h"
#include "camera/SmoothFollow1.h"
#include "controls/InputManager.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

// Checks the road level's camera and input in two steps: the content files load with usable
// values, and the builder turns such content into a wired rig. The second test passes its own
// content, so it does not depend on the files.
TEST(RideCamera, ContentFilesLoadWithoutComplaint)
{
	// The history is shared, so errors logged by an earlier test would otherwise count against
	// these files.
	Log::ClearHistory();
	const CameraContent camera = LoadCameraContent();
	const ControlsContent controls = LoadControlsContent();
	for(const Log::Line &line : Log::History())
		EXPECT_NE(line.level, Log::Level::Error) << line.text;
	EXPECT_GT(camera.distance, 0.f);
	// A perspective projection needs the far plane beyond the near one.
	EXPECT_GT(camera.farClipPlane, camera.nearClipPlane);
	EXPECT_GT(controls.keyboardTilt, 0.f);
}

TEST(RideCamera, BuildsTheCameraRigAndTheInputManagerWired)
{
	World world;
	CameraContent camera;
	camera.distance = 7.f;
	ControlsContent controls;
	controls.keyboardTilt = 0.25f;
	Log::SetEcho(false); // no race car templates here: the camera says so
	BuildRideCameraAndInput(world, camera, controls);
	Log::SetEcho(true);

	ASSERT_NE(world.Service<SmoothFollow1>(), nullptr);
	GameObject &rig = world.Service<SmoothFollow1>()->gameObject();
	EXPECT_EQ(rig.name, "MainCamera");
	EXPECT_EQ(rig.GetComponent<ShakeCamera>(), nullptr) << "its shake would move what the rules measure";
	EXPECT_EQ(world.Service<SmoothFollow1>()->distance, 7.f);
	EXPECT_EQ(rig.transform().Rotation(), glm::quat(1.f, 0.f, 0.f, 0.f)) << "the rig stays level";

	Camera *lens = Camera::Main();
	ASSERT_NE(lens, nullptr);
	EXPECT_EQ(lens->gameObject().name, "CameraLens");
	EXPECT_TRUE(lens->transform().IsChildOf(rig.transform()));
	EXPECT_NE(lens->gameObject().GetComponent<ShakeCamera>(), nullptr);
	// The tilt belongs to the lens alone. The rig above it stays level, so looking down does not
	// turn the object that the rules measure from.
	EXPECT_LT(lens->transform().Forward().y, 0.f) << "the lens looks down at the road";
	// The follow camera must hold the animator on the lens; one on the rig would shake the
	// position the rules use.
	EXPECT_EQ(world.Service<SmoothFollow1>()->cameraVibration.Get(),
	          lens->gameObject().GetComponent<Animator>());

	ASSERT_NE(InputManager::Current(), nullptr);
	EXPECT_EQ(InputManager::Current()->gameObject().name, "InputManager");
	EXPECT_EQ(InputManager::Current()->keyboardTilt, 0.25f);
}
