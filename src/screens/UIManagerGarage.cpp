// SPDX-License-Identifier: MIT
// The garage's and the environment screen's purchases and the graphics switch, all confirmed
// in the one yes/no pop-up; the pending state and the order of the actions live in PurchaseFlow.
#include "audio/SoundManager.h"
#include "core/GameManager.h"
#include "garage/CarIndividual.h"
#include "garage/EnvironmentSelection.h"
#include "garage/UpgradePricing.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "screens/CarColorSelection.h"
#include "screens/CarSelectionView.h"
#include "screens/CarUpgradePanels.h"
#include "screens/CarWheelSelection.h"
#include "screens/OptionView.h"
#include "screens/PopUpView.h"
#include "screens/UIManager.h"

namespace {
	constexpr int HIGH_QUALITY_ANTI_ALIASING = 2; // multisample count at the raised graphics level
	constexpr const char *LOWER_QUALITY_QUESTION = "Do You Want Lower Graphics Quality??";
	constexpr const char *RAISE_QUALITY_QUESTION =
	    "Enhancing The Graphics Quality May Result In The Lower Performance On Some Devices,Do You Want To "
	    "Continue??";

	// Looks for T on the object of the current button. The result is null both when no button is
	// current and when that object has no T; each case logs a warning under the handler's name,
	// and the caller must then return without acting.
	template <class T> T *PressedComponent(const char *handler)
	{
		T *found = Button::current ? Button::current->gameObject().GetComponent<T>() : nullptr;
		if(!found)
			Log::Warning(std::string("UIManager::") + handler +
			             " reads the pressed button; bind it to a garage button's click instead of calling "
			             "it directly");
		return found;
	}

	SoundManager *Sounds()
	{
		return World::CurrentService<SoundManager>();
	}
} // namespace

// Looked up afresh on each call, and null when the layout has no garage object or the object lacks
// the view, so callers test the result before using it.
CarSelectionView *UIManager::Garage() const
{
	return carSelectionObject ? carSelectionObject->GetComponent<CarSelectionView>() : nullptr;
}

// Fills the callbacks through which PurchaseFlow reaches the screens, so the flow itself needs no
// knowledge of panels. Most lambdas capture this, so the manager must outlive any call of them.
// They find the garage, pop-up and upgrade panels when called, not when wired, so a missing one is
// dealt with at that moment.
void UIManager::WirePurchaseFlow()
{
	PurchaseFlow::Hooks &hooks = purchaseFlow.hooks;
	hooks.playOtherButtonsSound = [] {
		if(SoundManager *sound = World::CurrentService<SoundManager>())
			sound->OtherButtonsSound();
	};
	hooks.setQuestion = [this](const std::string &question) {
		if(PopUpView *view = popUpPanelObject ? popUpPanelObject->GetComponent<PopUpView>() : nullptr)
			view->SetQuestion(question);
		else
			Log::Error("UIManager: no confirmation pop-up; question not shown: " + question);
	};
	hooks.showPopUp = [this](bool shown) { UIManager::SetShown(popUpPanelObject.Get(), shown); };
	hooks.showUpgradePanel = [this](bool shown) {
		CarSelectionView *garage = Garage();
		if(!garage)
			return;
		// A locked car keeps its buy overlay: its upgrade panel comes back only once it is bought
		// (a cancelled or short purchase must not show the panels of a car not owned).
		const CarIndividual *car = CarSelectionView::selectedCar;
		// Hiding goes through whatever the car's state; showing also needs a selected car that is
		// not locked.
		UIManager::SetShown(garage->upgrades.Get(), shown && car && !car->IsCarLocked());
	};
	hooks.changeCarColor = [this](int colorId) {
		if(CarSelectionView *garage = Garage())
			garage->ChangeCarColor(colorId);
	};
	hooks.changeCarWheel = [this](int wheelId) {
		if(CarSelectionView *garage = Garage())
			garage->ChangeCarWheel(wheelId);
	};
	hooks.unlockCarColor = [this](int colorId, int price) {
		if(CarSelectionView *garage = Garage())
			garage->UnlockCarColor(colorId, price);
	};
	hooks.unlockCarWheel = [this](int wheelId, int price) {
		if(CarSelectionView *garage = Garage())
			garage->UnlockCarWheel(wheelId, price);
	};
	hooks.purchaseCar = [this] {
		if(CarSelectionView *garage = Garage())
			garage->PurchaseCar();
	};
	// The stat word must match exactly, "Breaking" included. A known word whose upgrade service is
	// absent falls through to the same error as an unknown word, so the log line covers both
	// cases.
	hooks.upgradeCar = [this](const std::string &stat) {
		CarSpeedUpgrade *speed = world().Service<CarSpeedUpgrade>();
		CarBreakUpgrade *brake = world().Service<CarBreakUpgrade>();
		CarHandlingUpgrade *handling = world().Service<CarHandlingUpgrade>();
		if(stat == "Speed" && speed)
			speed->CheckForEnoughMoney();
		else if(stat == "Breaking" && brake)
			brake->CheckForEnoughMoney();
		else if(stat == "Handling" && handling)
			handling->CheckForEnoughMoney();
		else
			Log::Error("UIManager: no " + stat + " upgrade panel; nothing upgraded");
	};
	hooks.shortfall = [this](PurchaseFlow::Kind kind) { return PurchaseShortfall(kind); };
	// The button is found by its object name, so renaming "Yes" in the layout would make this hook
	// do nothing, with no log line.
	hooks.showConfirmButton = [this](bool shown) {
		if(GameObject *popUp = popUpPanelObject.Get())
			if(Transform *yes = popUp->transform().Find("Yes"))
				UIManager::SetShown(&yes->gameObject(), shown);
	};
	hooks.changeGfxQuality = [this] { ChangeGFXQuality(); };
	// Only raises a flag on the device; nothing is shut down inside this call.
	hooks.quitGame = [this] { world().device.isQuitRequested = true; };
	hooks.unlockEnvironment = [this](int environmentId, int price) {
		EnvironmentSelectionView *view =
		    environmentViewObject ? environmentViewObject->GetComponent<EnvironmentSelectionView>() : nullptr;
		if(!view)
		{
			Log::Error("UIManager: the environment screen has no EnvironmentSelectionView; nothing unlocked");
			return;
		}
		// The screen is reloaded only when the view reports success, so a refused unlock leaves it
		// as it stands.
		if(view->UnLockEnvironment(environmentId, price))
			ReloadScreen();
	};
}

