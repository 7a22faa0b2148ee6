// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Input.h"

#include <optional>
#include <string>
#include <string_view>

class PrefStore;

// The player's keys and controller inputs for the game's actions (Input's bindings): how
// they are named on screen, changed without clashes, and kept in the store.
//
// Stored per action, under "Controls.<id>.Key1" and "Controls.<id>.Key2" (int: the key's SDL
// scancode, its place on the keyboard; 0 for none) and "Controls.<id>.Pad" (int: the
// PadControl, 0 for none), with the ids of ActionId ("Controls.Speed.Key1"). An action with
// nothing stored keeps its default, except where a stored choice of another action already
// holds that key or button (controls chosen before the action existed): that slot is left
// empty. A stored value that names no key or control, or a set of stored bindings where two
// actions share an input (an edited store), is logged and the defaults stand in.
namespace ControlBindings {
	constexpr int SLOT_PAD = KEYS_PER_ACTION; // the controller slot beside the key slots 0 and 1

	const char *ActionId(InputAction action);    // "SteerLeft", "Speed", "Light", ...
	const char *ActionLabel(InputAction action); // "Steer left", "Speed", "Horn/light", ...
	const char *PadLabel(PadControl control);    // "Right trigger", "X", "D-pad left", "—" for none
	// The key at a position ("W", by the US layout's name) as the player's layout prints it
	// (SDL_GetKeyFromScancode): "Z" for W on an AZERTY keyboard. Without a keyboard layout
	// (headless) the position's own name. "—" for no key.
	std::string KeyLabel(std::string_view positionName);

	// The scancode of a position name (0 if it names no key), and back ("" for none).
	int ScancodeOf(std::string_view positionName);
	std::string PositionOf(int scancode);

	// The action holding a key (any slot but `slot` of `action`), if one does.
	std::optional<InputAction> KeyHolder(const Input &input, std::string_view key, InputAction action,
	                                     int slot);
	std::optional<InputAction> PadHolder(const Input &input, PadControl control, InputAction action);

	// Puts a key into a slot (0 or 1) of an action. Refused, with a line for the player in
	// refusal, when another action (or the other slot) holds it or the key cannot be bound
	// (the window's F11 and F12, a key without a name). The same key again changes nothing.
	bool BindKey(Input &input, InputAction action, int slot, std::string_view key, std::string &refusal);
	// Puts a controller input into the action's controller slot; refused as keys are, and for
	// Start, which always pauses and continues a ride.
	bool BindPad(Input &input, InputAction action, PadControl control, std::string &refusal);
	// Every action back to its default.
	void RestoreDefaults(Input &input);

	// Reads every action's binding from the store into the input (see above).
	void Load(const PrefStore &store, Input &input);
	// Writes one action's binding, or all of them.
	void Save(PrefStore &store, const Input &input, InputAction action);
	void SaveAll(PrefStore &store, const Input &input);
} // namespace ControlBindings
