// SPDX-License-Identifier: MIT
#include "vehicle/PlayerCarController.h"

#include "VehicleFixture.h"
#include "platform/Log.h"
#include "platform/prefs/PrefStore.h"
#include "screens/ComboTimerBar.h"

#include <cmath>

namespace {
	constexpr float FRAME = 1.f / 60.f;
}

// Motion ------------------------------------------------------------------------------------------

TEST_F(VehicleWorld, AutoThrottleAddsOneStepPerFrameUpToTheTopSpeed)
{
	StartRide(GameMode::OneWay);
	world->RunFrames(1);
	ASSERT_TRUE(PlayerCarController::isCarAccelerate); // "Auto" switched it on before the first frame
	const float start = car->forwardSpeed;
	world->RunFrames(100);
	EXPECT_NEAR(car->forwardSpeed, start + 100 * 0.001f, 1e-4f);

	car->forwardSpeed = car->maxForwardSpeed - 0.0005f;
	world->RunFrames(10);
	EXPECT_NEAR(car->forwardSpeed, car->maxForwardSpeed + 0.0005f, 1e-5f); // one step past, then no more
}

TEST_F(VehicleWorld, ThrottleStepsDoNotDependOnTheFrameRate)
{
	for(float frameDuration : {1.f / 60.f, 1.f / 30.f})
	{
		SCOPED_TRACE(frameDuration);
		world.reset();
		world = std::make_unique<World>(World::Options{1, frameDuration});
		carTemplate = nullptr;
		StartRide(GameMode::OneWay);
		car->forwardSpeed = 1.f;
		world->RunFrames(50);
		EXPECT_NEAR(car->forwardSpeed, 1.05f, 1e-4f);
	}
}

TEST_F(VehicleWorld, CoastingSettlesJustAboveThirtyKilometresPerHour)
{
	StartRide(GameMode::OneWay, true, 1); // "Manual": no throttle until the pedal
	world->RunFrames(1);
	ASSERT_FALSE(PlayerCarController::isCarAccelerate);
	car->forwardSpeed = 1.f;
	world->RunFrames(100);
	EXPECT_NEAR(car->forwardSpeed, 0.6f, 1e-4f);
	world->RunFrames(200);
	EXPECT_GT(car->forwardSpeed, 0.3f);
	EXPECT_LE(car->forwardSpeed, 0.304f + 1e-6f);

	car->forwardSpeed = 0.2955f; // slowed by a crash
	world->RunFrames(5);
	EXPECT_NEAR(car->forwardSpeed, 0.3005f, 1e-5f); // creeps up one step a frame until above 0.3
	world->RunFrames(30);
	EXPECT_NEAR(car->forwardSpeed, 0.3005f, 1e-5f); // and keeps a speed of at most 0.304
}

TEST_F(VehicleWorld, BrakeMovesTheSpeedTowardThirtyAndNeverBelow)
{
	StartRide(GameMode::OneWay, true, 1);
	car->forwardSpeed = 2.3f;
	PlayerCarController::isBrake = true;
	world->RunFrames(1);
	// Brake level 1: rate 5, so a twelfth of the way to 0.3, then one coasting step.
	EXPECT_NEAR(car->forwardSpeed, 2.3f - 2.f * 5.f * FRAME - 0.004f, 1e-4f);
	world->RunFrames(600);
	EXPECT_GE(car->forwardSpeed, 0.3f);
	EXPECT_LT(car->forwardSpeed, 0.31f);
}

TEST_F(VehicleWorld, BeforeGoTheCarRollsStraightAtFifteenUnitsPerSecond)
{
	StartRide(GameMode::OneWay, false);
	world->RunFrames(1);
	const glm::vec3 start = car->transform().Position();
	input->side = 0.f;
	world->RunFrames(60);
	const glm::vec3 end = car->transform().Position();
	EXPECT_NEAR(end.z - start.z, 15.f, 0.01f);
	EXPECT_FLOAT_EQ(end.x, start.x);
	EXPECT_FLOAT_EQ(car->forwardSpeed, 0.3f); // no throttle before "Go!!"

	input->side = 0.8f; // whatever writes a steering value, the car zeroes it each frame
	world->RunFrames(1);
	EXPECT_EQ(input->side, 0.f);
}

