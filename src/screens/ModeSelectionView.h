// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

class Label;

// The high scores on the mode choice screen: each time the screen is shown it writes the best
// OneWay, TwoWay and TimeTrial scores on its three labels (the daily best is not shown).
class ModeSelectionView : public Component {
public:
	Ref<Label> endlessOneWayHighScore;
	Ref<Label> endlessTwoWayHighScore;
	Ref<Label> timeTrialHighScore;

	// The three bests of GameManager in the general number format.
	void SetHighScores();

protected:
	void OnEnable() override;
};
