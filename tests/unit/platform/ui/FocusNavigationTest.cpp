// SPDX-License-Identifier: MIT
// Keyboard and controller focus on a small screen of buttons laid out by hand: where the
// arrows and Tab move it, what Enter does, what cannot be reached, when the ring shows.
#include "platform/ui/FocusNavigation.h"

#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {
	// A screen of three rows:   Top
	//                         Left  Right
	//                          Bottom (a slider)
	class FocusNavigationTest : public ::testing::Test {
	protected:
		// The controls sit symmetrically about x = 640, so Left and Right are equally far from
		// both Top and Volume. The tests use this tie.
		void SetUp() override
		{
			top = &AddButton("Top", {640.f, 500.f});
			left = &AddButton("Left", {440.f, 360.f});
			right = &AddButton("Right", {840.f, 360.f});
			GameObject &track = world->CreateObject("Volume");
			track.transform().localPosition = {640.f, 200.f, 0.f};
			Sprite &sprite = track.AddComponent<Sprite>();
			sprite.size = {300.f, 40.f};
			slider = &track.AddComponent<Slider>();
			slider->track = &sprite;
			slider->SetValue(.5f);
			// The navigation is not handed any of the controls; it has to find them in the World.
			navigation = &world->CreateObject("Navigation").AddComponent<FocusNavigation>();
		}

		Button &AddButton(const std::string &name, glm::vec2 centre, int depth = 0)
		{
			GameObject &object = world->CreateObject(name);
			object.transform().localPosition = {centre, 0.f};
			Sprite &sprite = object.AddComponent<Sprite>();
			sprite.size = {200.f, 80.f};
			sprite.depth = depth;
			Button &button = object.AddComponent<Button>();
			// The name is captured by value: the parameter may refer to a temporary string that is
			// gone before the first click.
			button.onClick.Add([this, name] { clicks += name + ";"; });
			return button;
		}

		// One frame with this key pressed (and let go after it).
		void Press(const char *key)
		{
			world->input.KeyDown(key);
			// The key needs one frame to be seen as pressed and, after its release, another to be
			// seen as up. Without the second, pressing the same key twice would look like one long
			// hold.
			world->RunFrames(1);
			world->input.KeyUp(key);
			world->RunFrames(1);
		}
		std::string FocusedName() const
		{
			// Null as long as nothing has the focus.
			const Control *focused = navigation->Focused();
			return focused ? focused->gameObject().name : "none";
		}

		std::unique_ptr<World> world = std::make_unique<World>();
		Button *top = nullptr;
		Button *left = nullptr;
		Button *right = nullptr;
		Slider *slider = nullptr;
		FocusNavigation *navigation = nullptr;
		std::string clicks;
	};
} // namespace

TEST_F(FocusNavigationTest, ArrowsMoveToTheNearestControlThatWay)
{
	// The ring is not shown yet, so this key is spent on showing it: Down lands on Top and does
	// not move on from there.
	Press("Down");
	EXPECT_EQ(FocusedName(), "Top") << "the first key shows the focus on the first control in reading order";
	EXPECT_TRUE(navigation->IsRingShown());
	struct Case {
		const char *key;
		const char *focused;
		const char *why;
	};
	// The rows build on one another, each starting where the last one ended. From Top, Left and
	// Right both lie 200 across and 140 down. From Volume both lie 200 across and 160 up, and Left
	// wins again although the focus was last on Right.
	const Case moves[] = {
	    {"Down", "Left", "straight below Top lie two: the one first found at the same distance"},
	    {"Right", "Right", "sideways along the row"},
	    {"Right", "Right", "nothing further right: the focus stays"},
	    {"Down", "Volume", "the slider below"},
	    {"Up", "Left", "up from the slider: the nearer of the row, left first"},
	    {"Up", "Top", "up again"},
	};
	for(const Case &c : moves)
	{
		SCOPED_TRACE(c.why);
		Press(c.key);
		EXPECT_EQ(FocusedName(), c.focused);
	}
	EXPECT_EQ(clicks, "") << "moving the focus presses nothing";
}