// Prices the pending choice and lets PurchaseFlow::Shortfall compare it with the player's money.
// The matching temp entry in purchaseFlow must be filled before this runs, since the price is read
// from there for colours, wheels and environments. A price left at 0 means there is nothing to
// pay, and without a GameManager the shortfall is 0 too.
int UIManager::PurchaseShortfall(PurchaseFlow::Kind kind) const
{
	const GameManager *game = GameManager::Instance();
	if(!game)
		return 0;
	int price = 0;
	switch(kind)
	{
	case PurchaseFlow::Kind::Color:
		price = purchaseFlow.tempColorButton.colorPrice;
		break;
	case PurchaseFlow::Kind::Wheel:
		price = purchaseFlow.tempWheelButton.unlockPrice;
		break;
	case PurchaseFlow::Kind::Environment:
		price = purchaseFlow.tempEnvironmentButton.price;
		break;
	case PurchaseFlow::Kind::Purchase:
		// Only a locked car has a price here; an owned car or a missing garage leaves it at 0.
		if(const CarSelectionView *garage = Garage())
			if(const CarIndividual *car = garage->ShownCar(); car && car->IsCarLocked())
				price = car->carPrice;
		break;
	case PurchaseFlow::Kind::Upgrade: {
		// The pending name is the pressed button's whole object name, and the stat is what follows
		// the fixed prefix. The size test comes first because substr throws when its start lies
		// past the end. stat has no value until UpgradeStatFromName succeeds, so it may be read
		// only inside this condition.
		const std::string &name = purchaseFlow.tempUpgradeName;
		UpgradeStat stat;
		const CarIndividual *car = CarSelectionView::selectedCar;
		if(car && name.size() > PurchaseFlow::UPGRADE_NAME_PREFIX &&
		   UpgradeStatFromName(name.substr(PurchaseFlow::UPGRADE_NAME_PREFIX), stat))
			price = UpgradePanelFor(stat, *car).price; // 0 at the maximum: nothing to pay
		break;
	}
	// These kinds cost nothing, so the price stays 0.
	case PurchaseFlow::Kind::None:
	case PurchaseFlow::Kind::Quality:
	case PurchaseFlow::Kind::Quit:
		break;
	}
	return PurchaseFlow::Shortfall(game->PlayerMoney(), price);
}

void UIManager::OnUpgradeColor()
{
	CarColorSelection *button = PressedComponent<CarColorSelection>("OnUpgradeColor");
	if(!button)
		return;
	// The button's own check runs a moment after it is shown; a tap before it (or right after
	// a car change) must not apply a colour the shown car has not bought.
	button->CheckForLock();
	// Copies the button's state into the flow, so this must come after CheckForLock or an outdated
	// lock would be carried into the purchase.
	purchaseFlow.OnUpgradeColor(
	    {button->gameObject().name, button->currentColorId, button->isLocked, button->colorPrice});
}

