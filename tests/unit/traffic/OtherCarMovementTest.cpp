// SPDX-License-Identifier: MIT
// A traffic car's life: driving, pushing, giving way, the player's hit, game over and despawning.
#include "TrafficFixture.h"
#include "core/GameMode.h"
#include "core/GameSignals.h"
#include "traffic/CheckSideTraffic.h"
#include "vehicle/Interpolation.h"

#include <cmath>
#include <cstring>

namespace {
	// Helpers shared by the tests of a single traffic car. Cars drive towards +z with +x on their
	// right, and the lanes used here lie at x = -6, -2, 2 and 6, so changing lane is a move of 4
	// units. Most tests spawn a car, override what spawning chose, place the player, run frames
	// and then read the car's state.
	class OtherCarMovementTest : public TrafficFixture {
	protected:
		// A willing car standing still at the given place, so the player can hold a distance.
		OtherCarMovement &ParkedCar(const glm::vec3 &position, bool isWilling = false)
		{
			// Spawning chooses a speed of its own, so the speed and the willingness have to be set
			// after it. Overriding both keeps a test's result from depending on what the spawn
			// picked. Unless the caller asks otherwise the car is unwilling to change lane.
			OtherCarMovement &car = SpawnCar(position);
			car.speed = 0;
			car.canMoveToSide = isWilling;
			return car;
		}

		void GameOver()
		{
			// The flag alone changes nothing on the cars; the frame that follows lets them see it.
			game->isGameOver = true;
			world->RunFrames(1);
		}

		static float Yaw(const OtherCarMovement &car)
		{
			// The angle is 0 when facing +z and grows towards +x, so a nose turned left gives a
			// negative yaw. It lies between -180 and 180, so the difference of two yaws may be off
			// by a whole turn and must be wrapped.
			const glm::vec3 forward = car.transform().Forward();
			return glm::degrees(std::atan2(forward.x, forward.z));
		}
	};
} // namespace

TEST_F(OtherCarMovementTest, SpawnStartsAFreshLife)
{
	OtherCarMovement &car = SpawnCar(glm::vec3(2.f, 0.f, 100.f));
	// The first life is left with its flags, lights, detector and heading changed, so that the
	// checks on the second life show what spawning resets.
	car.isInOppositeSide = true;
	car.isCarGivingSideToPlayerCar = true;
	car.brakeLight->SetActive(true);
	car.leftIndicatorOfAICar->SetActive(true);
	car.rightSideTrigger->gameObject().SetActive(true);
	car.transform().Rotate(glm::vec3(0.f, 180.f, 0.f), Space::World);
	pool->Despawn(car.transform());

	OtherCarMovement &again = SpawnCar(glm::vec3(2.f, 0.f, 100.f));
	// The checks below read through the first reference, which is only right if both names refer
	// to one car.
	ASSERT_EQ(&again, &car) << "the pool hands the same instance out again";
	EXPECT_GE(car.speed, 15);
	EXPECT_LE(car.speed, 39);
	EXPECT_FALSE(car.brakeLight->ActiveSelf());
	EXPECT_FALSE(car.leftIndicatorOfAICar->ActiveSelf());
	EXPECT_FALSE(car.rightSideTrigger->gameObject().ActiveSelf());
	EXPECT_NEAR(car.transform().Forward().z, 1.f, 1e-5f) << "faces the player's direction";
	EXPECT_EQ(car.tyreRotationDirection, -1) << "read from the flag of the previous life";
	EXPECT_FALSE(car.isCarGivingSideToPlayerCar) << "ready to give way again";
	EXPECT_TRUE(car.isCollisionWithOtherCar);
	EXPECT_FALSE(car.isCarCollide);
}

