// SPDX-License-Identifier: MIT
#include "garage/PurchaseFlow.h"

#include "GarageWorld.h"
#include "garage/UpgradePricing.h"
#include "screens/PopUpView.h"

#include <algorithm>

namespace {
	constexpr float WIDE_LABEL = 4000.f; // canvas units

	// The pop-up over the garage data store, with the hooks as the screen controller wires them.
	class PurchaseFlowTest : public GarageWorld {
	protected:
		// Launch() comes first because the panel and the hooks need its world, cars and managers.
		// Hooks that buy something call the real functions on the test car; those for sound,
		// quality, quitting and environments only record that they ran, so tests can count them.
		void SetUp() override
		{
			Launch();
			GameObject &panel = world->CreateObject("PopUp");
			view = &panel.AddComponent<PopUpView>();
			view->popUpMessage = &world->CreateObject("Message", &panel.transform()).AddComponent<Label>();
			view->popUpMessage->size = {WIDE_LABEL, 100.f}; // every question on one line
			flow.hooks.setQuestion = [this](const std::string &question) { view->SetQuestion(question); };
			panel.SetActive(false);
			popUpPanel = &panel;
			flow.hooks.playOtherButtonsSound = [this] { ++sounds; };
			flow.hooks.showPopUp = [this](bool shown) { popUpPanel->SetActive(shown); };
			flow.hooks.showUpgradePanel = [this](bool shown) { isUpgradePanelShown = shown; };
			flow.hooks.changeCarColor = [this](int id) { Car().SetCurrentCarColorID(id); };
			flow.hooks.unlockCarColor = [this](int id, int price) {
				UnlockCarColor(Car(), id, price, *game);
			};
			// Receives what is left of the button's name once its prefix is removed. The ASSERT
			// returns from this lambda only, so an unknown stat would fail the test and buy
			// nothing.
			flow.hooks.upgradeCar = [this](const std::string &rest) {
				UpgradeStat stat;
				ASSERT_TRUE(UpgradeStatFromName(rest, stat));
				BuyUpgrade(stat, Car(), *game);
			};
			flow.hooks.purchaseCar = [this] { PurchaseCar(Car(), *game); };
			flow.hooks.changeGfxQuality = [this] { ++qualityChanges; };
			flow.hooks.quitGame = [this] { ++quits; };
			// Records the id and price without charging, so environment cases leave the balance
			// alone. The real unlock is tested separately through EnvironmentSelectionView.
			flow.hooks.unlockEnvironment = [this](int id, int price) {
				environmentUnlocks.push_back({id, price});
			};
			flow.hooks.unlockCarWheel = [this](int id, int price) {
				UnlockCarWheel(Car(), id, price, *game);
			};
		}
		// Car 1, not car 0, so a purchase applied to the wrong index would show. races[1] is its
		// counterpart on the race side.
		CarIndividual &Car() { return *garages[1]; }
		std::string Question() { return view->popUpMessage->text; }

		PurchaseFlow flow;
		PopUpView *view = nullptr;
		GameObject *popUpPanel = nullptr;
		bool isUpgradePanelShown = true;
		int sounds = 0;
		int qualityChanges = 0;
		int quits = 0;
		std::vector<std::pair<int, int>> environmentUnlocks;
	};
} // namespace

