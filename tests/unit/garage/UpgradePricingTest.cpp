// SPDX-License-Identifier: MIT
#include "garage/UpgradePricing.h"

#include "GarageWorld.h"

namespace {
	// Covers what garage purchases cost and what they change. The price rule is tested without a
	// world, while the other tests launch the garage, load a chosen sum with LoadPlayerMoney and
	// buy. After a sale they check the balance, the car and, in places, the race car and the
	// stored text; after a refusal the balance or the item must be as before.
	class UpgradePricingTest : public GarageWorld {};
} // namespace

TEST(UpgradePricing, BasePriceAndLevelPrice)
{
	struct Case {
		float maximum;
		int level;
		int price;
		const char *why;
	};
	// The price is the base times the level, held between 0 and the largest int: 500 x 3 gives
	// 1500, 500 x 2147483647 stops at 2147483647 and 1000 x -3 gives 0.
	const Case cases[] = {
	    {55.f, 1, 500, "below 60: base 500, first level"},
	    {55.f, 3, 1500, "third level"},
	    {59.9f, 2, 1000, "just below 60 is still the low base"},
	    {60.f, 1, 1000, "a maximum of 60 uses the base 1000"},
	    {80.f, 4, 4000, "high base times level"},
	    {55.f, 2147483647, 2147483647, "a level past any car's never wraps to a negative price"},
	    {80.f, -3, 0, "nor does a negative one"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(UpgradePrice(UpgradeBasePrice(c.maximum), c.level), c.price);
	}
}

TEST_F(UpgradePricingTest, SpeedFrom40To55CostsThreeRisingPricesThenShowsMaximum)
{
	Launch();
	// The car's start-up sets its minimum from the level during this frame, giving the 40 from
	// which the three steps begin.
	world->RunFrames(1);
	CarIndividual &car = *garages[0];
	// The sum of the three prices, 500 + 1000 + 1500, so the last purchase must succeed with
	// nothing to spare.
	game->LoadPlayerMoney(3000.f);
	const int prices[] = {500, 1000, 1500};
	for(int price : prices)
	{
		// Read again before each purchase, since the price depends on the level the car has at
		// that moment.
		const UpgradePanelState panel = UpgradePanelFor(UpgradeStat::Speed, car);
		EXPECT_EQ(panel.title, "Speed");
		EXPECT_FALSE(panel.maximumUpdated);
		EXPECT_EQ(panel.price, price);
		const float before = game->PlayerMoney();
		ASSERT_TRUE(BuyUpgrade(UpgradeStat::Speed, car, *game));
		EXPECT_FLOAT_EQ(game->PlayerMoney(), before - static_cast<float>(price));
	}
	EXPECT_FLOAT_EQ(game->PlayerMoney(), 0.f) << "the last level bought with exactly its price";
	// Three steps of 5 from 40 reach the maximum of 55, and the level goes from 1 to 4.
	EXPECT_FLOAT_EQ(car.minimumForwardSpeedPercentage, 55.f);
	EXPECT_EQ(car.CurrentSpeedUpgrade(), 4);
	EXPECT_EQ(races[0]->currentSpeedUpgrade, 4);
	EXPECT_NE(Stored("PlayerCarUpgrades").find("\"carSpeed\":4"), std::string::npos);
	const UpgradePanelState top = UpgradePanelFor(UpgradeStat::Speed, car);
	EXPECT_EQ(top.title, "Maximum Speed");
	EXPECT_TRUE(top.maximumUpdated);
	// With plenty of money loaded, only the reached maximum can be the cause of the refusal.
	game->LoadPlayerMoney(10000.f);
	EXPECT_FALSE(BuyUpgrade(UpgradeStat::Speed, car, *game));
	EXPECT_FLOAT_EQ(game->PlayerMoney(), 10000.f);
}

TEST_F(UpgradePricingTest, ShortMoneyBuysNothingAndTitlesFollowTheStat)
{
	Launch();
	CarIndividual &car = *garages[0];
	// Set by hand with no frame run afterwards, because the start-up would work the minimums out
	// from the levels.
	car.minimumHandlingPercentage = 50.f;
	car.maximumHandlingPercentage = 70.f;
	car.minimumBrakePercentage = 30.f;
	car.maximumBrakePercentage = 30.f;
	// A maximum of 70 uses the base 1000 and the level is 1, so this is one short of the price.
	game->LoadPlayerMoney(999.f);
	EXPECT_FALSE(BuyUpgrade(UpgradeStat::Handling, car, *game)) << "1000 needed";
	EXPECT_FLOAT_EQ(game->PlayerMoney(), 999.f);
	EXPECT_EQ(car.CurrentHandlingUpgrade(), 1);
	EXPECT_FLOAT_EQ(car.minimumHandlingPercentage, 50.f);
	EXPECT_EQ(UpgradePanelFor(UpgradeStat::Handling, car).title, "Handling");
	EXPECT_EQ(UpgradePanelFor(UpgradeStat::Brake, car).title, "Maximum Breaking");
	// Leaves room for a single step of 5 at the low base of 500. Buying it brings the minimum to
	// 35, and the title changes back.
	car.maximumBrakePercentage = 35.f;
	EXPECT_EQ(UpgradePanelFor(UpgradeStat::Brake, car).title, "Breaking");
	game->LoadPlayerMoney(500.f);
	EXPECT_TRUE(BuyUpgrade(UpgradeStat::Brake, car, *game));
	EXPECT_EQ(races[0]->currentBrakeUpgrade, 2);
	EXPECT_EQ(UpgradePanelFor(UpgradeStat::Brake, car).title, "Maximum Breaking");
}

TEST_F(UpgradePricingTest, CarColourAndWheelPurchasesNeedTheWholePrice)
{
	Launch();
	CarIndividual &car = *garages[2];
	car.carPrice = 20000;
	game->LoadPlayerMoney(19999.f);
	EXPECT_FALSE(PurchaseCar(car, *game));
	EXPECT_TRUE(car.IsCarLocked());
	game->LoadPlayerMoney(20000.f);
	EXPECT_TRUE(PurchaseCar(car, *game));
	EXPECT_FLOAT_EQ(game->PlayerMoney(), 0.f);
	EXPECT_EQ(upgrades->upgrades.upgrades[2].isCarLocked, false);
	EXPECT_FALSE(PurchaseCar(car, *game)) << "a bought car is not sold twice";

	game->LoadPlayerMoney(300.f);
	EXPECT_FALSE(UnlockCarWheel(car, 1, 301, *game));
	EXPECT_TRUE((*car.IsTyreMaterialsLocked())[1]);
	// Index 3 is one past the last of the three wheel sets. The price of 1 is affordable, so the
	// refusal must come from the index.
	EXPECT_FALSE(UnlockCarWheel(car, 3, 1, *game)) << "no such wheel set";
	EXPECT_FLOAT_EQ(game->PlayerMoney(), 300.f);
	EXPECT_TRUE(UnlockCarWheel(car, 1, 300, *game));
	// The garage car made the purchase, but the race car must see the open lock and the new
	// selection too.
	EXPECT_FALSE((*races[2]->isTyreMaterialsLocked)[1]);
	EXPECT_EQ(races[2]->currentTyreMaterialID, 1);
	EXPECT_NE(Stored("CarTyresAndMaterials").find("\"isTyreMaterialsLocked\":[false,false,true]"),
	          std::string::npos);
}
