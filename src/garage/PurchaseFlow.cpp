// SPDX-License-Identifier: MIT
#include "garage/PurchaseFlow.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>

namespace {
	// A hook that is not set is skipped without a message, so the flow still changes its flags and
	// closes the pop-up when only some hooks are connected.
	template <class F, class... Args> void Call(const F &hook, Args &&...args)
	{
		if(hook)
			hook(std::forward<Args>(args)...);
	}
} // namespace

std::string PurchaseFlow::ColorQuestion(const std::string &colorButtonName, int colorPrice)
{
	// Plain concatenation; the price is a whole decimal number without separators.
	return "Do You Want To Unlock [00BFFF]" + colorButtonName + "[-] Color for [80ff00]" +
	       std::to_string(colorPrice) + "[-] ??";
}

std::string PurchaseFlow::ShortOfMoneyMessage(int shortfall)
{
	return "Not enough money: " + std::to_string(shortfall) + " more needed";
}

int PurchaseFlow::Shortfall(float money, int price)
{
	// The same float comparison the payment makes; a fractional gap rounds up to a whole unit.
	if(money >= static_cast<float>(price))
		return 0;
	// With a price of 100, 70.2 in money gives a gap of 29.8 and a result of 30, and 99.5 gives 1.
	// The lower bound of 1 matters because 0 means that the money is enough.
	return std::max(1, static_cast<int>(std::ceil(static_cast<float>(price) - money)));
}

// The tests run in the same order as the branches in UpgradeCar. The two have to stay in step, or
// the shortfall would be checked for one kind and another one carried out.
PurchaseFlow::Kind PurchaseFlow::PendingKind() const
{
	if(isUpgradeColor)
		return Kind::Color;
	if(isUpgradeCar)
		return Kind::Upgrade;
	if(isPurchaseCar)
		return Kind::Purchase;
	if(isChangeQuality)
		return Kind::Quality;
	if(isUnlockEnvironment)
		return Kind::Environment;
	if(isUpgradeCarWheel)
		return Kind::Wheel;
	if(isQuitGame)
		return Kind::Quit;
	return Kind::None;
}

void PurchaseFlow::Ask(const std::string &question)
{
	// A question that follows a shortfall message needs the confirm button back, and with the flag
	// cleared the next confirmation acts instead of only closing the pop-up.
	if(isShortOfMoney)
	{
		isShortOfMoney = false;
		Call(hooks.showConfirmButton, true);
	}
	if(hooks.setQuestion)
		hooks.setQuestion(question);
	else
		Log::Error("PurchaseFlow: no pop-up to ask in; question not shown: " + question);
	Call(hooks.showPopUp, true);
}

void PurchaseFlow::OnUpgradeColor(const ColorChoice &button)
{
	Call(hooks.playOtherButtonsSound);
	// The choice is kept because UpgradeCar needs its id and price later, when the player
	// confirms.
	tempColorButton = button;
	// A colour that is already unlocked is applied at once: no question is asked and no pending
	// flag is set.
	if(!button.isLocked)
	{
		Call(hooks.changeCarColor, button.currentColorId);
		return;
	}
	isUpgradeColor = true;
	Ask(ColorQuestion(button.buttonName, button.colorPrice));
	Call(hooks.showUpgradePanel, false);
}

void PurchaseFlow::OnUpgradeCar(const std::string &upgradeButtonName)
{
	Call(hooks.playOtherButtonsSound);
	isUpgradeCar = true;
	// The full button name is kept here; UpgradeCar cuts off the prefix when the player confirms.
	tempUpgradeName = upgradeButtonName;
	Ask(UPGRADE_CAR_QUESTION);
}

void PurchaseFlow::OnUpgradeCarWheel(const WheelChoice &button)
{
	Call(hooks.playOtherButtonsSound);
	tempWheelButton = button;
	if(!button.isLocked)
	{
		Call(hooks.changeCarWheel, button.currentWheelId);
		return;
	}
	isUpgradeCarWheel = true;
	Ask(CHANGE_WHEELS_QUESTION);
	Call(hooks.showUpgradePanel, false);
}

void PurchaseFlow::OnBUY()
{
	Call(hooks.playOtherButtonsSound);
	isPurchaseCar = true;
	Ask(PURCHASE_CAR_QUESTION);
}

void PurchaseFlow::OnUnlockEnvironment(const EnvironmentChoice &button, const std::string &question)
{
	tempEnvironmentButton = button;
	isUnlockEnvironment = true;
	Ask(question);
}

