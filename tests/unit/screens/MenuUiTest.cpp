// SPDX-License-Identifier: MIT
#include "ScreenWorld.h"
#include "platform/Log.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenScale.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

#include <vector>

using MenuUi = ScreenWorld;

// The log history is emptied before Start(), so only lines written while the UI is built count. A
// single line that mentions "ui.json" fails the test and is printed as the message.
TEST_F(MenuUi, BuildsFromTheContentWithoutComplaints)
{
	Log::ClearHistory();
	Start();
	for(const Log::Line &line : Log::History())
		EXPECT_EQ(line.text.find("ui.json"), std::string::npos) << line.text;
	EXPECT_EQ(uiRoot->name, "UIManager");
	EXPECT_EQ(uiRoot->transform().Parent()->gameObject().name, "MainParent");
	EXPECT_EQ(ui->highBeamLevelName, "Environment4");
}

// Buttons are looked up by their path in the UI tree, so renaming or moving one in the content
// fails here before it breaks a script that taps it.
TEST_F(MenuUi, CarriesTheButtonNamesScriptsTap)
{
	Start();
	struct Case {
		const char *screen;
		std::vector<const char *> buttons;
	};
	const Case cases[] = {
	    {"Main/Home", {"Play", "Options", "Achievements", "LeaderBoard", "Quit"}},
	    {"Main/Garage",
	     {"Back", "StartGame", "LeftArrow", "RightArrow", "CarLock/Buy", "Upgrades/Upgrade__Speed",
	      "Upgrades/Upgrade__Breaking", "Upgrades/Upgrade__Handling"}},
	    {"PopUp", {"Yes", "No"}},
	    {"Main/ModeSelection",
	     {"Mode_Btn_OneWay", "Mode_Btn_TwoWay", "Mode_Btn_TimeTrial", "Mode_Btn_FreeRide",
	      "Mode_Btn_DailyReward", "ModeBack"}},
	    {"Main/ModeSelection/TrafficDensityPanel", {"Ok", "Cancel"}},
	    {"Main/Environment",
	     {"Environments/EnvSuburb", "Environments/EnvDesert", "Environments/EnvSnowy",
	      "Environments/EnvCityNight", "EnvironmentBack"}},
	    {"InGamePlay",
	     {"Pause", "GamePlay/LightHorn", "GamePlay/ManualTouch/Speed", "GamePlay/ManualTouch/Brake",
	      "GamePlay/ManualTouch/LeftSide", "GamePlay/ManualTouch/RightSide"}},
	    {"Pause", {"Continue", "Restart", "PauseOptions", "MainMenu"}},
	    {"GameOver", {"Restart", "MainMenu", "Garage"}},
	    {"Options",
	     {"Acceleration", "Steering", "Flasher", "Horn", "Music", "Sound", "GFXQualityRow/GFXQuality",
	      "Calibrate", "OptionsBack"}},
	    {"Calibration", {"StartCalibration", "ResetCalibration", "CalibrateBack"}},
	};
	// The path is screen, slash, button, and a button entry may hold a path of its own:
	// "Main/Garage" and "CarLock/Buy" give "Main/Garage/CarLock/Buy".
	for(const Case &c : cases)
		for(const char *button : c.buttons)
		{
			const std::string path = std::string(c.screen) + "/" + button;
			SCOPED_TRACE(path);
			EXPECT_NE(Object(path).GetComponent<Button>(), nullptr);
		}
	EXPECT_NE(Object("Main/ModeSelection/TrafficDensityPanel/TrafficDensity").GetComponent<Slider>(),
	          nullptr);
	EXPECT_NE(Object("Options/MusicVolume").GetComponent<Slider>(), nullptr);
	EXPECT_NE(Object("Options/SoundVolume").GetComponent<Slider>(), nullptr);
}

