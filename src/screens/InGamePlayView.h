// SPDX-License-Identifier: MIT
#pragma once

#include "core/Constants.h"
#include "core/RideLinks.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

#include <vector>

class GameObject;
class Label;
class Tween;
class TweenPosition;
class TweenScale;

// The race HUD, shown by UIManager while a ride runs. It shows the control layout that
// matches the control settings, counts 3, 2, 1, "Go!!" before every (re)start of a ride,
// refreshes the speed, distance, score and stretch readouts in a fixed loop (which is also
// what advances the player car's ride statistics), runs the 100-second timer of TimeTrial
// and DailyReward and ends those rides, and shows the two first-ride hints. Every showing
// starts its routines afresh; hiding it stops them.
class InGamePlayView : public Component, public OvertakeHud {
public:
	// Published in its World as the overtake readouts (OvertakeHud) from its first waking, so
	// that the player car writes them.

	// One layout per control combination, each named after it ("AutoTilt" ... "ManualAnalog").
	std::vector<Ref<GameObject>> controllingModes;
	Ref<Label> currentSpeed;                              // "<km/h> km/h"
	Ref<Label> currentScore;                              // green during a stretch above 100 km/h
	Ref<Label> distanceInOppositeDirection;               // the current oncoming-lane stretch
	Ref<TweenPosition> distanceInOppositeDirectionParent; // slides that readout in (forward) and out
	Ref<Label> distanceCovered;                           // "<km> km"
	Ref<Label> highSpeedDistance;                         // the current stretch above 100 km/h
	Ref<TweenPosition> highSpeedParent;
	// Written by the player car through OvertakeHud: totalComboOvertakes, comboOvertakesParent,
	// overtakePointText1/2 and overtakePoint1/2.
	Ref<Label> countDown; // the digits and "Go!!"; carries a TweenScale on its object
	Ref<Label> time;      // the timer, pattern "###.##"
	Ref<GameObject> timeParent;
	float currentTime = Constants::SECONDS_FOR_TIMER; // s shown by the timer
	Ref<GameObject> scoreParent;
	Ref<GameObject> distanceParent;
	std::vector<Ref<GameObject>> instructions; // [0] the first-ride hint, [1] the high-speed hint
	Ref<Label> scoreText;                      // "Score", or "Cash" in DailyReward
	Ref<GameObject> carLightAndHorn;           // the horn/light button
	Ref<GameObject> highSpeed;                 // the high-speed group
	Ref<GameObject> gamePlayParent;            // the in-race controls; hidden during every countdown
	bool showInstructions = false;             // the high-speed hint is still to come in this showing

	// Shows the layout named OptionView::currentControllingMode and hides the others; then the
	// car accelerates by itself with "Auto" throttle and waits for the pedal with "Manual".
	void ActivateCurrentControl();
	// Hides the controls and starts the countdown from countDownNum (UIManager passes 3).
	void CountDownBegin(int countDownNum);
	// Fills the readouts from the game state at a showing, before the refresh loop's first
	// cycle; a fresh ride also slides the stretch readouts out.
	void ShowStandingReadouts();
	// Sets the groups for the mode and starts the refresh loop.
	void EnableDisableAttribute();
	// The timer has run out and the summary is about to open (or is open); cleared by the
	// next countdown. A pause in that half second would stop the summary from ever opening and
	// let a second timer end the ride twice, so UIManager refuses to pause then.
	bool IsTimeUp() const { return isTimeUp; }

	// One countdown step; each step starts the next as a new routine.
	Routine CountDown(int n);
	// Runs the shown time down from `time` to 1 over `time` seconds, then ends the ride and
	// opens the summary 0.5 s later.
	Routine TimeTrialTimer(float time);
	// Shows the first-ride hint for 3 s.
	Routine ShowInstructions();
	// The refresh loop.
	Routine DisplayCarAttributes();

protected:
	void Awake() override;
	void OnEnable() override;
	void OnDisable() override;
	void OnDestroy() override;

private:
	Ref<TweenScale> countDownScale; // the scale animation on the countDown label's object
	bool isTimeUp = false;
	// The ride has ended (onGameOver) and no countdown has started since: the refresh loop
	// leaves the statistics alone, so the summary shows what the ride was paid for.
	bool isRideOver = false;
	void OnGameOver() { isRideOver = true; }
};