TEST_F(PurchaseFlowTest, LockedColourAsksWithItsNameAndPriceAndConfirmBuysItOnce)
{
	// Exactly the price, so a second charge could not go unnoticed.
	game->LoadPlayerMoney(1200.f);
	flow.OnUpgradeColor({"Red", 2, true, 1200});
	EXPECT_EQ(Question(), "Do You Want To Unlock [00BFFF]Red[-] Color for [80ff00]1200[-] ??");
	// The bracketed codes colour the text, and PlainText() drops them; the stored text keeps them.
	EXPECT_EQ(view->popUpMessage->PlainText(), "Do You Want To Unlock Red Color for 1200 ??");
	EXPECT_TRUE(popUpPanel->ActiveSelf());
	EXPECT_FALSE(isUpgradePanelShown);
	EXPECT_TRUE(flow.isUpgradeColor);
	// UpgradeCar() is the confirm for every kind of question, not just for upgrades. It returns
	// the kind it ran.
	EXPECT_EQ(flow.UpgradeCar(), PurchaseFlow::Kind::Color);
	EXPECT_EQ(sounds, 3) << "the opener, the confirm and the close";
	EXPECT_FLOAT_EQ(game->PlayerMoney(), 0.f);
	EXPECT_FALSE((*Car().IsCarColorsLocked())[2]);
	// The garage lock and the race car's colour are separate records, and one confirm must update
	// both.
	EXPECT_EQ(races[1]->currentCarColorID, 2);
	EXPECT_FALSE(popUpPanel->ActiveSelf());
	EXPECT_TRUE(isUpgradePanelShown);
	EXPECT_FALSE(flow.IsPending());
	EXPECT_EQ(flow.UpgradeCar(), PurchaseFlow::Kind::None) << "a confirm with nothing pending only closes";
	EXPECT_FLOAT_EQ(game->PlayerMoney(), 0.f);
}

TEST_F(PurchaseFlowTest, UnlockedColourOrWheelIsAppliedWithoutAsking)
{
	flow.OnUpgradeColor({"White", 0, false, 500});
	flow.OnUpgradeCarWheel({0, false, 500});
	EXPECT_FALSE(popUpPanel->ActiveSelf());
	EXPECT_FALSE(flow.IsPending());
	// An empty text shows that no question was even prepared, which a hidden panel alone would not
	// prove.
	EXPECT_EQ(Question(), "");
}

TEST_F(PurchaseFlowTest, EachKindAsksItsQuestionAndConfirmRunsOnlyItsAction)
{
	game->LoadPlayerMoney(100000.f);
	// Set here because the purchase case charges it and the total at the end counts on it.
	Car().carPrice = 5000;
	struct Case {
		std::function<void()> open;
		const char *question;
		PurchaseFlow::Kind kind;
		const char *why;
	};
	// "UpgradeBt" is the 9-character prefix, leaving "Speed", which names a stat, or "speed",
	// which does not. "Speed" alone has 5 characters and nothing after a prefix. The last two
	// still open the question, but their confirm returns None.
	const Case cases[] = {
	    {[this] { flow.OnUpgradeCar("UpgradeBtSpeed"); }, "Do You Want To Upgrade Car??",
	     PurchaseFlow::Kind::Upgrade, "speed upgrade"},
	    {[this] { flow.OnUpgradeCar("UpgradeBtspeed"); }, "Do You Want To Upgrade Car??",
	     PurchaseFlow::Kind::None, "the stat after 9 characters is compared exactly"},
	    {[this] { flow.OnUpgradeCar("Speed"); }, "Do You Want To Upgrade Car??", PurchaseFlow::Kind::None,
	     "a name shorter than the prefix confirms nothing"},
	    {[this] { flow.OnBUY(); }, "Do You Want To Purchase This Car??", PurchaseFlow::Kind::Purchase,
	     "buy the car"},
	    {[this] {
		     flow.OnUpgradeCarWheel({2, true, 700});
	     },
	     "Do You Want To Change Car Wheels??", PurchaseFlow::Kind::Wheel, "locked wheel set"},
	    {[this] {
		     flow.OnUnlockEnvironment({3000, 2, true}, "Do You Want To Unlock Snowy??");
	     },
	     "Do You Want To Unlock Snowy??", PurchaseFlow::Kind::Environment, "snowy road"},
	    {[this] {
		     flow.OnUnlockEnvironment({6000, 3, true}, "Do You Want To Unlock City Night??");
	     },
	     "Do You Want To Unlock City Night??", PurchaseFlow::Kind::Environment, "city at night"},
	    {[this] { flow.OnGFXQuality("Quality?"); }, "Quality?", PurchaseFlow::Kind::Quality,
	     "graphics quality"},
	    {[this] { flow.OnQuit(); }, "Quit Slipstream?", PurchaseFlow::Kind::Quit, "quit the game"},
	};
	for(const Case &c : cases)
	{
		// All cases share one world and one balance, so their effects add up and are checked after
		// the loop. Each case must therefore close its question, or the next confirm could run the
		// wrong kind.
		SCOPED_TRACE(c.why);
		c.open();
		EXPECT_EQ(Question(), c.question);
		EXPECT_TRUE(popUpPanel->ActiveSelf());
		EXPECT_EQ(flow.UpgradeCar(), c.kind);
		EXPECT_FALSE(popUpPanel->ActiveSelf());
		EXPECT_FALSE(flow.IsPending());
	}
	// Three cases asked for an upgrade but only one named a valid stat, so the level has moved by
	// a single purchase.
	EXPECT_EQ(Car().CurrentSpeedUpgrade(), 2);
	EXPECT_FALSE(Car().IsCarLocked());
	EXPECT_EQ(races[1]->currentTyreMaterialID, 2);
	EXPECT_EQ(qualityChanges, 1);
	EXPECT_EQ(quits, 1);
	// The opener takes the price before the id, while the hook gets the id first; the pairs show
	// that the two are not swapped.
	EXPECT_EQ(environmentUnlocks, (std::vector<std::pair<int, int>>{{2, 3000}, {3, 6000}}));
	// 500 for the speed step, 5000 for the car and 700 for the wheels leave 93800. The
	// environments add nothing, as their hook only records.
	EXPECT_FLOAT_EQ(game->PlayerMoney(), 100000.f - 500.f - 5000.f - 700.f);
}

