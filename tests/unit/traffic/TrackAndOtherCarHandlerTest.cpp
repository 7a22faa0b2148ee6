// SPDX-License-Identifier: MIT
// Segment triggers: the leapfrog of the road and the traffic batches they spawn.
#include "traffic/TrackAndOtherCarHandler.h"

#include "TrafficFixture.h"
#include "core/GameMode.h"
#include "platform/ui/Slider.h"
#include "screens/TrafficDensityView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {
	constexpr float TRIGGER_Y = 12.f; // height of the test trigger and of the body that meets it
	constexpr int DISTANCE = 100;     // spawn distance of the test handler

	class TrackAndOtherCarHandlerTest : public TrafficFixture {
	protected:
		// A segment of its own with the handler's trigger at z = 0, and the player car carrying
		// the body tagged "TrackGeneration"; built (and woken) after the game state is set.
		TrackAndOtherCarHandler &AddHandler()
		{
			World::Batch batch(*world);
			segment = &world->CreateObject("Segment");
			end = &world->CreateObject("End");
			end->transform().localPosition = glm::vec3(0.f, 0.f, 900.f);
			GameObject &trigger = world->CreateObject("TrackTrigger");
			trigger.transform().localPosition = glm::vec3(0.f, TRIGGER_Y, 0.f);
			BoxCollider &box = trigger.AddComponent<BoxCollider>();
			box.size = glm::vec3(16.f, 4.f, 10.f);
			box.isTrigger = true;
			TrackAndOtherCarHandler &handler = trigger.AddComponent<TrackAndOtherCarHandler>();
			handler.trackForRePos = segment;
			handler.nextTrackEndPos = &end->transform();
			handler.carPrefab = templates;
			handler.distance = DISTANCE;
			handler.otherCarParent = &poolObject->transform();
			RoadContent road;
			road.triggerHeight = TRIGGER_Y;
			BuildTrackGenerationBody(*world, player->transform(), road);
			PlacePlayer(glm::vec3(0.f, 0.f, -40.f));
			return handler;
		}

		// Drives the player car through the trigger at z = 0 once (out, in, out again).
		void PassTrigger()
		{
			PlacePlayer(glm::vec3(0.f, 0.f, -40.f));
			world->RunFrames(3);
			PlacePlayer(glm::vec3(0.f, 0.f, 0.f));
			world->RunFrames(3);
			PlacePlayer(glm::vec3(0.f, 0.f, 40.f));
			world->RunFrames(3);
		}

		std::vector<OtherCarMovement *> Spawned() const
		{
			std::vector<OtherCarMovement *> cars;
			for(Transform *car : pool->Spawned())
				cars.push_back(car->gameObject().GetComponent<OtherCarMovement>());
			return cars;
		}

		GameObject *segment = nullptr;
		GameObject *end = nullptr;
	};
} // namespace

TEST_F(TrackAndOtherCarHandlerTest, TrackGenerationMovesTheSegmentAheadAndOtherBodiesDoNot)
{
	TrackAndOtherCarHandler &handler = AddHandler();
	(void)handler;
	// The player's own body at trigger height is not the recycling body.
	GameObject &intruder = world->CreateObject("Intruder");
	intruder.tag = "Car";
	intruder.AddComponent<RigidBody>();
	intruder.AddComponent<BoxCollider>().size = glm::vec3(2.f);
	intruder.transform().SetPosition(glm::vec3(0.f, TRIGGER_Y, 0.f));
	world->RunFrames(3);
	EXPECT_EQ(segment->transform().Position().z, 0.f) << "a body tagged \"Car\" is ignored";
	EXPECT_EQ(pool->SpawnedCount(), 0u);
	intruder.SetActive(false);

	PassTrigger();
	EXPECT_EQ(segment->transform().Position(), glm::vec3(0.f, 0.f, 900.f));
	EXPECT_TRUE(segment->ActiveSelf()) << "switched off and on again";
}