TEST_F(OtherCarMovementTest, DrivesOnlyWhileTheRideRuns)
{
	OtherCarMovement &car = SpawnCar(glm::vec3(2.f, 0.f, 100.f));
	// Set after spawning, which picks a speed between 15 and 39, so that the distances below are
	// known.
	car.speed = 30;
	RunSeconds(1.f);
	EXPECT_EQ(car.transform().Position().z, 100.f) << "before the countdown ends";
	EXPECT_EQ(car.playerCurrentCar.Get(), player) << "taken from the follow camera";

	StartRide(GameMode::OneWay);
	RunSeconds(1.f);
	// 30 units/s for 1 s takes the car from 100 to 130. The tolerance covers the rounding of many
	// small steps.
	EXPECT_NEAR(car.transform().Position().z, 130.f, 0.01f);

	game->isGamePause = true;
	RunSeconds(1.f);
	EXPECT_NEAR(car.transform().Position().z, 130.f, 0.01f) << "paused";
	game->isGamePause = false;

	GameOver();
	EXPECT_FALSE(car.canMove);
	// Read after the frame that GameOver runs, so a last step in that frame does not count against
	// the car.
	const float stoppedAt = car.transform().Position().z;
	RunSeconds(1.f);
	EXPECT_EQ(car.transform().Position().z, stoppedAt) << "stops where it is at game over";
}

TEST_F(OtherCarMovementTest, WheelsTurnWithTheSpeedInTheDirectionOfThisLifeWhenDrawn)
{
	// Driving only adds the tyres' turn up; a wheel about to be drawn turns them by all of it,
	// however many frames it was out of sight (less whole turns).
	struct Case {
		int direction;
		int drawEvery, frames; // frames in all, a draw after every drawEvery-th and after the last
		float degrees;         // 20 units/s x 15 degrees per unit, for the frames run
		const char *why;
	};
	// 20 units/s at 15 degrees per unit is 300 degrees a second. At 60 frames a second, 30 frames
	// take 0.5 s and give 150 degrees, and 90 frames take 1.5 s and give 450, one whole turn and
	// 90 more.
	const Case cases[] = {
	    {1, 1, 30, 150.f, "drawn every frame"},
	    {1, 7, 30, 150.f, "drawn now and then"},
	    {-1, 30, 30, -150.f, "oncoming, drawn once"},
	    {1, 90, 90, 450.f, "out of sight for more than a whole turn"},
	};
	OtherCarMovement &car = SpawnCar(glm::vec3(2.f, 0.f, 100.f));
	car.speed = 20;
	StartRide(GameMode::OneWay);
	world->RunFrames(1);
	Transform &tyre = *car.carTyres[0];
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Applies the turn left over from earlier frames, before the direction changes and the
		// starting rotation is read. Without it that turn would be added to this case's degrees.
		car.TurnTyresForDrawing();
		car.tyreRotationDirection = c.direction;
		const glm::quat before = tyre.Rotation();
		glm::quat drawn = before;
		for(int frame = 1; frame <= c.frames; ++frame)
		{
			world->RunFrames(1);
			const glm::quat now = tyre.Rotation();
			// Compared bit by bit, because even a tiny turn before the draw would mean that
			// driving itself touches the tyre.
			EXPECT_EQ(std::memcmp(&now, &drawn, sizeof now), 0) << "no tyre turns until a wheel is drawn";
			// The draw after the last frame applies what is still pending: with a draw every 7
			// frames, 28 are covered and 2 remain.
			if(frame % c.drawEvery == 0 || frame == c.frames)
			{
				car.TurnTyresForDrawing();
				drawn = tyre.Rotation();
			}
		}
		// The turn is about the car's right axis in world space, so it is multiplied in front of
		// the old rotation.
		const glm::quat expected = Transform::FromEuler(car.transform().Right() * c.degrees) * before;
		// The comparison is by angle, because the same orientation can be written as two
		// quaternions of opposite sign. 450 degrees and 90 degrees come out that way.
		EXPECT_LT(AngleBetween(tyre.Rotation(), expected), 0.05f);
	}
}