// Two kinds of acceleration times three kinds of steering make the six layouts. Brake is in all
// six, while the other controls depend on the combination.
TEST_F(MenuUi, GivesEachControlCombinationItsLayout)
{
	Start();
	struct Case {
		const char *layout;
		bool speed, zones;
	};
	// The Speed pedal belongs to the Manual layouts only, and the side zones to Touch and Analog
	// only. ManualTilt therefore has a pedal and no zones, and AutoTouch the reverse.
	const Case cases[] = {
	    {"AutoTilt", false, false},  {"ManualTilt", true, false}, {"AutoTouch", false, true},
	    {"ManualTouch", true, true}, {"AutoAnalog", false, true}, {"ManualAnalog", true, true},
	};
	ASSERT_EQ(Hud().controllingModes.size(), 6u);
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.layout);
		const Transform &layout = Object(std::string("InGamePlay/GamePlay/") + c.layout).transform();
		EXPECT_NE(layout.Find("Brake"), nullptr);
		EXPECT_EQ(layout.Find("Speed") != nullptr, c.speed);
		// ASSERT on both sides, because the tag checks below dereference what Find returns.
		ASSERT_EQ(layout.Find("LeftSide") != nullptr, c.zones);
		ASSERT_EQ(layout.Find("RightSide") != nullptr, c.zones);
		if(c.zones)
		{
			// The zones are checked by tag as well as by name, so a layout with the two tags
			// swapped fails.
			EXPECT_TRUE(layout.Find("LeftSide")->gameObject().CompareTag("LeftSide"));
			EXPECT_TRUE(layout.Find("RightSide")->gameObject().CompareTag("RightSide"));
		}
	}
}

TEST_F(MenuUi, PlacesEveryWidgetOnTheCanvasAtRest)
{
	Start();
	// Readouts start slid out and the countdown at scale 0: put them where they show.
	for(TweenPosition *slide : uiRoot->GetComponentsInChildren<TweenPosition>(true))
		slide->transform().localPosition = slide->to;
	// At scale 0 a rect would have no size and fail the IsEmpty check below, so each pop is put at
	// its end scale first.
	for(TweenScale *pop : uiRoot->GetComponentsInChildren<TweenScale>(true))
		pop->transform().localScale = pop->to;
	// The leading :: picks the platform's Widget class, since inside the fixture the plain name
	// means its Widget<T>() lookup helper.
	const std::vector<::Widget *> widgets = uiRoot->GetComponentsInChildren<::Widget>(true);
	// Guards the loop: with an empty or nearly empty list it would pass without having checked
	// much.
	ASSERT_GT(widgets.size(), 100u);
	for(const ::Widget *widget : widgets)
	{
		SCOPED_TRACE(widget->gameObject().Path());
		const Rect rect = widget->CanvasRect();
		EXPECT_FALSE(rect.IsEmpty());
		// The edges are inclusive, so a widget that fills the canvas exactly from 0 to
		// CANVAS_WIDTH passes.
		EXPECT_GE(rect.min.x, 0.f);
		EXPECT_GE(rect.min.y, 0.f);
		EXPECT_LE(rect.max.x, CANVAS_WIDTH);
		EXPECT_LE(rect.max.y, CANVAS_HEIGHT);
	}
}

TEST_F(MenuUi, SlidesReadoutsInFromOffTheCanvas)
{
	Start();
	for(TweenPosition *slide : uiRoot->GetComponentsInChildren<TweenPosition>(true))
	{
		if(slide->gameObject().GetComponent<Label>())
			continue; // the point pop-ups rise where they are
		SCOPED_TRACE(slide->gameObject().Path());
		EXPECT_EQ(slide->transform().localPosition, slide->from) << "starts slid out";
		for(const Label *label : slide->gameObject().GetComponentsInChildren<Label>(true))
		{
			const Rect rect = label->CanvasRect();
			// One side wholly past an edge is enough. The low end of y is not among the accepted
			// ways out, so a readout sliding in from there would need a condition of its own.
			EXPECT_TRUE(rect.max.x < 0.f || rect.min.x > CANVAS_WIDTH || rect.min.y > CANVAS_HEIGHT)
			    << label->gameObject().Path() << " is on the canvas while slid out";
		}
	}
}