void UIManager::OnUpgradeCar()
{
	if(!Button::current)
	{
		Log::Warning(
		    "UIManager::OnUpgradeCar reads the pressed upgrade button's name; bind it to an upgrade panel");
		return;
	}
	// The full name goes in, prefix included; PurchaseShortfall cuts the prefix off when it needs
	// the stat.
	purchaseFlow.OnUpgradeCar(Button::current->gameObject().name);
}

void UIManager::OnUpgradeCarWheel()
{
	CarWheelSelection *button = PressedComponent<CarWheelSelection>("OnUpgradeCarWheel");
	if(!button)
		return;
	// Refreshes the lock before it is copied into the flow, for the same reason as with the
	// colours.
	button->CheckForLock();
	purchaseFlow.OnUpgradeCarWheel({button->currentWheelId, button->isLocked, button->unlockPrice});
}

void UIManager::OnBUY()
{
	purchaseFlow.OnBUY();
}

// Level 0 gets the question about raising and any other level the one about lowering, which
// matches the switch ChangeGFXQuality makes after a Yes.
void UIManager::OnGFXQuality()
{
	GameManager *game = GameManager::Instance();
	if(!game)
		return;
	// Nothing switches before the answer: No leaves the level, its label and the anti-aliasing
	// as they are, and the next press asks the same question.
	purchaseFlow.OnGFXQuality(game->CurrentGfx() != 0 ? LOWER_QUALITY_QUESTION : RAISE_QUALITY_QUESTION);
}

// Runs through the changeGfxQuality hook once the player has agreed. Even without a GameManager
// the options close and home comes back.
void UIManager::ChangeGFXQuality()
{
	GameManager *game = GameManager::Instance();
	if(game)
	{
		// A two-way switch: 0 becomes 1, and any other value becomes 0. The new level has to be
		// stored before ApplyGraphicsQuality, which reads it back from the game.
		game->SetCurrentGfx(game->CurrentGfx() == 0 ? 1 : 0);
		ApplyGraphicsQuality();
	}
	if(OptionView *options = optionViewObject.Get())
	{
		// Reads the level after the switch, since it is the index of the label's text: going from
		// 0 to 1 shows gfx[1]. A level with no text in the list leaves the label unchanged.
		const int gfx = game ? game->CurrentGfx() : 0;
		if(options->gfxLabel && gfx >= 0 && gfx < static_cast<int>(options->gfx.size()))
			options->gfxLabel->SetText(options->gfx[static_cast<size_t>(gfx)]);
	}
	SetShown(OptionsObject(), false);
	SetShown(panelLoading.Get(), true);
	// Loading hides the loading panel and shows home after 3 or 4 seconds, so the loading panel
	// must be up before that wait.
	StartRoutine("Loading", Loading(panelHome));
}

// Derives the anti-aliasing from the stored level alone, so calling it again changes nothing:
// level 0 gives 0 samples, any other level gives 2.
void UIManager::ApplyGraphicsQuality()
{
	if(GameManager *game = GameManager::Instance())
		world().device.antiAliasing = game->CurrentGfx() != 0 ? HIGH_QUALITY_ANTI_ALIASING : 0;
}

void UIManager::UpgradeCar()
{
	purchaseFlow.UpgradeCar();
}

void UIManager::HidePopUpPanel()
{
	purchaseFlow.HidePopUpPanel();
}

// Switches the environment screen off and on again so that its components go through being shown
// once more after an unlock. It ends active even if it was hidden before.
void UIManager::ReloadScreen()
{
	if(GameObject *view = environmentViewObject.Get())
	{
		view->SetActive(false);
		view->SetActive(true);
	}
}

// Home does not appear at once: the Loading routine shows it after its wait, and the loading panel
// covers the gap.
void UIManager::OnBack()
{
	SetShown(carSelectionObject, false);
	SetShown(panelLoading, true);
	StartRoutine("Loading", Loading(panelHome));
	if(SoundManager *sound = Sounds())
		sound->BackButtonSound();
}

// The sound plays even when there is no garage to turn to another car, and the same holds for the
// right arrow.
void UIManager::OnLeftArrow()
{
	if(CarSelectionView *garage = Garage())
		garage->OnLeftArrow();
	if(SoundManager *sound = Sounds())
		sound->PlayGameStartSound();
}

void UIManager::OnRightArrow()
{
	if(CarSelectionView *garage = Garage())
		garage->OnRightArrow();
	if(SoundManager *sound = Sounds())
		sound->PlayGameStartSound();
}

// No ride starts here. The player moves on to the mode choice, and the level loads only after an
// environment is picked.
void UIManager::OnStartGame()
{
	SetShown(carSelectionObject, false);
	SetShown(panelModeSelection, true);
	if(SoundManager *sound = Sounds())
		sound->PlayButtonSound();
}