TEST_F(OtherCarMovementTest, EachDrawnFrameTurnsTheTyresByThatFramesAnglesWhenTheCarOrTheSpeedChanges)
{
	// The car keeps the last tyre turn's quaternion; a twin tyre turned by the plain Euler turn
	// in world axes each frame must come out the same to the bit while the car turns and the
	// speed changes.
	OtherCarMovement &car = SpawnCar(glm::vec3(2.f, 0.f, 100.f));
	car.speed = 20;
	StartRide(GameMode::OneWay);
	Transform &tyre = *car.carTyres[0];
	Transform *twin = nullptr;
	{
		World::Batch batch(*world);
		// The twin shares the tyre's parent, so equal local rotations mean equal orientations in
		// the world.
		twin = &world->CreateObject("Twin", tyre.Parent()).transform();
	}
	world->RunFrames(1);
	car.TurnTyresForDrawing();
	// Copied after the pending turn has been applied, so both start the loop from the same bits
	// with nothing left to add.
	twin->localRotation = tyre.localRotation;
	for(int frame = 0; frame < 30; ++frame)
	{
		SCOPED_TRACE(frame);
		// A new speed changes the angle of each frame's turn, from 5 degrees at speed 20 to 8.25
		// at 33. A turn kept from the frame before would be wrong from here on.
		if(frame == 10)
			car.speed = 33;
		// Turning the car changes the axis instead of the angle, the other reason why a kept turn
		// would no longer fit.
		if(frame == 20)
			car.transform().localRotation = Transform::FromEuler({0.f, -9.f, 0.f});
		// The order of the factors matters: floating-point products can differ in the last bit
		// when regrouped, and the check below allows no difference. The time step is read before
		// the frame runs, which works because the frames are equally long.
		const float degrees = static_cast<float>(car.tyreRotationDirection) * world->time.DeltaTime() *
		                      static_cast<float>(car.speed) * 15.f;
		twin->Rotate(car.transform().Right() * degrees, Space::World);
		world->RunFrames(1);
		car.TurnTyresForDrawing();
		EXPECT_EQ(std::memcmp(&tyre.localRotation, &twin->localRotation, sizeof(glm::quat)), 0);
	}
}

namespace {
	// Where the car and the player stand, whether the ride has started, and whether the car should
	// then be back in the pool.
	struct PoolCase {
		glm::vec3 car;
		float playerZ;
		bool isRunning;
		bool isGone;
		const char *why;
	};
	// Named in the test list and in failures by what it shows.
	void PrintTo(const PoolCase &c, std::ostream *os)
	{
		*os << c.why;
	}
	// With the car at z = 100, a player at 121 is 21 past it and one at 119 only 19, on either
	// side of the limit of 20. In the cases about the road the player stays at 0, far behind, so
	// the passed-by rule cannot be what removes the car.
	const PoolCase POOL_CASES[] = {
	    {{2.f, 0.f, 100.f}, 121.f, true, true, "the player has passed it by more than 20"},
	    {{2.f, 0.f, 100.f}, 119.f, true, false, "not yet 20 past"},
	    {{2.f, 0.f, 100.f}, 121.f, false, false, "the passed-by rule needs the ride to run"},
	    {{6.3f, 0.f, 100.f}, 0.f, false, true, "off the road, whatever the game state"},
	    {{-6.3f, 0.f, 100.f}, 0.f, false, true, "off the road on the left"},
	    {{6.f, 0.f, 100.f}, 0.f, false, false, "the outer lane is on the road"},
	    {{2.f, 0.f, 5500.f}, 0.f, false, true, "no road below: the segment has moved away"},
	};
	// Each case on a fresh fixture.
	class ReturnsToThePoolWhenPassedOffRoadOrWithoutRoad : public OtherCarMovementTest,
	                                                       public ::testing::WithParamInterface<PoolCase> {};
} // namespace