TEST_F(PurchaseFlowTest, FirstPendingKindWinsAndCancelOrShortMoneyChangesNothing)
{
	game->LoadPlayerMoney(100.f);
	const std::string before = Stored("CarTyresAndMaterials");
	flow.OnUpgradeCarWheel({1, true, 700});
	// Cancelling has to clear the pending kind as well as hide the panel, or a later confirm would
	// still run it.
	flow.HidePopUpPanel();
	EXPECT_FALSE(flow.IsPending());
	flow.OnUpgradeCarWheel({1, true, 700});
	// Opened without closing the wheel question, so two kinds are pending at once. The confirm
	// runs the colour alone; its 900 is more than the balance of 100, so the money and the stored
	// record stay as they were. The returned kind says which action was tried, not that it
	// succeeded.
	flow.OnUpgradeColor({"Blue", 3, true, 900});
	EXPECT_EQ(flow.UpgradeCar(), PurchaseFlow::Kind::Color) << "colour is tested before wheels";
	EXPECT_FLOAT_EQ(game->PlayerMoney(), 100.f);
	EXPECT_EQ(Stored("CarTyresAndMaterials"), before);
	EXPECT_FALSE(popUpPanel->ActiveSelf());
}

TEST_F(PurchaseFlowTest, EnvironmentUnlockNeedsItsPriceAndSetsTheAllEnvironmentsFlag)
{
	// The view is built by hand and given the same entries that the upgrade manager holds, of
	// which Launch() made numbers 2 and 3 lockable.
	GameObject &screen = world->CreateObject("EnvironmentView");
	EnvironmentSelectionView &environmentView = screen.AddComponent<EnvironmentSelectionView>();
	for(EnvironmentSelection *entry : environments)
		environmentView.Environments.push_back(entry);
	environments[2]->price = 3000;
	environments[3]->price = 6000;
	// One short of the price, so the attempt must fail and leave the entry locked.
	game->LoadPlayerMoney(5999.f);
	EXPECT_FALSE(environmentView.UnLockEnvironment(3, 6000));
	EXPECT_TRUE(environments[3]->IsLocked());
	game->LoadPlayerMoney(6000.f);
	EXPECT_TRUE(environmentView.UnLockEnvironment(3, 6000));
	EXPECT_FLOAT_EQ(game->PlayerMoney(), 0.f);
	// A stored 0 means unlocked; the default of -1 makes sure that the key was really written.
	EXPECT_EQ(storage->GetInt("Environment3", -1), 0);
	EXPECT_FALSE(environments[3]->environmentLock->ActiveSelf() && environments[3]->IsLocked());
	EXPECT_FALSE(game->isAllEnvironmentsUnLocked) << "environment 2 is still locked";
	game->LoadPlayerMoney(3000.f);
	EXPECT_TRUE(environmentView.UnLockEnvironment(2, 3000));
	// The flag turns true only with the last locked entry, whichever order they are bought in:
	// here 3 went before 2.
	EXPECT_TRUE(game->isAllEnvironmentsUnLocked);
	// There are four entries, 0 to 3, so id 7 is refused even at a price of zero.
	EXPECT_FALSE(environmentView.UnLockEnvironment(7, 0));
}