TEST_F(TrackAndOtherCarHandlerTest, StaggeredBatchTakesTheLanesInTurnAcrossBatches)
{
	game->currentMode = GameMode::OneWay;
	TrackAndOtherCarHandler &handler = AddHandler();
	ASSERT_EQ(handler.minNumOfCars, 3);
	ASSERT_EQ(handler.maxNumOfCars, 5);

	PassTrigger();
	const int firstBatch = handler.numOfCars;
	ASSERT_GE(firstBatch, 3);
	ASSERT_LE(firstBatch, 4);
	// One car at once, then a car every 0.3 s.
	EXPECT_EQ(pool->SpawnedCount(), 1u) << "the first car comes with the trigger";
	RunSeconds(0.3f);
	EXPECT_EQ(pool->SpawnedCount(), 2u) << "a car is spawned every 0.3 s, not all at once";
	RunSeconds(2.f);
	std::vector<OtherCarMovement *> cars = Spawned();
	ASSERT_EQ(static_cast<int>(cars.size()), firstBatch);
	std::sort(cars.begin(), cars.end(),
	          [](auto *a, auto *b) { return a->transform().Position().z < b->transform().Position().z; });
	const float lanes[] = {-6.f, 6.f, 2.f, -2.f};
	EXPECT_EQ(cars[0]->transform().Position().z, 0.f + DISTANCE) << "the first car lies `distance` ahead";
	for(size_t i = 0; i < cars.size(); ++i)
	{
		SCOPED_TRACE("car " + std::to_string(i));
		EXPECT_EQ(cars[i]->transform().Position().x, lanes[i]);
		EXPECT_EQ(cars[i]->transform().Position().y, 0.f) << "the template's height";
		if(i > 0)
		{
			const float gap = cars[i]->transform().Position().z - cars[i - 1]->transform().Position().z;
			EXPECT_GE(gap, 30.f);
			EXPECT_LE(gap, 49.f);
		}
	}
	EXPECT_EQ(handler.currentXPositionIndex, firstBatch % 4);

	// The next batch of this handler goes on from the lane after the last one used.
	const std::vector<Transform *> spawnedBefore = pool->Spawned();
	const std::set<Transform *> before(spawnedBefore.begin(), spawnedBefore.end());
	PassTrigger();
	RunSeconds(2.f);
	const Transform *firstOfNext = nullptr;
	for(Transform *car : pool->Spawned())
		if(!before.count(car) && (!firstOfNext || car->Position().z < firstOfNext->Position().z))
			firstOfNext = car;
	ASSERT_NE(firstOfNext, nullptr);
	EXPECT_EQ(firstOfNext->Position().x, lanes[firstBatch % 4]);
	EXPECT_EQ(firstOfNext->Position().z, 0.f + DISTANCE);
}

TEST_F(TrackAndOtherCarHandlerTest, RowsOfFourAbreastInFreeRide)
{
	game->currentMode = GameMode::FreeRide;
	game->totalDistanceCovered = 5.f; // past 4 km: 7 or 8 cars whatever the slider says
	TrackAndOtherCarHandler &handler = AddHandler();
	PassTrigger();
	RunSeconds(3.f);
	ASSERT_GE(handler.numOfCars, 7);
	std::vector<OtherCarMovement *> cars = Spawned();
	ASSERT_EQ(static_cast<int>(cars.size()), handler.numOfCars);
	std::map<float, std::vector<float>> rows; // z: the lanes of the cars at that z
	for(OtherCarMovement *car : cars)
		rows[car->transform().Position().z].push_back(car->transform().Position().x);
	ASSERT_EQ(rows.size(), 2u) << "one full row and a second one";
	const auto first = rows.begin();
	const auto second = std::next(first);
	EXPECT_EQ(first->first, 0.f + DISTANCE);
	std::vector<float> firstRow = first->second;
	std::sort(firstRow.begin(), firstRow.end());
	EXPECT_EQ(firstRow, (std::vector<float>{-6.f, -2.f, 2.f, 6.f})) << "four abreast";
	const float gap = second->first - first->first;
	EXPECT_GE(gap, 15.f);
	EXPECT_LE(gap, 69.f);
	EXPECT_EQ(second->second.size(), static_cast<size_t>(handler.numOfCars - 4));
	EXPECT_EQ(handler.currentXPositionIndex, 0) << "rows do not use the staggered lane index";
}

