// SPDX-License-Identifier: MIT
// The daily ride's availability and its countdown, against the UTC time stored when the
// last daily ride's level loaded.
#include "screens/DailyRewardView.h"

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/PrefKeys.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
	// Checks how long the daily ride stays locked and what its countdown labels read, by placing
	// the world's clock at a chosen distance from a stored ride start. A test first writes that
	// start with StoreRideStart and then calls Launch, whose new world reads it from the store.
	// The store belongs to the fixture and outlives each world, as saved preferences outlive a run
	// of the game. The results are read from the game's canPlayDailyReward flag, the timer
	// object's visibility and the text of three labels.
	constexpr int64_t HOUR_MS = 3600 * 1000;
	constexpr int64_t SECOND_MS = 1000;
	// Parse can fail, so the dereference relies on this literal being a real date and time.
	const UtcTime RIDE_START = *UtcClock::Parse("2026-12-23T10:00:00Z");

	class DailyRewardViewTest : public ::testing::Test {
	protected:
		void SetUp() override { Log::SetEcho(false); }
		void TearDown() override
		{
			// The world goes first, so that whatever it logs while it is destroyed is still kept
			// from the echo. The echo switch is global and has to be put back for the tests that
			// follow.
			world.reset();
			Log::SetEcho(true);
		}

		// Launches the game at the given UTC time with the mode choice (and its daily-reward
		// view) shown.
		void Launch(UtcTime now)
		{
			// The old world is destroyed before the next one is built. The assignment below would
			// otherwise construct the new one first, with both holding the same store.
			world.reset();
			world = std::make_unique<World>(World::Options{1, 1.f / 60.f, &store});
			// Set before any object exists, so the view's first availability check already sees
			// this time.
			world->clock.Set(now);
			World::Batch batch(*world);
			GameObject &root = world->CreateObject("MainParent");
			game = &root.AddComponent<GameManager>();
			root.AddComponent<DataManager>();
			GameObject &screen = world->CreateObject("ModeSelection", &root.transform());
			view = &screen.AddComponent<DailyRewardView>();
			GameObject &timer = world->CreateObject("Timer", &screen.transform());
			view->timer = &timer;
			view->hours = &world->CreateObject("Hours", &timer.transform()).AddComponent<Label>();
			view->minutes = &world->CreateObject("Minutes", &timer.transform()).AddComponent<Label>();
			view->seconds = &world->CreateObject("Seconds", &timer.transform()).AddComponent<Label>();
		}
		void StoreRideStart(UtcTime start)
		{
			store.SetString(PrefKeys::DailyRewardTimer, UtcClock::Format(start));
		}
		// A negative distance gives a time before the ride start: -HOUR_MS is 09:00 on the same
		// day.
		static UtcTime After(int64_t milliseconds) { return {RIDE_START.milliseconds + milliseconds}; }
		std::string Shown() const
		{
			// The numbers are joined as the labels hold them, without leading zeros: one second
			// left reads 0:0:1.
			return view->hours->text + ":" + view->minutes->text + ":" + view->seconds->text;
		}
		bool TimerShown() const { return view->timer->ActiveSelf(); }

		MemoryPrefStore store;
		std::unique_ptr<World> world;
		GameManager *game = nullptr;
		DailyRewardView *view = nullptr;
	};
} // namespace

TEST_F(DailyRewardViewTest, FirstLaunchOffersTheRide)
{
	Launch(RIDE_START);
	EXPECT_TRUE(game->canPlayDailyReward);
	EXPECT_FALSE(TimerShown());
}