TEST_F(VehicleWorld, SteeringMovesTheCarSidewaysAndTurnsTheBody)
{
	StartRide(GameMode::OneWay);
	car->forwardSpeed = 1.f;
	const float startX = car->transform().Position().x;
	for(int frame = 0; frame < 30; ++frame)
	{
		input->side = 1.f;
		world->RunFrames(1);
	}
	const float moved = car->transform().Position().x - startX;
	// At least the per-frame sideways step; more, since the steered share follows the turned body.
	EXPECT_GT(moved, 30 * 0.15f);
	const float yaw = YawOfBody();
	EXPECT_GT(yaw, 1.f);
	EXPECT_LE(yaw, 8.f + 1e-3f);

	for(int frame = 0; frame < 120; ++frame)
	{
		input->side = 0.f;
		world->RunFrames(1);
	}
	EXPECT_NEAR(YawOfBody(), 0.f, 0.05f);
}

TEST_F(VehicleWorld, RoadEdgeDropsTheSpeedOnceAndThenOnlyHoldsTheSteering)
{
	StartRide(GameMode::OneWay, true, 1);
	world->RunFrames(1);
	PlaceCar(ROAD_EDGE + 0.5f, 100.f);
	car->forwardSpeed = 2.f;
	input->side = 1.f;
	world->RunFrames(1);
	EXPECT_TRUE(controller->motion.isCarOnRightSideBoundary);
	EXPECT_GE(car->forwardSpeed, 0.45f - 0.004f); // dropped into 45-50 km/h, then one coasting step
	EXPECT_LE(car->forwardSpeed, 0.5f);
	EXPECT_EQ(input->side, 0.f);
	EXPECT_EQ(Shakes(), 1);

	car->forwardSpeed = 2.f;
	for(int frame = 0; frame < 30; ++frame)
	{
		input->side = 1.f;
		world->RunFrames(1);
		EXPECT_EQ(input->side, 0.f);
	}
	EXPECT_NEAR(car->forwardSpeed, 2.f - 30 * 0.004f, 1e-4f); // no second drop while latched
	EXPECT_EQ(Shakes(), 1);                                   // and no second shake

	input->side = -1.f; // steering inward works at once
	world->RunFrames(1);
	EXPECT_LT(car->transform().Position().x, ROAD_EDGE + 0.5f);

	PlaceCar(ROAD_EDGE - 1.f, 200.f); // back inside releases the latch
	input->side = 0.f;
	world->RunFrames(1);
	EXPECT_FALSE(controller->motion.isCarOnRightSideBoundary);
	PlaceCar(ROAD_EDGE + 0.2f, 300.f);
	car->forwardSpeed = 2.f;
	input->side = 1.f;
	world->RunFrames(1);
	EXPECT_LE(car->forwardSpeed, 0.5f); // the drop repeats
	EXPECT_EQ(Shakes(), 2);
}

TEST_F(VehicleWorld, LeftRoadEdgeIsTheMirrorImage)
{
	StartRide(GameMode::OneWay, true, 1);
	world->RunFrames(1);
	PlaceCar(-ROAD_EDGE - 0.5f, 100.f);
	car->forwardSpeed = 2.f;
	input->side = 0.5f; // steering inward from beyond the left edge is not a scrape
	world->RunFrames(1);
	EXPECT_FALSE(controller->motion.isCarOnLeftSideBoundary);
	EXPECT_GT(car->forwardSpeed, 1.9f);
	PlaceCar(-ROAD_EDGE - 0.5f, 200.f);
	input->side = -0.5f;
	world->RunFrames(1);
	EXPECT_TRUE(controller->motion.isCarOnLeftSideBoundary);
	EXPECT_LE(car->forwardSpeed, 0.5f);
}

