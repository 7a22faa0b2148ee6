// SPDX-License-Identifier: MIT
// The soak: rides of every mode one after another for a quarter of an hour of game time each
// (an hour and a quarter in all), restarted after each summary as a player would, headless at
// the fixed tick. Traffic, live objects and memory must stay bounded however long it runs.
#include "Autopilot.h"
#include "GameSession.h"
#include "ScriptRunner.h"
#include "core/Constants.h"
#include "core/PrefKeys.h"
#include "platform/Log.h"
#include "platform/Pool.h"
#include "platform/World.h"
#include "platform/prefs/PrefStore.h"
#include "screens/UIManager.h"
#include "traffic/TrafficRules.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {
	constexpr double SOAK_SECONDS = 15 * 60.0; // game time of rides in each mode
	constexpr double LONGEST_RIDE = 300.0;     // s; a ride that has not ended by then is left through pause
	constexpr int FPS = 60;
	// Growth allowed from the first ride to the last: a leak of a few objects or a few hundred
	// bytes a frame passes neither.
	constexpr double OBJECT_GROWTH = 1.02;
	constexpr long MEMORY_GROWTH_BYTES = 48L << 20;

	struct Mode {
		const char *name;
		const char *button;
		const char *driving; // the autopilot command for the ride
		bool restartable;    // the summary offers a restart
		bool endsByItself;
	};
	const Mode MODES[] = {
	    {"OneWay", "Mode_Btn_OneWay", "autopilot lane 2", true, true},
	    {"TwoWay", "Mode_Btn_TwoWay", "autopilot avoid", true, true},
	    {"TimeTrial", "Mode_Btn_TimeTrial", "autopilot avoid", true, true},
	    {"FreeRide", "Mode_Btn_FreeRide", "autopilot avoid", false, false},
	    {"DailyReward", "Mode_Btn_DailyReward", "autopilot avoid", false, true},
	};
	// Test names and failures name the mode.
	void PrintTo(const Mode &mode, std::ostream *out)
	{
		*out << mode.name;
	}
	// Open environments, taken in turn.
	const char *const ENVIRONMENTS[] = {"EnvSuburb", "EnvDesert"};

	long ResidentBytes()
	{
		long pages = 0, resident = 0;
		if(FILE *statm = std::fopen("/proc/self/statm", "r"))
		{
			if(std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
				resident = 0;
			std::fclose(statm);
		}
		return resident * sysconf(_SC_PAGESIZE);
	}

	class SoakTest : public ::testing::TestWithParam<Mode> {
	protected:
		void SetUp() override
		{
			Log::SetEchoLevel(Log::Level::Error);
			std::string error;
			session = GameSession::Start({"", 3, FPS}, error);
			ASSERT_TRUE(session) << error;
			World &world = *session->world;
			world.prefs().SetInt(PrefKeys::IsForTheFirstTime, 1);
		}
		void TearDown() override
		{
			session.reset();
			Log::SetEchoLevel(Log::Level::Info);
		}

		void Run(const std::string &text)
		{
			auto parsed = ParseScript("soak.script", text);
			ASSERT_TRUE(std::holds_alternative<Script>(parsed)) << std::get<ScriptError>(parsed).Message();
			const Script script = std::get<Script>(std::move(parsed));
			ScriptRunner runner(*session->world, script);
			runner.autopilot = &DriveAutopilot;
			ASSERT_EQ(runner.Run(), 0) << runner.Failure();
		}

		bool Shown(const char *screen) const
		{
			const UIManager *ui = session->world->FindObjectOfType<UIManager>();
			if(!ui)
				return false;
			const nlohmann::ordered_json states = ui->ScreenStates();
			const auto it = states.find(screen);
			return it != states.end() && it->is_boolean() && it->get<bool>();
		}

		size_t TrafficCars() const
		{
			const ObjectPool *pool = session->world->pools().Get("OtherCars");
			return pool ? pool->SpawnedCount() : 0;
		}

		std::unique_ptr<GameSession> session;
	};
} // namespace

