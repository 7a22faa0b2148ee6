// SPDX-License-Identifier: MIT
#include "RideButtonsWorld.h"
#include "core/GameMode.h"
#include "platform/ui/Panel.h"
#include "screens/KeyboardPedals.h"

// Checks what the in-race buttons do to steering, pedals, lamps and the siren, and how the
// on-screen controls give way to the keyboard. Each test calls Ride() with a control scheme, which
// starts the UI and runs until the controls are visible, and then presses widgets or calls the UI
// manager's handlers. Results are read from the input manager, the car and its controller. Some of
// the controller's flags are static and outlive a row or a world, so tests set or release them
// explicitly. Preferences must be stored before Ride().
TEST_F(RideButtons, SteeringButtonsSteerOnlyWithTouchAndAutoThrottle)
{
	struct Case {
		int steering, throttle;
		float afterPress;
		const char *why;
	};
	const Case cases[] = {
	    {1, 0, -1.f, "Touch with Auto: the buttons' own events steer"},
	    {1, 1, 0.f, "Touch with Manual: the touch steering does"},
	    {0, 0, 0.f, "Tilt: the device does"},
	    {2, 0, 0.f, "Analog: the touch steering does"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		SetUp();
		Ride(GameMode::OneWay, c.steering, c.throttle);
		ui->OnLeftSide();
		RunSeconds(0.2);
		EXPECT_EQ(Input().buttonAcceleration, c.afterPress);
	}
}

TEST_F(RideButtons, ReleasingASideStraightensOnlyWhileTheSteeringPointsThere)
{
	Ride(GameMode::OneWay, 1, 0);
	Button &left = Widget<Button>("InGamePlay/GamePlay/AutoTouch/LeftSide");
	Button &right = Widget<Button>("InGamePlay/GamePlay/AutoTouch/RightSide");
	// The left button stays held while the right one is pressed, and the later press wins: -1
	// becomes 1. Letting go of left then finds the steering pointing the other way and leaves it;
	// letting go of right brings it to 0.
	ASSERT_TRUE(left.Press());
	RunSeconds(0.2);
	EXPECT_EQ(Input().buttonAcceleration, -1.f);
	ASSERT_TRUE(right.Press());
	RunSeconds(0.2);
	EXPECT_EQ(Input().buttonAcceleration, 1.f);
	left.Release();
	RunSeconds(0.2);
	EXPECT_EQ(Input().buttonAcceleration, 1.f) << "the right turn goes on";
	right.Release();
	RunSeconds(0.2);
	EXPECT_EQ(Input().buttonAcceleration, 0.f);
}

TEST_F(RideButtons, SpeedPedalActsBelowTopSpeedAndLetsGoAboveACrawl)
{
	Ride(GameMode::OneWay, 0, 1);
	Car().maxForwardSpeed = 2.f;
	struct Case {
		float speed;
		bool before;
		bool afterPress, afterRelease;
		const char *why;
	};
	// With a top speed of 2, a press at 1 accelerates and a press at exactly 2 does not. On
	// release the limit is 0.5 inclusive: 0.5 keeps accelerating, 0.6 stops.
	const Case cases[] = {
	    {1.f, false, true, false, "mid speed: press accelerates, release stops"},
	    {2.f, false, false, false, "at top speed the press does nothing"},
	    {0.5f, true, true, true, "at a crawl of 0.5 the release keeps accelerating"},
	    {0.6f, true, true, false, "above the crawl it lets go"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		Car().forwardSpeed = c.speed;
		// The flag is static and the rows share one ride, so each row sets its own starting value.
		// The crawl rows start with true, which leaves the release as the step that makes the
		// difference.
		PlayerCarController::isCarAccelerate = c.before;
		ui->OnSpeed();
		EXPECT_EQ(PlayerCarController::isCarAccelerate, c.afterPress);
		ui->OnSpeedRelease();
		EXPECT_EQ(PlayerCarController::isCarAccelerate, c.afterRelease);
	}
}

TEST_F(RideButtons, BrakeLightsTheLampsAndSkidsAboveOneHundred)
{
	Ride(GameMode::OneWay, 0, 0);
	// Nothing moves the car in this world, so the flag for high speed is set by hand.
	game->isCarRunningAbove100kmSpeed = true;
	Button &brake = Widget<Button>("InGamePlay/GamePlay/AutoTilt/Brake");
	ASSERT_TRUE(brake.Press());
	EXPECT_TRUE(PlayerCarController::isBrake);
	EXPECT_TRUE(IsShown(Controller().brakeLights));
	EXPECT_TRUE(IsShown(Car().leftTyreSkid));
	EXPECT_TRUE(IsShown(Car().rightTyreSkid));
	brake.Release();
	EXPECT_FALSE(PlayerCarController::isBrake);
	EXPECT_FALSE(IsShown(Controller().brakeLights));

	// Slower, or paused: no skid.
	RunSeconds(1.0);
	// The skid marks of the first press must have gone out by now, or the check after the slower
	// press would see the old ones.
	ASSERT_FALSE(IsShown(Car().leftTyreSkid));
	game->isCarRunningAbove100kmSpeed = false;
	ui->OnBrake();
	EXPECT_FALSE(IsShown(Car().leftTyreSkid));
	// Ends the press made by OnBrake, so the static brake flag is not left on for a later test.
	ui->OnBrakeRelease();
}

TEST_F(RideButtons, HornLightButtonFlashesWhileHeld)
{
	struct Case {
		int level;
		bool canLight, canHorn;
		bool headLight; // the head-light object, else the high beam of the car's lamps
		const char *why;
	};
	const Case cases[] = {
	    {1, true, true, true, "lights allowed by day: the head-light object"},
	    {1, false, true, false, "lights switched off: the high beam all the same"},
	    {4, true, true, false, "the city at night: the high beam"},
	    {1, true, false, true, "horn off: the lights still flash"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		SetUp();
		// Both settings go into the store between SetUp and Ride, because Ride starts the game
		// that reads them.
		store().SetInt("CanPlayerCarLight", c.canLight ? 1 : 0);
		store().SetInt("CanPlayerCarHorn", c.canHorn ? 1 : 0);
		Ride(GameMode::OneWay, 0, 0, c.level);
		CarLights &lamps = *world->FindWithTag("Car")->GetComponent<CarLights>();
		lamps.DipperDown(); // dipped beams on, whatever the level's start
		Button &button = Widget<Button>("InGamePlay/GamePlay/LightHorn");
		ASSERT_TRUE(button.Press());
		EXPECT_TRUE(Controller().isHorn);
		EXPECT_EQ(IsShown(Controller().headLight), c.headLight);
		// One expected value serves both checks. By day with lights allowed, the head-light object
		// comes on and the dipped beams stay lit; in the other rows it stays hidden and the dipped
		// beams go off.
		EXPECT_EQ(IsShown(lamps.Lights[0]), c.headLight) << "DipperUp switches the dipped beams off";
		button.Release();
		EXPECT_FALSE(Controller().isHorn);
		EXPECT_FALSE(IsShown(Controller().headLight));
		EXPECT_TRUE(IsShown(lamps.Lights[0]));
	}
}

// In the daily ride the button is a switch: the first press turns siren and warning lights on, the
// second turns them off, and the release between them changes nothing.
TEST_F(RideButtons, DailyRideButtonSwitchesTheSirenAndWarningLights)
{
	Ride(GameMode::DailyReward, 0, 0);
	Button &button = Widget<Button>("InGamePlay/GamePlay/LightHorn");
	ASSERT_TRUE(button.Press());
	button.Release();
	EXPECT_TRUE(Controller().isHorn) << "a release does not switch it off";
	EXPECT_TRUE(IsShown(Controller().ambulanceLights));
	EXPECT_FALSE(IsShown(Controller().headLight));
	ASSERT_TRUE(button.Press());
	EXPECT_FALSE(Controller().isHorn);
	EXPECT_FALSE(IsShown(Controller().ambulanceLights));
	button.Release();
}

TEST_F(RideButtons, ControlsFadeWhileTheKeysDriveLightWhileHeldAndATouchBringsThemBack)
{
	Ride(GameMode::OneWay, 1, 1);
	Object("InGamePlay/GamePlay").AddComponent<KeyboardPedals>();
	const Panel &controls = Widget<Panel>("InGamePlay/GamePlay");
	const Sprite &brake = Widget<Sprite>("InGamePlay/GamePlay/ManualTouch/Brake");
	// A copy, because the sprite itself changes colour while its key is held.
	const glm::vec4 unlit = brake.color;
	EXPECT_FLOAT_EQ(controls.Opacity(), 1.f) << "shown until another device is used";

	world->input.KeyDown("Down");
	// About three frames: enough to light the pedal, but too short for the fade to finish.
	RunSeconds(0.05);
	EXPECT_GT(brake.color.x, unlit.x) << "lit while its key is held";
	EXPECT_GT(controls.Opacity(), 0.f) << "fades, does not vanish in one frame";
	RunSeconds(1.0);
	EXPECT_FLOAT_EQ(controls.Opacity(), 0.f);
	world->input.KeyUp("Down");
	RunSeconds(0.05);
	EXPECT_EQ(brake.color, unlit);

	// A touch on the faded zone brings the controls back and already steers.
	world->input.TouchDown(1, CentreOf("InGamePlay/GamePlay/ManualTouch/LeftSide"));
	// A single frame must bring the controls back to full opacity, so there is no fade on the way
	// in.
	world->Tick();
	EXPECT_FLOAT_EQ(controls.Opacity(), 1.f);
	RunSeconds(0.2);
	EXPECT_EQ(Input().buttonAcceleration, -1.f);
}
