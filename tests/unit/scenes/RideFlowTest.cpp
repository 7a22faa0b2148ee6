// SPDX-License-Identifier: MIT
// Whole rides through the real levels, driven by scripts in-process, with checks that need
// more than the script language: the payout formulas, the stored balance, the traffic.
#include "Autopilot.h"
#include "GameSession.h"
#include "ScriptRunner.h"
#include "Snapshot.h"
#include "core/GameManager.h"
#include "core/PrefKeys.h"
#include "platform/Log.h"
#include "platform/UtcClock.h"
#include "platform/World.h"
#include "platform/prefs/PrefStore.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
	// Plays whole rides by feeding text scripts to a game session, then compares the game's own
	// numbers with the snapshot, the stored preferences and formulas worked out here. The fixture
	// starts a new session for each test; its Run method parses and plays a script against that
	// session's world, so several Runs in one test continue the same game. The tests cover the
	// payout, the side of the road traffic keeps to, free ride, time trial, partial snapshots and
	// the pedal keys. This constant is the shared opening of the scripts, up to the choice of
	// mode.
	constexpr const char *TO_THE_ROAD = "tap Play\n"
	                                    "until screen carSelectionObject timeout 6\n"
	                                    "tap StartGame\n";

	class RideFlowTest : public ::testing::Test {
	protected:
		// A fatal failure here keeps the test body from running, so the tests use the session
		// without checking it again.
		void SetUp() override
		{
			Log::SetEchoLevel(Log::Level::Error);
			std::string error;
			session = GameSession::Start({"", 7, 60}, error);
			ASSERT_TRUE(session) << error;
			// The first-ride hints freeze the first fast stretch; these rides have seen them.
			session->world->prefs().SetInt(PrefKeys::IsForTheFirstTime, 1);
		}
		// Runs even when SetUp failed, where resetting an empty pointer does nothing. The echo
		// level goes back to Info for the tests that follow in the same process.
		void TearDown() override
		{
			session.reset();
			Log::SetEchoLevel(Log::Level::Info);
		}

		void Run(const std::string &text)
		{
			// The result holds either a script or an error. The error is read only when the
			// assertion fails, so a good parse never asks the variant for the wrong type.
			auto parsed = ParseScript("flow.script", text);
			ASSERT_TRUE(std::holds_alternative<Script>(parsed)) << std::get<ScriptError>(parsed).Message();
			script = std::get<Script>(std::move(parsed));
			// A new runner for each call over the same world: game state carries over from one Run
			// to the next, the runner itself does not.
			ScriptRunner runner(*session->world, script);
			runner.autopilot = &DriveAutopilot;
			ASSERT_EQ(runner.Run(), 0) << runner.Failure();
		}

		GameManager &Game() { return *session->world->Service<GameManager>(); }
		nlohmann::ordered_json Snapshot() { return TakeSnapshot(*session->world); }

		std::unique_ptr<GameSession> session;
		Script script;
	};

	// Multiplies first, then rounds up to a whole amount: 1.3 at a rate of 8.5 is 11.05 and pays
	// 12, while exactly 30 stays 30.
	int Ceil(float amount, float rate)
	{
		return static_cast<int>(std::ceil(amount * rate));
	}
} // namespace

TEST_F(RideFlowTest, OneWayCrashPaysTheFormulasAndStoresTheShownBalance)
{
	Run(std::string(TO_THE_ROAD) + "tap Mode_Btn_OneWay\n"
	                               "tap EnvSuburb\n"
	                               "until game.isGameStart == true timeout 15\n"
	                               "autopilot lane 2\n"
	                               "until screen panelGameOver timeout 240\n");
	const GameManager &g = Game();
	EXPECT_EQ(g.totalDistancePriceEarning, Ceil(g.totalDistanceCovered, 120.f));
	EXPECT_EQ(g.closeOvertakePriceEarning, Ceil(static_cast<float>(g.closeOvertakes), 10.f));
	EXPECT_EQ(g.keepAbove100KMPriceEarning, Ceil(g.totalDistanceCoveredWithTheSpeedOf100KM, 5.f));
	EXPECT_EQ(g.oppositeDirectionPriceEarning, Ceil(g.totalCoveredDistanceInOppositeSide, 8.5f));
	// The total adds parts that are already rounded up. Parts of 0.5 and 0.425 pay 1 each and make
	// 2, where rounding their sum would give 1.
	EXPECT_EQ(g.totalPriceEarningPerRide, g.totalDistancePriceEarning + g.closeOvertakePriceEarning +
	                                          g.keepAbove100KMPriceEarning + g.oppositeDirectionPriceEarning);
	EXPECT_GT(g.totalPriceEarningPerRide, 0);
	// A new session starts with 2000, so earnings of 350 must show 2350. Whole amounts of this
	// size are exact in a float, so plain equality works.
	EXPECT_EQ(g.PlayerMoney(), 2000.f + static_cast<float>(g.totalPriceEarningPerRide));
	// The fallback of -1 can't match a real balance, so a balance that was never stored fails
	// here.
	EXPECT_EQ(session->world->prefs().GetFloat(PrefKeys::PlayerMoney, -1.f), g.PlayerMoney())
	    << "the stored balance is the one shown";
	EXPECT_TRUE(g.isHighScore) << "a first ride with a positive score is a high score";
	EXPECT_GT(session->world->prefs().GetFloat(PrefKeys::EndlessOneWayHighScore), 0.f);
}

