// SPDX-License-Identifier: MIT
// Frames of the real game, reached as a player gets there (scripts from the home screen):
// each road level during a ride and each screen. Probes read regions (their mean colour and
// the spread of their brightness), never single pixels: sky at the top, road beside the
// player's car, the car and the traffic where the camera projects them, HUD and button text
// where their widgets lie; the night level is darker than the others and brighter under
// its lamps than between them.
#include "Autopilot.h"
#include "GameSession.h"
#include "RenderFixture.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "core/PrefKeys.h"
#include "garage/EnvironmentSelection.h"
#include "garage/UpgradeManager.h"
#include "lighting/DiffuseLighting.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/Widget.h"
#include "traffic/OtherCarMovement.h"
#include "vehicle/PlayerCar.h"

#include <algorithm>
#include <map>
#include <variant>

namespace {
	constexpr int TRAFFIC_LOOKS = 60; // quarter seconds of riding on, waiting for traffic to come into view
	constexpr const char *TO_THE_MODES = "tap Play\n"
	                                     "until screen carSelectionObject timeout 6\n"
	                                     "tap StartGame\n";

	float Luminance(const glm::vec3 &color)
	{
		return .2126f * color.x + .7152f * color.y + .0722f * color.z;
	}

	// What a region of the frame shows: its mean colour and how much its brightness varies
	// (text and edges vary, flat surfaces do not).
	struct RegionLook {
		glm::vec3 mean{0.f};
		float spread = 0.f; // standard deviation of the luminance, 0-1

		float Brightness() const { return Luminance(mean); }
	};

	std::string Describe(const RegionLook &look)
	{
		return "mean (" + std::to_string(look.mean.x) + ", " + std::to_string(look.mean.y) + ", " +
		       std::to_string(look.mean.z) + "), spread " + std::to_string(look.spread);
	}
} // namespace

class GameRender : public RenderTest {
protected:
	void SetUp() override
	{
		session.reset(); // one game at a time: a case that starts afresh ends the last one first
		RenderTest::SetUp();
		if(HasFatalFailure())
			return;
		world.reset(); // the game brings its own
		Log::SetEchoLevel(Log::Level::Error);
		std::string error;
		GameSession::Options options;
		options.audio = "null";
		session = GameSession::Start(options, error);
		ASSERT_NE(session, nullptr) << error;
		// The first-ride hints would freeze the first fast stretch; these rides have seen them.
		session->world->prefs().SetInt(PrefKeys::IsForTheFirstTime, 1);
	}

	void TearDown() override
	{
		RenderTest::TearDown();
		session.reset();
		Log::SetEchoLevel(Log::Level::Info);
	}

	// Unlocks an environment as a purchase would (the locks are read when the game starts).
	void Open(int environment)
	{
		UpgradeManager *upgrades = session->world->Service<UpgradeManager>();
		ASSERT_NE(upgrades, nullptr);
		ASSERT_LT(static_cast<size_t>(environment), upgrades->environmentSelection.size());
		upgrades->environmentSelection[static_cast<size_t>(environment)]->SetIsLocked(false);
	}

	void Run(const std::string &text)
	{
		auto parsed = ParseScript("render.script", text);
		ASSERT_TRUE(std::holds_alternative<Script>(parsed)) << std::get<ScriptError>(parsed).Message();
		script = std::get<Script>(std::move(parsed));
		ScriptRunner runner(*session->world, script);
		runner.autopilot = &DriveAutopilot;
		ASSERT_EQ(runner.Run(), 0) << runner.Failure();
	}

	void Capture()
	{
		window->Capture(*session->world, frameSize, pixels);
		ASSERT_EQ(frameSize, glm::ivec2(1280, 720)) << "the test window did not get the size it asked for";
	}

