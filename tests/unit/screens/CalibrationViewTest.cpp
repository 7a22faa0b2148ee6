// SPDX-License-Identifier: MIT
// The calibration screen's states: start button, done indicator, and a reset button that can
// be tapped only after a calibration.
#include "screens/CalibrationView.h"

#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

#include <gtest/gtest.h>

namespace {
	// Builds a small calibration screen by hand and checks which of its parts are visible or
	// tappable as the view's two handlers are called. Each test calls OnStartCalibration or
	// OnResetCalibration directly, then compares the whole state at once through Now(). The world
	// owns every object; the view and the button are kept as plain pointers into it.
	class CalibrationViewTest : public ::testing::Test {
	protected:
		void SetUp() override
		{
			// Lives until SetUp returns, so every reference of the view is filled in before the
			// batch closes.
			World::Batch batch(world);
			GameObject &screen = world.CreateObject("CalibrationScreen");
			view = &screen.AddComponent<CalibrationView>();
			GameObject &start = world.CreateObject("StartCalibration", &screen.transform());
			start.AddComponent<Widget>();
			start.AddComponent<Button>();
			view->startCalibration = &start;
			GameObject &reset = world.CreateObject("ResetCalibration", &screen.transform());
			view->resetCalibration = &reset.AddComponent<Sprite>();
			resetButton = &reset.AddComponent<Button>();
			// Counts the clicks that reach the button's listeners: a refused Click() returns false
			// and leaves the count as it was.
			resetButton->onClick.Add([this] { ++resetClicks; });
			view->calibrated = &world.CreateObject("Calibrated", &screen.transform());
			view->calibrated->SetActive(false);
			GameObject &group = world.CreateObject("CountDown", &screen.transform());
			view->countDownParent = &group;
			view->countDown = &world.CreateObject("Digit", &group.transform()).AddComponent<Label>();
		}

		// What the screen shows, in one line for table rows.
		struct Shown {
			bool start, reset, resetTappable, done, countdown, canClickOnReset;
			bool operator==(const Shown &) const = default;
		};
		Shown Now() const
		{
			// The order must match the fields of Shown. All six are bool, so a swapped pair would
			// still compile and compare the wrong things.
			return {view->startCalibration->ActiveSelf(),
			        view->resetCalibration->gameObject().ActiveSelf(),
			        resetButton->enabled(),
			        view->calibrated->ActiveSelf(),
			        view->countDownParent->ActiveSelf(),
			        view->canClickOnReset};
		}

		World world;
		CalibrationView *view = nullptr;
		Button *resetButton = nullptr;
		int resetClicks = 0;
	};
} // namespace

TEST_F(CalibrationViewTest, ResetCanBeTappedOnlyAfterACalibration)
{
	EXPECT_EQ(Now(), (Shown{true, true, false, false, true, false}))
	    << "before any calibration: visible, not tappable";
	EXPECT_FALSE(resetButton->Click());

	// The countdown hides the start button (UIManager's routine); its end lands here.
	view->startCalibration->SetActive(false);
	view->OnStartCalibration();
	EXPECT_EQ(Now(), (Shown{false, true, true, true, false, true}));
	EXPECT_TRUE(resetButton->Click());
	EXPECT_EQ(resetClicks, 1);

	// The reset button's own click only counts here, so the test calls the view's handler itself.
	view->OnResetCalibration();
	EXPECT_EQ(Now(), (Shown{true, true, false, false, false, false})) << "back to the start, reset visible";
	EXPECT_FALSE(resetButton->Click());
	EXPECT_EQ(resetClicks, 1);
}

TEST_F(CalibrationViewTest, ACalibrationRepeatedAfterAResetIsTappableAgain)
{
	view->OnStartCalibration();
	view->OnResetCalibration();
	// The first calibration hid the countdown. Showing it again makes the false expected below the
	// work of the second call.
	view->countDownParent->SetActive(true);
	view->OnStartCalibration();
	// The start button reads true because this test never hides it; OnStartCalibration does not do
	// so itself.
	EXPECT_EQ(Now(), (Shown{true, true, true, true, false, true}));
	EXPECT_TRUE(resetButton->Click());
}
