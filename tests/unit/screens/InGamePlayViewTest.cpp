// SPDX-License-Identifier: MIT
#include "ScreenWorld.h"
#include "core/GameMode.h"
#include "core/GameSignals.h"
#include "core/PrefKeys.h"
#include "platform/Advertising.h"
#include "platform/NumberFormat.h"
#include "platform/ui/TweenScale.h"
#include "screens/OptionView.h"
#include "vehicle/PlayerCar.h"
#include "vehicle/PlayerCarController.h"

namespace {
	// Counts the end-of-ride events.
	struct GameOverCounter {
		int count = 0;
		void OnGameOver() { ++count; }
	};
} // namespace

// A road level with a bare player car (its statistics, no controller moving it).
class HudRide : public ScreenWorld {
public:
	void SetUp() override
	{
		ScreenWorld::SetUp();
		// The builder reads carSpeed when a road level is built, not here, so a test can still
		// change the speed before it starts the ride.
		roadBuilder = [this](World &w) {
			GameObject &car = w.CreateObject("Car");
			car.tag = "Car";
			car.AddComponent<PlayerCar>().forwardSpeed = carSpeed;
		};
	}

	// Valid only while a road level with the car is loaded. The car is looked up on every call, so
	// after a restart this gives the new level's car and not a stale reference.
	PlayerCar &Car() const { return *PlayerCar::InWorld(*world); }
	bool ControlsShown() const { return Object("InGamePlay/GamePlay").ActiveSelf(); }

	// One unit is 100 km/h: the default is 30 km/h, well below the 100 km/h at which the
	// high-speed statistic and its hint begin.
	float carSpeed = 0.3f; // speed units the car has in each road level
};

TEST_F(HudRide, CountsThreeTwoOneGoThreeQuarterSecondsApart)
{
	Start();
	StartRide(GameMode::OneWay);
	auto &ads = static_cast<OfflineAdvertising &>(world->ads());
	struct Step {
		double at; // s since the HUD was shown
		const char *text;
		bool isGameStart;
		bool controls;
		const char *why;
	};
	// The changes fall at 0.75, 1.5, 2.25 and 3 s. Each is sampled 0.05 s before and after, so a
	// step that comes early or late fails its row.
	const Step steps[] = {
	    {0.70, "3", false, false, "3 at once"},
	    {0.80, "2", false, false, "2 at 0.75 s"},
	    {1.45, "2", false, false, "still 2"},
	    {1.55, "1", false, false, "1 at 1.5 s"},
	    {2.20, "1", false, false, "the ride has not started"},
	    {2.30, "Go!!", true, false, "\"Go!!\" at 2.25 s starts the ride"},
	    {2.95, "Go!!", true, false, "the controls wait 0.75 s more"},
	    {3.05, "Go!!", true, true, "controls and banner at 3 s"},
	};
	double now = 0.0;
	for(const Step &step : steps)
	{
		SCOPED_TRACE(step.why);
		// The times in the table count from the start, so only the difference to the previous row
		// is run.
		RunSeconds(step.at - now);
		now = step.at;
		EXPECT_EQ(Text("InGamePlay/CountDown"), step.text);
		EXPECT_EQ(game->isGameStart, step.isGameStart);
		EXPECT_EQ(ControlsShown(), step.controls);
		EXPECT_EQ(ads.IsBannerShown(), step.controls);
	}
	// The last row stands at 3.05 s and "Go!!" came at 2.25 s, which is 0.8 s earlier.
	EXPECT_NEAR(game->timeTrialTime, world->time.GameClock() - 0.8, 0.05) << "the game clock at \"Go!!\"";
	RunSeconds(0.8);
	// After the countdown the label's object stays shown, its pop at the start state (invisible).
	GameObject &countDown = Object("InGamePlay/CountDown");
	EXPECT_TRUE(countDown.ActiveSelf());
	EXPECT_EQ(countDown.GetComponent<TweenScale>()->Factor(), 0.f);
	EXPECT_FALSE(countDown.GetComponent<Label>()->IsVisible());
}