TEST_F(TrackAndOtherCarHandlerTest, BatchesStopAtTheMostLiveCarsTheRoadHolds)
{
	// Cars that nobody passes (a player keeping pace with them) stay alive; batch after batch
	// must still not put more than the limit on the road.
	game->currentMode = GameMode::FreeRide;
	game->totalDistanceCovered = 5.f; // 7 or 8 cars a batch
	TrackAndOtherCarHandler &handler = AddHandler();
	int asked = 0;
	for(int batch = 0; batch < 8; ++batch)
	{
		PassTrigger();
		RunSeconds(3.f);
		asked += handler.numOfCars;
	}
	ASSERT_GT(asked, TrafficRules::MAXIMUM_LIVE_TRAFFIC_CARS);
	EXPECT_EQ(pool->SpawnedCount(), static_cast<size_t>(TrafficRules::MAXIMUM_LIVE_TRAFFIC_CARS));

	// Room on the road again: the next batch spawns in full.
	for(Transform *car : pool->Spawned())
		if(pool->SpawnedCount() > 20)
			pool->Despawn(*car);
	PassTrigger();
	RunSeconds(3.f);
	EXPECT_EQ(pool->SpawnedCount(), 20u + static_cast<size_t>(handler.numOfCars));
}

namespace {
	struct BatchSizeCase {
		int mode;
		float density;
		float distance;
		int minimum, maximum;
		const char *why;
	};
	// Named in the test list and in failures by what it shows.
	void PrintTo(const BatchSizeCase &c, std::ostream *os)
	{
		*os << c.why;
	}
	const BatchSizeCase BATCH_SIZE_CASES[] = {
	    {GameMode::OneWay, 0.f, 0.f, 3, 5, "the start"},
	    {GameMode::TwoWay, 0.f, 2.f, 3, 5, "exactly 2 km is the lower band"},
	    {GameMode::TimeTrial, 0.f, 3.f, 3, 6, "past 2 km"},
	    {GameMode::OneWay, 0.f, 4.5f, 7, 9, "past 4 km"},
	    {GameMode::FreeRide, 1.f, 1.f, 4, 7, "full density below 2 km"},
	    {GameMode::FreeRide, 0.5f, 0.f, 2, 3, "half density"},
	    {GameMode::FreeRide, 1.f, 2.5f, 3, 6, "past 2 km the slider no longer counts"},
	};
	// Each case on a fresh fixture.
	class BatchSizesFollowTheDistanceAndKeepTheirBounds
	    : public TrackAndOtherCarHandlerTest,
	      public ::testing::WithParamInterface<BatchSizeCase> {};
} // namespace

TEST_P(BatchSizesFollowTheDistanceAndKeepTheirBounds, Case)
{
	const BatchSizeCase &c = GetParam();
	SCOPED_TRACE(c.why);
	game->currentMode = c.mode;
	{
		World::Batch batch(*world);
		GameObject &panel = world->CreateObject("TrafficDensity");
		panel.SetActive(false);
		TrafficDensityView &view = panel.AddComponent<TrafficDensityView>();
		Slider &slider = world->CreateObject("Slider").AddComponent<Slider>();
		slider.SetValueWithoutNotify(c.density);
		view.trafficDensityValue = &slider;
		world->Publish<TrafficDensitySetting>(view);
	}
	TrackAndOtherCarHandler &handler = AddHandler();
	game->totalDistanceCovered = c.distance;
	std::set<int> sizes;
	for(int batch = 0; batch < 20; ++batch)
	{
		PassTrigger();
		sizes.insert(handler.numOfCars);
		EXPECT_EQ(handler.minNumOfCars, c.minimum);
		EXPECT_EQ(handler.maxNumOfCars, c.maximum);
	}
	std::set<int> expected;
	for(int size = c.minimum; size < c.maximum; ++size)
		expected.insert(size);
	EXPECT_EQ(sizes, expected) << "every size from the lower bound up to but excluding the upper";
}
INSTANTIATE_TEST_SUITE_P(TrackAndOtherCarHandlerTest, BatchSizesFollowTheDistanceAndKeepTheirBounds,
                         ::testing::ValuesIn(BATCH_SIZE_CASES));

