// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Button.h"

// An on/off switch: a Button whose click flips it (so scripts `tap` it like any button).
// Toggles sharing a non-zero group number form a choice of one: turning one on turns the
// others in the World off, hidden ones included, and clicking the one that is on leaves it
// on. Its handlers run with Button::current set to it, like a button's.
class Toggle : public Button {
public:
	Toggle() = default;
	Toggle(const Toggle &other)
	    : Button(other), group(other.group), onChange(other.onChange), isOn(other.isOn)
	{
	}

	int group = 0; // 0: on its own; otherwise toggles with the same number exclude each other

	// Fires with the new state whenever it changes.
	UiEvent<bool> onChange;

	bool IsOn() const { return isOn; }
	// Sets the state; fires onChange only if it changed. Turning on a grouped toggle first
	// turns the others of its group off (each firing its own onChange). Code may turn every
	// toggle of a group off; only a click cannot.
	void SetIsOn(bool on);
	// Sets the state without firing any handler (loading saved settings); the group is still
	// kept to one on, silently too.
	void SetIsOnWithoutNotify(bool on);

protected:
	void OnClick() override;

private:
	void TurnOthersOff(bool notify);

	bool isOn = false;
};
