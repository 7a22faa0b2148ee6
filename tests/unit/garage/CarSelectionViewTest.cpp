// SPDX-License-Identifier: MIT
#include "screens/CarSelectionView.h"

#include "core/GameManager.h"
#include "garage/CarIndividual.h"
#include "garage/UpgradeManager.h"
#include "platform/World.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "scenes/MenuLevel.h"
#include "screens/CarUpgradePanels.h"
#include "screens/UIManager.h"
#include "vehicle/PlayerCar.h"
#include "vehicle/PlayerCarController.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace {
	// Used both for the world's time step and for turning seconds into frames, so the two cannot
	// drift apart.
	constexpr int FRAMES_PER_SECOND = 60;

	// The real menu level on an in-memory store, with the garage screen open.
	class GarageScreen : public ::testing::Test {
	protected:
		// Loads the level, then swaps the home panel for the garage screen by hand. Frames run
		// after each step so that the objects have been updated before a test looks at them. The
		// order matters: the services and the view can be looked up only once the level is built.
		void SetUp() override
		{
			world = std::make_unique<World>(World::Options{1, 1.f / FRAMES_PER_SECOND, &storage});
			world->RegisterLevel(0, "Menu", BuildMenuLevel);
			world->LoadLevelNow(0);
			world->RunFrames(2);
			ui = world->Service<UIManager>();
			ASSERT_NE(ui, nullptr);
			game = world->Service<GameManager>();
			ui->panelHome->SetActive(false);
			ui->carSelectionObject->SetActive(true);
			view = ui->carSelectionObject->GetComponent<CarSelectionView>();
			ASSERT_NE(view, nullptr);
			world->RunFrames(2);
		}
		// The world was given a raw pointer to storage, so it has to go first. The declaration
		// order below gives the same guarantee, as members are destroyed in reverse.
		void TearDown() override { world.reset(); }

		// Resolves a path below the UI root. It throws rather than return null, so a renamed
		// object fails the test with its path in the message instead of crashing on a null
		// pointer.
		GameObject &Object(const std::string &path) const
		{
			Transform *found = ui->transform().Find(path);
			if(!found)
				throw std::runtime_error("no UI object at " + path);
			return found->gameObject();
		}
		// Plays a whole tap: press, release, click. It returns false when the object has no button
		// or the button refuses the press, which is how tests check that a control is disabled. A
		// path that does not exist still throws, from Object().
		bool Tap(const std::string &path) const
		{
			Button *button = Object(path).GetComponent<Button>();
			if(!button || !button->Press())
				return false;
			button->Release();
			return button->Click();
		}
		// The frame count is cut to a whole number: 2.2 seconds is 132 frames and 0.1 seconds is
		// 6.
		void RunSeconds(float seconds) { world->RunFrames(static_cast<int>(seconds * FRAMES_PER_SECOND)); }
		CarIndividual &Car(int id) const { return *view->cars[static_cast<size_t>(id)]; }
		// Reads the object's own active flag, so hiding a parent is not seen here; tests name the
		// exact object that is switched.
		bool Shown(const std::string &path) const { return Object(path).ActiveSelf(); }

		MemoryPrefStore storage;
		std::unique_ptr<World> world;
		UIManager *ui = nullptr;
		GameManager *game = nullptr;
		CarSelectionView *view = nullptr;
	};
} // namespace