TEST_P(ReturnsToThePoolWhenPassedOffRoadOrWithoutRoad, Case)
{
	const PoolCase &c = GetParam();
	SCOPED_TRACE(c.why);
	if(c.isRunning)
		StartRide(GameMode::OneWay);
	OtherCarMovement &car = ParkedCar(c.car);
	// The player's lane is not the one any of these cars stands in, so passing a car does not
	// become a hit.
	PlacePlayer(glm::vec3(-2.f, 0.f, c.playerZ));
	world->RunFrames(2);
	// Both sides of a despawn are checked: the pool no longer counts the car as spawned, and its
	// object is switched off.
	EXPECT_EQ(!IsSpawned(car), c.isGone);
	EXPECT_EQ(!car.gameObject().ActiveSelf(), c.isGone);
}
INSTANTIATE_TEST_SUITE_P(OtherCarMovementTest, ReturnsToThePoolWhenPassedOffRoadOrWithoutRoad,
                         ::testing::ValuesIn(POOL_CASES));

TEST_F(OtherCarMovementTest, AfterGameOverPassedCarsStayButOffRoadCarsGo)
{
	StartRide(GameMode::OneWay);
	OtherCarMovement &passed = ParkedCar(glm::vec3(2.f, 0.f, 100.f));
	// It starts at x = 6, still on the road, so that it survives until the game is over. It is
	// moved off the road only afterwards.
	OtherCarMovement &offRoad = ParkedCar(glm::vec3(6.f, 0.f, 300.f));
	GameOver();
	// The player is now 100 past the first car, five times the distance that would have removed it
	// during the ride.
	PlacePlayer(glm::vec3(-2.f, 0.f, 200.f));
	offRoad.transform().SetPosition(glm::vec3(7.f, 0.f, 300.f));
	world->RunFrames(2);
	EXPECT_TRUE(IsSpawned(passed)) << "the passed-by rule no longer applies";
	EXPECT_FALSE(IsSpawned(offRoad)) << "the off-road probe still does";
}

namespace {
	struct CatchUpCase {
		int behindSpeed, aheadSpeed;
		float gap;
		int expected;
		const char *why;
	};
	// Named in the test list and in failures by what it shows.
	void PrintTo(const CatchUpCase &c, std::ostream *os)
	{
		*os << c.why;
	}
	// The car ahead gets the speed of the one behind plus 2, at most 40: 30 gives 32, while 39
	// would give 41 and is held at 40.
	const CatchUpCase CATCH_UP_CASES[] = {
	    {30, 20, 10.f, 32, "a slower car ahead is sped up"},
	    {30, 38, 10.f, 32, "a faster car ahead is set too: the rule does not compare speeds"},
	    {0, 20, 10.f, 20, "a stopped car pushes nothing"},
	    {30, 20, 30.f, 20, "beyond the 20-unit probe nothing happens"},
	    {39, 20, 10.f, 40, "the push stops at the traffic's top speed"},
	    {40, 40, 10.f, 40, "a car at the top speed pushes to the top speed"},
	    {40, 20, 10.f, 40, "never past it, however fast the lane has become"},
	};
	// Each case on a fresh fixture.
	class ACarCatchingUpSetsTheCarAheadToItsSpeedPlusTwo : public OtherCarMovementTest,
	                                                       public ::testing::WithParamInterface<CatchUpCase> {
	};
} // namespace

TEST_P(ACarCatchingUpSetsTheCarAheadToItsSpeedPlusTwo, Case)
{
	const CatchUpCase &c = GetParam();
	SCOPED_TRACE(c.why);
	StartRide(GameMode::OneWay);
	// The player waits 100 behind and in another lane, where it neither hits these cars nor makes
	// them give way.
	PlacePlayer(glm::vec3(-6.f, 0.f, 0.f));
	OtherCarMovement &behind = SpawnCar(glm::vec3(2.f, 0.f, 100.f));
	// Length 4.4: the probe starts at the front face, so the gap is measured from there.
	OtherCarMovement &ahead = SpawnCar(glm::vec3(2.f, 0.f, 100.f + 4.4f + c.gap));
	// Both speeds are set after both spawns, replacing the ones that spawning chose.
	behind.speed = c.behindSpeed;
	ahead.speed = c.aheadSpeed;
	// One frame is enough for the push. More frames would let the cars drive on and change the gap
	// that the case sets.
	world->RunFrames(1);
	EXPECT_EQ(ahead.speed, c.expected);
}
INSTANTIATE_TEST_SUITE_P(OtherCarMovementTest, ACarCatchingUpSetsTheCarAheadToItsSpeedPlusTwo,
                         ::testing::ValuesIn(CATCH_UP_CASES));

