// SPDX-License-Identifier: MIT
// The steering value: tilt with the dead zone, the zones' ramps, the smoothing, and the keys
// and stick of a desktop.
#include "controls/InputManager.h"

#include "controls/ControlSchemes.h"
#include "core/Constants.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "platform/World.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
	// The expected values below are worked out for frames of this length.
	constexpr float DT = 1.f / 60.f;

	// A road level's input manager with the game state of a running ride.
	class InputManagerTest : public ::testing::Test {
	protected:
		// The batch closes when this function returns, so the managers have loaded before a test
		// picks its scheme. One test calls this again to get a fresh world for each case; manager,
		// game and host then point into the new one.
		void SetUp() override
		{
			world = std::make_unique<World>();
			// The saved settings load first, as at start-up, so that a scheme set later stays.
			World::Batch batch(*world);
			GameObject &managers = world->CreateObject("MainParent");
			game = &managers.AddComponent<GameManager>();
			managers.AddComponent<DataManager>();
			// Without the start flag the input manager does nothing, and the steering tests would
			// see only zeros.
			game->isGameStart = true;
			manager = &world->CreateObject("InputManager").AddComponent<InputManager>();
			host = &world->CreateObject("RampHost").AddComponent<Host>();
		}
		void TearDown() override { world.reset(); }

		void UseSteering(int scheme) { game->SetCurrentSteering(scheme); }
		void Tilt(float x) { world->input.SetAcceleration({x, 0.f, -1.f}); }

		// A component that only hosts routines, like the screen controller that runs the HUD
		// buttons' ramps.
		struct Host : Component {};

		std::unique_ptr<World> world;
		GameManager *game = nullptr;
		InputManager *manager = nullptr;
		Host *host = nullptr;
	};
} // namespace

TEST_F(InputManagerTest, PublishesItselfAndForgetsItselfWhenDestroyed)
{
	EXPECT_EQ(InputManager::Current(), manager);
	// The check waits for a frame, so the test does not depend on the object going within the call
	// to Destroy.
	world->Destroy(manager->gameObject());
	world->RunFrames(1);
	EXPECT_EQ(InputManager::Current(), nullptr);
}

// The multiplier begins at 1 and gains 2 for each frame with input, up to 10: 3, 5, 7, 9, then 11
// cut to 10. A release drops it to 0 at once, so the second climb runs 2, 4, 6, 8, 10. The
// direction of the input makes no difference.
TEST_F(InputManagerTest, SmoothingRateClimbsWhileInputPersistsAndDropsOnRelease)
{
	UseSteering(SteeringScheme::Touch);
	manager->buttonAcceleration = 1.f;
	const int held[] = {3, 5, 7, 9, 10, 10};
	for(int expected : held)
	{
		world->RunFrames(1);
		EXPECT_EQ(manager->multiplier, expected);
	}
	manager->buttonAcceleration = 0.f;
	world->RunFrames(1);
	EXPECT_EQ(manager->multiplier, 0);
	manager->buttonAcceleration = -1.f;
	const int again[] = {2, 4, 6, 8, 10};
	for(int expected : again)
	{
		world->RunFrames(1);
		EXPECT_EQ(manager->multiplier, expected);
	}
}

// Both values move towards the input by a share of the remaining distance. With a multiplier of 3
// that share is 3/60 = 0.05 for inputAcceleration and 0.075 for side.
TEST_F(InputManagerTest, SideFollowsOneAndAHalfTimesFasterThanInputAcceleration)
{
	UseSteering(SteeringScheme::Touch);
	manager->buttonAcceleration = 1.f;
	world->RunFrames(1); // rate factor 3
	EXPECT_NEAR(manager->inputAcceleration, DT * 3.f, 1e-6f);
	EXPECT_NEAR(manager->side, DT * 3.f * 1.5f, 1e-6f);
	world->RunFrames(1); // rate factor 5
	// The second frame takes 5/60 of what is left: 0.05 + 0.95 x 0.0833 = 0.129.
	const float ia = DT * 3.f + (1.f - DT * 3.f) * DT * 5.f;
	EXPECT_NEAR(manager->inputAcceleration, ia, 1e-6f);
}

// The way back uses a fixed rate of 10 for both values. It cannot use the multiplier, which is 0
// after a release and would leave the car steering. The factor 1.5 for side does not apply here
// either: 0.5 becomes 0.4167 for both.
TEST_F(InputManagerTest, ReleasedSteeringReturnsAtFullRateAndSnapsToZero)
{
	UseSteering(SteeringScheme::Touch);
	manager->side = 0.5f;
	manager->inputAcceleration = 0.5f;
	world->RunFrames(1);
	EXPECT_NEAR(manager->side, 0.5f * (1.f - DT * 10.f), 1e-6f);
	EXPECT_NEAR(manager->inputAcceleration, 0.5f * (1.f - DT * 10.f), 1e-6f);
	// Each frame keeps 5/6 of it: from 0.5 it passes below 0.05 on the 13th frame and is 0 then.
	world->RunFrames(11);
	// After 12 frames in all, 0.5 x (5/6)^12 is 0.056; the next frame gives 0.047, which is under
	// the limit.
	EXPECT_GT(manager->side, 0.05f);
	world->RunFrames(1);
	EXPECT_EQ(manager->side, 0.f);
	EXPECT_GT(manager->inputAcceleration, 0.f) << "only side snaps";
}

