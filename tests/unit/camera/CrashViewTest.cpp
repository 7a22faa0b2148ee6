// SPDX-License-Identifier: MIT
// The crash view: after a crash that ends the ride, what is drawn stays at the wreck (and
// shakes) while the follow camera drives on by its rules.
#include "camera/CrashView.h"

#include "CameraFixture.h"
#include "camera/ShakeCamera.h"
#include "core/GameMode.h"

#include <glm/gtx/norm.hpp>

TEST_F(CameraFixture, CrashViewHoldsTheWreckInSightOnlyWhenTheCrashEndsTheRide)
{
	struct Case {
		int mode;
		bool holds;
		const char *why;
	};
	const Case cases[] = {
	    {GameMode::OneWay, true, "a fatal crash: the camera drives 40 units on, the view stays"},
	    {GameMode::TwoWay, true, "the same in two-way"},
	    {GameMode::TimeTrial, false, "a released camera waits for the car to come back: nothing held"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		Restart(-1, c.mode);
		BuildCamera();
		GameObject &viewObject = world->CreateObject("CrashView", &CameraTransform());
		GameObject &lens = world->CreateObject("Lens", &viewObject.transform());
		ShakeCamera &shake = lens.AddComponent<ShakeCamera>();
		shake.isMounted = true;
		shake.maxCollideShakeThresh = {0.6f, 0.3f, 0.6f};
		shake.collideShakeSpeed = 0.1f;
		CrashView &view = viewObject.AddComponent<CrashView>();
		view.shake = &shake;
		Car().SetPosition({0.f, 0.f, 50.f});
		world->RunFrames(2);
		const glm::vec3 atHit = viewObject.transform().Position();

		camera->canFollowTheCar = false;
		world->RunFrames(60);
		const float cameraToCar = glm::length(CameraTransform().Position() - Car().Position());
		const float viewToCar = glm::length(lens.transform().Position() - Car().Position());
		EXPECT_EQ(view.IsHolding(), c.holds);
		EXPECT_GT(cameraToCar, 20.f) << "the rules' camera drives on either way";
		if(c.holds)
		{
			// Held from the frame the release is seen, one frame's drift (half a unit) on.
			EXPECT_LT(glm::distance(viewObject.transform().Position(), atHit), .6f);
			EXPECT_LT(viewToCar, 12.f) << "the wreck stays in sight";
			EXPECT_GT(glm::length(lens.transform().localPosition), 0.f) << "the lens shakes";
		}
		else
			EXPECT_GT(viewToCar, 20.f);

		camera->canFollowTheCar = true; // the summary has opened
		world->RunFrames(1);
		EXPECT_FALSE(view.IsHolding());
		EXPECT_EQ(viewObject.transform().localPosition, glm::vec3(0.f));
		EXPECT_EQ(lens.transform().localPosition, glm::vec3(0.f)) << "still once the view rejoins the camera";
	}
}