namespace {
	struct GiveWayCase {
		int mode;
		float carX;
		bool hasBlockerOnTheLeft;
		float expectedX;
		const char *why;
	};
	// Named in the test list and in failures by what it shows.
	void PrintTo(const GiveWayCase &c, std::ostream *os)
	{
		*os << c.why;
	}
	// A successful move ends one lane over, 4 units away, as from 2 to -2. A car that stays keeps
	// its own x.
	const GiveWayCase GIVE_WAY_CASES[] = {
	    {GameMode::OneWay, 2.f, false, -2.f, "inner lane: moves left when the left lane is free"},
	    {GameMode::OneWay, 2.f, true, 2.f, "inner lane, left lane taken: neither left nor right"},
	    {GameMode::OneWay, 6.f, false, 2.f, "rightmost lane only tries the left"},
	    {GameMode::OneWay, -6.f, false, -2.f, "leftmost lane only tries the right"},
	    {GameMode::TwoWay, 2.f, false, 2.f, "TwoWay inner lane: the left reading is clear, so it stays"},
	};
	// Each case on a fresh fixture.
	class GivesWayByLaneWhenThePlayerApproaches : public OtherCarMovementTest,
	                                              public ::testing::WithParamInterface<GiveWayCase> {};
} // namespace

TEST_P(GivesWayByLaneWhenThePlayerApproaches, Case)
{
	const GiveWayCase &c = GetParam();
	SCOPED_TRACE(c.why);
	StartRide(c.mode);
	// Standing still keeps the player at a steady 30 behind. The player is put two lanes away: at
	// -6 for a car at 2, at -2 for a car at 6 and at 2 for a car at -6.
	OtherCarMovement &car = ParkedCar(glm::vec3(c.carX, 0.f, 100.f), true);
	if(c.hasBlockerOnTheLeft)
		ParkedCar(glm::vec3(c.carX - 4.f, 0.f, 101.f));
	// 30 behind, in a lane that neither detector covers.
	PlacePlayer(glm::vec3(c.carX > 0.f ? c.carX - 8.f : c.carX + 8.f, 0.f, 70.f));
	world->RunFrames(1);
	EXPECT_TRUE(car.isCarGivingSideToPlayerCar);
	// Leaves time for the detector's wait and the whole sideways move, so the car's x is final
	// when it is checked.
	RunSeconds(6.f);
	EXPECT_NEAR(car.transform().Position().x, c.expectedX, 0.05f);
	if(c.hasBlockerOnTheLeft)
	{
		EXPECT_TRUE(car.leftSideTrigger->gameObject().ActiveSelf()) << "the taken side's detector stays on";
	}
}
INSTANTIATE_TEST_SUITE_P(OtherCarMovementTest, GivesWayByLaneWhenThePlayerApproaches,
                         ::testing::ValuesIn(GIVE_WAY_CASES));

TEST_F(OtherCarMovementTest, GivingWayBlinksTheIndicatorThreeTimes)
{
	StartRide(GameMode::OneWay);
	OtherCarMovement &car = ParkedCar(glm::vec3(2.f, 0.f, 100.f), true);
	PlacePlayer(glm::vec3(-6.f, 0.f, 70.f));
	world->RunFrames(1); // the check starts
	// Together with the first frame this is still under the detector's 0.25 s. The next 0.2 s
	// takes the total past it.
	RunSeconds(0.2f);
	EXPECT_FALSE(car.leftIndicatorOfAICar->ActiveSelf()) << "the detector waits 0.25 s first";
	RunSeconds(0.2f);
	EXPECT_TRUE(car.leftIndicatorOfAICar->ActiveSelf());
	EXPECT_FALSE(car.leftSideTrigger->gameObject().ActiveSelf()) << "switched off once the move starts";
	EXPECT_FALSE(car.rightIndicatorOfAICar->ActiveSelf());
	int switches = 0;
	// The check above has just seen the indicator on, so the count starts from that state and
	// leaves out the first switch.
	bool wasOn = true;
	// 240 frames are 4 s, long enough for the blinking to finish, so an extra blink would be
	// counted as well.
	for(int frame = 0; frame < 60 * 4; ++frame)
	{
		world->RunFrames(1);
		// Counts changes of state and not lit frames, so the result does not depend on how long
		// each blink lasts.
		if(car.leftIndicatorOfAICar->ActiveSelf() != wasOn)
		{
			++switches;
			wasOn = !wasOn;
		}
	}
	EXPECT_EQ(switches, 5) << "on-off three times: off, on, off, on, off after the first on";
	EXPECT_FALSE(car.leftIndicatorOfAICar->ActiveSelf());
}