TEST_F(GarageScreen, TheRightArrowSlidesTheNextCarInAndTheGarageReopensOnIt)
{
	ASSERT_EQ(view->CurrentCar(), 0);
	EXPECT_FALSE(Shown("Main/Garage/LeftArrow")) << "nothing before the first car";
	ASSERT_TRUE(Tap("Main/Garage/RightArrow"));
	world->RunFrames(1);
	// This tap comes one frame after the first, while the cars are still sliding. The button
	// itself accepts it, so Tap() is true; it is the view that must drop it, or the index would
	// end at 2.
	ASSERT_TRUE(Tap("Main/Garage/RightArrow"));
	RunSeconds(2.2f);
	EXPECT_EQ(view->CurrentCar(), 1) << "a press during the turn is ignored";
	// The default of -1 tells a missing key apart from a stored index.
	EXPECT_EQ(storage.GetInt("currentCar", -1), 1);
	EXPECT_EQ(CarSelectionView::selectedCar, &Car(1));
	EXPECT_TRUE(Car(1).gameObject().ActiveSelf());
	EXPECT_FALSE(Car(0).gameObject().ActiveSelf());
	// The shown car rests at its parent's origin, and the one that left waits at carPos, switched
	// off.
	EXPECT_EQ(Car(1).transform().localPosition, glm::vec3(0.f));
	EXPECT_EQ(Car(0).transform().localPosition, view->carPos);
	EXPECT_TRUE(view->CanChangeCar());
	EXPECT_TRUE(Shown("Main/Garage/LeftArrow"));

	// Car 1 is for sale: its price and Buy instead of the upgrades and Start.
	EXPECT_TRUE(Shown("Main/Garage/CarLock"));
	EXPECT_EQ(Object("Main/Garage/CarLock/Price").GetComponent<Label>()->PlainText(), Car(1).priceForDisplay);
	EXPECT_FALSE(Shown("Main/Garage/Upgrades"));
	EXPECT_FALSE(Shown("Main/Garage/StartGame"));

	// No frame runs between closing, reopening and the checks, so the view has to restore the car,
	// the overlay and the parking places as soon as it is activated.
	ui->carSelectionObject->SetActive(false);
	ui->carSelectionObject->SetActive(true);
	EXPECT_EQ(view->CurrentCar(), 1);
	EXPECT_TRUE(Shown("Main/Garage/CarLock"));
	EXPECT_FALSE(Shown("Main/Garage/StartGame"));
	EXPECT_EQ(Car(0).transform().localPosition, view->carPos);
	// Cars wait on the side they will enter from: with car 1 shown, car 0 is at carPos and car 2
	// at the opposite point, turned half round.
	EXPECT_EQ(Car(2).transform().localPosition, -view->carPos);
	EXPECT_NEAR(Car(2).transform().LocalEulerAngles().y, 180.f, .01f);
}

TEST_F(GarageScreen, ALockedCarKeepsItsBuyOverlayWhenThePurchaseIsCancelledOrShort)
{
	ASSERT_TRUE(Tap("Main/Garage/RightArrow"));
	RunSeconds(2.2f);
	// One unit below the price is the closest balance that must still be refused.
	game->SetPlayerMoney(static_cast<float>(Car(1).carPrice - 1));
	// Its stats and price show read-only where the upgrade panel would be.
	ASSERT_TRUE(Shown("Main/Garage/LockedStats"));
	const std::pair<const char *, float> stats[] = {{"Speed", Car(1).minimumForwardSpeedPercentage},
	                                                {"Handling", Car(1).minimumHandlingPercentage},
	                                                {"Breaking", Car(1).minimumBrakePercentage}};
	for(const auto &[stat, percentage] : stats)
	{
		const std::string row = std::string("Main/Garage/LockedStats/") + stat;
		// The label shows a rounded whole percentage while the bar runs from 0 to 1, so a stat of
		// 40 reads "40%" with the bar at 0.4.
		EXPECT_EQ(Object(row + "/Value").GetComponent<Label>()->text,
		          std::to_string(static_cast<int>(std::lround(percentage))) + "%")
		    << stat;
		EXPECT_FLOAT_EQ(Object(row + "/Bar").GetComponent<Slider>()->Value(), percentage / 100.f) << stat;
		EXPECT_FALSE(Object(row + "/Bar").GetComponent<Slider>()->isInteractable) << "read-only";
	}
	EXPECT_EQ(Object("Main/Garage/LockedStats/Price").GetComponent<Label>()->text, Car(1).priceForDisplay);
	// Cancelling comes first, then a confirm without enough money. Both must end in the same
	// state, so the checks at the end of the loop body serve the two answers.
	for(const char *answer : {"PopUp/No", "PopUp/Yes"})
	{
		SCOPED_TRACE(answer);
		ASSERT_TRUE(Tap("Main/Garage/CarLock/Buy"));
		ASSERT_TRUE(Shown("PopUp"));
		ASSERT_TRUE(Tap(answer));
		if(std::string(answer) == "PopUp/Yes")
		{
			// Short by one: the pop-up stays with the shortfall and only No to close it.
			EXPECT_TRUE(Shown("PopUp"));
			EXPECT_EQ(Object("PopUp/Message").GetComponent<Label>()->text, "Not enough money: 1 more needed");
			EXPECT_FALSE(Shown("PopUp/Yes"));
			ASSERT_TRUE(Tap("PopUp/No"));
			EXPECT_TRUE(Shown("PopUp/Yes")) << "the next question has its Yes back";
		}
		EXPECT_FALSE(Shown("PopUp"));
		EXPECT_TRUE(Car(1).IsCarLocked());
		EXPECT_FALSE(Shown("Main/Garage/Upgrades")) << "no upgrades for a car not owned";
		EXPECT_TRUE(Shown("Main/Garage/CarLock"));
		EXPECT_FALSE(Shown("Main/Garage/StartGame"));
	}
	// A balance equal to the price is enough and leaves exactly zero. The overlay, the upgrades
	// and Start must swap at once, as no frame runs after the confirm.
	game->SetPlayerMoney(static_cast<float>(Car(1).carPrice));
	ASSERT_TRUE(Tap("Main/Garage/CarLock/Buy"));
	ASSERT_TRUE(Tap("PopUp/Yes"));
	EXPECT_FALSE(Car(1).IsCarLocked());
	EXPECT_EQ(game->PlayerMoney(), 0.f);
	EXPECT_TRUE(Shown("Main/Garage/Upgrades"));
	EXPECT_FALSE(Shown("Main/Garage/CarLock"));
	EXPECT_FALSE(Shown("Main/Garage/LockedStats"));
	EXPECT_TRUE(Shown("Main/Garage/StartGame"));
}