TEST_F(RideFlowTest, TwoWayOncomingTrafficDrivesLeftOfTheCentreLine)
{
	Run(std::string(TO_THE_ROAD) + "tap Mode_Btn_TwoWay\n"
	                               "tap EnvDesert\n"
	                               "until game.isGameStart == true timeout 15\n"
	                               "autopilot avoid\n");
	// Counts sightings, not cars: an oncoming car seen in three snapshots adds 3.
	int oncoming = 0;
	// Eight looks with 2.5 seconds before each spread the check over 20 seconds of riding.
	for(int look = 0; look < 8; ++look)
	{
		Run("wait 2.5\n");
		const nlohmann::ordered_json snapshot = Snapshot();
		for(const auto &car : snapshot["traffic"])
		{
			const float x = car["position"][0].get<float>();
			// Both comparisons are strict, so a car exactly on the centre line at 0 fails
			// whichever side it claims.
			if(car["isInOppositeSide"].get<bool>())
			{
				++oncoming;
				EXPECT_LT(x, 0.f) << car.dump();
			}
			else
				EXPECT_GT(x, 0.f) << car.dump();
		}
	}
	// Without this, a ride that met no oncoming traffic would pass with that side never checked.
	EXPECT_GT(oncoming, 0);
}

TEST_F(RideFlowTest, FreeRideAtFullDensityShowsOnlyTheSpeedAndNeverEnds)
{
	Run(std::string(TO_THE_ROAD) + "tap Mode_Btn_FreeRide\n"
	                               "slider TrafficDensity 1\n"
	                               "tap Ok\n"
	                               "tap EnvSuburb\n"
	                               "until game.isGameStart == true timeout 15\n"
	                               "autopilot avoid\n"
	                               "wait 30\n");
	// A field that isn't there comes back as null, which is how the labels a free ride must not
	// show are checked below.
	const nlohmann::ordered_json snapshot = Snapshot();
	EXPECT_NE(SnapshotField(snapshot, "labels.CurrentSpeed.text"), nullptr);
	EXPECT_EQ(SnapshotField(snapshot, "labels.Score/Value.text"), nullptr) << "no score in a free ride";
	EXPECT_EQ(SnapshotField(snapshot, "labels.Distance/Value.text"), nullptr);
	EXPECT_GE(snapshot["traffic"].size(), 4u);
	EXPECT_EQ(Game().closeOvertakes, 0);
	EXPECT_TRUE(snapshot["screens"]["inGamePlayViewObject"].get<bool>());
}

TEST_F(RideFlowTest, TimeTrialEndsWithTheTimeUpBadgeAndRestartsFromOneHundred)
{
	Run(std::string(TO_THE_ROAD) + "tap Mode_Btn_TimeTrial\n"
	                               "tap EnvDesert\n"
	                               "until game.isGameStart == true timeout 15\n"
	                               "autopilot avoid\n"
	                               "until screen panelGameOver timeout 105\n");
	nlohmann::ordered_json snapshot = Snapshot();
	EXPECT_NE(SnapshotField(snapshot, "labels.TimeUp.text"), nullptr) << "the time-up badge is shown";
	EXPECT_EQ(snapshot["time"]["level"], 2);
	Run("tap Restart\n"
	    "until game.isGameStart == true timeout 10\n"
	    "frames 60\n");
	// Taken again because a snapshot is a copy of one moment; the earlier one still describes the
	// ended ride.
	snapshot = Snapshot();
	// Points into the snapshot above, so it holds only as long as that object is neither replaced
	// nor changed.
	const nlohmann::ordered_json *timer = SnapshotField(snapshot, "labels.Timer/Value.text");
	ASSERT_NE(timer, nullptr);
	// The label is text and is turned into a number first. Starting from 100, the bound leaves
	// less than one second for the frames since the restart.
	EXPECT_GT(std::stof(timer->get<std::string>()), 99.f);
}

