// SPDX-License-Identifier: MIT
#include "screens/ViewCar.h"

#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

namespace {
	// Plays pointer frames into ViewCar and checks how the rig's pitch follows a drag, stops at
	// its limits and runs on after release. DragWorld builds the scene and DragFrame plays one
	// frame with the button held, so a test is a row of frames with Pitch read in between. The
	// first held frame only starts the press, and turning begins with the second.
	constexpr float POINTER_STEP = 5.f; // canvas units a frame: "Mouse Y" reads 0.5

	// A camera looking at a car on the turntable, and the drag rig pitched as a case wants.
	struct DragWorld {
		explicit DragWorld(float pitch)
		{
			GameObject &cameraObject = world.CreateObject("Camera");
			cameraObject.transform().localPosition = {0.f, 0.f, -10.f};
			camera = &cameraObject.AddComponent<Camera>();
			GameObject &rigObject = world.CreateObject("Rig");
			rig = &rigObject.transform();
			rig->SetLocalEulerAngles({pitch, 0.f, 0.f});
			GameObject &model = world.CreateObject("Model");
			GameObject &body = world.CreateObject("Body", &model.transform());
			body.tag = "Car";
			// The box sits around the origin, ahead of the camera at z -10, so the press can land
			// on the car.
			body.AddComponent<BoxCollider>().size = {2.f, 2.f, 2.f};
			view = &rigObject.AddComponent<ViewCar>();
			view->childCar = &model.transform();
			view->uiCam = camera;
			// Placed before the first frames run, so the first DragFrame moves the pointer by dy
			// alone and not by a jump from elsewhere. The height has to equal the starting
			// pointerY.
			world.input.PointerMove({640.f, 360.f});
			world.RunFrames(2);
		}
		// One frame with the primary button held and the pointer moved vertically by dy.
		void DragFrame(float dy)
		{
			world.input.PointerButton(0, true);
			pointerY += dy;
			world.input.PointerMove({640.f, pointerY});
			world.RunFrames(1);
		}
		float Pitch() const { return rig->LocalEulerAngles().x; }

		World world;
		Camera *camera = nullptr;
		Transform *rig = nullptr;
		ViewCar *view = nullptr;
		float pointerY = 360.f;
	};
} // namespace

TEST(ViewCar, DragPitchesTheRigOnlyInsideItsLimitsAndOnlyOnceThePointerMoves)
{
	struct Case {
		float pitch;
		float dy;
		bool follows;
		const char *why;
	};
	const Case cases[] = {
	    {316.f, -POINTER_STEP, true, "at 316 a downward drag still lowers the view"},
	    {315.f, -POINTER_STEP, false, "at 315 it is at its lowest"},
	    {354.f, POINTER_STEP, true, "at 354 an upward drag still raises it"},
	    {355.f, POINTER_STEP, false, "at 355 it is at its highest"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		DragWorld drag(c.pitch);
		drag.DragFrame(c.dy);
		EXPECT_NEAR(drag.Pitch(), c.pitch, 1e-3f) << "the first frame of a press does not turn";
		EXPECT_FALSE(drag.view->CanRotate()) << "a press on the car stops the idle turn for good";
		drag.DragFrame(c.dy);
		// A step of 5 reads as 0.5 and turns the rig by 0.5 x 1.5 = 0.75 degrees, so 316 goes to
		// 315.25 and 354 to 354.75, both still inside the limits.
		if(c.follows)
			EXPECT_NEAR(drag.Pitch(), c.pitch + c.dy / 10.f * 1.5f, 1e-3f);
		else
			EXPECT_NEAR(drag.Pitch(), c.pitch, 1e-3f);
	}
}

TEST(ViewCar, AReleasedDragRunsOnAndSlowsToAStop)
{
	// 340 lies well between the limits of 315 and 355, which leaves the released motion room to
	// run on.
	DragWorld drag(340.f);
	drag.DragFrame(POINTER_STEP);
	drag.DragFrame(POINTER_STEP);
	const float released = drag.Pitch();
	drag.world.input.PointerButton(0, false);
	drag.world.RunFrames(1);
	drag.world.RunFrames(30);
	EXPECT_GT(drag.Pitch(), released) << "the remembered motion goes on";
	drag.world.RunFrames(90);
	// The speed has to be exactly 0 and not merely small, since the pitch is compared for equality
	// ten frames later.
	EXPECT_EQ(drag.view->Speed(), 0.f);
	const float stopped = drag.Pitch();
	drag.world.RunFrames(10);
	EXPECT_EQ(drag.Pitch(), stopped);
}