TEST_F(GarageScreen, AStatAtItsMaximumHidesItsPriceAndNoLongerTakesTaps)
{
	game->SetPlayerMoney(100000.f);
	CarIndividual &car = Car(0);
	// Each purchase adds 5 points, so a range from 40 to 55 would take three. The division is cut
	// to a whole number, and the equality check after the loop holds only if the range is a
	// multiple of 5.
	const int purchases =
	    static_cast<int>((car.maximumForwardSpeedPercentage - car.minimumForwardSpeedPercentage) / 5.f);
	ASSERT_GT(purchases, 0);
	for(int i = 0; i < purchases; ++i)
	{
		ASSERT_TRUE(Tap("Main/Garage/Upgrades/Upgrade__Speed"));
		ASSERT_TRUE(Tap("PopUp/Yes"));
	}
	EXPECT_EQ(car.minimumForwardSpeedPercentage, car.maximumForwardSpeedPercentage);
	EXPECT_EQ(Object("Main/Garage/Upgrades/Upgrade__Speed/Title").GetComponent<Label>()->PlainText(),
	          "Maximum Speed");
	EXPECT_FALSE(Shown("Main/Garage/Upgrades/Upgrade__Speed/Price"));
	// The path still resolves, so false here means that the button refused the press.
	EXPECT_FALSE(Tap("Main/Garage/Upgrades/Upgrade__Speed"));
	EXPECT_NEAR(view->speed->Value(), car.maximumForwardSpeedPercentage / 100.f, 1e-6f) << "the bar follows";

	// Reopening the garage keeps the panel at its maximum.
	ui->carSelectionObject->SetActive(false);
	// Frames run after reopening so that anything the panel refreshes on activation has had time
	// to undo the disabled state before the tap.
	ui->carSelectionObject->SetActive(true);
	RunSeconds(.1f);
	EXPECT_FALSE(Tap("Main/Garage/Upgrades/Upgrade__Speed"));
}