TEST_F(VehicleWorld, EnginePitchFollowsTheSpeed)
{
	StartRide(GameMode::OneWay, true, 1);
	car->forwardSpeed = 2.4f;
	world->RunFrames(1);
	EXPECT_NEAR(controller->motion.pitch, (2.4f - 0.004f) * 0.5f, 1e-5f);
}

// Crashes -------------------------------------------------------------------------------------------

TEST_F(VehicleWorld, CrashOutcomeFollowsModeSpeedAndDirection)
{
	struct Case {
		int mode;
		int kmh;
		bool isOncoming;
		bool endsRide;
		const char *why;
	};
	const Case cases[] = {
	    {GameMode::OneWay, 70, false, false, "exactly 70 km/h with a same-direction car resets the car"},
	    {GameMode::OneWay, 71, false, true, "71 km/h ends the ride"},
	    {GameMode::TwoWay, 20, true, true, "an oncoming car ends the ride at any speed"},
	    {GameMode::TimeTrial, 150, true, false, "never fatal in TimeTrial"},
	    {GameMode::FreeRide, 150, false, false, "never fatal in FreeRide"},
	    {GameMode::DailyReward, 150, true, false, "never fatal in the daily ride"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		world.reset();
		world = std::make_unique<World>();
		carTemplate = nullptr;
		StartRide(c.mode);
		game->CurrentSpeedPerKM = c.kmh;
		GameOverCounter endings;
		const glm::vec3 at = car->transform().Position();
		AddTrafficCar(at, c.isOncoming);
		world->RunFrames(3);
		EXPECT_TRUE(controller->brakeLights->ActiveSelf());
		EXPECT_EQ(Shakes(), 1);
		EXPECT_EQ(endings.count, c.endsRide ? 1 : 0);
		EXPECT_EQ(controller->IsCrashed(), c.endsRide);
		EXPECT_EQ(controller->gameOverSpark->ActiveSelf(), c.endsRide);
		EXPECT_EQ(controller->IsRespawning(), !c.endsRide);
		if(!c.endsRide)
		{
			EXPECT_LE(car->forwardSpeed, 0.01f + 3 * 0.002f); // almost standing, the throttle rebuilding
		}
	}
}

TEST_F(VehicleWorld, FatalCrashEndsTheRideOnceAndShutsTheCarDown)
{
	StartRide(GameMode::OneWay);
	game->CurrentSpeedPerKM = 120;
	car->forwardSpeed = 1.2f;
	GameOverCounter endings;
	const glm::vec3 at = car->transform().Position();
	AddTrafficCar(at);
	AddTrafficCar(at + glm::vec3(0.f, 0.f, 1.f)); // a second car touched in the same crash
	world->RunFrames(2);
	EXPECT_FALSE(camera->canFollowTheCar);
	world->RunFrames(30);
	EXPECT_EQ(endings.count, 1);
	EXPECT_FALSE(controller->enabled());
	EXPECT_FALSE(input->enabled());
	EXPECT_EQ(car->sideSpeed, 0.f);
	EXPECT_FALSE(game->isGameOver); // the request was turned into the one event

	const glm::vec3 wreck = car->transform().Position();
	AddTrafficCar(wreck); // later contacts reach no controller any more
	world->RunFrames(30);
	EXPECT_EQ(endings.count, 1);
	EXPECT_EQ(car->transform().Position(), wreck);
}

TEST_F(VehicleWorld, FatalCrashBringsTheCarToRestWhereItHit)
{
	StartRide(GameMode::OneWay);
	game->CurrentSpeedPerKM = 150;
	car->forwardSpeed = 1.5f;
	GameOverCounter endings;
	AddTrafficCar(car->transform().Position() + glm::vec3(0.f, 0.f, 2.f));
	int frame = 0;
	for(; frame < 20 && !controller->IsCrashed(); ++frame)
		world->RunFrames(1);
	ASSERT_TRUE(controller->IsCrashed());
	// The wreck stands where it hit: it neither rolls on into the car it hit nor reads as moving,
	// so the speed readout, the score by speed and the spinning wheels all stop with it.
	const glm::vec3 wreck = car->transform().Position();
	EXPECT_EQ(car->forwardSpeed, 0.f);
	world->RunFrames(60);
	EXPECT_EQ(endings.count, 1);
	EXPECT_EQ(car->transform().Position(), wreck);
	EXPECT_EQ(car->forwardSpeed, 0.f);
	EXPECT_EQ(car->SpeedCalculation(), 0);
	const float score = game->currentScore;
	car->ScoreCalculation();
	EXPECT_EQ(game->currentScore, score);
}

TEST_F(VehicleWorld, CarHitInAHarmlessCrashStopsWithItsHazardLights)
{
	struct Case {
		int mode;
		int kmh;
		const char *why;
	};
	const Case cases[] = {
	    {GameMode::OneWay, 60, "a slow knock on a one-way road"},
	    {GameMode::TimeTrial, 150, "a time trial crash releasing the camera"},
	    {GameMode::DailyReward, 120, "the daily ride"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		world.reset();
		world = std::make_unique<World>();
		carTemplate = nullptr;
		StartRide(c.mode);
		world->RunFrames(1);
		game->CurrentSpeedPerKM = c.kmh;
		// Made after the player car, so the player car hears the contact first and its respawn
		// switches its collider off while the contact is still being told.
		OtherCarMovement &other = AddTrafficCar(car->transform().Position() + glm::vec3(0.f, 0.f, 2.f));
		for(int frame = 0; frame < 10 && !controller->IsRespawning(); ++frame)
			world->RunFrames(1);
		ASSERT_TRUE(controller->IsRespawning());
		world->RunFrames(1);
		EXPECT_EQ(other.speed, 0) << "the car that was hit stops";
		EXPECT_TRUE(other.isCarCollide);
		EXPECT_TRUE(other.leftIndicatorOfAICar->ActiveSelf()) << "hazard lights";
		EXPECT_TRUE(other.rightIndicatorOfAICar->ActiveSelf());
		EXPECT_FALSE(controller->carCollider->enabled()) << "the respawning car cannot collide";
	}
}

TEST_F(VehicleWorld, ContactWithSomethingElseOnlyLightsTheBrakeLights)
{
	StartRide(GameMode::OneWay);
	game->CurrentSpeedPerKM = 200;
	GameObject &barrier = world->CreateObject("Barrier");
	barrier.transform().SetPosition(car->transform().Position());
	barrier.AddComponent<BoxCollider>().size = {1.f, 3.f, 1.f};
	const float speed = car->forwardSpeed;
	world->RunFrames(3);
	EXPECT_TRUE(controller->brakeLights->ActiveSelf());
	EXPECT_FALSE(controller->IsRespawning());
	EXPECT_FALSE(controller->IsCrashed());
	EXPECT_EQ(Shakes(), 0);
	EXPECT_GE(car->forwardSpeed, speed);
}

TEST_F(VehicleWorld, TimeTrialCrashReleasesTheCameraThenRespawnsAheadOfIt)
{
	StartRide(GameMode::TimeTrial);
	world->RunFrames(1);
	game->CurrentSpeedPerKM = 150;
	OtherCarMovement &other = AddTrafficCar(car->transform().Position());
	BoxCollider &collider = *controller->carCollider;
	int frame = 0;
	for(; frame < 10 && !controller->IsRespawning(); ++frame)
		world->RunFrames(1);
	ASSERT_TRUE(controller->IsRespawning());
	EXPECT_FALSE(camera->canFollowTheCar);
	world->RunFrames(1); // the collider goes off once the contact has been told to both cars
	EXPECT_FALSE(collider.enabled());
	other.gameObject().SetActive(false);

	// The camera drives on for 0.1 s, then the car reappears in the middle of the road.
	bool isBack = false;
	for(int i = 0; i < 12 && !isBack; ++i)
	{
		const float cameraZ = camera->transform().Position().z;
		world->RunFrames(1);
		if(camera->canFollowTheCar)
		{
			isBack = true;
			EXPECT_FLOAT_EQ(car->transform().Position().x, 0.f);
			EXPECT_FLOAT_EQ(controller->crashes.carGeneratePosition.z, cameraZ + 14.f);
			EXPECT_GE(i, 4); // not before 0.1 s of game time
		}
	}
	EXPECT_TRUE(isBack);

	// The body blinks with its collider off for about 1.5 s; the whole respawn lasts about 2.5 s.
	int hiddenFrames = 0;
	for(int i = 0; i < 60; ++i)
	{
		world->RunFrames(1);
		hiddenFrames += controller->playerCarBody->ActiveSelf() ? 0 : 1;
	}
	EXPECT_GT(hiddenFrames, 20);
	EXPECT_FALSE(collider.enabled());
	world->RunFrames(45);
	EXPECT_TRUE(collider.enabled());
	EXPECT_TRUE(controller->IsRespawning());
	world->RunFrames(60);
	EXPECT_FALSE(controller->IsRespawning());
	EXPECT_TRUE(controller->playerCarBody->ActiveSelf());
	EXPECT_FALSE(controller->brakeLights->ActiveSelf());
}

TEST_F(VehicleWorld, HarmlessCrashKeepsTheCameraFollowing)
{
	StartRide(GameMode::DailyReward);
	game->CurrentSpeedPerKM = 60;
	AddTrafficCar(car->transform().Position());
	world->RunFrames(3);
	EXPECT_TRUE(controller->IsRespawning());
	EXPECT_TRUE(camera->canFollowTheCar);
}

// Close overtakes ----------------------------------------------------------------------------------

class CloseOvertakes : public VehicleWorld {
protected:
	// A close-overtake volume of a traffic car, tagged "OtherCar", that the car's body meets.
	void StartWithPasser(int mode)
	{
		StartRide(mode);
		passer = &world->CreateObject("CloseOvertakeLeft");
		passer->tag = "OtherCar";
		passer->AddComponent<RigidBody>();
		BoxCollider &volume = passer->AddComponent<BoxCollider>();
		volume.isTrigger = true;
		volume.size = {2.f, 1.5f, 4.4f};
		passer->SetActive(false);
	}
	// One pass beside the car at the given km/h, offset m from the car (world axes).
	void Pass(int kmh, glm::vec3 offset = {1.5f, 0.7f, 0.f})
	{
		game->CurrentSpeedPerKM = kmh;
		passer->SetActive(false);
		passer->transform().SetPosition(car->transform().Position() + offset);
		passer->SetActive(true);
		world->RunFrames(2); // at least one physics step
		passer->SetActive(false);
	}
	void Seconds(float seconds) { world->RunFrames(static_cast<int>(std::lround(seconds * 60.f))); }

	GameObject *passer = nullptr;
};

TEST_F(CloseOvertakes, ChainIntoCombosWithinFourSeconds)
{
	StartWithPasser(GameMode::OneWay);
	const bool firstFlag = PlayerCarController::flag;
	float score = game->currentScore;
	const float expected[] = {100.f, 200.f, 300.f};
	for(float points : expected)
	{
		Pass(150);
		EXPECT_FLOAT_EQ(game->currentScore - score, points);
		score = game->currentScore;
		Seconds(3.f);
	}
	EXPECT_EQ(game->closeOvertakes, 3);
	EXPECT_EQ(game->comboOvertakes, 3);
	EXPECT_EQ(PlayerCarController::flag, !firstFlag); // three displays: the slots alternated
	Seconds(2.f);                                     // 5 s after the third: the chain is over
	EXPECT_EQ(game->comboOvertakes, 0);
	Pass(150);
	EXPECT_FLOAT_EQ(game->currentScore - score, 100.f);
	EXPECT_EQ(game->closeOvertakePoints, 100.f);
}

// The pass's side steers its whoosh; the controller turned half round must still tell its
// own left from its right.
TEST_F(CloseOvertakes, ThePassSideIsTakenAlongTheCarsOwnRight)
{
	StartWithPasser(GameMode::OneWay);
	PlayerCarController &controller = *car->GetComponent<PlayerCarController>();
	EXPECT_EQ(controller.PassSide(), 0.f) << "nothing passed yet";
	for(const float heading : {0.f, 180.f})
		for(const float side : {-1.5f, 1.5f})
		{
			SCOPED_TRACE(testing::Message() << "heading " << heading << ", side " << side);
			controller.transform().SetRotation(glm::quat(glm::radians(glm::vec3(0.f, heading, 0.f))));
			const int before = game->closeOvertakes;
			Pass(150, controller.transform().Right() * side + glm::vec3(0.f, 0.7f, 0.f));
			ASSERT_GT(game->closeOvertakes, before);
			EXPECT_GT(controller.PassSide() * side, 0.f) << controller.PassSide();
		}
}

TEST_F(CloseOvertakes, CountOnlyAboveOneHundredAndFeedTheSpeedCounters)
{
	StartWithPasser(GameMode::TimeTrial);
	Pass(100);
	EXPECT_EQ(game->closeOvertakes, 0);
	Pass(101);
	EXPECT_EQ(game->closeOvertakes, 1);
	Pass(210);
	EXPECT_EQ(game->overtakeWith100KmSpeed, 2);
	EXPECT_EQ(game->overtakeWith140KmSpeed, 1);
	EXPECT_EQ(game->overtakeWith175KmSpeed, 1);
	EXPECT_EQ(game->overtakeWith200KmSpeed, 1);
}

TEST_F(CloseOvertakes, DailyRideAddsFiftyToScoreAndMoneyAtOnce)
{
	StartWithPasser(GameMode::DailyReward);
	passer->tag = "Untagged"; // the daily ride counts every overlap
	const float money = game->PlayerMoney();
	Pass(150);
	Pass(150);
	EXPECT_FLOAT_EQ(game->currentScore, 100.f);
	EXPECT_FLOAT_EQ(game->PlayerMoney(), money + 100.f);
	EXPECT_FLOAT_EQ(world->prefs().GetFloat("PlayerMoney", 0.f), money + 100.f); // stored at once
	EXPECT_EQ(game->comboOvertakes, 1);
	EXPECT_EQ(game->closeOvertakes, 0);
	EXPECT_EQ(game->overtakeWith100KmSpeed, 0);
	EXPECT_EQ(game->closeOvertakePoints, 50.f);
}

TEST_F(CloseOvertakes, FreeRideCountsNothing)
{
	StartWithPasser(GameMode::FreeRide);
	const float money = game->PlayerMoney();
	Pass(300);
	EXPECT_FLOAT_EQ(game->currentScore, 0.f);
	EXPECT_EQ(game->closeOvertakes, 0);
	EXPECT_EQ(game->comboOvertakes, 0);
	EXPECT_FLOAT_EQ(game->PlayerMoney(), money);
}

TEST_F(CloseOvertakes, SpeedCountersStartFromZeroInEveryLevel)
{
	StartWithPasser(GameMode::OneWay);
	world->RunFrames(1);
	game->overtakeWith100KmSpeed = 7;
	Pass(150);
	EXPECT_EQ(game->overtakeWith100KmSpeed, 8);

	// A second level: its car resets the counters before its first frame.
	GameObject &next = world->Instantiate(CarTemplate());
	world->RunFrames(1);
	EXPECT_EQ(game->overtakeWith100KmSpeed, 0);
	world->Destroy(next);
}

// The horn ------------------------------------------------------------------------------------------

class Horn : public VehicleWorld {
protected:
	// The car stands (the pause flag stops the driving, not the clock) and honks at a car ahead.
	OtherCarMovement &HonkAt(int mode, float laneX)
	{
		StartRide(mode);
		game->isGamePause = true;
		PlaceCar(laneX, 0.f);
		OtherCarMovement &other = AddTrafficCar({laneX, 0.f, 25.f});
		world->RunFrames(1);
		controller->isHorn = true;
		return other;
	}
	float X(const OtherCarMovement &other) const { return other.transform().Position().x; }
};

TEST_F(Horn, LeftmostLaneCarMovesRightWhenItsRightLaneIsClear)
{
	OtherCarMovement &other = HonkAt(GameMode::OneWay, -6.f);
	world->RunFrames(2);
	EXPECT_EQ(controller->horn.otherCarMovement.Get(), &other);
	EXPECT_TRUE(other.rightSideTrigger->gameObject().ActiveSelf());
	world->RunFrames(18); // past the 0.25 s side check
	EXPECT_TRUE(other.rightIndicatorOfAICar->ActiveSelf());
	EXPECT_FALSE(other.leftIndicatorOfAICar->ActiveSelf());
	controller->isHorn = false;
	world->RunFrames(60 * 5);
	EXPECT_FLOAT_EQ(X(other), -2.f);
	EXPECT_TRUE(Log::Contains("Side Is Clear Now! "));
	EXPECT_FALSE(other.rightSideTrigger->gameObject().ActiveSelf());
	EXPECT_FALSE(other.leftSideTrigger->gameObject().ActiveSelf());
	EXPECT_FALSE(other.rightIndicatorOfAICar->ActiveSelf()); // the blink ended off
}

TEST_F(Horn, CarHitWhileMovingAsideStopsWhereItIs)
{
	OtherCarMovement &other = HonkAt(GameMode::OneWay, -6.f);
	world->RunFrames(20); // past the 0.25 s side check: the move has begun
	controller->isHorn = false;
	world->RunFrames(30);
	const float halfway = X(other);
	ASSERT_GT(halfway, -6.f);
	ASSERT_LT(halfway, -2.f);
	other.isCarCollide = true; // hit by the player: it stands with its hazard lights
	world->RunFrames(1);
	const float hitAt = X(other);
	world->RunFrames(60 * 5);
	EXPECT_EQ(X(other), hitAt) << "a car that was hit does not glide on into the next lane";
	EXPECT_FALSE(other.rightSideTrigger->gameObject().ActiveSelf());
	EXPECT_FALSE(other.leftSideTrigger->gameObject().ActiveSelf());
}

TEST_F(Horn, CarReturnedToThePoolIsNotMovedAnyMore)
{
	OtherCarMovement &other = HonkAt(GameMode::OneWay, -6.f);
	world->RunFrames(30); // the sideways move has begun
	controller->isHorn = false;
	ASSERT_GT(X(other), -6.f);
	other.gameObject().SetActive(false); // passed and returned to the pool
	world->RunFrames(2);
	other.transform().SetPosition({6.f, 0.f, 400.f}); // spawned again elsewhere
	other.gameObject().SetActive(true);
	world->RunFrames(60 * 3);
	EXPECT_FLOAT_EQ(X(other), 6.f);
}

TEST_F(Horn, CarReturnedToThePoolWhileBlinkingComesBackWithItsIndicatorsOff)
{
	OtherCarMovement &other = HonkAt(GameMode::OneWay, -6.f);
	world->RunFrames(20); // past the 0.25 s side check: the right indicator blinks
	controller->isHorn = false;
	ASSERT_TRUE(other.rightIndicatorOfAICar->ActiveSelf());
	other.gameObject().SetActive(false); // passed and returned to the pool
	world->RunFrames(1);
	other.transform().SetPosition({6.f, 0.f, 400.f}); // spawned again elsewhere
	other.gameObject().SetActive(true);
	for(int frame = 0; frame < 60 * 3; ++frame)
	{
		world->RunFrames(1);
		ASSERT_FALSE(other.rightIndicatorOfAICar->ActiveSelf()) << "frame " << frame << " of the new life";
	}
}

TEST_F(Horn, CarStaysWhenTheLaneBesideIsTaken)
{
	OtherCarMovement &other = HonkAt(GameMode::OneWay, -6.f);
	AddTrafficCar({-2.f, 0.f, 25.f}).gameObject().name = "Neighbour";
	world->RunFrames(60);
	controller->isHorn = false;
	world->RunFrames(60 * 3);
	EXPECT_FLOAT_EQ(X(other), -6.f);
}

TEST_F(Horn, OncomingCarChecksTheLaneItWouldMoveInto)
{
	// Turned to face the player, its own right sensor watches the road's edge, not the lane it
	// would move into; that lane is taken, so it must stay.
	StartRide(GameMode::TwoWay);
	game->isGamePause = true;
	PlaceCar(-6.f, 0.f);
	OtherCarMovement &other = AddTrafficCar({-6.f, 0.f, 25.f}, true);
	AddTrafficCar({-2.f, 0.f, 25.f}, true).gameObject().name = "Neighbour";
	world->RunFrames(1);
	controller->isHorn = true;
	world->RunFrames(60);
	controller->isHorn = false;
	world->RunFrames(60 * 3);
	EXPECT_FLOAT_EQ(X(other), -6.f);
	EXPECT_FALSE(other.leftIndicatorOfAICar->ActiveSelf());
	EXPECT_FALSE(other.rightIndicatorOfAICar->ActiveSelf());
}

TEST_F(Horn, MiddleLaneCarMovesLeftOnOneWayRoadsAndRightOnTwoWayRoads)
{
	struct Case {
		int mode;
		float goal;
		const char *why;
	};
	const Case cases[] = {
	    {GameMode::OneWay, -2.f, "one-way: left when the left lane is clear"},
	    {GameMode::TwoWay, 6.f, "two-way: never toward the oncoming lanes, so right"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		world.reset();
		world = std::make_unique<World>();
		carTemplate = nullptr;
		OtherCarMovement &other = HonkAt(c.mode, 2.f);
		world->RunFrames(30);
		controller->isHorn = false;
		world->RunFrames(60 * 5);
		EXPECT_FLOAT_EQ(X(other), c.goal);
	}
}

TEST_F(Horn, NothingAheadAsksNobody)
{
	StartRide(GameMode::OneWay);
	game->isGamePause = true;
	OtherCarMovement &other = AddTrafficCar({6.f, 0.f, 25.f}); // in another lane
	controller->isHorn = true;
	world->RunFrames(60);
	EXPECT_EQ(controller->horn.otherCarMovement.Get(), nullptr);
	EXPECT_FLOAT_EQ(X(other), 6.f);
}

TEST_F(CloseOvertakes, TheChainsTimeLeftRunsDownFromEachPassAndEndsWithTheChain)
{
	StartWithPasser(GameMode::OneWay);
	const auto left = [this] {
		return ComboTimerBar::ShareLeft(world->time.GameClock(), controller->overtakes.comboTimerStartedAt,
		                                PlayerCarController::COMBO_CHAIN_SECONDS);
	};
	EXPECT_EQ(left(), 0.f) << "no chain yet";
	Pass(150);
	EXPECT_GT(left(), .95f) << "full at a pass";
	Seconds(2.f);
	EXPECT_NEAR(left(), .5f, .03f);
	Pass(150);
	EXPECT_GT(left(), .95f) << "each pass fills it again";
	Seconds(4.1f);
	EXPECT_EQ(game->comboOvertakes, 0);
	EXPECT_EQ(left(), 0.f) << "empty once the chain is over";
}
