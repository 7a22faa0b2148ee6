// SPDX-License-Identifier: MIT
// The script autopilot: it steers a real player car through the player's own inputs in each
// control scheme, dodges a traffic car ahead, and lets go of everything when switched off.
#include "Autopilot.h"

#include "Script.h"
#include "camera/SmoothFollow1.h"
#include "controls/ControlSchemes.h"
#include "controls/InputManager.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "garage/UpgradeManager.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Widget.h"
#include "scenes/CarTemplates.h"
#include "scenes/RideCamera.h"
#include "scenes/RoadScene.h"
#include "screens/ButtonHandler.h"
#include "screens/UIManager.h"
#include "vehicle/PlayerCar.h"
#include "vehicle/PlayerCarController.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
	// The value matters only for AutopilotLane, where it is the x position to hold. The tests
	// leave it at 0 for Avoid and Off.
	ScriptCommand Command(ScriptCommand::Kind kind, float value = 0.f)
	{
		ScriptCommand command;
		command.kind = kind;
		command.value = value;
		return command;
	}

	// A running ride reduced to the player car, the camera and input, and the HUD's steering
	// zones: "LeftSide" and "RightSide" buttons (tagged as zones, bound to the screen
	// controller's steering handlers) with a ButtonHandler for the raw-touch schemes, and the
	// "Brake" pedal.
	class AutopilotTest : public ::testing::Test {
	protected:
		// Builds a fresh level and can be called again within one test, as the loop over the
		// control schemes does. Each call points game and ui at the new world's components, so a
		// pointer kept from before the call is stale.
		void StartRide(int steering, int throttle = ThrottleScheme::Auto, int mode = GameMode::FreeRide)
		{
			// The old world goes before the new one is made. Assigning straight away would build
			// the new world first, and two worlds would exist side by side while
			// InputManager::Current(), which takes no world, can name only one manager.
			world.reset();
			world = std::make_unique<World>();
			{
				// The saved settings load first, as at start-up, so that the schemes set here stay.
				World::Batch managersBatch(*world);
				GameObject &managers = world->CreateObject("MainParent");
				game = &managers.AddComponent<GameManager>();
				managers.AddComponent<DataManager>();
			}
			// This batch stays open to the end of the function, so it spans the car template, the
			// HUD, the camera and the input. The managers' batch has already closed by then.
			World::Batch batch(*world);
			GameObject &managers = *world->Find("MainParent");
			game->currentMode = mode;
			game->SetCurrentSteering(steering);
			game->SetCurrentAcceleration(throttle);
			UpgradeManager &upgrades = managers.AddComponent<UpgradeManager>();
			CarModel model;
			model.name = "Car";
			model.speedRating = 50.f;
			model.sideSpeed = 0.4f;
			model.steeringAngle = 9.f;
			// The list holds a pointer to the template and not a copy of it.
			upgrades.PlayerCars.push_back(&BuildRaceCarTemplate(*world, model));
			ui = &world->CreateObject("UIManager").AddComponent<UIManager>();
			// The handlers capture the fixture and read ui when they run, so they reach the
			// UIManager of the latest StartRide.
			Zone(
			    "LeftSide", {200.f, 200.f}, [this] { ui->OnLeftSide(); },
			    [this] { ui->OnLeftSideRelease(); });
			Zone(
			    "RightSide", {1080.f, 200.f}, [this] { ui->OnRightSide(); },
			    [this] { ui->OnRightSideRelease(); });
			Zone(
			    "Brake", {640.f, 100.f}, [this] { ui->OnBrake(); }, [this] { ui->OnBrakeRelease(); });
			world->CreateObject("ButtonHandler").AddComponent<ButtonHandler>();
			// Default-constructed contents keep this fixture independent of the game's content
			// files, which AutopilotRideTest loads instead.
			BuildRideCameraAndInput(*world, CameraContent{}, ControlsContent{});
		}
		void TearDown() override { world.reset(); }

		// The three widgets sit 440 units apart in x (200, 640, 1080) and are 300 wide, so a touch
		// meant for one cannot land on its neighbour.
		void Zone(const char *name, glm::vec2 at, std::function<void()> press, std::function<void()> release)
		{
			GameObject &zone = world->CreateObject(name);
			// The comparison goes through string_view to compare the text; two const char pointers
			// would compare addresses. Brake stays untagged and so does not count as a steering
			// zone.
			if(std::string_view(name) != "Brake")
				zone.tag = name;
			zone.transform().SetPosition({at.x, at.y, 0.f});
			zone.AddComponent<Widget>().size = {300.f, 300.f};
			Button &button = zone.AddComponent<Button>();
			button.onPress.Add(std::move(press));
			button.onRelease.Add(std::move(release));
		}

		// Both flags are needed: the input manager leaves the steering alone before the start and
		// during a pause.
		void Go()
		{
			game->isGameStart = true;
			game->isGamePause = false;
		}
		// Finds the car through the follow camera, so it needs a level from StartRide. It already
		// works before the first frame has run, which the refusal test relies on.
		Transform &Car() { return world->Service<SmoothFollow1>()->playerCar->transform(); }
		// Null as long as no accepted command has put an Autopilot on the car.
		Autopilot *Pilot() { return Car().gameObject().GetComponent<Autopilot>(); }

		std::unique_ptr<World> world;
		GameManager *game = nullptr;
		UIManager *ui = nullptr;
	};
} // namespace