namespace {
	struct WillingCase {
		bool isWilling;
		float playerZ;
		const char *why;
	};
	// Named in the test list and in failures by what it shows.
	void PrintTo(const WillingCase &c, std::ostream *os)
	{
		*os << c.why;
	}
	// The car stands at z = 100. The unwilling car has the player 30 behind, a distance at which a
	// willing one does move, so only its unwillingness can hold it back.
	const WillingCase WILLING_CASES[] = {
	    {false, 70.f, "an unwilling car never moves"},
	    {true, 85.f, "15 behind is too close"},
	    {true, 30.f, "70 behind is too far"},
	};
	// Each case on a fresh fixture.
	class OnlyWillingCarsInTheWindowGiveWay : public OtherCarMovementTest,
	                                          public ::testing::WithParamInterface<WillingCase> {};
} // namespace

TEST_P(OnlyWillingCarsInTheWindowGiveWay, Case)
{
	const WillingCase &c = GetParam();
	SCOPED_TRACE(c.why);
	StartRide(GameMode::OneWay);
	OtherCarMovement &car = ParkedCar(glm::vec3(2.f, 0.f, 100.f), c.isWilling);
	PlacePlayer(glm::vec3(-6.f, 0.f, c.playerZ));
	RunSeconds(3.f);
	EXPECT_FALSE(car.isCarGivingSideToPlayerCar);
	// Exact equality, because a car that never starts a move has no rounding in its x.
	EXPECT_EQ(car.transform().Position().x, 2.f);
}
INSTANTIATE_TEST_SUITE_P(OtherCarMovementTest, OnlyWillingCarsInTheWindowGiveWay,
                         ::testing::ValuesIn(WILLING_CASES));

namespace {
	struct OncomingCase {
		bool hasBlockerInTheInnerLane;
		float expectedX;
		const char *why;
	};
	// Named in the test list and in failures by what it shows.
	void PrintTo(const OncomingCase &c, std::ostream *os)
	{
		*os << c.why;
	}
	// The car stands in the outer oncoming lane at -6. The inner one is at -2, and beyond -6 there
	// is only the verge.
	const OncomingCase ONCOMING_CASES[] = {
	    {false, -2.f, "the inner oncoming lane is free: it moves there"},
	    {true, -6.f,
	     "the inner oncoming lane is taken: it stays (its detector looked there, not at the verge)"},
	};
	// Each case on a fresh fixture.
	class OncomingCarLooksWhereItMoves : public OtherCarMovementTest,
	                                     public ::testing::WithParamInterface<OncomingCase> {};
} // namespace

TEST_P(OncomingCarLooksWhereItMoves, Case)
{
	const OncomingCase &c = GetParam();
	SCOPED_TRACE(c.why);
	StartRide(GameMode::TwoWay);
	OtherCarMovement &car = ParkedCar(glm::vec3(-6.f, 0.f, 100.f), true);
	// Facing -z, the car has its left towards +x, so the inner lane is on its left and the verge
	// on its right. The flag set next marks it as oncoming, which the turn alone does not do.
	car.transform().Rotate(glm::vec3(0.f, 180.f, 0.f), Space::World);
	car.isInOppositeSide = true;
	if(c.hasBlockerInTheInnerLane)
		ParkedCar(glm::vec3(-2.f, 0.f, 101.f));
	// 30 behind along z, the distance that makes a willing car give way, and far to the side of
	// both oncoming lanes.
	PlacePlayer(glm::vec3(6.f, 0.f, 70.f));
	RunSeconds(6.f);
	EXPECT_NEAR(car.transform().Position().x, c.expectedX, 0.05f);
}
INSTANTIATE_TEST_SUITE_P(OtherCarMovementTest, OncomingCarLooksWhereItMoves,
                         ::testing::ValuesIn(ONCOMING_CASES));