TEST_F(RideFlowTest, AFieldReadFromItsOwnPartOfTheSnapshotIsTheWholeSnapshotsField)
{
	// The wall clock runs with the frames, as in a script: the system's second could tick over
	// between taking the whole snapshot and one of its parts.
	session->world->clock.Set(UtcClock::Parse("2026-12-23T10:00:00Z").value());
	Run(std::string(TO_THE_ROAD) + "tap Mode_Btn_OneWay\n"
	                               "tap EnvSuburb\n"
	                               "until game.isGameStart == true timeout 15\n"
	                               "autopilot avoid\n"
	                               "wait 6\n");
	// No script runs from here on, so the whole snapshot and the parts taken below describe the
	// same frame.
	const nlohmann::ordered_json whole = Snapshot();
	// Entry 1 is read next and used in the paths, so there must be at least two cars.
	ASSERT_GE(whole["traffic"].size(), 2u);
	const std::string trafficName = whole["traffic"][1]["name"].get<std::string>();
	// Mixes whole sections, places by number, names, a name containing a slash, a cut-off name, a
	// number far out of range, an unknown section and the empty path.
	const std::vector<std::string> paths = {
	    "time.frame",
	    "time",
	    "game.isGameStart",
	    "screens.inGamePlayViewObject",
	    "labels",
	    "labels.3.text",
	    "labels.CurrentSpeed.text",
	    "labels.Score/Value.text",
	    "labels.Value.text",
	    "labels.Value",
	    "labels.alue.text",
	    "labels.NoSuchLabel.text",
	    "labels.99999.text",
	    "buttons.0",
	    "sliders",
	    "player.position.0",
	    "traffic.1.speed",
	    "traffic." + trafficName + ".position.2",
	    "garage",
	    "focus.name",
	    "noSuchSection.x",
	    "",
	};
	for(const std::string &path : paths)
	{
		// The full path is looked up in the part too, so a part must keep the outer keys and the
		// numbering: traffic.1.speed has to be found at place 1 there as well.
		const nlohmann::ordered_json part = TakeSnapshotFor(*session->world, path);
		const nlohmann::ordered_json *expected = SnapshotField(whole, path);
		const nlohmann::ordered_json *found = SnapshotField(part, path);
		// Settles first whether both have the field or both lack it. It is fatal because the
		// comparison below reads through both pointers.
		ASSERT_EQ(found == nullptr, expected == nullptr) << path;
		if(expected)
		{
			EXPECT_EQ(*found, *expected) << path;
		}
	}
	EXPECT_EQ(TakeSnapshotFor(*session->world, "labels.Value.text")["labels"].size(), 1u)
	    << "a label picked by name is looked up alone";
}

TEST_F(RideFlowTest, KeysWorkThePedalsWithTheManualThrottle)
{
	// Sets both the stored choice and the running manager before the ride starts, so the two agree
	// on the manual throttle.
	session->world->prefs().SetInt(PrefKeys::CurrentAcceleration, 1);
	session->world->Service<GameManager>()->SetCurrentAcceleration(1);
	Run(std::string(TO_THE_ROAD) + "tap Mode_Btn_OneWay\n"
	                               "tap EnvSuburb\n"
	                               "until game.isGameStart == true timeout 15\n"
	                               "wait 1\n"
	                               "key down Up\n"
	                               "wait 5\n");
	const float pressed = Snapshot()["player"]["forwardSpeed"].get<float>();
	EXPECT_GT(pressed, 0.55f) << "the held key accelerates (a release at a crawl would keep the pedal down)";
	// The key went down in the previous Run and comes up in this one, so the speed is compared
	// within one unbroken ride.
	Run("key up Up\nwait 2\n");
	const float released = Snapshot()["player"]["forwardSpeed"].get<float>();
	EXPECT_LT(released, pressed) << "letting go coasts";
	// The two frames give each key change time to reach the player before it is checked. A failed
	// expect ends the script with an error, which Run reports.
	Run("key down Down\nframes 2\nexpect player.isBrake == true\nkey up Down\nframes 2\nexpect "
	    "player.isBrake == false\n");
}