TEST_F(HudRide, TimerRunsFromOneHundredToOneThenOpensTheSummary)
{
	Start();
	GameOverCounter counter;
	// Subscribed before the ride starts, so that every end-of-ride event is counted, a repeated
	// one included.
	GameSignals::onGameOver.Subscribe<&GameOverCounter::OnGameOver>(&counter);
	StartRide(GameMode::TimeTrial);
	RunSeconds(0.2);
	EXPECT_EQ(Text("InGamePlay/Timer/Value"), "100");
	// The countdown takes 3 s, the timer starts 0.1 s later and runs for 100 s, so the time is up
	// at about 103.1 s, within the limit.
	ASSERT_TRUE(RunUntil([this] { return Hud().IsTimeUp(); }, 104.0));
	const double endedAt = world->time.GameClock();
	EXPECT_EQ(Hud().currentTime, 1.f);
	RunSeconds(0.1);
	EXPECT_EQ(Text("InGamePlay/Timer/Value"), "1") << "runs down to 1, not to 0";
	EXPECT_EQ(counter.count, 1) << "the ride ends once";
	// Together with the 0.1 s above this makes 0.43 s, just short of the half second before the
	// summary. The next 0.1 s goes past it.
	RunSeconds(0.33);
	EXPECT_FALSE(Shown("panelGameOver"));
	RunSeconds(0.1);
	EXPECT_TRUE(Shown("panelGameOver")) << "0.5 s after the time ran out";
	EXPECT_FALSE(Shown("inGamePlayViewObject"));
	// Closing the HUD puts the timer back to its full length, ready for the next ride.
	EXPECT_EQ(Hud().currentTime, 100.f);
	EXPECT_NEAR(world->time.GameClock() - endedAt, 0.53, 0.02);
	GameSignals::onGameOver.Unsubscribe<&GameOverCounter::OnGameOver>(&counter);
}

TEST_F(HudRide, TimerTakesItsLengthInGameSecondsFromTheFirstControls)
{
	Start();
	StartRide(GameMode::TimeTrial);
	const double shownAt = world->time.GameClock();
	ASSERT_TRUE(RunUntil([this] { return Hud().IsTimeUp(); }, 104.0));
	// Controls at 3 s, the timer 0.1 s later, then 100 s.
	EXPECT_NEAR(world->time.GameClock() - shownAt, 103.1, 0.05);
}

TEST_F(HudRide, PausedTimerResumesFromTheShownTime)
{
	Start();
	StartRide(GameMode::TimeTrial);
	// The shown time falls from 100 to 1 in 100 s, about 0.99 a second. It takes some 60 s to
	// reach 40.5, plus 3.1 s before the timer starts, which fits in the 70 s.
	ASSERT_TRUE(RunUntil([this] { return Hud().currentTime <= 40.5f; }, 70.0));
	ui->OnPause();
	const float shown = Hud().currentTime;
	RunSeconds(5.0);
	EXPECT_EQ(Hud().currentTime, shown) << "game time stands still";
	ui->OnContinue();
	// Continuing counts down again. The controls are back at 3 s but the timer waits 0.1 s more,
	// so at 3.05 s it has not moved yet.
	RunSeconds(3.05);
	EXPECT_EQ(Hud().currentTime, shown) << "the countdown does not run the timer";
	EXPECT_EQ(Text("InGamePlay/Timer/Value"), NumberFormat::Pattern(shown, "###.##"));
	// The first 0.05 s brings the timer to its start. From there it needs as many seconds as it
	// showed, so this stops 0.3 s before the end and the wait below covers the rest with 0.2 s to
	// spare.
	RunSeconds(0.05 + shown - 0.3);
	EXPECT_FALSE(Hud().IsTimeUp());
	EXPECT_GT(Hud().currentTime, 1.f);
	ASSERT_TRUE(RunUntil([this] { return Hud().IsTimeUp(); }, 0.5))
	    << "the rest runs down over as many seconds";
}