TEST_F(GarageScreen, ChosenColoursAndWheelsShowOnTheTurntableCar)
{
	game->SetPlayerMoney(100000.f);
	CarIndividual &car = Car(0);
	MeshRenderer &body = *car.bodyMaterial;
	ASSERT_EQ(car.carColores.size(), 4u);
	ASSERT_TRUE(Tap("Main/Garage/Upgrades/Colors/Purple"));
	ASSERT_TRUE(Tap("PopUp/Yes"));
	// Purple is entry 2 of the car's colours; the same index picks the mesh for the garage body
	// and for the race car.
	EXPECT_EQ(car.CurrentCarColorID(), 2);
	EXPECT_EQ(body.mesh, car.carColores[2]);
	const PlayerCar *race = world->Service<UpgradeManager>()->RaceCar(0);
	ASSERT_NE(race, nullptr);
	// The race car is a separate object with its own renderer, so the purchase must reach it as
	// well. Its shell is looked up below the controller's body transform.
	const Transform *raceShell =
	    race->gameObject().GetComponent<PlayerCarController>()->PlayerCarBody->Find("Maneuvering/Shell");
	ASSERT_NE(raceShell, nullptr);
	const MeshRenderer *raceBody = raceShell->gameObject().GetComponent<MeshRenderer>();
	ASSERT_NE(raceBody, nullptr);
	EXPECT_EQ(raceBody->mesh, car.carColores[2]) << "the ride's car is painted alike";
	ASSERT_TRUE(Tap("Main/Garage/Upgrades/Colors/Factory"));
	EXPECT_FALSE(Shown("PopUp")) << "an open colour is applied without asking";
	EXPECT_EQ(body.mesh, car.carColores[0]);

	ASSERT_TRUE(Tap("Main/Garage/Upgrades/Wheels/GoldRims"));
	ASSERT_TRUE(Tap("PopUp/Yes"));
	ASSERT_EQ(car.carTyres.size(), 3u);
	// Wheel sets are whole objects switched on and off, so exactly one may be active: after buying
	// GoldRims, that is the last of the three.
	for(size_t i = 0; i < car.carTyres.size(); ++i)
		EXPECT_EQ(car.carTyres[i]->ActiveSelf(), i == 2) << "wheel set " << i;

	// The lock icons follow once the panel is back: Purple open, Black still locked.
	RunSeconds(.1f);
	EXPECT_FALSE(Shown("Main/Garage/Upgrades/Colors/Purple/Lock"));
	EXPECT_TRUE(Shown("Main/Garage/Upgrades/Colors/Black/Lock"));
	EXPECT_FALSE(Shown("Main/Garage/Upgrades/Wheels/GoldRims/Lock"));
}

TEST_F(GarageScreen, ALockedColourTappedBeforeItsButtonCheckedStillAsks)
{
	// With no money, nothing can be bought by accident: a colour or wheel change seen below could
	// only come from a button treating a locked item as open.
	game->SetPlayerMoney(0.f);
	// The buttons last saw Lime and the gold rims open (as on a car that has them) ...
	(*Car(0).IsCarColorsLocked())[3] = false;
	(*Car(0).IsTyreMaterialsLocked())[2] = false;
	ui->carSelectionObject->SetActive(false);
	ui->carSelectionObject->SetActive(true);
	RunSeconds(.1f);
	// ... and the car shown now has them locked; the tap comes before the buttons look again.
	(*Car(0).IsCarColorsLocked())[3] = true;
	(*Car(0).IsTyreMaterialsLocked())[2] = true;
	// Unlike the first reopening, no frames follow this one, so the buttons still hold the lock
	// state they read earlier. The tap has to be judged by the car's current locks.
	ui->carSelectionObject->SetActive(false);
	ui->carSelectionObject->SetActive(true);
	ASSERT_TRUE(Tap("Main/Garage/Upgrades/Colors/Lime"));
	EXPECT_TRUE(Shown("PopUp")) << "a locked colour asks, however soon it is tapped";
	// The pop-up alone is not enough: the colour must not have been applied behind it either.
	EXPECT_EQ(Car(0).CurrentCarColorID(), 0);
	ASSERT_TRUE(Tap("PopUp/No"));
	ASSERT_TRUE(Tap("Main/Garage/Upgrades/Wheels/GoldRims"));
	EXPECT_TRUE(Shown("PopUp"));
	EXPECT_EQ(Car(0).CurrentTyreMaterialID(), 0);
}
