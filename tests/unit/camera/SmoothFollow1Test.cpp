// SPDX-License-Identifier: MIT
// The follow camera: the player car it creates, the follow from behind, and the drift after a
// fatal crash that opens the summary.
#include "CameraFixture.h"
#include "audio/SoundManager.h"
#include "core/GameMode.h"
#include "platform/Log.h"
#include "screens/UIManager.h"

namespace {
	// Runs the follow camera in a small road level through its whole life: creating the player
	// car, following it, drifting on after a crash, and being destroyed. The helpers add the
	// objects that the drift acts on, a hidden summary and a sound manager with the horn latched.
	// A test calls Restart first if it needs another mode or car, then adds these, and builds the
	// camera last. A crash is only the flag canFollowTheCar going false; the endless modes answer
	// with the summary, the others by waiting until the flag is set again.
	class SmoothFollow1Test : public CameraFixture {
	protected:
		// The screen controller with only the summary it opens.
		GameObject &SummaryScreen()
		{
			World::Batch batch(*world);
			GameObject &ui = world->CreateObject("UIManager");
			GameObject &summary = world->CreateObject("GameOver", &ui.transform());
			// Hidden from the start, so finding it active later means that the game opened it.
			summary.SetActive(false);
			ui.AddComponent<UIManager>().panelGameOver = &summary;
			return summary;
		}

		// The sound switchboard with a traffic horn latched on (a hit traffic car honks).
		SoundManager &HonkingTraffic()
		{
			SoundManager &sound = world->CreateObject("SoundManager").AddComponent<SoundManager>();
			sound.SetCanPlaySound(true);
			// The flag reads backwards: false means that the horn is sounding, true that it has
			// been stopped.
			sound.canPlayHorn = false;
			return sound;
		}

		// A fatal crash: the car stands, the camera is released.
		void Crash() { camera->canFollowTheCar = false; }
	};
} // namespace