// Start() is not used here. The test builds the template itself and then checks that the copy
// works by itself: its references, its taps and its money label.
TEST_F(MenuUi, WorksWhenBuiltOnATemplateAndCopied)
{
	// The game builds the UI on the persistent root's template and copies it once.
	GameObject *copyRoot = nullptr;
	{
		// The batch ends with this block and the copy is first used after it, which is why
		// copyRoot is declared outside.
		World::Batch batch(*world);
		GameObject &root = world->CreateTemplate("MainParent");
		// Both managers hang under the same root as the UI, so a single Instantiate copies them
		// together with it.
		world->CreateObject("GameManager", &root.transform()).AddComponent<GameManager>();
		world->CreateObject("DataManager", &root.transform()).AddComponent<DataManager>();
		BuildUiRoot(*world, root.transform());
		copyRoot = &world->Instantiate(root);
	}
	// The fixture's pointers are set by hand to the copy, so that the helpers below look there and
	// not at the template.
	uiRoot = &copyRoot->transform().Find("UIManager")->gameObject();
	ui = uiRoot->GetComponent<UIManager>();
	game = GameManager::Instance();
	EXPECT_EQ(UIManager::Instance(), ui);
	// Addresses are compared, not names: a reference still pointing into the template would have
	// the right name and the wrong address.
	EXPECT_EQ(&ui->panelHome->transform(), uiRoot->transform().Find("Main/Home"))
	    << "references point into the copy";
	EXPECT_EQ(&Hud().gameObject(), &Object("InGamePlay"));
	ASSERT_TRUE(Tap("Main/Home/Play"));
	EXPECT_FALSE(Shown("panelHome"));
	EXPECT_TRUE(Shown("panelLoading"));
	// The new amount has to reach the label in the copied tree, which ties the copied manager to
	// the copied screen.
	game->SetPlayerMoney(321.f);
	EXPECT_EQ(Text("Main/Money"), "321");
}

TEST_F(MenuUi, ShowsTheSaveFailureNoticeOverEveryScreenWhileSavingFails)
{
	Start();
	ui->OnOptions(); // a screen with a pop-up depth of its own below
	world->RunFrames(2);
	GameObject &banner = Object("SaveFailureNotice/Banner");
	Label &text = Widget<Label>("SaveFailureNotice/Banner/Text");
	EXPECT_FALSE(banner.ActiveInHierarchy()) << "nothing to say while saving works";

	store().FailCommits(true); // the disk is full
	// A value is written after the failure is switched on, so there is a change that cannot be
	// saved.
	store().SetFloat("PlayerMoney", 5.f);
	world->RunFrames(2);
	ASSERT_TRUE(banner.ActiveInHierarchy());
	EXPECT_EQ(text.PlainText(), "Progress is not being saved: the disk is full");
	std::vector<::Widget *> visible;
	world->ui().CollectVisible(visible);
	ASSERT_FALSE(visible.empty());
	// Visible widgets are listed in drawing order, so the last one lies on top of the rest.
	EXPECT_EQ(visible.back(), &text) << "drawn over everything";
	const glm::vec2 centre = text.CanvasPosition();
	// Being drawn on top must not make the notice catch taps. The point is the middle of the text,
	// where both the text and the banner's sprite could be hit, so both are ruled out.
	EXPECT_NE(world->ui().HitTest(centre), &text) << "taps go through to the screen";
	EXPECT_NE(world->ui().HitTest(centre), banner.GetComponent<Sprite>());

	// Nothing new is written here: the notice has to go away within two frames once commits
	// succeed again.
	store().FailCommits(false);
	world->RunFrames(2);
	EXPECT_FALSE(banner.ActiveInHierarchy()) << "gone once saving works again";
}
