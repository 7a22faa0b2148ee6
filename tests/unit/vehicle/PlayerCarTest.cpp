// SPDX-License-Identifier: MIT
#include "vehicle/PlayerCar.h"

#include "VehicleFixture.h"
#include "core/PrefKeys.h"
#include "platform/prefs/PrefStore.h"

// Set-up ------------------------------------------------------------------------------------------

TEST_F(VehicleWorld, SetUpTurnsUpgradeLevelsIntoDrivingValues)
{
	// Speeds are in units of 100 km/h, so 2.9 means 290 km/h. The expected values fit steps of
	// 0.29 in top speed, 0.15 in side speed and 5 in braking for each level: speed level 5 gives
	// 2.9 + 4 x 0.29 = 4.06, and level 6 would give 4.35 but stops at 4.1.
	struct Case {
		int mode;
		int speedLevel;
		int handlingLevel;
		int brakeLevel;
		float maxForwardSpeed;
		float sideSpeed;
		float brakeSpeed;
		const char *why;
	};
	const Case cases[] = {
	    {GameMode::OneWay, 1, 1, 1, 2.9f, BASE_SIDE_SPEED + 0.15f, 5.f, "levels 1 (no garage yet): 290 km/h"},
	    {GameMode::TimeTrial, 5, 2, 3, 4.06f, BASE_SIDE_SPEED + 0.3f, 15.f, "upgraded in every stat"},
	    {GameMode::TwoWay, 6, 1, 1, 4.1f, BASE_SIDE_SPEED + 0.15f, 5.f, "capped at 410 km/h"},
	    {GameMode::DailyReward, 6, 3, 3, 0.f, BASE_SIDE_SPEED, 5.f,
	     "the ambulance keeps its template values"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Resetting first destroys the old World before the next one is built; the assignment
		// alone would have both alive for a moment.
		world.reset();
		world = std::make_unique<World>();
		// The cached template belongs to the world just destroyed, so it is dropped before
		// CarTemplate() is asked for one again.
		carTemplate = nullptr;
		PlayerCar &tmpl = *CarTemplate().GetComponent<PlayerCar>();
		// The garage's stored record gives the template its levels when the game starts.
		world->prefs().SetString(
		    PrefKeys::PlayerCarUpgrades,
		    "{\"upgrades\":[{\"isCarLocked\":false,\"carHandling\":" + std::to_string(c.handlingLevel) +
		        ",\"carSpeed\":" + std::to_string(c.speedLevel) +
		        ",\"carBrake\":" + std::to_string(c.brakeLevel) + "}]}");
		// The ride must start after the record is written, because the levels are read from the
		// prefs when the game starts.
		StartRide(c.mode);
		world->RunFrames(1);
		EXPECT_NEAR(car->maxForwardSpeed, c.maxForwardSpeed, 1e-5f);
		EXPECT_NEAR(car->sideSpeed, c.sideSpeed, 1e-6f);
		EXPECT_FLOAT_EQ(car->currentBrakeSpeed, c.brakeSpeed);
		EXPECT_FLOAT_EQ(tmpl.sideSpeed, BASE_SIDE_SPEED); // the template itself is left alone
	}
}

TEST_F(VehicleWorld, ChosenWheelSetIsShownWithTheSkidMarks)
{
	struct Case {
		int wheelSet;
		int shown; // -1: none
		const char *why;
	};
	const Case cases[] = {
	    {1, 1, "the second set is fitted"},
	    {0, 0, "the first set"},
	    {5, -1, "an index outside the sets shows no wheels"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		world.reset();
		world = std::make_unique<World>();
		carTemplate = nullptr;
		StartRide(GameMode::OneWay);
		world->RunFrames(1);
		// The index is set once the ride is running and AttachSelectedTyres is called directly, so
		// the fitting works from this case's index and not from the one the ride started with.
		car->currentTyreMaterialID = c.wheelSet;
		car->AttachSelectedTyres();
		for(int i = 0; i < static_cast<int>(car->Tyres.size()); ++i)
			EXPECT_EQ(car->Tyres[static_cast<size_t>(i)]->ActiveSelf(), i == c.shown) << "wheel set " << i;
		// With -1 there is no shown set to look up, and the cast to size_t would turn it into a
		// huge index. For a valid set, both skid marks must have become children of that set's
		// transform.
		if(c.shown >= 0)
		{
			Transform &shown = car->Tyres[static_cast<size_t>(c.shown)]->transform();
			EXPECT_EQ(car->leftTyreSkid->transform().Parent(), &shown);
			EXPECT_EQ(car->rightTyreSkid->transform().Parent(), &shown);
		}
	}
}

// Statistics ----------------------------------------------------------------------------------------

TEST_F(VehicleWorld, SpeedAndDistanceReachTheGameState)
{
	StartRide(GameMode::OneWay, false);
	struct Case {
		float speed;
		int kmh;
	};
	// The conversion multiplies by 100 and drops the fraction rather than rounding: 0.999 gives 99
	// and 2.905 gives 290. The same number is returned and stored in the game state.
	for(const Case c : {Case{0.999f, 99}, Case{1.f, 100}, Case{2.905f, 290}})
	{
		car->forwardSpeed = c.speed;
		EXPECT_EQ(car->SpeedCalculation(), c.kmh);
		EXPECT_EQ(game->CurrentSpeedPerKM, c.kmh);
	}
	// One game kilometre is 2000 world units along the road, so z = 4000 reads as 2 and z = 1000
	// as 0.5.
	PlaceCar(0.f, 4000.f);
	EXPECT_FLOAT_EQ(car->DistanceCount(), 2.f);
	EXPECT_FLOAT_EQ(game->totalDistanceCovered, 2.f);
	PlaceCar(-6.f, 1000.f);
	EXPECT_FLOAT_EQ(car->DistanceCount(), 0.5f); // the lane does not count
}

TEST_F(VehicleWorld, ScoreGrowsByCallFromOneHundredAndDoublesInTheOncomingLanes)
{
	struct Case {
		int mode;
		float speed;
		float x;
		float perCall;
		const char *why;
	};
	const Case cases[] = {
	    {GameMode::OneWay, 0.99f, 2.f, 0.f, "99 km/h: no change"},
	    {GameMode::OneWay, 1.f, 2.f, 2.f, "100 km/h: 2 per call"},
	    {GameMode::TwoWay, 1.f, -2.f, 4.f, "oncoming lanes of a two-way road: 4 per call"},
	    {GameMode::OneWay, 1.f, -2.f, 2.f, "x below -1.6 on a one-way road is no oncoming lane"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		world.reset();
		world = std::make_unique<World>();
		carTemplate = nullptr;
		StartRide(c.mode, false);
		world->RunFrames(1);
		car->forwardSpeed = c.speed;
		PlaceCar(c.x, 0.f);
		// The increment is measured against the score before each call, so the score the ride
		// starts with does not matter. No frame runs inside the loop, which shows that the score
		// grows by call and not by elapsed time.
		float before = game->currentScore;
		for(int cycle = 0; cycle < 3; ++cycle) // the order of the HUD's refresh loop
		{
			// SpeedCalculation and CheckForOppositeDirection store the km/h and the lane flag in
			// the game state, so they come before ScoreCalculation to give it this cycle's values.
			car->SpeedCalculation();
			car->CheckForOppositeDirection();
			car->DistanceCount();
			car->ScoreCalculation();
			car->HighSpeedDistanceCalculations();
			EXPECT_FLOAT_EQ(game->currentScore - before, c.perCall);
			before = game->currentScore;
		}
	}
}

TEST_F(VehicleWorld, OncomingLaneStretchBreaksAtFiftyButKeepsTheFlag)
{
	StartRide(GameMode::TwoWay, false);
	world->RunFrames(1);
	PlaceCar(-6.f, 0.f);
	car->forwardSpeed = 1.5f;
	// Each call adds half a frame time, 1/120. The running stretch is rounded to hundredths every
	// time, so ten calls show 0.1, while the unrounded total reaches only 10/120, about 0.083.
	for(int call = 0; call < 10; ++call)
	{
		car->SpeedCalculation();
		car->CheckForOppositeDirection();
	}
	EXPECT_TRUE(game->isCarRunningOnOppositeSide);
	EXPECT_FLOAT_EQ(game->distanceCoveredInOppositeSide, 0.1f);
	const float total = game->totalCoveredDistanceInOppositeSide;
	EXPECT_NEAR(total, 10.f / 120.f, 1e-5f);

	car->forwardSpeed = 0.5f; // 50 km/h in the oncoming lanes
	car->SpeedCalculation();
	// The speed has to exceed 50, so exactly 50 ends the current stretch. The total and the flag
	// survive, although the car has not left the oncoming lanes.
	EXPECT_FLOAT_EQ(car->CheckForOppositeDirection(), 0.f);
	EXPECT_TRUE(game->isCarRunningOnOppositeSide);
	EXPECT_FLOAT_EQ(game->totalCoveredDistanceInOppositeSide, total);

	// The flag clears only when a step runs above 50 km/h with the car in its own half; changing
	// lanes at 50 or less would leave it set.
	car->forwardSpeed = 0.6f; // back above 50 km/h, in its own half
	PlaceCar(2.f, 10.f);
	car->SpeedCalculation();
	car->CheckForOppositeDirection();
	EXPECT_FALSE(game->isCarRunningOnOppositeSide);
}

TEST_F(VehicleWorld, HighSpeedStretchCountsAboveOneHundred)
{
	StartRide(GameMode::OneWay, false);
	world->RunFrames(1);
	// Exactly 100 km/h does not count as high speed here, although the score already grows at that
	// speed.
	car->forwardSpeed = 1.f;
	car->SpeedCalculation();
	EXPECT_FLOAT_EQ(car->HighSpeedDistanceCalculations(), 0.f);
	EXPECT_FALSE(game->isCarRunningAbove100kmSpeed);
	car->forwardSpeed = 1.05f;
	car->SpeedCalculation();
	// One call adds 1/120, about 0.0083: the returned stretch is rounded up to 0.01, while the
	// total checked below keeps the unrounded amount.
	EXPECT_FLOAT_EQ(car->HighSpeedDistanceCalculations(), 0.01f);
	EXPECT_TRUE(game->isCarRunningAbove100kmSpeed);
	EXPECT_NEAR(game->totalDistanceCoveredWithTheSpeedOf100KM, 1.f / 120.f, 1e-6f);
}

// Tyre effects --------------------------------------------------------------------------------------

TEST_F(VehicleWorld, BrakingAboveOneHundredShowsBothSkidsForHalfASecond)
{
	StartRide(GameMode::OneWay);
	world->RunFrames(1);
	// The brake button runs the skid on the screen controller, not on the car.
	ui->StartRoutine(car->TyreSkid(car->leftTyreSkid, car->rightTyreSkid));
	// No frame has run since StartRoutine, so the marks and the smoke must come on in the
	// routine's first step, at once.
	for(const Ref<GameObject> *part :
	    {&car->leftTyreSkid, &car->rightTyreSkid, &car->leftTyreSmoke, &car->rightTyreSmoke})
		EXPECT_TRUE((*part)->ActiveSelf());
	EXPECT_TRUE(car->isAnySkidActivated);
	// At 60 frames a second, 27 frames are 0.45 s and the 6 more below make 0.55 s, so the two
	// checks bracket the half second without depending on the exact frame.
	world->RunFrames(27);
	EXPECT_TRUE(car->leftTyreSkid->ActiveSelf());
	world->RunFrames(6);
	for(const Ref<GameObject> *part :
	    {&car->leftTyreSkid, &car->rightTyreSkid, &car->leftTyreSmoke, &car->rightTyreSmoke})
		EXPECT_FALSE((*part)->ActiveSelf());
	EXPECT_FALSE(car->isAnySkidActivated);
}

TEST_F(VehicleWorld, SkidOnAnotherComponentOutlivesADestroyedCar)
{
	StartRide(GameMode::OneWay);
	world->RunFrames(1);
	// The routine runs on the screen controller, so destroying the car does not stop it, and its
	// last step still comes due half a second later.
	ui->StartRoutine(car->TyreSkid(car->leftTyreSkid, car->rightTyreSkid));
	world->Destroy(car->gameObject());
	world->RunFrames(60); // the skid's end finds no car and ends quietly
	EXPECT_EQ(PlayerCar::InWorld(*world), nullptr);
}

TEST_F(VehicleWorld, HardTurnAboveOneHundredMarksTheOuterWheels)
{
	StartRide(GameMode::OneWay);
	world->RunFrames(1);
	// The flag is set by hand, so the test needs no real acceleration to get past 100 km/h.
	game->isCarRunningAbove100kmSpeed = true;
	input->inputAcceleration = -0.8f; // hard left: the right wheels
	world->RunFrames(1);
	EXPECT_TRUE(car->rightTyreSkid->ActiveSelf());
	EXPECT_TRUE(car->rightTyreSmoke->ActiveSelf());
	EXPECT_FALSE(car->leftTyreSkid->ActiveSelf());
	// The input now asks for the other side while the right skid is still running: 11 frames in
	// all are about 0.18 s of its half second.
	input->inputAcceleration = 0.8f;
	world->RunFrames(10); // no second skid while one runs
	EXPECT_FALSE(car->leftTyreSkid->ActiveSelf());
	// The input is released before the first skid ends; held at 0.8, it could start a left skid as
	// soon as the right one finished.
	input->inputAcceleration = 0.f;
	world->RunFrames(30);
	EXPECT_FALSE(car->rightTyreSkid->ActiveSelf());
	EXPECT_FALSE(car->rightTyreSmoke->ActiveSelf());

	game->isCarRunningAbove100kmSpeed = false; // below 100 km/h nothing skids
	input->inputAcceleration = 0.9f;
	world->RunFrames(1);
	EXPECT_FALSE(car->leftTyreSkid->ActiveSelf());
}