	// The look of the pixels in a rect (pixels, origin bottom-left), clipped to the frame.
	RegionLook Look(glm::vec2 min, glm::vec2 max) const
	{
		const glm::ivec2 from = glm::clamp(glm::ivec2(min), glm::ivec2(0), frameSize);
		const glm::ivec2 to = glm::clamp(glm::ivec2(max), glm::ivec2(0), frameSize);
		glm::dvec3 sum(0.0);
		double squares = 0.0;
		int count = 0;
		for(int y = from.y; y < to.y; ++y)
			for(int x = from.x; x < to.x; ++x)
			{
				const size_t at =
				    (static_cast<size_t>(frameSize.y - 1 - y) * static_cast<size_t>(frameSize.x) +
				     static_cast<size_t>(x)) *
				    4;
				const glm::vec3 color(pixels[at] / 255.f, pixels[at + 1] / 255.f, pixels[at + 2] / 255.f);
				sum += glm::dvec3(color);
				squares += static_cast<double>(Luminance(color)) * Luminance(color);
				++count;
			}
		RegionLook look;
		if(count == 0)
			return look;
		look.mean = glm::vec3(sum / static_cast<double>(count));
		const double meanLuminance = Luminance(look.mean);
		look.spread =
		    static_cast<float>(std::sqrt(std::max(squares / count - meanLuminance * meanLuminance, 0.0)));
		return look;
	}

	// The region around the point where the main camera shows a world point.
	RegionLook LookAround(const glm::vec3 &worldPoint, float halfSize) const
	{
		const glm::vec3 screen = Camera::Main()->WorldToScreenPoint(worldPoint);
		EXPECT_GT(screen.z, 0.f) << "the probe lies behind the camera";
		return Look(glm::vec2(screen) - halfSize, glm::vec2(screen) + halfSize);
	}