TEST_F(HudRide, ShowsTheReadoutsOfTheMode)
{
	struct Case {
		int mode;
		bool score, distance, highSpeed, timer;
		const char *caption;
		const char *why;
	};
	// The timer belongs to the two timed modes, the time trial and the daily ride. Only the daily
	// ride changes the caption of the score.
	const Case cases[] = {
	    {GameMode::OneWay, true, true, true, false, "Score", "endless"},
	    {GameMode::TwoWay, true, true, true, false, "Score", "endless"},
	    {GameMode::TimeTrial, true, true, true, true, "Score", "timed"},
	    {GameMode::FreeRide, false, false, false, false, "Score", "only the speed"},
	    {GameMode::DailyReward, true, false, false, true, "Cash", "the daily ride's score is its cash"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		SetUp();
		Start();
		StartRide(c.mode);
		EXPECT_EQ(Object("InGamePlay/Score").ActiveSelf(), c.score);
		EXPECT_EQ(Object("InGamePlay/Distance").ActiveSelf(), c.distance);
		EXPECT_EQ(Object("InGamePlay/HighSpeed").ActiveSelf(), c.highSpeed);
		EXPECT_EQ(Object("InGamePlay/Timer").ActiveSelf(), c.timer);
		EXPECT_EQ(Text("InGamePlay/Score/Caption"), c.caption);
	}
}

TEST_F(HudRide, ShowsTheHornButtonWhenTheHornOrTheLightsAreAllowed)
{
	struct Case {
		bool horn, light, shown;
	};
	const Case cases[] = {
	    {true, true, true}, {true, false, true}, {false, true, true}, {false, false, false}};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.horn) + " " + std::to_string(c.light));
		SetUp();
		Start();
		// Both permissions are in place before the ride starts, since the button's visibility is
		// read right after StartRide, with no further frames run.
		game->SetCanPlayerCarHorn(c.horn);
		game->SetCanPlayerCarLight(c.light);
		StartRide(GameMode::OneWay);
		EXPECT_EQ(Object("InGamePlay/GamePlay/LightHorn").ActiveSelf(), c.shown);
	}
}

TEST_F(HudRide, WritesTheReadoutsInTheirNumberFormats)
{
	// Gives 123.4 km/h, so the text checks that the speed is written without its fraction.
	carSpeed = 1.234f;
	Start();
	StartRide(GameMode::OneWay);
	// 2000 units of road make one game kilometre, so 3000 units read 1.5. No controller moves the
	// car, so the distance stays exact.
	Car().transform().SetPosition({0.f, 0.f, 3000.f}); // 1.5 game km from where it started
	// Well within the countdown: the readouts are refreshed from the moment the HUD is shown, not
	// only from "Go!!".
	RunSeconds(0.2);
	EXPECT_EQ(Text("InGamePlay/CurrentSpeed"), "123 km/h") << "whole km/h";
	EXPECT_EQ(Text("InGamePlay/Distance/Value"), "1.5 km");
	EXPECT_EQ(Text("InGamePlay/Score/Value"), NumberFormat::General(game->currentScore));
	EXPECT_GT(game->currentScore, 0.f) << "the loop advances the score";
}

TEST_F(HudRide, EndedRideKeepsItsStatisticsWhereverTheLoopWas)
{
	carSpeed = 2.5f; // above 100 km/h: score, distance and the high-speed stretch all grow
	// Marks the high-speed hint as seen. At 250 km/h it would otherwise freeze the ride and the
	// statistics with it.
	store().SetInt(PrefKeys::IsForTheFirstTime, 1);
	Start();
	StartRide(GameMode::OneWay);
	RunSeconds(3.0);
	// The refresh cycle takes about 0.07 s; the ride may end at any point of it.
	for(int offset = 0; offset < 5; ++offset)
	{
		SCOPED_TRACE("the ride ends " + std::to_string(offset) + " frames into the check");
		Hud().CountDownBegin(0); // "Go!!" again: a fresh ride for the HUD
		RunSeconds(1.0);
		world->RunFrames(offset);
		game->isGameOver = true;
		world->RunFrames(1); // the end-of-ride event: the payout reads the statistics now
		// Taken after the frame that raised the event, so these are the values the payout used.
		// Nothing may change them from here on.
		const float distance = game->totalDistanceCovered;
		const float score = game->currentScore;
		const float highSpeed = game->totalDistanceCoveredWithTheSpeedOf100KM;
		ASSERT_GT(score, 0.f) << "the ride was under way";
		// 50 units are 0.025 game km. A refresh that still ran would add them to the distance.
		Car().transform().Translate({0.f, 0.f, 50.f}); // far enough to change the distance shown
		// About four refresh cycles, so a loop that had not stopped would have written at least
		// once.
		RunSeconds(0.3);
		EXPECT_EQ(game->totalDistanceCovered, distance);
		EXPECT_EQ(game->currentScore, score);
		EXPECT_EQ(game->totalDistanceCoveredWithTheSpeedOf100KM, highSpeed);
	}
}