TEST_F(DailyRewardViewTest, LocksForThirteenHoursAndCountsDown)
{
	struct Case {
		int64_t elapsedMs;
		bool available;
		const char *shown; // hours:minutes:seconds while locked
		const char *why;
	};
	// For the first 12 hours the labels show 12 h less the time elapsed, and after that 13 h less
	// the time elapsed. So 1 h 1 min 1 s gives 10:58:59, while exactly 12 h gives 1:0:0. The
	// elapsed time is cut to whole seconds first: 100 ms before the unlock it counts as 46799 s of
	// 46800, which leaves 0:0:1 and not 0:0:0.
	const Case cases[] = {
	    {0, false, "12:0:0", "just after the daily level loaded: the 60 seconds carried"},
	    {1 * SECOND_MS, false, "11:59:59", "one second later"},
	    {HOUR_MS + 61 * SECOND_MS, false, "10:58:59", "hours, minutes and seconds each count"},
	    {12 * HOUR_MS - SECOND_MS, false, "0:0:1", "the last second of the 12-hour display"},
	    {12 * HOUR_MS, false, "1:0:0", "the thirteenth hour shows the time left to the unlock, never -1"},
	    {12 * HOUR_MS + SECOND_MS, false, "0:59:59", "the thirteenth hour counts down"},
	    {59 * SECOND_MS, false, "11:59:1", "a minute's last second"},
	    {60 * SECOND_MS, false, "11:59:0", "a whole minute: no second of 60"},
	    {HOUR_MS, false, "11:0:0", "a whole hour: no minute of 60"},
	    {13 * HOUR_MS - SECOND_MS, false, "0:0:1", "one second before the unlock"},
	    {13 * HOUR_MS - 100, false, "0:0:1", "fractions of a second are dropped"},
	    {13 * HOUR_MS, true, "", "13 hours on, the ride is back"},
	    {40 * HOUR_MS, true, "", "a player back after days finds it at once"},
	    {-HOUR_MS, false, "12:0:0", "a clock set back keeps it locked and the display at its start"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		StoreRideStart(RIDE_START);
		Launch(After(c.elapsedMs));
		EXPECT_EQ(game->canPlayDailyReward, c.available);
		EXPECT_EQ(TimerShown(), !c.available);
		// Once the ride is available the timer is hidden, so what its labels hold no longer
		// matters.
		if(!c.available)
		{
			EXPECT_EQ(Shown(), c.shown);
		}
	}

	// A stored time far in the future (a clock once set to the year 9999) keeps the ride locked
	// with the display at its start, and no label reads 60.
	StoreRideStart(*UtcClock::Parse("9999-12-31T23:59:59Z"));
	Launch(RIDE_START);
	// 120 frames of 1/60 s are two seconds, enough for the once-a-second update to run and still
	// leave the display at its start.
	world->RunFrames(120);
	EXPECT_FALSE(game->canPlayDailyReward);
	EXPECT_EQ(Shown(), "12:0:0");
}

TEST_F(DailyRewardViewTest, UnlocksWithinASecondWhileShown)
{
	StoreRideStart(RIDE_START);
	Launch(After(13 * HOUR_MS - 2 * SECOND_MS));
	EXPECT_EQ(Shown(), "0:0:2");
	// 62 frames are about 1.03 s, just past the first tick. The 61 that follow bring the total to
	// 123 frames, or 2.05 s, just past the second one, where the 13 hours are over.
	world->RunFrames(62);
	EXPECT_FALSE(game->canPlayDailyReward);
	EXPECT_EQ(Shown(), "0:0:1") << "the labels tick once a second";
	world->RunFrames(61);
	EXPECT_TRUE(game->canPlayDailyReward);
	EXPECT_FALSE(TimerShown());
}

TEST_F(DailyRewardViewTest, HiddenViewWaitsAndChecksAgainWhenShown)
{
	StoreRideStart(RIDE_START);
	Launch(After(HOUR_MS));
	view->gameObject().SetActive(false);
	// Advance takes seconds, unlike After. With the hour already elapsed at launch, the clock now
	// stands 14 hours after the ride start.
	world->clock.Advance(13 * 3600.0);
	world->RunFrames(120);
	EXPECT_FALSE(game->canPlayDailyReward) << "no check runs while the screen is hidden";
	view->gameObject().SetActive(true);
	// No frame has run since the view was shown, so the check happens on activation and does not
	// wait for the next tick.
	EXPECT_TRUE(game->canPlayDailyReward);
	EXPECT_FALSE(TimerShown());

	// The next daily ride locks it again from the time its level loaded.
	StoreRideStart(world->clock.Now());
	game->canPlayDailyReward = false;
	// Hiding and showing the view is what makes it read the newly stored time.
	view->gameObject().SetActive(false);
	view->gameObject().SetActive(true);
	EXPECT_FALSE(game->canPlayDailyReward);
	EXPECT_TRUE(TimerShown());
	EXPECT_EQ(Shown(), "12:0:0");
}

TEST_F(DailyRewardViewTest, UnreadableStoredTimeOffersTheRideWithAWarning)
{
	// The second text has the right form but names a day that does not exist, so matching the
	// pattern alone is not enough.
	for(const char *text : {"yesterday", "2026-02-30T10:00:00Z", ""})
	{
		SCOPED_TRACE(text);
		// The log history is shared by the whole process. It is emptied before the launch, so that
		// only this row's warnings are counted.
		Log::ClearHistory();
		store.SetString(PrefKeys::DailyRewardTimer, text);
		Launch(RIDE_START);
		EXPECT_TRUE(game->canPlayDailyReward);
		EXPECT_FALSE(TimerShown());
		int warnings = 0;
		for(const Log::Line &line : Log::History())
			warnings +=
			    line.level == Log::Level::Warning && line.text.find("is not a UTC time") != std::string::npos;
		EXPECT_EQ(warnings, 1) << "said once, not at every showing";
		EXPECT_TRUE(view->gameObject().ActiveSelf()) << "the screen goes on working";
		world->RunFrames(5);
	}
}