// DriveAutopilot answers with an empty string when it accepts a command and with the reason when
// it does not. Switching off is accepted even without a car, so a script may do so at any point.
TEST_F(AutopilotTest, SaysWhyWhenThereIsNoPlayerCar)
{
	// A bare local world is used here; the fixture's own world is never built in this test.
	World empty;
	EXPECT_EQ(DriveAutopilot(empty, Command(ScriptCommand::Kind::AutopilotAvoid)),
	          "there is no player car to drive in this game state");
	EXPECT_EQ(DriveAutopilot(empty, Command(ScriptCommand::Kind::AutopilotLane, 2.f)),
	          "there is no player car to drive in this game state");
	EXPECT_EQ(DriveAutopilot(empty, Command(ScriptCommand::Kind::AutopilotOff)), "")
	    << "nothing to let go of";
}

TEST_F(AutopilotTest, HoldsTheLaneThroughEachControlScheme)
{
	struct Case {
		int steering, throttle;
		const char *why;
	};
	// Touch appears twice because the throttle scheme decides how the steering gets in: through
	// the HUD's buttons with Auto, through raw touches on the zones with Manual.
	const Case cases[] = {
	    {SteeringScheme::Tilt, ThrottleScheme::Auto, "tilting the accelerometer"},
	    {SteeringScheme::Touch, ThrottleScheme::Auto, "pressing the HUD's steering buttons"},
	    {SteeringScheme::Touch, ThrottleScheme::Manual, "touching the steering zones"},
	    {SteeringScheme::Analog, ThrottleScheme::Auto, "pushing the stick"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		StartRide(c.steering, c.throttle);
		Go();
		world->RunFrames(1);
		ASSERT_EQ(DriveAutopilot(*world, Command(ScriptCommand::Kind::AutopilotLane, 6.f)), "");
		world->RunSeconds(3.0);
		EXPECT_NEAR(Car().Position().x, 6.f, 0.35f);
		// The second command reaches a car that is already being driven, so it must replace the
		// target. The car then has to cross eight units, from 6 to -2, which also makes it steer
		// the other way.
		ASSERT_EQ(DriveAutopilot(*world, Command(ScriptCommand::Kind::AutopilotLane, -2.f)), "");
		world->RunSeconds(3.0);
		EXPECT_NEAR(Car().Position().x, -2.f, 0.35f);
		// Being near the lane could be a lucky moment in a swing from side to side. A steering
		// value near 0 at the same time shows that the car has come to rest there.
		EXPECT_NEAR(InputManager::Current()->side, 0.f, 0.2f) << "settled, not swinging";
	}
}

// An x of 12 lies off the road, while the 6 and -2 used elsewhere are accepted. A refused command
// must leave no trace, so the car may not even have gained an Autopilot.
TEST_F(AutopilotTest, RefusesALaneOffTheRoad)
{
	StartRide(SteeringScheme::Analog);
	EXPECT_NE(DriveAutopilot(*world, Command(ScriptCommand::Kind::AutopilotLane, 12.f)), "");
	EXPECT_EQ(Pilot(), nullptr);
}

TEST_F(AutopilotTest, HoldsNothingBeforeTheStartAndLetsGoWhenSwitchedOff)
{
	// Touch with Manual makes the autopilot steer with raw touches, which TouchCount can see.
	StartRide(SteeringScheme::Touch, ThrottleScheme::Manual);
	ASSERT_EQ(DriveAutopilot(*world, Command(ScriptCommand::Kind::AutopilotLane, 6.f)), "");
	// The command is accepted before the start, but half a second of frames must pass without a
	// finger going down.
	world->RunFrames(30);
	EXPECT_EQ(world->input.TouchCount(), 0) << "the countdown is still on";
	Go();
	world->RunFrames(10);
	EXPECT_EQ(world->input.TouchCount(), 1) << "a finger on the right zone";
	ASSERT_EQ(DriveAutopilot(*world, Command(ScriptCommand::Kind::AutopilotOff)), "");
	world->RunFrames(2);
	EXPECT_EQ(world->input.TouchCount(), 0);
	// The position is read only after the finger is up. The smoothed steering still needs some
	// frames to run out, hence the tolerance of 0.6 and not an exact match.
	const float x = Car().Position().x;
	world->RunSeconds(1.0);
	EXPECT_NEAR(Car().Position().x, x, 0.6f) << "no more steering after a short roll-out";
}

TEST_F(AutopilotTest, AvoidChangesLaneBeforeASlowCarAhead)
{
	StartRide(SteeringScheme::Analog, ThrottleScheme::Auto, GameMode::OneWay);
	TrafficContent traffic;
	BuildRoadAndTraffic(*world, RoadContent{}, traffic); // traffic leaves the road's end; no models spawn
	TrafficModel model{"Van", {2.f, 2.f, 5.f}};
	GameObject &vanTemplate = BuildTrafficCarTemplate(*world, model, traffic);
	Go();
	world->RunFrames(1);
	Car().SetPosition({2.f, 0.f, 0.f});
	// At a steady 80 units per second the car covers 480 units in the 6 seconds below, 180 more
	// than the van's head start of 300.
	PlayerCar::InWorld(*world)->forwardSpeed = 1.6f; // 80 world units per second
	// The van shares the car's x of 2 and has no rotation, so a car that kept its lane would run
	// into it.
	GameObject &van = world->Instantiate(vanTemplate, {2.f, 0.f, 300.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
	ASSERT_EQ(DriveAutopilot(*world, Command(ScriptCommand::Kind::AutopilotAvoid)), "");
	world->RunSeconds(6.0);
	EXPECT_GT(Car().Position().z, van.transform().Position().z + 20.f) << "it passed the van";
	EXPECT_TRUE(world->Service<SmoothFollow1>()->canFollowTheCar) << "without a crash";
	EXPECT_FALSE(game->isGameOver);
	// Measured from x = 2, where both cars began. Passing on either side counts.
	EXPECT_GT(std::abs(Car().Position().x - 2.f), 3.f) << "in another lane";
}

namespace {
	// A whole road level from the game's content: the road with its traffic, the first race
	// car, the camera and input, and the HUD's brake pedal, in the given mode and seed.
	class AutopilotRideTest : public ::testing::Test {
	protected:
		// Does the same as the other fixture's StartRide, with the game's own content and a seeded
		// world. It sets Analog steering, so a test that wants another scheme must set it after
		// this call.
		void StartRide(uint64_t seed, int mode)
		{
			world.reset();
			world = std::make_unique<World>(World::Options{seed});
			{
				World::Batch managersBatch(*world);
				GameObject &managers = world->CreateObject("MainParent");
				game = &managers.AddComponent<GameManager>();
				managers.AddComponent<DataManager>();
			}
			World::Batch batch(*world);
			game->currentMode = mode;
			game->SetCurrentSteering(SteeringScheme::Analog);
			game->SetCurrentAcceleration(ThrottleScheme::Auto);
			UpgradeManager &upgrades = world->Find("MainParent")->AddComponent<UpgradeManager>();
			const std::vector<CarModel> cars = LoadCarModels();
			// front() on an empty list is undefined, so missing car content has to fail here
			// first.
			ASSERT_FALSE(cars.empty());
			upgrades.PlayerCars.push_back(&BuildRaceCarTemplate(*world, cars.front()));
			ui = &world->CreateObject("UIManager").AddComponent<UIManager>();
			// Everything but TwoWay counts as a single way.
			ui->isSingleWay = mode != GameMode::TwoWay;
			Pedal(
			    "LeftSide", {200.f, 200.f}, [this] { ui->OnLeftSide(); },
			    [this] { ui->OnLeftSideRelease(); });
			Pedal(
			    "RightSide", {1080.f, 200.f}, [this] { ui->OnRightSide(); },
			    [this] { ui->OnRightSideRelease(); });
			Pedal(
			    "Brake", {640.f, 100.f}, [this] { ui->OnBrake(); }, [this] { ui->OnBrakeRelease(); });
			world->CreateObject("ButtonHandler").AddComponent<ButtonHandler>();
			BuildRoadAndTraffic(*world, LoadRoadContent(), LoadTrafficContent());
			BuildRideCameraAndInput(*world, LoadCameraContent(), LoadControlsContent());
		}
		void TearDown() override { world.reset(); }

		// Makes the two steering zones as well as the brake. The zones carry their names as tags
		// and the brake carries none.
		void Pedal(const char *name, glm::vec2 at, std::function<void()> press, std::function<void()> release)
		{
			GameObject &pedal = world->CreateObject(name);
			if(std::string_view(name) != "Brake")
				pedal.tag = name;
			pedal.transform().SetPosition({at.x, at.y, 0.f});
			pedal.AddComponent<Widget>().size = {300.f, 300.f};
			Button &button = pedal.AddComponent<Button>();
			button.onPress.Add(std::move(press));
			button.onRelease.Add(std::move(release));
		}

		std::unique_ptr<World> world;
		GameManager *game = nullptr;
		UIManager *ui = nullptr;
	};
} // namespace

TEST_F(AutopilotRideTest, AvoidDrivesMostHundredSecondRidesWithoutAHit)
{
	struct Case {
		int steering, mode;
		const char *why;
	};
	const Case cases[] = {
	    {SteeringScheme::Tilt, GameMode::OneWay, "tilting, one-way traffic"},
	    {SteeringScheme::Touch, GameMode::TwoWay, "holding the zones, oncoming traffic on the left"},
	    {SteeringScheme::Analog, GameMode::TwoWay, "with the stick, oncoming traffic on the left"},
	};
	const uint64_t seeds[] = {1, 2, 3, 4, 5};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		int clean = 0;
		for(uint64_t seed : seeds)
		{
			StartRide(seed, c.mode);
			// Replaces the Analog scheme that StartRide has just set.
			game->SetCurrentSteering(c.steering);
			game->isGameStart = true;
			world->RunFrames(1);
			ASSERT_EQ(DriveAutopilot(*world, Command(ScriptCommand::Kind::AutopilotAvoid)), "");
			// A hit either ends the ride (the camera is released) or resets the car to a crawl.
			bool isHit = false;
			// 100 seconds at 60 frames each are 6000 frames. The loop ends at the first hit, since
			// the rest of that ride no longer matters.
			for(int frame = 0; frame < 100 * 60 && !isHit; ++frame)
			{
				world->RunFrames(1);
				// Checked after every frame, because a car that was reset to a crawl picks up
				// speed again and a check at the end would miss it.
				isHit = !world->Service<SmoothFollow1>()->canFollowTheCar ||
				        PlayerCar::InWorld(*world)->forwardSpeed <= 0.0101f;
			}
			clean += isHit ? 0 : 1;
		}
		// Four of the five seeds must stay without a hit, so each case tolerates one ride that
		// goes wrong.
		EXPECT_GE(clean, 4) << "rides of 100 s without a hit, of " << std::size(seeds);
	}
}
