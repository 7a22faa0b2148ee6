// SPDX-License-Identifier: MIT
// Buttons driven by touches, the mouse and scripts: the press, release and click sequence,
// Button::current inside handlers, where a touch ends, several touches at once, and buttons
// that are switched off or not interactable while held.
#include "platform/ui/Button.h"

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {
	// Two buttons side by side: Play around (400, 360) and Options around (880, 360), each
	// 200 x 100, over nothing else.
	const glm::vec2 ON_PLAY{400.f, 360.f};
	const glm::vec2 ON_OPTIONS{880.f, 360.f};
	// Clear of both buttons: they span 310 to 410 in height, and this point lies at 100.
	const glm::vec2 ON_NOTHING{640.f, 100.f};

	// Each test gets a World with two recording buttons. Touches and mouse moves are queued on the
	// World's input, Tick hands them to the UI, and the handlers write what happened to events,
	// whose order the tests compare.
	class ButtonPointerTest : public ::testing::Test {
	protected:
		void SetUp() override { Build(); }
		// For tests that run a table of cases: each row starts with a new World, new buttons and
		// an empty record, so no held touch or UI setting carries over.
		void Restart()
		{
			// The old World has to go first. Assigning the new one directly would build it while
			// the old one still lived, and two Worlds would exist at once.
			world.reset();
			world = std::make_unique<World>();
			events.clear();
			Build();
		}
		void Build()
		{
			play = &AddButton("Play", ON_PLAY);
			options = &AddButton("Options", ON_OPTIONS);
		}
		Button &AddButton(const std::string &name, glm::vec2 center)
		{
			GameObject &object = world->CreateObject(name);
			object.transform().localPosition = {center, 0.f};
			// The sprite's size is what gives the button its area: 100 units to either side of the
			// centre and 50 up and down.
			object.AddComponent<Sprite>().size = {200.f, 100.f};
			Button &button = object.AddComponent<Button>();
			Record(button);
			return button;
		}
		// Notes each handler call as "<event> <name of Button::current>".
		void Record(Button &button)
		{
			auto note = [this](const char *what) {
				// Two steps: note takes the event's word and returns the handler that will write
				// it. Holding only the pointer to the word is enough, since the words are string
				// literals and live as long as the program.
				return [this, what] {
					events.push_back(std::string(what) + " " +
					                 (Button::current ? Button::current->gameObject().name : "(none)"));
				};
			};
			button.onPress.Add(note("press"));
			button.onRelease.Add(note("release"));
			button.onClick.Add(note("click"));
		}
		Input &input() { return world->input; }

		std::unique_ptr<World> world = std::make_unique<World>();
		// Both buttons belong to the World. Restart makes these pointers invalid until Build sets
		// them again, so a test must not keep its own copy across it.
		Button *play = nullptr;
		Button *options = nullptr;
		std::vector<std::string> events;
	};

	using Events = std::vector<std::string>;
} // namespace

TEST_F(ButtonPointerTest, TapPressesReleasesAndClicksWithCurrentSet)
{
	input().TouchDown(3, ON_PLAY);
	world->Tick();
	EXPECT_EQ(events, Events{"press Play"});
	EXPECT_TRUE(play->IsPressed());
	EXPECT_EQ(Button::current, nullptr) << "only set while handlers run";

	world->Tick();
	EXPECT_EQ(events, Events{"press Play"}) << "a held touch presses once";

	// Lifted at (490, 400), just inside the corner at (500, 410): the touch may move within the
	// button and still click.
	input().TouchUp(3, ON_PLAY + glm::vec2(90.f, 40.f));
	world->Tick();
	// The extra parentheses keep the commas inside the braces from splitting the macro's
	// arguments; a list with one entry does without them.
	EXPECT_EQ(events, (Events{"press Play", "release Play", "click Play"}));
	EXPECT_FALSE(play->IsPressed());
	EXPECT_EQ(Button::current, nullptr);
}

