// SPDX-License-Identifier: MIT
// The road level's content: the loaders, the leapfrogging road and the close-overtake volumes.
#include "TrafficFixture.h"
#include "core/GameMode.h"
#include "platform/Log.h"
#include "platform/physics/Collider.h"
#include "traffic/TrackAndOtherCarHandler.h"

#include <algorithm>
#include <functional>

namespace {
	// Counts the trigger volumes the object's colliders begin to overlap.
	class TriggerRecorder : public Component {
	public:
		std::vector<std::string> entered; // the other collider's object name, one per overlap begun
		int closeOvertakes = 0;           // of which trigger volumes tagged "OtherCar"

	protected:
		// Called once for each overlap that begins, so a body that stays inside a volume for many
		// frames adds one entry. The count needs both the tag and isTrigger: touching a solid
		// collider tagged "OtherCar" is recorded in entered but is not a close overtake.
		void OnTriggerEnter(Collider &other) override
		{
			entered.push_back(other.gameObject().name);
			if(other.isTrigger && other.gameObject().CompareTag("OtherCar"))
				++closeOvertakes;
		}
	};

	class RoadSceneTest : public TrafficFixture {};

	// Builds a traffic document the loader accepts. Each call returns a new one, so a test may
	// spoil its copy without affecting the next case.
	nlohmann::json ShippedTraffic()
	{
		nlohmann::json document;
		document["spawnDistance"] = 450;
		document["preloadAmount"] = 3;
		document["groundClearance"] = 0.2;
		document["probeHeight"] = 0.8;
		document["wheelRadius"] = 0.35;
		document["sideSensorOffset"] = 4.0;
		document["sideSensorWidth"] = 3.0;
		document["sideSensorReach"] = 4.0;
		document["hasCloseOvertakeSensors"] = true;
		document["closeOvertakeGap"] = 1.0;
		document["closeOvertakeWidth"] = 3.0;
		document["models"] = nlohmann::json::array();
		// The models follow the order of OTHER_CARS_NAME. The problem cases below rely on this
		// when they address a model by index, such as models[3] or models[26].
		for(std::string_view name : TrafficRules::OTHER_CARS_NAME)
			document["models"].push_back({{"name", name}, {"size", {1.8, 1.5, 4.4}}});
		return document;
	}
} // namespace

TEST(RoadContent, ShippedFilesLoadWithoutAProblem)
{
	World world;
	// Only lines logged by the two loads below may be judged, so anything logged earlier is
	// dropped.
	Log::ClearHistory();
	const RoadContent road = LoadRoadContent();
	const TrafficContent traffic = LoadTrafficContent();
	for(const Log::Line &line : Log::History())
		EXPECT_NE(line.level, Log::Level::Error) << line.text;
	// An assertion rather than an expectation, because the loop below uses the same index into
	// OTHER_CARS_NAME.
	ASSERT_EQ(traffic.models.size(), static_cast<size_t>(TrafficRules::TRAFFIC_MODEL_COUNT));
	for(size_t i = 0; i < traffic.models.size(); ++i)
		EXPECT_EQ(traffic.models[i].name, TrafficRules::OTHER_CARS_NAME[i]) << "in the spawners' order";
	EXPECT_GE(road.segmentCount, road.leapfrogLag + 2);
	// A batch of eight staggered cars reaches at most 7 x 49 units beyond the spawn distance;
	// it must lie on road that exists when the batch starts: after the leapfrog the segment
	// entered and those ahead of it, N - lag + 1 of them, lie ahead of the trigger.
	const float roadAhead =
	    road.segmentLength * static_cast<float>(road.segmentCount - road.leapfrogLag + 1) -
	    road.triggerOffset;
	// For example, five segments of 300 with a lag of 2 and a trigger offset of 5 leave 300 x 4 -
	// 5 = 1195 units ahead, while a spawn distance of 450 needs 450 + 343 = 793.
	EXPECT_LT(static_cast<float>(traffic.spawnDistance + 7 * 49), roadAhead);
}

