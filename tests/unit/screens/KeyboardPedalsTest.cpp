// SPDX-License-Identifier: MIT
// The keyboard and a controller on the in-race buttons, and the keyboard on the menus of the
// real UI: pedals from keys and triggers, the horn button, Start pausing and continuing, and
// Enter tapping the focused menu button.
#include "screens/KeyboardPedals.h"

#include "RideButtonsWorld.h"
#include "core/GameMode.h"
#include "platform/ui/FocusNavigation.h"

namespace {
	// Adds a KeyboardPedals object to the world a ride builds, so the tests can work the in-race
	// buttons through world->input alone.
	class KeyboardPedalsTest : public RideButtons {
	public:
		void SetUp() override
		{
			RideButtons::SetUp();
			// The base fixture's builder is copied out and captured by value because the member is
			// overwritten on the next line. Calling roadBuilder from inside the lambda would call
			// the lambda itself without end.
			auto road = roadBuilder;
			roadBuilder = [road](World &w) {
				road(w);
				w.CreateObject("KeyboardPedals").AddComponent<KeyboardPedals>();
			};
		}
		// Until "Go!!" has started the ride.
		void Go()
		{
			// A failed ASSERT leaves only Go(), not the test that called it, so the lines after a
			// Go() still run.
			ASSERT_TRUE(RunUntil([this] { return game->isGameStart && !game->isGamePause; }, 5.0));
		}
		void PressStart()
		{
			// Down and up each get a frame of their own, so a second PressStart() counts as a new
			// press and not as one long hold.
			world->input.ControllerButtonDown(ControllerButton::Start);
			world->RunFrames(1);
			world->input.ControllerButtonUp(ControllerButton::Start);
			world->RunFrames(1);
		}
	};
} // namespace

TEST_F(KeyboardPedalsTest, TriggersWorkThePedalsPastHalfWayWithoutChattering)
{
	Ride(GameMode::OneWay, 0, 1);
	Go();
	struct Case {
		float left;
		bool isBrake;
		const char *why;
	};
	// The order matters, as each step starts from the state the last one left. The same .4 gives
	// false on the way up and true after .7, so the release point lies below .4 and the press
	// point above it.
	const Case steps[] = {
	    {.4f, false, "a trigger touched lightly"},
	    {.7f, true, "pulled past half way: the brake pedal"},
	    {.4f, true, "eased back a little: still held"},
	    {.1f, false, "let go"},
	};
	for(const Case &c : steps)
	{
		SCOPED_TRACE(c.why);
		world->input.SetTriggers(c.left, 0.f);
		world->RunFrames(1);
		EXPECT_EQ(PlayerCarController::isBrake, c.isBrake);
	}
	Car().maxForwardSpeed = 2.f;
	Car().forwardSpeed = 1.f; // below top speed, where the pedal takes
	// Cleared by hand so that the true expected below has to be set during the coming frame.
	PlayerCarController::isCarAccelerate = false;
	world->input.SetTriggers(0.f, 1.f);
	world->RunFrames(1);
	EXPECT_TRUE(PlayerCarController::isCarAccelerate) << "the right trigger is the speed pedal";
	world->input.ControllerButtonDown(ControllerButton::X);
	world->RunFrames(1);
	EXPECT_TRUE(Controller().isHorn) << "X is the horn/light button";
	world->input.ControllerButtonUp(ControllerButton::X);
	world->RunFrames(1);
	EXPECT_FALSE(Controller().isHorn);
}

TEST_F(KeyboardPedalsTest, StartPausesTheRideAndContinuesIt)
{
	Ride(GameMode::OneWay, 0, 0);
	Go();
	PressStart();
	EXPECT_TRUE(IsShown(ui->panelPause));
	EXPECT_EQ(world->time.timeScale, 0.f);
	PressStart();
	EXPECT_FALSE(IsShown(ui->panelPause));
	EXPECT_TRUE(Shown("inGamePlayViewObject")) << "continued with a fresh countdown";
	// Waits for started and not paused together, so the ride must really run again after the
	// second countdown.
	Go();
}

TEST_F(KeyboardPedalsTest, MenusAnswerTheKeyboard)
{
	Start();
	world->RunFrames(2);
	FocusNavigation &navigation = *uiRoot->GetComponent<FocusNavigation>();
	world->input.KeyDown("Down");
	world->RunFrames(1);
	world->input.KeyUp("Down");
	// An ASSERT, since the next line reads through the pointer.
	ASSERT_NE(navigation.Focused(), nullptr);
	EXPECT_EQ(navigation.Focused()->gameObject().name, "Play") << "the home screen's first button";
	world->input.KeyDown("Return");
	world->RunFrames(1);
	world->input.KeyUp("Return");
	EXPECT_TRUE(Shown("panelLoading")) << "Enter played: the garage is loading";
	ASSERT_TRUE(RunUntil([this] { return Shown("carSelectionObject"); }, 5.0));
	// The focus is looked at one frame after the garage shows, not in the same frame.
	world->RunFrames(1);
	EXPECT_NE(navigation.Focused(), nullptr) << "the focus went on to the garage";
	EXPECT_TRUE(navigation.IsRingShown());
}