TEST_F(HudRide, WritesTheTimeInTheTimerPattern)
{
	Start();
	StartRide(GameMode::TimeTrial);
	struct Case {
		float time;
		const char *text;
		const char *why;
	};
	const Case cases[] = {
	    {100.f, "100", "whole values have no point"}, {99.5f, "99.5", "no trailing zero"},
	    {40.456f, "40.46", "two decimals at most"},   {12.345f, "12.35", "halves away from zero"},
	    {1.f, "1", "the last value shown"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// The five rows take 0.75 s in all, which keeps them within the countdown, before the
		// timer starts to write this field.
		Hud().currentTime = c.time; // before "Go!!" no timer writes it
		RunSeconds(0.15);
		EXPECT_EQ(Text("InGamePlay/Timer/Value"), c.text);
	}
}

TEST_F(HudRide, DailyRideShowsTheCashAsItIs)
{
	Start();
	StartRide(GameMode::DailyReward);
	game->currentScore = 350.f;
	// Longer than a refresh cycle, so a loop that added to the score would already have changed
	// it.
	RunSeconds(0.2);
	EXPECT_EQ(Text("InGamePlay/Score/Value"), "350");
	EXPECT_EQ(game->currentScore, 350.f) << "the loop does not add to the daily score";
}

TEST_F(HudRide, FreeRideRefreshesOnlyTheSpeed)
{
	// Shown as 80 km/h. The car is moving, so the score staying at 0 below is due to the mode and
	// not to a car at rest.
	carSpeed = 0.8f;
	Start();
	StartRide(GameMode::FreeRide);
	RunSeconds(0.5);
	EXPECT_EQ(Text("InGamePlay/CurrentSpeed"), "80 km/h");
	EXPECT_EQ(game->currentScore, 0.f);
	EXPECT_EQ(Text("InGamePlay/Score/Value"), "0");
}

TEST_F(HudRide, ShowsTheFirstRideHintUntilTheHighSpeedHintWasSeen)
{
	for(bool seen : {false, true})
	{
		SCOPED_TRACE(seen ? "hint seen" : "first ride");
		SetUp();
		// Has to be stored before the game starts and the ride shows the HUD, which reads it to
		// decide on the hint.
		if(seen)
			store().SetInt(PrefKeys::IsForTheFirstTime, 1);
		Start();
		StartRide(GameMode::OneWay);
		EXPECT_EQ(Object("InGamePlay/FirstRideHint").ActiveSelf(), !seen);
		EXPECT_EQ(Hud().showInstructions, !seen);
		RunSeconds(3.05);
		EXPECT_FALSE(Object("InGamePlay/FirstRideHint").ActiveSelf()) << "shown for 3 s";
	}
}

TEST_F(HudRide, FirstStretchAboveOneHundredFreezesTheRideUnderTheHint)
{
	Start();
	StartRide(GameMode::OneWay);
	ASSERT_TRUE(RunUntil([this] { return game->isGameStart; }, 3.0));
	// 120 km/h, set only after "Go!!". Up to here the car went at 30 km/h, so this is the ride's
	// first stretch above 100.
	Car().forwardSpeed = 1.2f;
	ASSERT_TRUE(RunUntil([this] { return world->time.timeScale == 0.f; }, 1.0));
	EXPECT_TRUE(Object("InGamePlay/HighSpeedHint").ActiveSelf());
	EXPECT_TRUE(game->isGamePause);
	EXPECT_FALSE(Hud().showInstructions);
	// Stored as soon as the hint appears, not when the player dismisses it, so the hint counts as
	// seen even if the ride is left now.
	EXPECT_EQ(store().GetInt(PrefKeys::IsForTheFirstTime, 0), 1);
	// Frames go on running while game time stands still, so the HUD had its chances to lift the
	// freeze.
	RunSeconds(2.0);
	EXPECT_EQ(world->time.timeScale, 0.f) << "the HUD never lifts the freeze itself";

	// A tap on the hint pauses; continue lifts the freeze and the hint goes.
	ASSERT_TRUE(Tap("InGamePlay/HighSpeedHint"));
	EXPECT_TRUE(Shown("panelPause"));
	ui->OnContinue();
	RunSeconds(0.1);
	EXPECT_FALSE(Object("InGamePlay/HighSpeedHint").ActiveSelf());
	// Past the countdown that follows continue, with the car still at 120 km/h: the same condition
	// that froze the ride before now holds again.
	RunSeconds(3.0);
	EXPECT_EQ(world->time.timeScale, 1.f) << "a ride's second stretch does not freeze again";
}

TEST_F(HudRide, DailyRideNeverFreezesForTheHighSpeedHint)
{
	Start();
	StartRide(GameMode::DailyReward);
	ASSERT_TRUE(RunUntil([this] { return game->isGameStart; }, 3.0));
	Car().forwardSpeed = 1.2f;
	RunSeconds(2.0);
	EXPECT_EQ(world->time.timeScale, 1.f);
	// The hint is not marked as seen either, so it remains for a later ride in another mode.
	EXPECT_FALSE(store().HasKey(PrefKeys::IsForTheFirstTime));
	EXPECT_GT(game->totalDistanceCoveredWithTheSpeedOf100KM, 0.f) << "the statistic still advances";
}

TEST_F(HudRide, ActivatesTheLayoutOfTheControlSettings)
{
	Start();
	struct Case {
		int acceleration, steering;
		const char *layout;
	};
	// Acceleration picks the first half of the name (0 Auto, 1 Manual) and steering the second (0
	// Tilt, 1 Touch, 2 Analog): 1 and 2 give ManualAnalog.
	const Case cases[] = {{0, 0, "AutoTilt"},   {0, 1, "AutoTouch"},   {0, 2, "AutoAnalog"},
	                      {1, 0, "ManualTilt"}, {1, 1, "ManualTouch"}, {1, 2, "ManualAnalog"}};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.layout);
		game->SetCurrentAcceleration(c.acceleration);
		game->SetCurrentSteering(c.steering);
		ui->optionViewObject->InitializeSetting();
		// Preset to the opposite of what is expected below, so the check passes only if
		// ActivateCurrentControl writes the flag. For Auto it starts false and must become true.
		PlayerCarController::isCarAccelerate = c.acceleration == 1;
		Hud().ActivateCurrentControl();
		// All layouts are checked, not only the wanted one, so a layout left active from the
		// previous row is found.
		for(const Ref<GameObject> &layout : Hud().controllingModes)
			EXPECT_EQ(layout->ActiveSelf(), layout->name == c.layout) << layout->name;
		EXPECT_EQ(PlayerCarController::isCarAccelerate, c.acceleration == 0)
		    << "Auto throttle accelerates by itself";
	}
}

TEST_F(HudRide, RestartShowsFreshReadoutsFromItsFirstFrame)
{
	carSpeed = 1.234f;
	store().SetInt(PrefKeys::IsForTheFirstTime, 1); // no high-speed hint freezing the ride
	Start();
	StartRide(GameMode::OneWay);
	ASSERT_TRUE(RunUntil([this] { return game->isGameStart; }, 4.0));
	Car().transform().SetPosition({0.f, 0.f, 3000.f});
	RunSeconds(0.3);
	// Makes sure that the labels hold old values before the restart; otherwise the zeros below
	// would prove nothing.
	ASSERT_EQ(Text("InGamePlay/Distance/Value"), "1.5 km");
	ui->OnPause();
	ui->OnRestart();
	// Stops at the first frame in which the HUD is shown. No time is run after it, since a refresh
	// cycle would replace stale texts before they could be noticed.
	ASSERT_TRUE(RunUntil([this] { return Shown("inGamePlayViewObject"); }, 8.0));
	EXPECT_EQ(Text("InGamePlay/Distance/Value"), "0 km")
	    << "not the last ride's distance during the countdown";
	EXPECT_EQ(Text("InGamePlay/Score/Value"), "0");
}