TEST(RoadContent, LoadersNameTheFileAndTheKeyOfEachProblem)
{
	World world;
	Log::SetEcho(false);
	const nlohmann::json road = {{"segmentCount", 5},       {"segmentLength", 300.0},
	                             {"firstSegmentZ", -600.0}, {"leapfrogLag", 2},
	                             {"roadWidth", 16.0},       {"roadThickness", 1.0},
	                             {"triggerOffset", 5.0},    {"triggerSize", {16, 4, 10}},
	                             {"triggerHeight", 12.0},   {"trackGenerationSize", {2, 2, 4}}};
	// Both unspoiled documents must load first; otherwise a rejection below could have a cause
	// other than the change the case makes.
	ASSERT_TRUE(RoadContentFromJson(road, "road.json").has_value());
	ASSERT_TRUE(TrafficContentFromJson(ShippedTraffic(), "traffic.json").has_value());

	struct Case {
		bool isRoad;
		// Changes the document in place, one problem per case, so the expected message can be tied
		// to that change.
		std::function<void(nlohmann::json &)> spoil;
		// Text that some log line must contain; it may stop short of the full message.
		const char *message;
		const char *why;
	};
	const Case cases[] = {
	    {true, [](nlohmann::json &d) { d["segmentLenght"] = 3; }, "road.json: segmentLenght: unknown key",
	     "a misspelt key"},
	    {true, [](nlohmann::json &d) { d.erase("triggerHeight"); }, "road.json: triggerHeight: missing field",
	     "a missing field"},
	    {true, [](nlohmann::json &d) { d["segmentCount"] = "five"; },
	     "road.json: segmentCount: must be a whole number", "a value of the wrong kind"},
	    {true,
	     [](nlohmann::json &d) {
		     // The braces become a JSON array of two numbers, so the kind is right and only the
		     // length is wrong.
		     d["triggerSize"] = {1, 2};
	     },
	     "road.json: triggerSize: must be an array of 3", "a vector needs three numbers"},
	    {true, [](nlohmann::json &d) { d["segmentCount"] = 3; }, "road.json: segmentCount: needs at least",
	     "too few segments would fold the road onto itself"},
	    {true, [](nlohmann::json &d) { d["segmentLength"] = 1e38; },
	     "road.json: segmentLength: must lie between 10 and 2000, not 1e+38",
	     "a segment long enough for no mesh"},
	    {true, [](nlohmann::json &d) { d["segmentCount"] = 100000; },
	     "road.json: segmentCount: must lie between 3 and 20", "segments without number"},
	    {true,
	     [](nlohmann::json &d) {
		     // Only the third component is out of range, and the message names it by its
		     // zero-based index, [2].
		     d["trackGenerationSize"] = {2, 2, 1e30};
	     },
	     "road.json: trackGenerationSize[2]: must lie between 0.01 and 200", "a body longer than the road"},
	    {false, [](nlohmann::json &d) { d["preloadAmount"] = 100000; },
	     "traffic.json: preloadAmount: must lie between 0 and 64",
	     "instances of every model made at each load"},
	    {false, [](nlohmann::json &d) { d["models"][3]["name"] = "OtherCar3"; },
	     "traffic.json: models[3].name: 'OtherCar3' is not a traffic template name", "an unknown model"},
	    {false, [](nlohmann::json &d) { d["models"].erase(26); },
	     "traffic.json: models: no model named 'OtherBus3'", "every template name needs its model"},
	    {false, [](nlohmann::json &d) { d["models"][0]["colour"] = "red"; },
	     "traffic.json: models[0].colour: unknown key", "key path inside the list"},
	    {false, [](nlohmann::json &d) { d["models"][1] = d["models"][0]; },
	     "traffic.json: models[1].name: 'OtherCar1' is listed twice", "a duplicate"},
	    {false,
	     [](nlohmann::json &d) {
		     d["models"][2]["size"] = {1.8, 0, 4};
	     },
	     "traffic.json: models[2].size: every extent must be greater than 0", "a flat model"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Without this, a message left by an earlier case could satisfy the search below.
		Log::ClearHistory();
		// The road document is copied here, so each case starts from the valid one.
		nlohmann::json document = c.isRoad ? road : ShippedTraffic();
		c.spoil(document);
		const bool loaded = c.isRoad ? RoadContentFromJson(document, "road.json").has_value()
		                             : TrafficContentFromJson(document, "traffic.json").has_value();
		EXPECT_FALSE(loaded);
		EXPECT_TRUE(Log::Contains(c.message)) << "expected a line containing: " << c.message;
	}
	Log::SetEcho(true);
}

TEST_F(RoadSceneTest, TheRoadLeapfrogsAheadOfThePlayerAndNeverEnds)
{
	// The shipped layout with three models; the pool of the fixture is not used here.
	const RoadContent road = LoadRoadContent();
	TrafficContent content = TestTraffic();
	content.spawnDistance = 450;
	game->currentMode = GameMode::OneWay;
	TriggerRecorder *recorder = nullptr;
	{
		// The recorder pointer is declared outside this scope because the checks after the batch
		// still read it.
		World::Batch batch(*world);
		poolObject->SetActive(false); // one pool "OtherCars": the scene's
		world->pools().Remove(*pool);
		BuildRoadAndTraffic(*world, road, content);
		GameObject &body = BuildTrackGenerationBody(*world, player->transform(), road);
		recorder = &body.AddComponent<TriggerRecorder>();
	}
	std::vector<GameObject *> segments;
	for(int i = 0; i < road.segmentCount; ++i)
		segments.push_back(world->Find("RoadSegment" + std::to_string(i)));
	// Find gives null for a name it does not know, and the loop below dereferences every segment.
	ASSERT_TRUE(std::all_of(segments.begin(), segments.end(), [](GameObject *s) { return s != nullptr; }));

	// Drive at 180 units per second (about 360 km/h) through the traffic it spawns.
	int passes = 0;
	// Steps of 3 units at 180 units per second mean 60 frames per second. The last position is
	// 5997, just short of the segment that would start at 6000.
	for(float z = 0.f; z < 6000.f; z += 3.f)
	{
		PlacePlayer(glm::vec3(0.f, 0.f, z));
		world->RunFrames(1);
		std::vector<float> starts;
		for(GameObject *segment : segments)
			starts.push_back(segment->transform().Position().z);
		// Leapfrogging changes which segment is rearmost, so the starts are sorted before
		// neighbours are compared. A gap or an overlap then shows as a difference other than one
		// segment length.
		std::sort(starts.begin(), starts.end());
		for(size_t i = 1; i < starts.size(); ++i)
			ASSERT_EQ(starts[i] - starts[i - 1], road.segmentLength)
			    << "the road stays one piece at z = " << z;
		ASSERT_LE(starts.front(), z) << "road under the player";
		// The road ahead is shortest just before a segment is moved to the front. The bound is 10
		// units less than three segments of 300.
		ASSERT_GE(starts.back() + road.segmentLength, z + 890.f) << "road well ahead of the player";
		passes = static_cast<int>(recorder->entered.size());
	}
	EXPECT_EQ(passes, 20) << "one pass per segment trigger: 6000 units of 300";
	for(const std::string &name : recorder->entered)
		EXPECT_EQ(name, "TrackTrigger") << "the recycling body meets nothing but the segment triggers";
	EXPECT_GT(world->pools().Get("OtherCars")->SpawnedCount(), 0u) << "the passes spawned traffic";
}

namespace {
	struct ClosePassCase {
		// Added to the car's x of -2, so 4 puts the player at x = 2 and -4 puts it at x = -6.
		float dx; // player's lane offset from the traffic car, world units
		int counted;
		const char *why;
	};
	// Named in the test list and in failures by what it shows.
	void PrintTo(const ClosePassCase &c, std::ostream *os)
	{
		*os << c.why;
	}
	// The distance between the bodies is the offset less 1.9, half of both widths together: 5.8
	// gives 3.9 and 6.2 gives 4.3. These two rows enclose the lane width of 4 from both sides.
	const ClosePassCase CLOSE_PASS_CASES[] = {
	    {4.f, 1, "the next lane: bodies 2.1 apart"},
	    {-4.f, 1, "the next lane on the other side"},
	    {5.8f, 1, "the bodies 3.9 apart: still under a lane width"},
	    {6.2f, 0, "the bodies 4.3 apart: more than a lane width"},
	    {8.f, 0, "one lane further: bodies 6.1 apart"},
	    {0.f, 0, "straight behind: a rear-end crash, not an overtake"},
	};
	// Each case on a fresh fixture.
	class ClosePassesCountAndPassesOneLaneFurtherDoNot : public RoadSceneTest,
	                                                     public ::testing::WithParamInterface<ClosePassCase> {
	};
} // namespace

TEST_P(ClosePassesCountAndPassesOneLaneFurtherDoNot, Case)
{
	const ClosePassCase &c = GetParam();
	SCOPED_TRACE(c.why);
	// The recorder sits on the player itself here, not on the recycling body as in the road test.
	TriggerRecorder &recorder = player->AddComponent<TriggerRecorder>();
	OtherCarMovement &car = SpawnCar(glm::vec3(-2.f, 0.f, 100.f));
	// The car is stopped so that the pass depends on the player's movement alone.
	car.speed = 0;
	// Twenty frames, from 20 units behind the car to 18 units beyond it, cover the whole pass.
	for(float z = 80.f; z < 120.f; z += 2.f)
	{
		PlacePlayer(glm::vec3(-2.f + c.dx, 0.f, z));
		world->RunFrames(1);
	}
	// Expecting exactly 1 also catches a single pass that is counted twice.
	EXPECT_EQ(recorder.closeOvertakes, c.counted);
}
// Makes a separate test of each row, so one failing offset does not hide the others.
INSTANTIATE_TEST_SUITE_P(RoadSceneTest, ClosePassesCountAndPassesOneLaneFurtherDoNot,
                         ::testing::ValuesIn(CLOSE_PASS_CASES));