TEST_F(InputManagerTest, DoesNothingBeforeTheStartAndWhilePaused)
{
	UseSteering(SteeringScheme::Touch);
	// Input is held throughout, so a single frame that got through would move side and raise the
	// multiplier from 1 to 3.
	manager->buttonAcceleration = 1.f;
	struct Case {
		bool isGameStart, isGamePause;
		const char *why;
	};
	const Case cases[] = {
	    {false, false, "before \"Go!!\""},
	    {true, true, "paused (also during the countdown after a pause)"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		game->isGameStart = c.isGameStart;
		game->isGamePause = c.isGamePause;
		world->RunFrames(3);
		EXPECT_EQ(manager->side, 0.f);
		EXPECT_EQ(manager->multiplier, 1);
	}
}

TEST_F(InputManagerTest, TiltSteersThroughTheDeadZoneAndScales)
{
	UseSteering(SteeringScheme::Tilt);
	struct Case {
		float tilt;
		float sample; // the input the smoothing follows
		const char *why;
	};
	const Case cases[] = {
	    {-0.2f, -0.6f, "left tilt x 3"},
	    {0.2f, 0.7f, "right tilt x 3.5"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Both are put back so that every row is a first frame with a multiplier of 3. For the
		// right tilt side becomes 0.7 x 0.05 x 1.5 = 0.0525.
		manager->side = 0.f;
		manager->multiplier = 1;
		Tilt(c.tilt);
		world->RunFrames(1);
		EXPECT_NEAR(manager->side, c.sample * DT * 3.f * 1.5f, 1e-6f);
	}
}

TEST_F(InputManagerTest, TiltInsideTheDeadZoneDecaysSideToZero)
{
	UseSteering(SteeringScheme::Tilt);
	Tilt(0.04f);
	manager->side = 0.3f;
	world->RunFrames(1);
	EXPECT_NEAR(manager->side, 0.3f * (1.f - DT * 10.f), 1e-6f);
	// From 0.3 side falls below 0.05 on the tenth frame, so 30 more are plenty.
	world->RunFrames(30);
	EXPECT_EQ(manager->side, 0.f);
	// The ramp only exists to clear leftover zone steering. With buttonAcceleration at 0 already
	// there is nothing to clear.
	EXPECT_EQ(manager->RunningRamps(), 0) << "a straight ride starts no ramp per frame";
}

TEST_F(InputManagerTest, TiltDeadZoneRampsLeftoverZoneSteeringBackToZero)
{
	UseSteering(SteeringScheme::Tilt);
	Tilt(0.f);
	// Stands for a zone that was still held when the scheme changed to Tilt.
	manager->buttonAcceleration = -1.f;
	world->RunFrames(1);
	// With "Tilt" a ramp takes a tenth of a second: a sixth of the way per frame.
	EXPECT_NEAR(manager->buttonAcceleration, -1.f + DT * 10.f, 1e-5f);
	EXPECT_GT(manager->RunningRamps(), 0);
	// Each dead-zone frame adds a ramp from the value reached so far, until the value is 0
	// and no ramp moves it any more; then no new one starts.
	world->RunFrames(40);
	EXPECT_EQ(manager->buttonAcceleration, 0.f);
	EXPECT_EQ(manager->RunningRamps(), 0);
}

TEST_F(InputManagerTest, CalibratedTiltSteersFromTheRecordedNeutral)
{
	UseSteering(SteeringScheme::Tilt);
	Calibration::isCalibrate = true;
	Constants::CALIBRATE_ACCELERATION_VALUE = 0.1f;
	Tilt(0.1f);
	world->RunFrames(5);
	EXPECT_EQ(manager->side, 0.f) << "holding the calibrated tilt drives straight";
	Tilt(0.3f);
	world->RunFrames(1);
	EXPECT_GT(manager->side, 0.f);
}

TEST_F(InputManagerTest, RampReachesItsTargetInAboutATwentiethOfASecond)
{
	UseSteering(SteeringScheme::Touch);
	world->RunFrames(1);
	host->StartRoutine(manager->LerpButtonInputs(-1.f));
	// The ramp's first step runs when it starts: a third of the way per frame at 60 frames/s.
	EXPECT_NEAR(manager->buttonAcceleration, -1.f / 3.f, 1e-5f);
	world->RunFrames(1);
	EXPECT_NEAR(manager->buttonAcceleration, -2.f / 3.f, 1e-5f);
	world->RunFrames(1);
	EXPECT_EQ(manager->buttonAcceleration, -1.f);
	// The value has arrived, but the ramp counts as moving until the next frame shows that it has
	// nothing more to write.
	EXPECT_EQ(manager->MovingRamps(), 1);
	world->RunFrames(1);
	EXPECT_EQ(manager->MovingRamps(), 0) << "its last write is done";
	EXPECT_EQ(manager->RunningRamps(), 1) << "it waits one frame more before it ends";
	world->RunFrames(1);
	EXPECT_EQ(manager->RunningRamps(), 0);
}

// Both ramps write the same value in every frame. The later one has to have the last word, or a
// quick tap would leave the steering at 1 with no finger down.
TEST_F(InputManagerTest, LaterRampWinsWhenRampsOverlap)
{
	UseSteering(SteeringScheme::Touch);
	world->RunFrames(1);
	host->StartRoutine(manager->LerpButtonInputs(1.f));
	world->RunFrames(1);
	host->StartRoutine(manager->LerpButtonInputs(0.f)); // released right away, from 2/3
	EXPECT_EQ(manager->RunningRamps(), 2);
	world->RunFrames(3);
	EXPECT_EQ(manager->buttonAcceleration, 0.f);
	// Both ramps must also end; one left behind would go on counting as running.
	world->RunFrames(2);
	EXPECT_EQ(manager->RunningRamps(), 0);
}

// The ramp belongs to the input manager but runs on the host, which lives on. It has to notice
// that its manager is gone and end without touching it.
TEST_F(InputManagerTest, RampOnAnotherComponentEndsQuietlyWhenTheInputManagerGoes)
{
	UseSteering(SteeringScheme::Touch);
	world->RunFrames(1);
	// The handle is kept because RunningRamps belongs to the manager that is about to be destroyed
	// and cannot be asked afterwards.
	const RoutineHandle ramp = host->StartRoutine(manager->LerpButtonInputs(1.f));
	world->Destroy(manager->gameObject());
	world->RunFrames(3);
	EXPECT_FALSE(ramp.IsRunning());
}

TEST_F(InputManagerTest, ZonesSteerTouchAndAnalogUntilAKeyOrStickIsPushed)
{
	struct Case {
		int scheme;
		float stick;
		bool keyLeft;
		// The zones push right in every row, so -1 means that another device took over.
		float expectedSign; // of side after a few frames; zones hold +1
		const char *why;
	};
	const Case cases[] = {
	    {SteeringScheme::Touch, 0.f, false, 1.f, "the zones steer with nothing else pushed"},
	    {SteeringScheme::Touch, 0.f, true, -1.f, "a held Left key takes the place of the zones"},
	    {SteeringScheme::Analog, -0.6f, false, -1.f, "a pushed stick steers Analog"},
	    {SteeringScheme::Analog, -0.1f, false, 1.f, "a stick inside its dead zone rests: the zones steer"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		UseSteering(c.scheme);
		// Clears what the row before left behind, so that the sign comes from this row alone.
		manager->side = 0.f;
		manager->buttonAcceleration = 1.f;
		world->input.SetStickAxis(c.stick);
		if(c.keyLeft)
			world->input.KeyDown("Left");
		world->RunFrames(10);
		EXPECT_EQ(manager->side > 0.f ? 1.f : -1.f, c.expectedSign);
		// Lets go of everything and runs a frame, so the next row starts with no device pushed.
		world->input.KeyUp("Left");
		world->input.SetStickAxis(0.f);
		world->RunFrames(1);
	}
}

TEST_F(InputManagerTest, StickFeedsItsAnalogValue)
{
	UseSteering(SteeringScheme::Analog);
	world->input.SetStickAxis(0.4f);
	// Two seconds let the smoothing settle, so the value itself can be checked: 0.25 / 0.85 =
	// 0.294.
	world->RunFrames(120);
	// Past the 0.15 dead zone the rest of the travel spreads over 0 to 1 again.
	const float expected = (0.4f - 0.15f) / 0.85f;
	EXPECT_NEAR(manager->side, expected, 1e-3f);
	EXPECT_NEAR(manager->inputAcceleration, expected, 1e-3f);
}

TEST_F(InputManagerTest, KeysTiltAVirtualDeviceWithTilt)
{
	UseSteering(SteeringScheme::Tilt);
	manager->keyboardTilt = 0.3f;
	world->input.KeyDown("Right");
	world->RunFrames(120);
	// 0.3 x 3.5 is 1.05: the steering value is not cut off at 1. To the left the same key tilt
	// gives -0.9.
	EXPECT_NEAR(manager->side, 0.3f * 3.5f, 1e-3f) << "a right key stands for a 0.3 g tilt";
	world->input.KeyUp("Right");
	world->input.KeyDown("A");
	world->RunFrames(120);
	EXPECT_NEAR(manager->side, -0.3f * 3.f, 1e-3f);
}

TEST_F(InputManagerTest, TheDeviceTakenUpLastSteers)
{
	struct Case {
		int steering;
		// Plays the events of a row in order. BeginFrame between two events puts them in different
		// frames, so that one device is clearly the later.
		void (*play)(Input &);
		float side; // where the steering settles
		const char *why;
	};
	const Case cases[] = {
	    {SteeringScheme::Analog,
	     [](Input &in) {
		     in.KeyDown("Left");
		     in.BeginFrame();
		     in.SetStickAxis(1.f);
	     },
	     1.f, "a key held, then the stick pushed the other way: the stick"},
	    {SteeringScheme::Analog,
	     [](Input &in) {
		     in.SetStickAxis(1.f);
		     in.KeyDown("Left");
	     },
	     -1.f, "the stick pushed, then a key: the key"},
	    {SteeringScheme::Analog,
	     [](Input &in) {
		     in.SetStickAxis(1.f);
		     in.KeyDown("Left");
		     in.BeginFrame();
		     in.SetStickAxis(.1f);
	     },
	     -1.f, "the stick let back to rest: the key still held steers"},
	    {SteeringScheme::Tilt,
	     [](Input &in) {
		     in.SetMotion({.4f, 0.f, -.9f});
		     in.BeginFrame();
		     in.KeyDown("Right");
		     in.BeginFrame();
		     in.KeyUp("Right");
	     },
	     0.f, "a controller lying tilted while the keys drive: straight"},
	    {SteeringScheme::Tilt,
	     [](Input &in) {
		     in.KeyDown("Right");
		     in.BeginFrame();
		     in.KeyUp("Right");
		     in.SetAcceleration({-.2f, 0.f, -.98f});
	     },
	     -.6f, "a phone's accelerometer is never put down: it steers when the keys rest"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Builds a new world for each row, because the device used last is remembered in the input
		// and would carry over. The manager pointer changes with it, so it must not be kept across
		// this call.
		SetUp();
		UseSteering(c.steering);
		c.play(world->input);
		world->RunFrames(120);
		EXPECT_NEAR(manager->side, c.side, 1e-3f);
	}
}

// The roll comes after the key here. In the table above the controller was tilted before the key
// went down and never moved again, so it did not count as picked up.
TEST_F(InputManagerTest, AMotionSensorSteersOnceTheControllerIsPickedUp)
{
	UseSteering(SteeringScheme::Tilt);
	world->input.SetMotion({0.f, 0.f, -1.f});
	world->input.KeyDown("Left");
	world->RunFrames(2);
	world->input.KeyUp("Left");
	world->input.SetMotion({.3f, 0.f, -.95f}); // rolled to the right, far enough to count
	world->RunFrames(120);
	EXPECT_NEAR(manager->side, .3f * 3.5f, 1e-3f);
}

TEST_F(InputManagerTest, AZoneTouchedAfterAKeyWinsOverIt)
{
	UseSteering(SteeringScheme::Touch);
	world->input.KeyDown("Right");
	world->RunFrames(60);
	ASSERT_GT(manager->side, .9f);
	// A finger on the left zone (the ramp it starts, as the touch steering would).
	world->input.TouchDown(1, {100.f, 100.f});
	host->StartRoutine(manager->LerpButtonInputs(-1.f));
	world->RunFrames(120);
	EXPECT_NEAR(manager->side, -1.f, 1e-3f);
}

TEST_F(InputManagerTest, KeysTiltFromTheCalibratedNeutral)
{
	UseSteering(SteeringScheme::Tilt);
	Calibration::isCalibrate = true;
	Constants::CALIBRATE_ACCELERATION_VALUE = .3f; // calibrated with a controller held tilted
	world->input.SetMotion({.3f, 0.f, -.95f});
	// If the key set the tilt to 0.3 outright, subtracting the neutral of 0.3 would leave 0 and
	// the car would drive straight. Added to the neutral it makes 0.6, which leaves 0.3 and a side
	// of 1.05.
	world->input.KeyDown("Right");
	world->RunFrames(120);
	EXPECT_NEAR(manager->side, .3f * 3.5f, 1e-3f) << "the key tilts 0.3 g from the neutral, not to 0.3 g";
	// The controller still reports 0.3 but has not moved since the key was used, so it does not
	// take over the steering.
	world->input.KeyUp("Right");
	world->RunFrames(120);
	EXPECT_EQ(manager->side, 0.f) << "the controller, put down, counts as held at the neutral";
}