TEST_F(TrackAndOtherCarHandlerTest, BoundsRaisedPastFourKilometresNeverFallBack)
{
	game->currentMode = GameMode::OneWay;
	TrackAndOtherCarHandler &handler = AddHandler();
	game->totalDistanceCovered = 4.5f;
	PassTrigger();
	game->totalDistanceCovered = 1.f; // a later trigger at a lower distance (a new ride's value)
	PassTrigger();
	EXPECT_EQ(handler.minNumOfCars, 7);
	EXPECT_EQ(handler.maxNumOfCars, 9);
}

TEST_F(TrackAndOtherCarHandlerTest, TwoWayTurnsOncomingCarsAfterTheirFirstFifthOfASecond)
{
	game->currentMode = GameMode::TwoWay;
	game->totalDistanceCovered = 13.f; // rows: all four lanes in one batch
	TrackAndOtherCarHandler &handler = AddHandler();
	PassTrigger();
	(void)handler;
	// The first car (x = -6) was spawned in the trigger's physics step, 0.1 s or less ago.
	std::vector<OtherCarMovement *> cars = Spawned();
	ASSERT_FALSE(cars.empty());
	EXPECT_EQ(cars[0]->transform().Position().x, -6.f);
	EXPECT_FALSE(cars[0]->isInOppositeSide) << "not yet flagged during its first 0.2 s";
	EXPECT_NEAR(cars[0]->transform().Forward().z, 1.f, 1e-5f) << "still facing the player's direction";

	RunSeconds(3.f);
	cars = Spawned();
	ASSERT_GE(cars.size(), 4u);
	for(OtherCarMovement *car : cars)
	{
		const float x = car->transform().Position().x;
		SCOPED_TRACE("car at x = " + std::to_string(x));
		EXPECT_EQ(car->isInOppositeSide, x < 0.f);
		EXPECT_NEAR(car->transform().Forward().z, x < 0.f ? -1.f : 1.f, 1e-5f);
	}
}

TEST_F(TrackAndOtherCarHandlerTest, OtherModesLeaveTheOppositeFlagAlone)
{
	game->currentMode = GameMode::OneWay;
	AddHandler();
	// A pooled car that drove oncoming in an earlier life keeps its flag outside TwoWay.
	for(Transform *child : poolObject->transform().Children())
		child->gameObject().GetComponent<OtherCarMovement>()->isInOppositeSide = true;
	PassTrigger();
	RunSeconds(2.f);
	const std::vector<OtherCarMovement *> cars = Spawned();
	ASSERT_FALSE(cars.empty());
	for(OtherCarMovement *car : cars)
	{
		EXPECT_TRUE(car->isInOppositeSide);
		EXPECT_NEAR(car->transform().Forward().z, 1.f, 1e-5f) << "not turned";
	}
}

TEST_F(TrackAndOtherCarHandlerTest, CreationRunsEveryPooledCarOnceAndLeavesItOff)
{
	AddHandler();
	ASSERT_FALSE(poolObject->transform().Children().empty());
	for(Transform *child : poolObject->transform().Children())
	{
		SCOPED_TRACE(child->gameObject().name);
		EXPECT_FALSE(child->gameObject().ActiveSelf());
		const OtherCarMovement *movement = child->gameObject().GetComponent<OtherCarMovement>();
		ASSERT_NE(movement, nullptr);
		EXPECT_EQ(movement->thisTransform.Get(), child) << "woken by the warm-up";
		EXPECT_GE(movement->speed, 15) << "its enable step ran";
	}
	EXPECT_EQ(pool->SpawnedCount(), 0u);
}