void PurchaseFlow::OnGFXQuality(const std::string &question)
{
	isChangeQuality = true;
	Ask(question);
}

void PurchaseFlow::OnQuit()
{
	Call(hooks.playOtherButtonsSound);
	isQuitGame = true;
	Ask(QUIT_QUESTION);
}

PurchaseFlow::Kind PurchaseFlow::UpgradeCar()
{
	// The shortfall message is on screen, so confirming only closes it. This test has to come
	// before the branches, since the flag of the refused purchase is still set.
	if(isShortOfMoney)
	{
		HidePopUpPanel();
		return Kind::None;
	}
	if(hooks.shortfall)
	{
		const Kind pending = PendingKind();
		if(const int missing = pending == Kind::None ? 0 : hooks.shortfall(pending); missing > 0)
		{
			// Nothing is bought: the question gives way to the shortfall and only No is left.
			Call(hooks.playOtherButtonsSound);
			isShortOfMoney = true;
			Call(hooks.setQuestion, ShortOfMoneyMessage(missing));
			Call(hooks.showConfirmButton, false);
			return Kind::None;
		}
	}
	Call(hooks.playOtherButtonsSound);
	// ran tells which branch was taken, not whether the purchase worked: no result of a hook is
	// looked at.
	Kind ran = Kind::None;
	if(isUpgradeColor)
	{
		Call(hooks.unlockCarColor, tempColorButton.currentColorId, tempColorButton.colorPrice);
		ran = Kind::Color;
	}
	else if(isUpgradeCar)
	{
		// A name shorter than the prefix has no stat after it.
		tempUpgradeName = tempUpgradeName.size() > UPGRADE_NAME_PREFIX
		                      ? tempUpgradeName.substr(UPGRADE_NAME_PREFIX)
		                      : std::string();
		// The match is exact and case-sensitive, and the brake stat has to arrive as "Breaking".
		// Any other ending upgrades nothing and returns None, but the pop-up still closes.
		if(tempUpgradeName == "Speed" || tempUpgradeName == "Breaking" || tempUpgradeName == "Handling")
		{
			Call(hooks.upgradeCar, tempUpgradeName);
			ran = Kind::Upgrade;
		}
		else
			Log::Warning("PurchaseFlow: upgrade button name ends in '" + tempUpgradeName +
			             "', none of Speed, Breaking, Handling; nothing upgraded");
	}
	else if(isPurchaseCar)
	{
		Call(hooks.purchaseCar);
		ran = Kind::Purchase;
	}
	else if(isChangeQuality)
	{
		Call(hooks.changeGfxQuality);
		ran = Kind::Quality;
	}
	else if(isUnlockEnvironment)
	{
		Call(hooks.unlockEnvironment, tempEnvironmentButton.environmentId, tempEnvironmentButton.price);
		ran = Kind::Environment;
	}
	else if(isUpgradeCarWheel)
	{
		Call(hooks.unlockCarWheel, tempWheelButton.currentWheelId, tempWheelButton.unlockPrice);
		ran = Kind::Wheel;
	}
	else if(isQuitGame)
	{
		Call(hooks.quitGame);
		ran = Kind::Quit;
	}
	// Closing comes last because it clears the flags that the branches above test.
	HidePopUpPanel();
	return ran;
}

void PurchaseFlow::HidePopUpPanel()
{
	Call(hooks.playOtherButtonsSound);
	Call(hooks.showPopUp, false);
	Call(hooks.showUpgradePanel, true);
	Call(hooks.showConfirmButton, true);
	isShortOfMoney = false;
	// All flags are cleared together because the first one set wins in UpgradeCar: a leftover
	// isUpgradeColor would turn the confirmation of a later quit question into a colour purchase.
	isUpgradeColor = isUpgradeCar = isPurchaseCar = isUpgradeCarWheel = isChangeQuality =
	    isUnlockEnvironment = isQuitGame = false;
}

bool PurchaseFlow::IsPending() const
{
	// isShortOfMoney is not part of the test, yet the result stays true while the shortfall
	// message shows, because the refused purchase keeps its flag until HidePopUpPanel runs.
	return isUpgradeColor || isUpgradeCar || isPurchaseCar || isUpgradeCarWheel || isChangeQuality ||
	       isUnlockEnvironment || isQuitGame;
}