TEST(PopUpView, BreaksLongQuestionsBetweenWordsNotCountingColourMarkup)
{
	struct Case {
		const char *text;
		size_t maxCharacters;
		const char *expected;
		const char *why;
	};
	// "Do You Want To" is exactly 14 characters, so a line may be filled to the limit, and the
	// space at the break is replaced by the newline. With a limit of 4, the 10 characters of
	// "Devices,Do" stay together because breaks come only at spaces.
	const Case cases[] = {
	    {"Do You Want To Upgrade Car??", 40, "Do You Want To Upgrade Car??", "short enough: untouched"},
	    {"Do You Want To Upgrade Car??", 14, "Do You Want To\nUpgrade Car??",
	     "breaks at the last space that fits"},
	    {"Unlock [00BFFF]Red[-] Color", 16, "Unlock [00BFFF]Red[-] Color",
	     "markup takes no room: 'Unlock Red Color' is 16 characters"},
	    {"Unlock [00BFFF]Red[-] Color", 15, "Unlock [00BFFF]Red[-]\nColor", "one character short: broken"},
	    {"Devices,Do You", 4, "Devices,Do\nYou", "a word longer than a line stands alone, unbroken"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(PopUpView::BreakLines(c.text, c.maxCharacters), c.expected);
	}
}

TEST(PopUpView, FitsTheQuestionToTheLabelsWidth)
{
	World world;
	GameObject &panel = world.CreateObject("PopUp");
	PopUpView &view = panel.AddComponent<PopUpView>();
	Label &label = world.CreateObject("Message", &panel.transform()).AddComponent<Label>();
	view.popUpMessage = &label;
	// Font size and width together decide how many characters fit on a line, so both are fixed
	// here before the question is set.
	label.fontSize = 32.f;
	label.size = {730.f, 170.f};
	const std::string question = "Enhancing The Graphics Quality May Result In The Lower Performance On Some "
	                             "Devices,Do You Want To Continue??";
	view.SetQuestion(question);
	EXPECT_NE(label.text.find('\n'), std::string::npos) << "far wider than the label: broken into lines";
	std::string joined = label.text;
	// Turning the breaks back into spaces must give the original question; a lost, doubled or
	// added character would make the two differ.
	std::replace(joined.begin(), joined.end(), '\n', ' ');
	EXPECT_EQ(joined, question) << "only spaces become line breaks";
	// The text has 68 characters with its colour codes but only 46 that are shown. Counting the
	// codes could break a line that fits.
	view.SetQuestion("Do You Want To Unlock [00BFFF]Purple[-] Color for [80ff00]1500[-] ??");
	EXPECT_EQ(label.text.find('\n'), std::string::npos) << "the colour questions fit on one line";
}

// With the screen's shortfall hook wired, a confirm the balance does not cover keeps the pop-up
// open with the shortfall, hides Yes, buys nothing, and No (or Yes again) closes it.
TEST_F(PurchaseFlowTest, ShortConfirmShowsTheShortfallAndBuysNothing)
{
	bool isYesShown = true;
	// SetUp() leaves this hook and the next one unset, which is why a confirm without enough money
	// simply closes the pop-up in the other tests. Here they are wired to get the behaviour of the
	// real screen.
	flow.hooks.showConfirmButton = [&](bool shown) { isYesShown = shown; };
	// Takes the price from the button remembered when the question was opened. Kinds other than
	// colour and wheel count as free here, so they are never held back.
	flow.hooks.shortfall = [this](PurchaseFlow::Kind kind) {
		const int price = kind == PurchaseFlow::Kind::Color   ? flow.tempColorButton.colorPrice
		                  : kind == PurchaseFlow::Kind::Wheel ? flow.tempWheelButton.unlockPrice
		                                                      : 0;
		return PurchaseFlow::Shortfall(game->PlayerMoney(), price);
	};
	const std::string before = Stored("CarTyresAndMaterials");
	struct Case {
		float money;
		bool isClosedWithNo;
		const char *message; // null: the balance covers it and the wheel set is bought
	};
	// The order matters: the first two cases buy nothing, so the saved record stays valid for
	// comparison, and the one that changes it comes last. A balance of 699.5 lacks half a unit,
	// which is reported as 1, so the shortfall is rounded up.
	for(const Case &c : {Case{100.f, true, "Not enough money: 600 more needed"},
	                     Case{699.5f, false, "Not enough money: 1 more needed"}, Case{700.f, true, nullptr}})
	{
		SCOPED_TRACE(c.money);
		game->LoadPlayerMoney(c.money);
		flow.OnUpgradeCarWheel({1, true, 700});
		EXPECT_EQ(Question(), PurchaseFlow::CHANGE_WHEELS_QUESTION) << "the question is unchanged";
		const PurchaseFlow::Kind ran = flow.UpgradeCar();
		if(!c.message)
		{
			EXPECT_EQ(ran, PurchaseFlow::Kind::Wheel);
			EXPECT_FLOAT_EQ(game->PlayerMoney(), 0.f);
			EXPECT_NE(Stored("CarTyresAndMaterials"), before);
			EXPECT_FALSE(popUpPanel->ActiveSelf());
			continue;
		}
		// None means that no action ran, although the pop-up is still open. The checks below are
		// what tell this apart from a plain close.
		EXPECT_EQ(ran, PurchaseFlow::Kind::None);
		EXPECT_EQ(Question(), c.message);
		EXPECT_TRUE(popUpPanel->ActiveSelf());
		EXPECT_FALSE(isYesShown);
		// The upgrade panel must stay away as long as the pop-up is up, or it could be used behind
		// the message.
		EXPECT_FALSE(isUpgradePanelShown);
		EXPECT_FLOAT_EQ(game->PlayerMoney(), c.money);
		EXPECT_EQ(Stored("CarTyresAndMaterials"), before);
		// Both ways out of the message are tried, one per short case, and must leave the same
		// state.
		if(c.isClosedWithNo)
			flow.HidePopUpPanel();
		else
			EXPECT_EQ(flow.UpgradeCar(), PurchaseFlow::Kind::None) << "a second Yes only closes";
		EXPECT_FALSE(popUpPanel->ActiveSelf());
		// Yes was hidden for the message only. If closing did not bring it back, the next question
		// could not be confirmed.
		EXPECT_TRUE(isYesShown);
		EXPECT_FALSE(flow.IsPending());
		EXPECT_FLOAT_EQ(game->PlayerMoney(), c.money);
		EXPECT_EQ(Stored("CarTyresAndMaterials"), before);
	}
}