TEST_F(SmoothFollow1Test, CreatesTheCarChosenInTheGarage)
{
	struct Case {
		int storedCarId; // -1: nothing stored
		int mode;
		const char *car;
		const char *why;
	};
	// The fixture has three race cars, ids 0 to 2, so 7 is out of range. The daily ride ignores
	// the stored id 1.
	const Case cases[] = {
	    {-1, GameMode::OneWay, "Car0(Clone)", "with no \"currentCar\" stored, the first race car"},
	    {2, GameMode::TwoWay, "Car2(Clone)", "the stored car id indexes the race car templates"},
	    {7, GameMode::TimeTrial, "Car0(Clone)", "an id outside the roster falls back to the first car"},
	    {1, GameMode::DailyReward, "Ambulance(Clone)", "the daily ride drives the ambulance"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		Restart(c.storedCarId, c.mode);
		Log::SetEcho(false);
		BuildCamera();
		Log::SetEcho(true);
		EXPECT_EQ(world->Service<SmoothFollow1>(), camera);
		EXPECT_EQ(world->Service<FollowCamera>(), camera);
		ASSERT_TRUE(camera->playerCar);
		EXPECT_EQ(camera->playerCar->name, c.car);
		EXPECT_FALSE(camera->playerCar->IsTemplate());
		ASSERT_TRUE(camera->target);
		EXPECT_EQ(camera->target->gameObject().name, "camPosition");
		EXPECT_TRUE(camera->target->IsChildOf(Car()));
		EXPECT_TRUE(camera->canFollowTheCar);
	}
}

TEST_F(SmoothFollow1Test, WithoutAnAmbulanceTheDailyRideDrivesTheGarageCar)
{
	Restart(1, GameMode::DailyReward);
	// Cleared after Restart, which fills it in, and before BuildCamera, which copies it into the
	// camera.
	ambulance = nullptr;
	Log::SetEcho(false);
	BuildCamera();
	Log::SetEcho(true);
	ASSERT_TRUE(camera->playerCar);
	EXPECT_EQ(camera->playerCar->name, "Car1(Clone)");
	EXPECT_TRUE(Log::Contains("playerAmbulance"));
}

TEST_F(SmoothFollow1Test, FollowsFromBehindWithDampedHeightAndNoSidewaysSwing)
{
	BuildCamera();
	Car().SetPosition({0.f, 0.f, 100.f});
	world->RunFrames(1);
	EXPECT_FLOAT_EQ(CameraTransform().Position().z, 100.f - DISTANCE) << "straight behind the marker at once";
	const float wanted = MARKER_HEIGHT + HEIGHT;
	// One frame closes 2 / 60 of the gap: from 5 towards 1.6 + 3.5 = 5.1 that is about 0.0033.
	EXPECT_NEAR(CameraTransform().Position().y, 5.f + (wanted - 5.f) * 2.f / 60.f, 1e-4f)
	    << "the height is damped";
	// Each frame leaves 29/30 of the gap, so after 300 frames the 0.1 has shrunk to a few
	// millionths.
	world->RunFrames(300);
	EXPECT_NEAR(CameraTransform().Position().y, wanted, 1e-3f);

	// Steering across the lanes.
	Car().SetPosition({6.f, 0.f, 180.f});
	world->RunFrames(1);
	// The car is 6 units to the side, yet the camera takes over only its distance along the road.
	EXPECT_FLOAT_EQ(CameraTransform().Position().x, 0.f);
	EXPECT_FLOAT_EQ(CameraTransform().Position().z, 180.f - DISTANCE);
	EXPECT_EQ(CameraTransform().Rotation(), glm::quat(1.f, 0.f, 0.f, 0.f)) << "its scene orientation stays";
}

TEST_F(SmoothFollow1Test, FatalCrashDriftOpensTheSummaryOnceInTheEndlessModes)
{
	for(int mode : {GameMode::OneWay, GameMode::TwoWay})
	{
		SCOPED_TRACE(mode);
		// Restart replaces the whole world, so the summary, sound and camera have to be made anew
		// after it, in every round.
		Restart(-1, mode);
		GameObject &summary = SummaryScreen();
		SoundManager &sound = HonkingTraffic();
		BuildCamera();
		Car().SetPosition({0.f, 0.f, 50.f});
		world->RunFrames(1);
		Crash();
		const float start = CameraTransform().Position().z; // 9 behind the car
		// Half a unit per frame: it passes the car and, 5 units above the road, is more than 40
		// from it after 98 frames. The next frame opens the summary instead of moving on.
		world->RunFrames(97);
		// 97 steps of 0.5 take it from 41 to 89.5, which is 39.5 past the car and 5 above it:
		// about 39.8 away, just under 40.
		EXPECT_FALSE(summary.ActiveSelf());
		EXPECT_FALSE(camera->canFollowTheCar);
		EXPECT_GT(CameraTransform().Position().z, start + 48.f);
		EXPECT_FALSE(sound.canPlayHorn) << "the traffic horn still sounds";
		// The first of these frames reaches z = 90, about 40.3 away; the second sees that distance
		// and opens the summary.
		world->RunFrames(2);
		EXPECT_TRUE(summary.ActiveSelf()) << "more than 40 from the wreck";
		EXPECT_TRUE(sound.canPlayHorn) << "the traffic horn is stopped at that moment";
		EXPECT_TRUE(camera->canFollowTheCar);
		summary.SetActive(false);
		// The drift would need only 99 frames to open it again, so 120 are enough to show that it
		// does not.
		world->RunFrames(120);
		EXPECT_FALSE(summary.ActiveSelf()) << "shown once";
		EXPECT_FLOAT_EQ(CameraTransform().Position().z, 50.f - DISTANCE) << "back behind the standing car";
	}
}

TEST_F(SmoothFollow1Test, ReleasedCameraStopsFarFromTheCarInTheOtherModes)
{
	for(int mode : {GameMode::TimeTrial, GameMode::FreeRide, GameMode::DailyReward})
	{
		SCOPED_TRACE(mode);
		Restart(-1, mode);
		GameObject &summary = SummaryScreen();
		SoundManager &sound = HonkingTraffic();
		BuildCamera();
		Car().SetPosition({0.f, 0.f, 50.f});
		world->RunFrames(1);
		Crash();
		// Twice the 98 steps needed, so the camera has long stopped by itself and is not caught in
		// passing.
		world->RunFrames(200);
		const float stopped = CameraTransform().Position().z;
		const float gap = glm::distance(CameraTransform().Position(), Car().Position());
		EXPECT_GT(gap, 40.f);
		// A step is half a unit, so the first position past 40 cannot overshoot by more than that.
		EXPECT_LT(gap, 40.5f) << "it stops at the first step past 40";
		// Latched again by hand, since the camera had already stopped the first horn on the way.
		sound.canPlayHorn = false; // a horn started again while it waits
		world->RunFrames(1);
		EXPECT_TRUE(sound.canPlayHorn) << "stopped again on every frame of the wait";
		world->RunFrames(60);
		EXPECT_FLOAT_EQ(CameraTransform().Position().z, stopped) << "it waits there";
		EXPECT_FALSE(camera->canFollowTheCar);
		EXPECT_FALSE(summary.ActiveSelf()) << "these rides do not end by a crash";

		camera->canFollowTheCar = true; // the respawn
		world->RunFrames(1);
		// Setting the flag is enough: the next frame puts the camera straight back behind the car
		// without a glide.
		EXPECT_FLOAT_EQ(CameraTransform().Position().z, 50.f - DISTANCE);
	}
}

TEST_F(SmoothFollow1Test, CameraVibratePlaysTheVibrationOnce)
{
	BuildCamera();
	world->RunFrames(1);
	camera->CameraVibrate();
	EXPECT_EQ(vibration->TriggerCount("isCameraVibrate"), 1);
	// The call only sets the trigger; the clip starts once a frame has run.
	world->RunFrames(1);
	EXPECT_EQ(vibration->CurrentClip(), "CameraVibrate");
	world->RunFrames(30);
	EXPECT_FALSE(vibration->IsPlaying()) << "the clip ends and is not repeated";
}

TEST_F(SmoothFollow1Test, ForgetsItselfWhenDestroyed)
{
	BuildCamera();
	world->Destroy(camera->gameObject());
	world->RunFrames(1);
	// The camera is registered under its own type and under FollowCamera. Both entries must go, or
	// a later lookup would return a destroyed object.
	EXPECT_EQ(world->Service<SmoothFollow1>(), nullptr);
	EXPECT_EQ(world->Service<FollowCamera>(), nullptr);
}
