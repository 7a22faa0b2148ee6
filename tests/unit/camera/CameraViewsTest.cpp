// SPDX-License-Identifier: MIT
// The camera views the player steps through with C or the controller's Y: where each puts the
// lens, that the rules' camera never moves for them, the stored choice, and the crash move from
// a view other than the follow camera's.
#include "camera/CameraViews.h"

#include "CameraFixture.h"
#include "camera/CrashView.h"
#include "core/GameMode.h"
#include "platform/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "scenes/RideCamera.h"

#include <glm/gtx/norm.hpp>

namespace {
	constexpr float BODY_LENGTH = 4.f;
} // namespace

class CameraViewsTest : public CameraFixture {
protected:
	// The ride's camera rig as a road level builds it, on the fixture's cars (each given a
	// 4-unit body), with the stored view, if any, set first.
	void BuildRide(int storedView = -1, int mode = GameMode::OneWay)
	{
		Restart(-1, mode);
		if(storedView >= 0)
			world->prefs().SetInt("CameraView", storedView);
		for(GameObject *car : upgrades->PlayerCars)
		{
			GameObject &body = world->CreateObject("Body", &car->transform());
			body.AddComponent<BoxCollider>().size = {2.f, 1.4f, BODY_LENGTH};
		}
		game->isGameStart = true;
		Log::SetEcho(false);
		BuildRideCameraAndInput(*world, content, ControlsContent{});
		Log::SetEcho(true);
		camera = world->Service<SmoothFollow1>();
		views = world->FindObjectOfType<CameraViews>();
		ASSERT_NE(views, nullptr);
		lens = Camera::Main();
		ASSERT_NE(lens, nullptr);
	}

	// A quick press of C (or Y) over two frames.
	void PressCamera(bool isController = false)
	{
		if(isController)
			world->input.ControllerButtonDown(ControllerButton::Y);
		else
			world->input.KeyDown("C");
		world->RunFrames(1);
		if(isController)
			world->input.ControllerButtonUp(ControllerButton::Y);
		else
			world->input.KeyUp("C");
		world->RunFrames(1);
	}

	glm::vec3 Rig() { return camera->transform().Position(); }
	glm::vec3 Lens() { return lens->transform().Position(); }

	CameraContent content;
	CameraViews *views = nullptr;
	Camera *lens = nullptr;
};

TEST_F(CameraViewsTest, StepThroughTheViewsAndKeepTheChoice)
{
	using View = CameraViews::View;
	struct Case {
		int stored; // -1: nothing stored
		int presses;
		bool isController;
		View view;
		const char *why;
	};
	const Case cases[] = {
	    {-1, 0, false, View::Follow, "the follow camera by default"},
	    {-1, 1, false, View::Chase, "C steps to the far chase view"},
	    {-1, 2, true, View::Bumper, "and on to the bumper (the controller's Y too)"},
	    {-1, 3, false, View::Follow, "and round again"},
	    {1, 0, false, View::Chase, "the stored view comes back with the ride"},
	    {2, 1, true, View::Follow, "from the bumper view back to the follow camera"},
	    {7, 0, false, View::Follow, "a store edited past the views: the follow camera"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		BuildRide(c.stored);
		world->RunFrames(2);
		for(int i = 0; i < c.presses; ++i)
			PressCamera(c.isController);
		EXPECT_EQ(views->CurrentView(), c.view);
		if(c.presses > 0)
		{
			EXPECT_EQ(world->prefs().GetInt("CameraView", -1), static_cast<int>(c.view)) << "stored at once";
		}

		// Steered off the middle of the road: the follow and chase views stay put sideways, the
		// bumper view rides on the car's nose.
		Car().SetPosition({3.f, 0.f, Car().Position().z});
		world->RunFrames(3);
		const glm::vec3 car = Car().Position();
		switch(c.view)
		{
		case View::Follow:
			EXPECT_EQ(Lens(), Rig()) << "exactly the follow camera's pose";
			EXPECT_EQ(lens->fieldOfView, content.fieldOfView);
			break;
		case View::Chase:
			EXPECT_LT(glm::distance(Lens(), Rig() + content.chaseOffset), 1e-4f);
			EXPECT_EQ(lens->fieldOfView, content.chaseFieldOfView);
			break;
		case View::Bumper:
			EXPECT_LT(glm::distance(Lens(), car + glm::vec3(0.f, content.bumperHeight,
			                                                BODY_LENGTH * .5f + content.bumperAhead)),
			          1e-4f)
			    << "at the front of the body, low, in the car's lane";
			EXPECT_EQ(lens->fieldOfView, content.bumperFieldOfView);
			break;
		}
		EXPECT_NEAR(Rig().x, 0.f, 1e-4f) << "the rules' camera does not move sideways in any view";
		EXPECT_NEAR(Rig().z, car.z - content.distance, 1e-3f) << "nor along the road";
	}
}

TEST_F(CameraViewsTest, APressWhilePausedChangesNothing)
{
	BuildRide();
	world->RunFrames(2);
	game->isGamePause = true;
	PressCamera();
	EXPECT_EQ(views->CurrentView(), CameraViews::View::Follow);
	EXPECT_FALSE(world->prefs().HasKey("CameraView"));
	game->isGamePause = false;
	PressCamera();
	EXPECT_EQ(views->CurrentView(), CameraViews::View::Chase);
}

// The crash move (the view held at the wreck and shaken while the rules' camera drives on) and the
// summary's return behind the car start from the view the player had.
TEST_F(CameraViewsTest, TheCrashMoveRunsFromTheChosenView)
{
	for(const int stored : {1, 2})
	{
		SCOPED_TRACE(stored == 1 ? "chase" : "bumper");
		BuildRide(stored);
		const CrashView *crash = world->FindObjectOfType<CrashView>();
		ASSERT_NE(crash, nullptr);
		Car().SetPosition({0.f, 0.f, 50.f});
		world->RunFrames(3);
		const glm::vec3 atHit = Lens();
		const glm::vec3 mountAtHit = views->transform().Position();

		camera->canFollowTheCar = false; // a crash that ends the ride
		world->RunFrames(60);
		EXPECT_TRUE(crash->IsHolding());
		EXPECT_GT(glm::distance(Rig(), Car().Position()), 20.f) << "the rules' camera drives on";
		EXPECT_LT(glm::distance(views->transform().Position(), mountAtHit), .6f)
		    << "the view stays where it was at the hit (one frame's drift on)";
		EXPECT_GT(glm::distance(Lens(), atHit), 0.f) << "and its lens shakes";
		EXPECT_LT(glm::distance(Lens(), atHit), 2.5f);

		PressCamera(); // during the crash move: the choice changes, the held pose does not
		EXPECT_LT(glm::distance(views->transform().Position(), mountAtHit), .6f);

		camera->canFollowTheCar = true; // the summary has opened
		world->RunFrames(2);
		EXPECT_FALSE(crash->IsHolding());
		EXPECT_EQ(static_cast<int>(views->CurrentView()), (stored + 1) % CameraViews::VIEW_COUNT);
		if(views->CurrentView() == CameraViews::View::Follow)
		{
			EXPECT_EQ(Lens(), Rig()) << "back on the follow camera once the view rejoins it";
		}
		else
		{
			EXPECT_LT(
			    glm::distance(Lens(), Car().Position() + glm::vec3(0.f, content.bumperHeight,
			                                                       BODY_LENGTH * .5f + content.bumperAhead)),
			    1e-4f)
			    << "on the standing car's nose once the view rejoins the camera";
		}
	}
}