TEST_P(SoakTest, TrafficObjectsAndMemoryStayBoundedRideAfterRide)
{
	const Mode &mode = GetParam();
	World &world = *session->world;
	const int framesPerSample = FPS; // one sample a second of game time
	double rideSeconds = 0.0;
	int rides = 0;
	size_t mostTraffic = 0;
	size_t firstStartObjects = 0, mostStartObjects = 0;
	long firstRideMemory = 0;
	bool fromHome = true;
	while(rideSeconds < SOAK_SECONDS)
	{
		const std::string environment = ENVIRONMENTS[rides % std::size(ENVIRONMENTS)];
		if(fromHome)
		{
			std::string start = "until screen panelHome timeout 10\n"
			                    "tap Play\n"
			                    "until screen carSelectionObject timeout 6\n"
			                    "tap StartGame\n"
			                    "until screen panelModeSelection timeout 1\n";
			start += std::string("tap ") + mode.button + "\n";
			if(std::string(mode.name) == "FreeRide")
				start += "slider TrafficDensity 1\ntap Ok\n";
			start += "until screen panelEnvironment timeout 1\ntap " + environment + "\n";
			Run(start);
		}
		if(HasFatalFailure())
			return;
		Run(std::string("until game.isGameStart == true timeout 20\n") + mode.driving + "\n");
		if(HasFatalFailure())
			return;
		const size_t startObjects = world.AllObjects().size();
		if(rides == 0)
			firstStartObjects = startObjects;
		mostStartObjects = std::max(mostStartObjects, startObjects);

		double thisRide = 0.0;
		bool over = false;
		while(!over && thisRide < LONGEST_RIDE)
		{
			world.RunFrames(framesPerSample);
			thisRide += framesPerSample * static_cast<double>(world.time.frameDuration);
			mostTraffic = std::max(mostTraffic, TrafficCars());
			over = Shown("panelGameOver");
		}
		rideSeconds += thisRide;
		++rides;
		if(mode.endsByItself)
		{
			EXPECT_TRUE(over || thisRide >= LONGEST_RIDE) << mode.name << " ride " << rides;
		}
		if(rides == 1)
			firstRideMemory = ResidentBytes();

		// Restart from the summary where it offers one, otherwise (and every third ride) back
		// to the home screen and in again; the daily ride waits out its 13 hours first.
		fromHome = !over || !mode.restartable || rides % 3 == 0;
		if(!over)
			Run("tap Pause\ntap MainMenu\n");
		else if(fromHome)
			Run("tap MainMenu\n");
		else
			Run("tap Restart\n");
		if(HasFatalFailure())
			return;
		if(std::string(mode.name) == "DailyReward")
			Run("utc advance 46800\n");
	}
	const long lastMemory = ResidentBytes();
	std::printf(
	    "soak %s: %d rides, %.0f s of riding, at most %zu traffic cars, %zu objects at a ride's start "
	    "(first %zu), resident memory %ld MB after the first ride, %ld MB at the end\n",
	    mode.name, rides, rideSeconds, mostTraffic, mostStartObjects, firstStartObjects,
	    firstRideMemory >> 20, lastMemory >> 20);
	EXPECT_GE(rides, 2) << "restarts are part of the soak";
	EXPECT_LE(mostTraffic, static_cast<size_t>(TrafficRules::MAXIMUM_LIVE_TRAFFIC_CARS));
	EXPECT_LE(static_cast<double>(mostStartObjects), static_cast<double>(firstStartObjects) * OBJECT_GROWTH);
	EXPECT_LE(lastMemory, firstRideMemory + MEMORY_GROWTH_BYTES);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, SoakTest, ::testing::ValuesIn(MODES),
                         [](const ::testing::TestParamInfo<Mode> &info) {
	                         return std::string(info.param.name);
                         });
