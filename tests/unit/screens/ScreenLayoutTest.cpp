// SPDX-License-Identifier: MIT
// Every screen laid out at every window shape the game supports, checked as a player sees it:
// nothing cut off, nothing on top of something else, every text inside its label.
#include "LayoutCheck.h"
#include "ScreenWorld.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenScale.h"

#include <string>
#include <vector>

namespace {
	struct Screen {
		const char *name;
		// object paths below the UIManager object, switched on ("path=text" also sets a label's text)
		std::vector<const char *> shown;
	};

	// The screens in the states a player meets them in. The HUD in a ride shows every readout
	// slid in, the timer, the combo and both point pop-ups at once: the most it ever shows.
	const std::vector<Screen> &Screens()
	{
		static const std::vector<Screen> screens = {
		    {"home", {"Main", "Main/Home"}},
		    {"garage", {"Main", "Main/Garage"}},
		    {"garage on a locked car",
		     {"Main", "Main/Garage", "!Main/Garage/Upgrades", "!Main/Garage/StartGame", "Main/Garage/CarLock",
		      "Main/Garage/LockedStats", "Main/Garage/LockedStats/Speed/Value=100%",
		      "Main/Garage/LockedStats/Handling/Value=100%", "Main/Garage/LockedStats/Breaking/Value=100%",
		      "Main/Garage/LockedStats/Price=150000", "Main/Garage/CarLock/Price=150000"}},
		    {"mode choice", {"Main", "Main/ModeSelection"}},
		    {"traffic density", {"Main", "Main/ModeSelection", "Main/ModeSelection/TrafficDensityPanel"}},
		    {"environment choice",
		     {"Main", "Main/Environment", "Main/Environment/Environments/EnvSnowy/Lock",
		      "Main/Environment/Environments/EnvCityNight/Lock"}},
		    {"achievements", {"Main", "Main/Achievements"}},
		    {"leaderboard", {"Main", "Main/LeaderBoard"}},
		    {"countdown", {"InGamePlay", "InGamePlay/CountDown"}},
		    {"countdown after a continue", {"InGamePlay", "InGamePlay/Timer", "InGamePlay/CountDown"}},
		    {"high-speed hint",
		     // The first-ride hint never shows again once this one has (its key is stored then).
		     {"InGamePlay", "InGamePlay/Timer", "InGamePlay/HighSpeedHint", "!InGamePlay/FirstRideHint"}},
		    {"pause", {"Pause"}},
		    {"summary",
		     {"GameOver", "GameOver/OtherModes", "GameOver/OtherModes/HighScore",
		      "GameOver/OtherModes/TimeUp", "!GameOver/DailyRewardMode"}},
		    {"daily summary", {"GameOver", "GameOver/DailyRewardMode", "!GameOver/OtherModes"}},
		    {"loading", {"Loading"}},
		    {"options", {"Options"}},
		    {"calibration", {"Calibration"}},
		    {"controls", {"Controls"}},
		    {"video", {"Video"}},
		    {"pop-up", {"PopUp"}},
		};
		return screens;
	}

	const char *const CONTROL_LAYOUTS[] = {"AutoTilt",    "ManualTilt", "AutoTouch",
	                                       "ManualTouch", "AutoAnalog", "ManualAnalog"};

	struct Shape {
		glm::ivec2 pixels;
		const char *why;
	};
	const Shape SHAPES[] = {
	    {{1280, 720}, "16:9, the design"},
	    {{800, 600}, "4:3 at the smallest window"},
	    {{1024, 768}, "4:3"},
	    {{1152, 720}, "16:10"},
	    {{1920, 1080}, "16:9 full HD"},
	    {{2560, 1080}, "21:9 at its widest"},
	};
} // namespace

class ScreenLayout : public ScreenWorld {
public:
	// Hides every screen, then shows the objects of `paths` (and their parents), with the
	// readouts slid in and the countdown popped, as they look at rest.
	void Show(const std::vector<std::string> &paths)
	{
		if(built.empty())
			Record(uiRoot->transform());
		// Back to the state as built, with every screen hidden.
		for(const auto &[object, isActive] : built)
			object->SetActive(isActive);
		for(Transform *screen : uiRoot->transform().Children())
			screen->gameObject().SetActive(false);
		for(Transform *screen : Object("Main").transform().Children())
			if(!screen->gameObject().GetComponent<::Widget>() && screen->gameObject().name != "Decor")
				screen->gameObject().SetActive(false);
		for(const std::string &path : paths)
		{
			// "!path" hides what the screen's own view showed (the other summary layout).
			if(path[0] == '!')
			{
				Object(path.substr(1)).SetActive(false);
				continue;
			}
			if(const size_t equals = path.find('='); equals != std::string::npos)
			{
				Label *label = Object(path.substr(0, equals)).GetComponent<Label>();
				ASSERT_NE(label, nullptr) << path;
				label->SetText(path.substr(equals + 1));
				continue;
			}
			GameObject &object = Object(path);
			object.SetActive(true);
			// A pop shows at its full size only where the case shows it (the countdown digit).
			if(TweenScale *pop = object.GetComponent<TweenScale>())
				pop->transform().localScale = pop->to;
		}
		for(TweenPosition *slide : uiRoot->GetComponentsInChildren<TweenPosition>(true))
			if(!slide->gameObject().GetComponent<Label>())
				slide->transform().localPosition = slide->to;
	}

	std::vector<std::pair<GameObject *, bool>> built; // every object of the UI, active as built
	void Record(Transform &t)
	{
		built.emplace_back(&t.gameObject(), t.gameObject().ActiveSelf());
		for(Transform *child : t.Children())
			Record(*child);
	}

	std::vector<std::vector<std::string>> Cases() const
	{
		std::vector<std::vector<std::string>> cases;
		for(const Screen &screen : Screens())
			cases.push_back({screen.shown.begin(), screen.shown.end()});
		for(const char *layout : CONTROL_LAYOUTS)
			cases.push_back({"InGamePlay", "InGamePlay/Timer", "InGamePlay/OvertakePoint1",
			                 "InGamePlay/OvertakePoint2", "InGamePlay/FirstRideHint", "InGamePlay/GamePlay",
			                 std::string("InGamePlay/GamePlay/") + layout});
		return cases;
	}
};

TEST_F(ScreenLayout, EveryScreenFitsEveryWindowShapeWithNothingCutOffOrOverlapping)
{
	Start();
	for(const Shape &shape : SHAPES)
	{
		SCOPED_TRACE(shape.why);
		world->ui().SetScreenSize(shape.pixels);
		for(const std::vector<std::string> &shown : Cases())
		{
			SCOPED_TRACE(shown.back());
			Show(shown);
			for(const std::string &fault : layout_check::Faults(*world))
				ADD_FAILURE() << fault;
		}
	}
}