	// The canvas rect (pixels in the 1280 x 720 test window) of the shown widget whose object
	// path ends with `suffix`.
	Rect WidgetRect(const std::string &suffix) const
	{
		for(Widget *widget : session->world->FindObjectsOfType<Widget>())
		{
			const std::string path = widget->gameObject().Path();
			if(widget->IsVisible() && path.size() >= suffix.size() &&
			   path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0 &&
			   (path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/'))
				return widget->CanvasRect();
		}
		ADD_FAILURE() << "no shown widget at " << suffix;
		return {};
	}

	// A point in the world beside the player's car, between its lane's edge and the next lane.
	glm::vec3 BesideThePlayer(float ahead) const
	{
		const glm::vec3 car = PlayerCar::InWorld(*session->world)->transform().Position();
		return {car.x < 0.f ? car.x + 3.f : car.x - 3.f, .02f, car.z + ahead};
	}

	// The nearest traffic car between 12 and 90 m ahead of the player and on screen.
	const OtherCarMovement *NearestTrafficInView() const
	{
		const glm::vec3 car = PlayerCar::InWorld(*session->world)->transform().Position();
		const OtherCarMovement *nearest = nullptr;
		for(const OtherCarMovement *other : session->world->FindObjectsOfType<OtherCarMovement>())
		{
			const glm::vec3 at = other->transform().Position();
			const glm::vec3 screen = Camera::Main()->WorldToScreenPoint(at);
			if(other->gameObject().ActiveInHierarchy() && at.z > car.z + 12.f && at.z < car.z + 90.f &&
			   screen.z > 0.f && screen.x > 20.f && screen.x < 1260.f &&
			   (!nearest || at.z < nearest->transform().Position().z))
				nearest = other;
		}
		return nearest;
	}

	// The central part of a widget's rect, where its text lies.
	RegionLook LookAtTextOf(const std::string &suffix) const
	{
		const Rect rect = WidgetRect(suffix);
		const glm::vec2 centre = rect.Center();
		const glm::vec2 half = rect.Size() * glm::vec2(.35f, .3f);
		return Look(centre - half, centre + half);
	}

	std::unique_ptr<GameSession> session;
	Script script;
};

TEST_F(GameRender, EachLevelShowsSkyRoadCarsAndTheHudDuringARide)
{
	struct Case {
		int environment; // 0 to 3; the locked ones are opened first
		const char *button;
		const char *why;
	};
	const Case cases[] = {
	    {0, "EnvSuburb", "the suburb"},
	    {1, "EnvDesert", "the desert"},
	    {2, "EnvSnowy", "the snowy road"},
	    {3, "EnvCityNight", "the city at night"},
	};
	std::map<int, float> brightness; // of each level's whole frame
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		if(c.environment > 0)
			SetUp(); // a fresh game for every ride after the first
		ASSERT_FALSE(HasFatalFailure());
		Open(c.environment);
		Run(std::string(TO_THE_MODES) + "tap Mode_Btn_OneWay\ntap " + c.button +
		    "\nuntil game.isGameStart == true timeout 15\nautopilot avoid\nwait 4\n");
		ASSERT_NE(PlayerCar::InWorld(*session->world), nullptr);
		Capture();
		const RegionLook frame = Look({0.f, 0.f}, glm::vec2(frameSize));
		brightness[c.environment] = frame.Brightness();
		EXPECT_GT(frame.spread, .05f) << "the frame is nearly flat: " << Describe(frame);

		// The sky just under the score plate, where even the city's street canyon shows it.
		const RegionLook sky = Look({605.f, 566.f}, {675.f, 592.f});
		const RegionLook road = LookAround(BesideThePlayer(2.f), 10.f);
		EXPECT_GT(glm::length(sky.mean - road.mean), .05f)
		    << "sky " << Describe(sky) << "; road " << Describe(road);
		EXPECT_LT(sky.spread, .06f) << "the top of the frame is open sky: " << Describe(sky);
		EXPECT_LT(std::max({road.mean.x, road.mean.y, road.mean.z}) -
		              std::min({road.mean.x, road.mean.y, road.mean.z}),
		          .12f)
		    << "the road is grey: " << Describe(road);
		EXPECT_LT(road.spread, .08f) << "the road beside the car is an even surface: " << Describe(road);

		glm::vec3 car = PlayerCar::InWorld(*session->world)->transform().Position();
		const RegionLook player = LookAround(car + glm::vec3(0.f, .6f, 0.f), 24.f);
		EXPECT_GT(glm::length(player.mean - road.mean) + player.spread, .12f)
		    << "the player's car stands out from the road: " << Describe(player);

		// The nearest traffic car well ahead and on screen; the ride goes on until one is.
		const OtherCarMovement *nearest = NearestTrafficInView();
		for(int look = 0; !nearest && look < TRAFFIC_LOOKS; ++look)
		{
			Run("frames 15\n");
			nearest = NearestTrafficInView();
		}
		ASSERT_NE(nearest, nullptr) << "no traffic car came into view ahead";
		Capture();
		car = PlayerCar::InWorld(*session->world)->transform().Position();
		const RegionLook traffic =
		    LookAround(nearest->transform().Position() + glm::vec3(0.f, .8f, 0.f), 5.f);
		const RegionLook roadBeside =
		    LookAround(nearest->transform().Position() +
		                   glm::vec3(nearest->transform().Position().x < 0.f ? 2.9f : -2.9f, 0.f, 0.f),
		               3.f);
		EXPECT_GT(glm::length(traffic.mean - roadBeside.mean) + traffic.spread, .08f)
		    << "the traffic car " << nearest->gameObject().name
		    << " stands out from the road: " << Describe(traffic) << " against " << Describe(roadBeside);

		EXPECT_GT(LookAtTextOf("InGamePlay/CurrentSpeed").spread, .15f) << "the speed readout shows text";
		EXPECT_GT(LookAtTextOf("InGamePlay/Score/Value").spread, .12f) << "the score readout shows text";

		if(c.environment == 3)
		{
			// The road under a lamp ahead against the road halfway to the next lamp on that side.
			// The cars' lighting effect switches the lamps it takes over off (their heads and
			// pools stay drawn), so they are found through it as well as by their tag.
			std::vector<glm::vec3> lamps;
			for(const GameObject *lamp : session->world->FindObjectsWithTag("light"))
				lamps.push_back(lamp->transform().Position());
			for(const DiffuseLighting *effect : session->world->FindObjectsOfType<DiffuseLighting>())
				for(const Ref<Transform> &lamp : effect->Lights)
					if(lamp)
						lamps.push_back(lamp->Position());
			const glm::vec3 *under = nullptr;
			for(const glm::vec3 &at : lamps)
				if(at.z > car.z + 15.f && at.z < car.z + 60.f && (!under || at.z < under->z))
					under = &at;
			ASSERT_NE(under, nullptr) << "no street lamp ahead among " << lamps.size();
			const glm::vec3 lamp = *under;
			float nextZ = lamp.z + 1000.f;
			for(const glm::vec3 &other : lamps)
				if(std::abs(other.x - lamp.x) < 1.f && other.z > lamp.z + 1.f)
					nextZ = std::min(nextZ, other.z);
			ASSERT_LT(nextZ, lamp.z + 200.f) << "no next lamp on the same side";
			const float x = lamp.x * .75f;
			const RegionLook lit = LookAround({x, .02f, lamp.z}, 4.f);
			const RegionLook dark = LookAround({x, .02f, (lamp.z + nextZ) * .5f}, 4.f);
			EXPECT_GT(lit.Brightness(), dark.Brightness() + .03f)
			    << "under the lamp " << Describe(lit) << "; between lamps " << Describe(dark);
		}
	}
	for(int day = 0; day < 3; ++day)
		EXPECT_LT(brightness[3], brightness[day] * .6f) << "the night is darker than level " << day + 1;
}

TEST_F(GameRender, EachScreenShowsItsTextOverAFullFrame)
{
	// From the home screen: the script, the UIManager screen it must show, a widget whose
	// rect shows text, and why.
	const std::string modes = TO_THE_MODES;
	const std::string ride =
	    modes + "tap Mode_Btn_OneWay\ntap EnvSuburb\nuntil game.isGameStart == true timeout 15\n";
	const std::string cases[][4] = {
	    {"", "panelHome", "Home/Play", "home"},
	    {"tap Play\nframes 30\n", "panelLoading", "Loading/Caption", "loading"},
	    {"tap Play\nuntil screen carSelectionObject timeout 6\nframes 10\n", "carSelectionObject",
	     "Garage/StartGame", "garage"},
	    {modes, "panelModeSelection", "ModeSelection/Mode_Btn_OneWay", "mode choice"},
	    {modes + "tap Mode_Btn_OneWay\n", "panelEnvironment", "Environments/EnvSuburb", "environment choice"},
	    {modes + "tap Mode_Btn_OneWay\ntap EnvSnowy\n", "popUpPanelObject", "PopUp/Yes", "the unlock pop-up"},
	    {"utc set 2026-12-23T10:00:00Z\n" + modes + "frames 2\n", "panelModeSelection",
	     "DailyReward/Timer/Hours", "the daily reward's waiting time"},
	    {ride + "wait 1\n", "inGamePlayViewObject", "InGamePlay/CurrentSpeed", "HUD"},
	    {ride + "tap Pause\nframes 2\n", "panelPause", "Pause/Continue", "pause"},
	    {ride + "autopilot lane 2\nuntil screen panelGameOver timeout 240\nframes 30\n", "panelGameOver",
	     "OtherModes/Total/Money", "summary"},
	    {"tap Options\nframes 2\n", "optionViewObject", "Options/OptionsBack", "options"},
	    {"tap Options\ntap Calibrate\nframes 2\n", "calibrationViewObject", "Calibration/StartCalibration",
	     "calibration"},
	};
	bool first = true;
	for(const auto &c : cases)
	{
		SCOPED_TRACE(c[3]);
		if(!first)
			SetUp();
		first = false;
		ASSERT_FALSE(HasFatalFailure());
		// The daily ride was taken an hour before the clock the case sets.
		if(c[2] == std::string("DailyReward/Timer/Hours"))
			session->world->prefs().SetString(PrefKeys::DailyRewardTimer, "2026-12-23T09:00:00Z");
		Run(c[0] + "expect screen " + c[1] + "\n");
		Capture();
		const RegionLook frame = Look({0.f, 0.f}, glm::vec2(frameSize));
		EXPECT_GT(frame.spread, .04f) << "the frame is nearly flat: " << Describe(frame);
		EXPECT_GT(frame.Brightness(), .02f) << "the frame is black";
		const RegionLook inside = LookAtTextOf(c[2]);
		EXPECT_GT(inside.spread, .11f) << c[2] << " shows no text: " << Describe(inside);
	}
}