namespace {
	// The sign is that of the expected change in yaw: -1 for a nose turning left, 1 for right and
	// 0 for no turn.
	struct PlayerHitCase {
		float playerX;
		bool isOncoming;
		float yawSign;
		const char *why;
	};
	// Named in the test list and in failures by what it shows.
	void PrintTo(const PlayerHitCase &c, std::ostream *os)
	{
		*os << c.why;
	}
	// The car's centre is at x = 2, so 3.5 puts the player 1.5 to its right and 0.5 puts it 1.5 to
	// its left.
	const PlayerHitCase PLAYER_HIT_CASES[] = {
	    {3.5f, false, -1.f, "player on the right: the nose turns left"},
	    {0.5f, false, 1.f, "player on the left: the nose turns right"},
	    {0.5f, true, 0.f, "an oncoming car does not turn"},
	};
	// Each case on a fresh fixture.
	class PlayerHitStopsTheCarWithHazardsHornAndATurnAway
	    : public OtherCarMovementTest,
	      public ::testing::WithParamInterface<PlayerHitCase> {};
} // namespace

TEST_P(PlayerHitStopsTheCarWithHazardsHornAndATurnAway, Case)
{
	const PlayerHitCase &c = GetParam();
	SCOPED_TRACE(c.why);
	StartRide(c.isOncoming ? GameMode::TwoWay : GameMode::OneWay);
	OtherCarMovement &car = SpawnCar(glm::vec3(2.f, 0.f, 100.f));
	if(c.isOncoming)
	{
		car.transform().Rotate(glm::vec3(0.f, 180.f, 0.f), Space::World);
		car.isInOppositeSide = true;
	}
	// The car must stand still, or it would drive away from the place where the player is put.
	car.speed = 0;
	const float yawBefore = Yaw(car);
	// If the horn were already blocked, finding it blocked after the hit would prove nothing.
	ASSERT_TRUE(sound->canPlayHorn);
	PlacePlayer(glm::vec3(c.playerX, 0.f, 96.f));
	world->RunFrames(3);
	EXPECT_TRUE(car.isCarCollide);
	EXPECT_EQ(car.speed, 0);
	EXPECT_TRUE(car.brakeLight->ActiveSelf());
	EXPECT_TRUE(car.leftIndicatorOfAICar->ActiveSelf());
	EXPECT_TRUE(car.rightIndicatorOfAICar->ActiveSelf());
	EXPECT_FALSE(sound->canPlayHorn) << "a traffic horn was started";
	// With the player gone there is no further contact, so the turn measured next comes from the
	// one hit.
	PlacePlayer(glm::vec3(-6.f, 0.f, 0.f));
	RunSeconds(2.5f);
	const float turn = Yaw(car) - yawBefore;
	// Brings the difference into -180 to 180. An oncoming car faces about 180, where a change from
	// 179 to -179 reads as -358 but is a turn of 2.
	const float wrapped = std::remainder(turn, 360.f);
	if(c.yawSign == 0.f)
		EXPECT_NEAR(wrapped, 0.f, 0.01f);
	else
	{
		// Multiplying by the expected sign makes a turn the right way positive, so one pair of
		// limits serves both sides and a turn the wrong way fails.
		EXPECT_GE(wrapped * c.yawSign, 4.9f);
		EXPECT_LE(wrapped * c.yawSign, 7.1f);
	}
	EXPECT_TRUE(car.leftIndicatorOfAICar->ActiveSelf()) << "hazards stay on";
}
INSTANTIATE_TEST_SUITE_P(OtherCarMovementTest, PlayerHitStopsTheCarWithHazardsHornAndATurnAway,
                         ::testing::ValuesIn(PLAYER_HIT_CASES));