TEST_F(FocusNavigationTest, TabStepsInReadingOrderAndEnterTapsTheFocusedButton)
{
	Press("Tab"); // shows the focus
	Press("Tab");
	EXPECT_EQ(FocusedName(), "Left");
	Press("Return");
	EXPECT_EQ(clicks, "Left;") << "Enter taps it: its click handler ran";
	// Held across both Tabs, since Press lets go only of its own key. The focus goes from Left to
	// Top and then round to Volume.
	world->input.KeyDown("Left Shift");
	Press("Tab");
	Press("Tab");
	world->input.KeyUp("Left Shift");
	EXPECT_EQ(FocusedName(), "Volume") << "Shift+Tab goes back, wrapping from the first to the last";
	world->input.ControllerButtonDown(ControllerButton::DPadUp);
	world->RunFrames(1);
	world->input.ControllerButtonUp(ControllerButton::DPadUp);
	// The d-pad has moved the focus from Volume up to Left, so A adds a second click there. The
	// direction is let go in the same frame, so it cannot move the focus again.
	world->input.ControllerButtonDown(ControllerButton::A);
	world->RunFrames(1);
	EXPECT_EQ(clicks, "Left;Left;") << "the d-pad moves and A taps as the keys do";
}

TEST_F(FocusNavigationTest, LeftAndRightMoveAFocusedSlider)
{
	Press("Tab");
	Press("Down");
	Press("Down");
	ASSERT_EQ(FocusedName(), "Volume");
	// Each press moves the slider by a tenth: .5 becomes .6, and two presses back make .4. The
	// arrows along its track change the value and do not move the focus.
	Press("Right");
	EXPECT_NEAR(slider->Value(), .6f, 1e-5f);
	Press("Left");
	Press("Left");
	EXPECT_NEAR(slider->Value(), .4f, 1e-5f);
	EXPECT_EQ(FocusedName(), "Volume");
}

TEST_F(FocusNavigationTest, OnlyWhatAPointerCouldReachTakesTheFocus)
{
	left->isInteractable = false;
	right->gameObject().SetActive(false);
	// A pop-up over the top button: the pop-up's own button takes the focus, not the covered one.
	GameObject &cover = world->CreateObject("Cover");
	// Covers 440 to 840 across and 400 to 600 up, so all of Top (540 to 740 and 460 to 540) lies
	// under it. Depth 5 puts it above Top's 0.
	cover.transform().localPosition = {640.f, 500.f, 0.f};
	cover.AddComponent<Sprite>().size = {400.f, 200.f};
	cover.GetComponent<Sprite>()->depth = 5;
	// Depth 6 lifts this button above the cover, which would otherwise hide it as it hides Top.
	AddButton("Yes", {640.f, 520.f}, 6);
	Press("Tab");
	EXPECT_EQ(FocusedName(), "Yes");
	Press("Tab");
	EXPECT_EQ(FocusedName(), "Volume")
	    << "neither the covered, the switched-off nor the uninteractable button";
	// Asking for the covered button directly is refused too, so a script cannot get round the rule
	// that holds for Tab.
	EXPECT_FALSE(navigation->Focus(top));
}

TEST_F(FocusNavigationTest, TheFocusFollowsItsScreenAndHidesForThePointer)
{
	Press("Tab");
	Press("Right"); // Top -> Right (the only one that way lies in the row below, to the right)
	Press("Tab");
	ASSERT_EQ(FocusedName(), "Volume");
	// The focus has been on Top, then Right, then Volume. As each is switched off, it goes back
	// along that trail and not to the nearest neighbour.
	slider->gameObject().SetActive(false); // its screen closes
	// The loss is noticed when the next frame runs, so a frame has to pass before the focus is
	// read.
	world->RunFrames(1);
	EXPECT_EQ(FocusedName(), "Right") << "at once back to the control focused before it";
	EXPECT_TRUE(navigation->IsRingShown());
	right->gameObject().SetActive(false);
	world->RunFrames(1);
	EXPECT_EQ(FocusedName(), "Top") << "and the one before that";

	world->input.PointerMove({100.f, 100.f});
	world->input.PointerButton(0, true);
	world->RunFrames(1);
	EXPECT_FALSE(navigation->IsRingShown()) << "the mouse is in use";
	world->input.PointerButton(0, false);
	// Top still has the focus under the hidden ring. Were this key not spent on showing it, Enter
	// would click Top.
	Press("Return");
	EXPECT_EQ(clicks, "") << "the first key after the mouse only shows the focus again";
	EXPECT_TRUE(navigation->IsRingShown());

	// A function and not a flag, so the navigation can ask for the current answer. Left is still
	// active below Top, so Down would move the focus there if the keys were not ignored.
	navigation->isSuspended = [] { return true; };
	Press("Down");
	EXPECT_FALSE(navigation->IsRingShown()) << "suspended: the keys belong to the ride";
	EXPECT_EQ(FocusedName(), "Top");
}