TEST_F(ButtonPointerTest, ClicksOnlyWhenTheTouchEndsOverTheButtonItWentDownOn)
{
	// Each row is one touch over three frames: down, moved, lifted. Only the first and the last
	// place decide what is recorded.
	struct Case {
		glm::vec2 down;
		glm::vec2 move;
		glm::vec2 up;
		Events expected;
		const char *why;
	};
	const Case cases[] = {
	    {ON_PLAY,
	     ON_NOTHING,
	     ON_PLAY,
	     {"press Play", "release Play", "click Play"},
	     "dragged off and back on before lifting still clicks"},
	    {ON_PLAY,
	     ON_PLAY,
	     ON_NOTHING,
	     {"press Play", "release Play"},
	     "lifted off the button: released, no click"},
	    {ON_PLAY,
	     ON_OPTIONS,
	     ON_OPTIONS,
	     {"press Play", "release Play"},
	     "lifted over another button: that one is neither pressed nor clicked"},
	    {ON_NOTHING, ON_PLAY, ON_PLAY, {}, "went down on nothing: sliding onto a button does not press it"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		Restart();
		input().TouchDown(1, c.down);
		world->Tick();
		input().TouchMove(1, c.move);
		world->Tick();
		input().TouchUp(1, c.up);
		world->Tick();
		EXPECT_EQ(events, c.expected);
		EXPECT_FALSE(play->IsPressed());
	}
}

TEST_F(ButtonPointerTest, TakesSecondTouchOnlyWithMultiTouch)
{
	struct Case {
		bool uiMultiTouch;
		Events expected;
		const char *why;
	};
	const Case cases[] = {
	    {true, {"press Play", "press Options"}, "both touches press their buttons"},
	    {false, {"press Play"}, "the UI takes only the first touch"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		Restart();
		// Set after Restart, since the setting belongs to the World's UI and a new World comes
		// with its own.
		world->ui().multiTouch = c.uiMultiTouch;
		input().TouchDown(1, ON_PLAY);
		world->Tick();
		input().TouchDown(2, ON_OPTIONS);
		world->Tick();
		EXPECT_EQ(events, c.expected);

		// The second touch outlives the first: without multi-touch it stays ignored.
		input().TouchUp(1, ON_PLAY);
		// Lets the first touch end in its own frame and then drops its release and click from the
		// record, so that what follows comes from the second touch alone.
		world->Tick();
		events.clear();
		input().TouchUp(2, ON_OPTIONS);
		world->Tick();
		EXPECT_EQ(events, c.uiMultiTouch ? (Events{"release Options", "click Options"}) : Events{});
	}
}

TEST_F(ButtonPointerTest, SwitchedOffWhilePressedReleasesAtOnceWithoutClick)
{
	input().TouchDown(1, ON_PLAY);
	world->Tick();
	// No Tick lies between this and the check: the release has to come from switching off itself
	// and not from the next pass over the touches.
	play->gameObject().SetActive(false);
	EXPECT_EQ(events, (Events{"press Play", "release Play"})) << "released the moment it was switched off";
	EXPECT_FALSE(play->IsPressed());

	// Switched on again before the finger lifts, so the lift happens over a live button. That it
	// still does not click shows that the hold was dropped and not merely hidden.
	play->gameObject().SetActive(true);
	input().TouchUp(1, ON_PLAY);
	world->Tick();
	EXPECT_EQ(events, (Events{"press Play", "release Play"})) << "the old touch no longer belongs to it";

	// Held by a script rather than a finger, the same holds.
	EXPECT_TRUE(options->Press());
	// Switches off the component alone, while the case above switched off the whole object. Both
	// have to let go of the press.
	options->SetEnabled(false);
	EXPECT_EQ(events.back(), "release Options");
	EXPECT_FALSE(options->IsPressed());
}

TEST_F(ButtonPointerTest, NotInteractableButtonSwallowsTheTouch)
{
	play->isInteractable = false;
	input().TouchDown(1, ON_PLAY);
	world->Tick();
	// Interactable again before the lift, so only the state at the moment the touch went down can
	// explain the missing events.
	play->isInteractable = true;
	input().TouchUp(1, ON_PLAY);
	world->Tick();
	EXPECT_EQ(events, Events{}) << "a touch that went down on a greyed button stays spent";

	input().TouchDown(2, ON_PLAY);
	// Two touches in one frame, one on a button and one beside it, so IsTouchOnUi has to answer by
	// finger and not for the frame as a whole.
	input().TouchDown(3, ON_NOTHING);
	world->Tick();
	EXPECT_TRUE(world->ui().IsTouchOnUi(2)) << "steering must leave a touch on a button alone";
	EXPECT_FALSE(world->ui().IsTouchOnUi(3)) << "a touch on no widget is the game's";
	play->isInteractable = false;
	input().TouchUp(2, ON_PLAY);
	world->Tick();
	EXPECT_EQ(events, (Events{"press Play", "release Play"})) << "greyed while held: released, not clicked";
	EXPECT_FALSE(world->ui().IsTouchOnUi(2)) << "an ended touch is no one's";
}

TEST_F(ButtonPointerTest, ShortTouchesAndMouseClicksAreTaps)
{
	input().TouchDown(5, ON_OPTIONS);
	// Both ends of the touch are queued before a single Tick. Were only the latest state kept, the
	// press would be lost and the tap with it.
	input().TouchUp(5, ON_OPTIONS);
	world->Tick();
	EXPECT_EQ(events, (Events{"press Options", "release Options", "click Options"}))
	    << "down and up inside one frame";

	events.clear();
	// A button event carries no position, so the pointer has to be moved to its place before it is
	// pressed.
	input().PointerMove(ON_PLAY);
	input().PointerButton(0, true);
	world->Tick();
	input().PointerMove(ON_PLAY + glm::vec2(10.f, 0.f));
	world->Tick();
	input().PointerButton(0, false);
	world->Tick();
	EXPECT_EQ(events, (Events{"press Play", "release Play", "click Play"}));

	events.clear();
	input().PointerMove(ON_OPTIONS);
	input().PointerButton(0, true);
	world->Tick();
	input().PointerMove(ON_NOTHING);
	// Move and release fall into one frame, and the place the pointer has reached counts, not the
	// one it had in the frame before.
	input().PointerButton(0, false);
	world->Tick();
	EXPECT_EQ(events, (Events{"press Options", "release Options"})) << "the mouse let go off the button";
}

TEST_F(ButtonPointerTest, LostTouchesReleaseWithoutClick)
{
	input().TouchDown(1, ON_PLAY);
	world->Tick();
	input().Clear(); // focus lost: the touch is gone without ending
	world->Tick();
	EXPECT_EQ(events, (Events{"press Play", "release Play"}));
}

TEST_F(ButtonPointerTest, ScriptedPressReleaseAndClickFireLikeAPointer)
{
	// Some of the calls below are refused and leave a message, which the log keeps for the check
	// but need not print.
	Log::SetEcho(false);
	EXPECT_TRUE(play->Press());
	EXPECT_TRUE(play->Release());
	EXPECT_TRUE(play->Click());
	// No Tick was needed: scripted calls run their handlers before they return. Click adds only
	// its own event, so a full tap takes all three calls.
	EXPECT_EQ(events, (Events{"press Play", "release Play", "click Play"})) << "what the driver's tap does";

	events.clear();
	EXPECT_FALSE(play->Release()) << "nothing holds it";
	EXPECT_TRUE(Log::Contains("released without being pressed"));

	input().TouchDown(1, ON_PLAY);
	world->Tick();
	// The finger already holds Play, so this is a second holder: Press succeeds but fires nothing,
	// and Release goes from two holders back to one in silence. Only the lift below leaves none
	// and fires the release.
	EXPECT_TRUE(play->Press());
	EXPECT_TRUE(play->Release());
	EXPECT_EQ(events, Events{"press Play"}) << "two holders: one press, and no release until both let go";
	input().TouchUp(1, ON_PLAY);
	world->Tick();
	EXPECT_EQ(events, (Events{"press Play", "release Play", "click Play"}));

	events.clear();
	play->gameObject().SetActive(false);
	EXPECT_FALSE(play->Press());
	EXPECT_FALSE(play->Click());
	// Switched on again so that the next two refusals are due to isInteractable alone.
	play->gameObject().SetActive(true);
	play->isInteractable = false;
	EXPECT_FALSE(play->Press());
	EXPECT_FALSE(play->Click());
	EXPECT_EQ(events, Events{}) << "a switched-off or greyed button ignores scripts too";
	Log::SetEcho(true);
}

TEST_F(ButtonPointerTest, NestedHandlersSeeTheirOwnButton)
{
	std::vector<Button *> seen;
	play->onClick.Add([&] {
		seen.push_back(Button::current);
		// Clicks another button from inside a handler. Play is noted before, Options within, and
		// Play again after: the inner click has to put back the button it found and not null.
		options->Click();
		seen.push_back(Button::current);
	});
	options->onClick.Add([&] { seen.push_back(Button::current); });
	play->Click();
	EXPECT_EQ(seen, (std::vector<Button *>{play, options, play}));
	EXPECT_EQ(Button::current, nullptr);
}

TEST_F(ButtonPointerTest, ATapOnAToggleFlipsItWithCurrentSet)
{
	GameObject &object = world->CreateObject("Music");
	// Well above the two buttons, whose upper edge lies at 410, so the tap can reach only the
	// toggle.
	object.transform().localPosition = {640.f, 600.f, 0.f};
	object.AddComponent<Sprite>();
	Toggle &music = object.AddComponent<Toggle>();
	music.onChange.Add([&](bool on) {
		// Used without a null check: the handler relies on Button::current being set while
		// onChange runs.
		events.push_back(std::string(on ? "on " : "off ") + Button::current->gameObject().name);
	});
	input().TouchDown(1, {640.f, 600.f});
	input().TouchUp(1, {640.f, 600.f});
	world->Tick();
	EXPECT_TRUE(music.IsOn());
	EXPECT_EQ(events, Events{"on Music"});
}

TEST(Button, WorldTeardownForgetsTheCurrentButton)
{
	{
		World world;
		// There is no sprite, as a scripted click needs no area to hit.
		Button &button = world.CreateObject("Pause").AddComponent<Button>();
		// A handler that throws leaves its scope early; the current button must still be restored,
		// and what is left over at teardown must not leak into the next world.
		button.onClick.Add([] { throw 1; });
		EXPECT_THROW(button.Click(), int);
		EXPECT_EQ(Button::current, nullptr);
		// Set by hand to imitate what a handler might leave behind. The World's end has to clear
		// it, or the pointer would outlive its button.
		Button::current = &button;
	}
	EXPECT_EQ(Button::current, nullptr);
}