TEST_F(OtherCarMovementTest, AHitEndsASidewaysMoveAndStopsTheBlink)
{
	StartRide(GameMode::OneWay);
	OtherCarMovement &car = ParkedCar(glm::vec3(2.f, 0.f, 100.f), true);
	PlacePlayer(glm::vec3(-6.f, 0.f, 70.f));
	// The detector waits 0.25 s, so at 0.6 s the car is on its way but has not reached the next
	// lane.
	RunSeconds(0.6f); // the move has begun
	ASSERT_TRUE(car.leftIndicatorOfAICar->ActiveSelf());
	const float xAtHit = car.transform().Position().x;
	ASSERT_LT(xAtHit, 2.f);
	// The player is lined up with the car's present x and not its old lane, so it meets the car in
	// the middle of the move.
	PlacePlayer(glm::vec3(xAtHit, 0.f, 96.f));
	world->RunFrames(3);
	ASSERT_TRUE(car.isCarCollide);
	PlacePlayer(glm::vec3(-6.f, 0.f, 0.f));
	// Read again after the hit, since the car may have moved on sideways in the frames before the
	// contact was noticed.
	const float xAfterHit = car.transform().Position().x;
	RunSeconds(3.f);
	EXPECT_EQ(car.transform().Position().x, xAfterHit) << "the sideways move ended";
	EXPECT_FALSE(car.isCarGivingSideToPlayerCar);
	EXPECT_TRUE(car.leftIndicatorOfAICar->ActiveSelf()) << "the blink no longer switches the hazard off";
}

TEST_F(OtherCarMovementTest, ContactWithAnotherTrafficCarReactsOnceEveryThreeSeconds)
{
	OtherCarMovement &car = ParkedCar(glm::vec3(2.f, 0.f, 100.f));
	// The centres are 3 apart and a car is 4.4 long, so the bodies overlap by 1.4 from the start.
	ParkedCar(glm::vec3(2.f, 0.f, 103.f)); // overlapping bodies
	world->RunFrames(6);                   // first contact, then continued contact
	EXPECT_TRUE(car.isCarCollide);
	EXPECT_GE(car.speed, 15) << "a new speed in 15-39";
	EXPECT_FALSE(car.isCollisionWithOtherCar);
	// Zero serves as a marker: a reaction picks a speed of at least 15, so a later one cannot be
	// missed.
	car.speed = 0;
	// The 6 frames before add 0.1 s, so this ends about 2.6 s after the first contact. The next
	// second takes it to 3.6 s, past the 3 s latch.
	RunSeconds(2.5f);
	EXPECT_EQ(car.speed, 0) << "no reaction within 3 s";
	RunSeconds(1.f);
	EXPECT_GE(car.speed, 15) << "the latch re-armed after 3 s";
}

TEST_F(OtherCarMovementTest, ContactWithOtherBodiesIsIgnoredByTheHitRule)
{
	OtherCarMovement &car = ParkedCar(glm::vec3(2.f, 0.f, 100.f));
	GameObject &wall = world->CreateObject("Wall");
	// The wall has a collider but is neither the player nor a traffic car, so it touches the car
	// without belonging to either kind of hit.
	BoxCollider &box = wall.AddComponent<BoxCollider>();
	box.size = glm::vec3(1.f, 2.f, 1.f);
	// The box reaches back to z = 100.5, inside the car, whose front is at 102.2. Its centre is at
	// half its height of 2, so it stands on the ground.
	wall.transform().SetPosition(glm::vec3(2.f, 1.f, 101.f));
	world->RunFrames(3);
	EXPECT_FALSE(car.brakeLight->ActiveSelf());
	EXPECT_FALSE(car.isCarCollide) << "continued contact with scenery only runs the latch";
	// A contact with another traffic car would have given a new speed of 15 or more.
	EXPECT_EQ(car.speed, 0);
}
