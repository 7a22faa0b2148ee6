// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

// The confirmation pop-up's pending state, openers, confirm and cancel, for the screen controller
// to own and call from its button handlers. An opener records one pending kind and its subject and
// asks the question; confirm runs the first pending kind's action, then closes whatever it did.
// A confirm the balance does not cover buys nothing: the message turns to the shortfall line, Yes
// is hidden, and No (or a second confirm) closes the pop-up.
// The actions, the sound and the showing of panels are hooks.
class PurchaseFlow {
public:
	enum class Kind { None, Color, Upgrade, Purchase, Quality, Environment, Wheel, Quit };

	// The subjects, copied from the pressed button (they stay after a close).
	struct ColorChoice {
		std::string buttonName; // scene-object name of the colour button, shown in the question
		int currentColorId = 0;
		bool isLocked = false;
		int colorPrice = 0;
	};
	struct WheelChoice {
		int currentWheelId = 0;
		bool isLocked = false;
		int unlockPrice = 0;
	};
	struct EnvironmentChoice {
		int price = 0;
		int environmentId = 0;
		bool isLocked = false;
	};

	// What confirm and the openers call; an unset hook is skipped.
	struct Hooks {
		std::function<void()> playOtherButtonsSound;
		std::function<void(const std::string &question)> setQuestion; // PopUpView::SetQuestion
		std::function<void(bool shown)> showPopUp;                    // the pop-up panel
		std::function<void(bool shown)> showUpgradePanel;             // the garage's upgrade panel
		std::function<void(int colorId)> changeCarColor;              // an unlocked colour tapped
		std::function<void(int wheelId)> changeCarWheel;              // an unlocked wheel set tapped
		std::function<void(int colorId, int price)> unlockCarColor;
		std::function<void(const std::string &stat)> upgradeCar; // "Speed", "Breaking" or "Handling"
		std::function<void()> purchaseCar;
		std::function<void()> changeGfxQuality;
		std::function<void(int environmentId, int price)> unlockEnvironment;
		std::function<void(int wheelId, int price)> unlockCarWheel;
		std::function<void()> quitGame; // ends the run
		// Money still needed for the pending kind's price (0 when the balance covers it or the
		// kind costs nothing); unset, every confirm runs its action as before.
		std::function<int(Kind kind)> shortfall;
		std::function<void(bool shown)> showConfirmButton; // the pop-up's Yes
	};

	static constexpr size_t UPGRADE_NAME_PREFIX = 9; // characters of an upgrade button's name before its stat

	ColorChoice tempColorButton;
	std::string tempUpgradeName; // scene-object name of the upgrade button; cut to its rest on confirm
	EnvironmentChoice tempEnvironmentButton;
	WheelChoice tempWheelButton;
	bool isUpgradeColor = false;
	bool isUpgradeCar = false;
	bool isPurchaseCar = false;
	bool isUpgradeCarWheel = false;
	bool isChangeQuality = false;
	bool isUnlockEnvironment = false;
	bool isQuitGame = false; // the home screen's Quit (or its back key) asks first

	Hooks hooks;

	// "Do You Want To Unlock [00BFFF]<button name>[-] Color for [80ff00]<price>[-] ??"
	static std::string ColorQuestion(const std::string &colorButtonName, int colorPrice);
	static constexpr const char *UPGRADE_CAR_QUESTION = "Do You Want To Upgrade Car??";
	static constexpr const char *CHANGE_WHEELS_QUESTION = "Do You Want To Change Car Wheels??";
	static constexpr const char *PURCHASE_CAR_QUESTION = "Do You Want To Purchase This Car??";
	static constexpr const char *QUIT_QUESTION = "Quit Slipstream?";
	// "Not enough money: <shortfall> more needed"
	static std::string ShortOfMoneyMessage(int shortfall);
	// Whole money units still needed to pay price out of money (0 when money covers it).
	static int Shortfall(float money, int price);

	// Openers. A colour or wheel set that is not locked is applied at once without the pop-up.
	void OnUpgradeColor(const ColorChoice &button);
	void OnUpgradeCar(const std::string &upgradeButtonName);
	void OnUpgradeCarWheel(const WheelChoice &button);
	void OnBUY();
	// A locked environment asks its question (its tile's unlockQuestion in environments.json).
	void OnUnlockEnvironment(const EnvironmentChoice &button, const std::string &question);
	// The graphics question is written by the options screen; this marks it pending and shows it.
	void OnGFXQuality(const std::string &question);
	// The home screen's Quit: other-buttons sound, then QUIT_QUESTION; Yes ends the run.
	void OnQuit();

	// The confirm button: sound, the first pending action, then HidePopUpPanel. Returns the kind
	// that ran (None when nothing was pending, the upgrade name was not recognised, or the balance
	// fell short: then the pop-up stays open with ShortOfMoneyMessage and Yes hidden).
	Kind UpgradeCar();
	// The cancel button (and the end of every confirm): sound, hide the pop-up, show the
	// upgrade panel again, clear every pending flag.
	void HidePopUpPanel();

	bool IsPending() const;
	// The kind confirm would run now (None when nothing is pending).
	Kind PendingKind() const;
	bool IsShowingShortfall() const { return isShortOfMoney; }

private:
	void Ask(const std::string &question);
	bool isShortOfMoney = false; // the shortfall line is shown; confirm only closes
};
