// SPDX-License-Identifier: MIT
#include "controls/ControlBindings.h"

#include "platform/Log.h"
#include "platform/prefs/PrefStore.h"

#include <SDL.h>
#include <cctype>

namespace {
	constexpr const char *NONE_LABEL = "—";

	std::string StoreKey(InputAction action, const char *slot)
	{
		// These names are the link to controls already stored: if an id or slot name changes, Load
		// no longer finds the old values and uses defaults.
		return std::string("Controls.") + ControlBindings::ActionId(action) + "." + slot;
	}

	const char *SlotName(int slot)
	{
		return slot == 0 ? "Key1" : "Key2";
	}

	InputAction ActionAt(int index)
	{
		// The loops rely on the actions being numbered from 0 to INPUT_ACTION_COUNT - 1 without
		// gaps.
		return static_cast<InputAction>(index);
	}

	// Whether two actions of the bindings share a key or a controller input.
	bool HasClash(const Input &input)
	{
		// Asks for each bound input whether any other place holds it too. One key in both slots of
		// the same action counts as a clash; empty slots are skipped, since any number of them may
		// be unbound.
		for(int a = 0; a < INPUT_ACTION_COUNT; ++a)
		{
			const ActionBinding &binding = input.Binding(ActionAt(a));
			for(int slot = 0; slot < KEYS_PER_ACTION; ++slot)
				if(!binding.keys[slot].empty() &&
				   ControlBindings::KeyHolder(input, binding.keys[slot], ActionAt(a), slot))
					return true;
			if(binding.pad != PadControl::None && ControlBindings::PadHolder(input, binding.pad, ActionAt(a)))
				return true;
		}
		return false;
	}
} // namespace

namespace ControlBindings {
	// The ids become part of the store keys, unlike the labels of ActionLabel, which are only
	// shown and can be reworded freely. A value outside the enum gives an empty id.
	const char *ActionId(InputAction action)
	{
		switch(action)
		{
		case InputAction::SteerLeft:
			return "SteerLeft";
		case InputAction::SteerRight:
			return "SteerRight";
		case InputAction::Speed:
			return "Speed";
		case InputAction::Brake:
			return "Brake";
		case InputAction::Light:
			return "Light";
		case InputAction::Back:
			return "Back";
		case InputAction::Confirm:
			return "Confirm";
		case InputAction::Camera:
			return "Camera";
		}
		return "";
	}

	const char *ActionLabel(InputAction action)
	{
		switch(action)
		{
		case InputAction::SteerLeft:
			return "Steer left";
		case InputAction::SteerRight:
			return "Steer right";
		case InputAction::Speed:
			return "Speed";
		case InputAction::Brake:
			return "Brake";
		case InputAction::Light:
			return "Horn/light";
		case InputAction::Back:
			return "Pause/back";
		case InputAction::Confirm:
			return "Confirm";
		case InputAction::Camera:
			return "Camera view";
		}
		return "";
	}

	const char *PadLabel(PadControl control)
	{
		switch(control)
		{
		case PadControl::None:
			return NONE_LABEL;
		case PadControl::A:
			return "A";
		case PadControl::B:
			return "B";
		case PadControl::X:
			return "X";
		case PadControl::Y:
			return "Y";
		case PadControl::Back:
			return "Back";
		case PadControl::Start:
			return "Start";
		case PadControl::LeftShoulder:
			return "Left shoulder";
		case PadControl::RightShoulder:
			return "Right shoulder";
		case PadControl::DPadUp:
			return "D-pad up";
		case PadControl::DPadDown:
			return "D-pad down";
		case PadControl::DPadLeft:
			return "D-pad left";
		case PadControl::DPadRight:
			return "D-pad right";
		case PadControl::LeftTrigger:
			return "Left trigger";
		case PadControl::RightTrigger:
			return "Right trigger";
		case PadControl::StickLeft:
			return "Stick left";
		case PadControl::StickRight:
			return "Stick right";
		}
		return NONE_LABEL;
	}

	int ScancodeOf(std::string_view positionName)
	{
		if(positionName.empty())
			return 0;
		// A string_view need not end in a null character, which SDL expects, hence the copy. SDL
		// answers an unknown name with SDL_SCANCODE_UNKNOWN, which is 0.
		return static_cast<int>(SDL_GetScancodeFromName(std::string(positionName).c_str()));
	}

	std::string PositionOf(int scancode)
	{
		// Stored numbers arrive here unchecked, so the range is tested before the cast. Load's
		// fallback of -1 ends here as well, as an empty name.
		if(scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES)
			return "";
		const char *name = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
		return name ? name : "";
	}

	std::string KeyLabel(std::string_view positionName)
	{
		const int scancode = ScancodeOf(positionName);
		// A name SDL does not know is shown as it stands; only an empty one becomes the dash.
		if(scancode == 0)
			return positionName.empty() ? NONE_LABEL : std::string(positionName);
		const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
		const char *name = key != SDLK_UNKNOWN ? SDL_GetKeyName(key) : nullptr;
		return name && *name ? name : PositionOf(scancode);
	}

	// Returns the first holder in action order. Only the one given slot is left out, so the answer
	// can be the same action when its other slot has the key. Callers here make sure the key is
	// not empty before asking.
	std::optional<InputAction> KeyHolder(const Input &input, std::string_view key, InputAction action,
	                                     int slot)
	{
		for(int a = 0; a < INPUT_ACTION_COUNT; ++a)
			for(int s = 0; s < KEYS_PER_ACTION; ++s)
				if(!(ActionAt(a) == action && s == slot) &&
				   IsSameInputName(input.Binding(ActionAt(a)).keys[s], key))
					return ActionAt(a);
		return std::nullopt;
	}

	// An action has a single controller slot, so the whole action is skipped. PadControl::None
	// would match any unbound action; callers rule it out first.
	std::optional<InputAction> PadHolder(const Input &input, PadControl control, InputAction action)
	{
		for(int a = 0; a < INPUT_ACTION_COUNT; ++a)
			if(ActionAt(a) != action && input.Binding(ActionAt(a)).pad == control)
				return ActionAt(a);
		return std::nullopt;
	}

	// Every check comes before the change, so a refused key leaves the bindings untouched. A slot
	// out of range also returns false, but without setting refusal. The change reaches only the
	// input; Save keeps it.
	bool BindKey(Input &input, InputAction action, int slot, std::string_view key, std::string &refusal)
	{
		if(slot < 0 || slot >= KEYS_PER_ACTION)
			return false;
		// Going to the scancode and back gives SDL's own spelling, so "w" is kept as "W", and a
		// name without a scancode comes out empty.
		const std::string position = PositionOf(ScancodeOf(key));
		if(position.empty())
		{
			refusal = "That key cannot be used";
			return false;
		}
		if(IsSameInputName(position, "F11") || IsSameInputName(position, "F12"))
		{
			refusal = position + " belongs to the window (full screen, screenshot)";
			return false;
		}
		if(const std::optional<InputAction> holder = KeyHolder(input, position, action, slot))
		{
			refusal = KeyLabel(position) + " is already used by " + ActionLabel(*holder);
			return false;
		}
		// Works on a copy and writes it back whole, so the action's other key and its controller
		// input survive.
		ActionBinding binding = input.Binding(action);
		binding.keys[slot] = position;
		input.SetBinding(action, binding);
		return true;
	}

	bool BindPad(Input &input, InputAction action, PadControl control, std::string &refusal)
	{
		// None cannot be used to clear the slot: it returns false and leaves refusal as it was.
		if(control == PadControl::None)
			return false;
		if(control == PadControl::Start)
		{
			refusal = "Start always pauses and continues a ride";
			return false;
		}
		if(const std::optional<InputAction> holder = PadHolder(input, control, action))
		{
			refusal = std::string(PadLabel(control)) + " is already used by " + ActionLabel(*holder);
			return false;
		}
		ActionBinding binding = input.Binding(action);
		binding.pad = control;
		input.SetBinding(action, binding);
		return true;
	}

	// Changes the input only; the stored controls stay until Save or SaveAll overwrites them.
	void RestoreDefaults(Input &input)
	{
		for(int a = 0; a < INPUT_ACTION_COUNT; ++a)
			input.SetBinding(ActionAt(a), Input::DefaultBinding(ActionAt(a)));
	}

	void Load(const PrefStore &store, Input &input)
	{
		// Which slots kept their default because nothing usable is stored for them.
		bool isDefault[INPUT_ACTION_COUNT][SLOT_PAD + 1] = {};
		// First pass: each action starts from its default, and every usable stored value replaces
		// one slot. Clashes wait until all actions are set, because KeyHolder and PadHolder look
		// through the input's bindings of every action.
		for(int a = 0; a < INPUT_ACTION_COUNT; ++a)
		{
			const InputAction action = ActionAt(a);
			ActionBinding binding = Input::DefaultBinding(action);
			for(int slot = 0; slot < KEYS_PER_ACTION; ++slot)
			{
				const std::string key = StoreKey(action, SlotName(slot));
				isDefault[a][slot] = true;
				if(!store.HasKey(key))
					continue;
				const int scancode = store.GetInt(key, -1);
				const std::string position = PositionOf(scancode);
				// A stored 0 is the player's choice of no key: it empties the slot and is not
				// marked as a default. A number such as 9999 has no name either, but is logged and
				// leaves the default in place.
				if(scancode != 0 && position.empty())
				{
					Log::Warning("controls: " + key + " names no key (" + std::to_string(scancode) +
					             "); the default stands");
					continue;
				}
				binding.keys[slot] = position; // empty for 0: no key
				isDefault[a][slot] = false;
			}
			const std::string padKey = StoreKey(action, "Pad");
			isDefault[a][SLOT_PAD] = true;
			if(store.HasKey(padKey))
			{
				const int pad = store.GetInt(padKey, -1);
				// 0 passes as PadControl::None, an emptied slot. Start is turned down here as in
				// BindPad, so the store cannot bring in what the player could not choose.
				if(pad < 0 || pad >= PAD_CONTROL_COUNT || pad == static_cast<int>(PadControl::Start))
				{
					Log::Warning("controls: " + padKey + " names no controller input (" +
					             std::to_string(pad) + "); the default stands");
				}
				else
				{
					binding.pad = static_cast<PadControl>(pad);
					isDefault[a][SLOT_PAD] = false;
				}
			}
			input.SetBinding(action, binding);
		}
		// A default the player's stored controls already give to another action (an action added
		// after they were chosen, say, whose default key they had taken) gives way: that slot is
		// left empty and every choice the player made stands.
		for(int a = 0; a < INPUT_ACTION_COUNT; ++a)
		{
			// Suppose Speed has W stored and Camera had W as its default: Camera's slot is
			// emptied, while Speed's is not marked as a default and stays. The result is written
			// back before the next action is looked at, so a key given up no longer counts as
			// held.
			const InputAction action = ActionAt(a);
			ActionBinding binding = input.Binding(action);
			bool isChanged = false;
			for(int slot = 0; slot < KEYS_PER_ACTION; ++slot)
				if(isDefault[a][slot] && !binding.keys[slot].empty() &&
				   KeyHolder(input, binding.keys[slot], action, slot))
				{
					Log::Info("controls: " + binding.keys[slot] + " is stored for another action; " +
					          ActionId(action) + " goes without it");
					binding.keys[slot].clear();
					isChanged = true;
				}
			if(isDefault[a][SLOT_PAD] && binding.pad != PadControl::None &&
			   PadHolder(input, binding.pad, action))
			{
				Log::Info(std::string("controls: ") + PadLabel(binding.pad) +
				          " is stored for another action; " + ActionId(action) + " goes without it");
				binding.pad = PadControl::None;
				isChanged = true;
			}
			if(isChanged)
				input.SetBinding(action, binding);
		}
		// Defaults have given way by now, so a clash that remains is between stored values. There
		// is no telling which one was meant, so the whole set is replaced in the input; the store
		// itself is not changed.
		if(HasClash(input))
		{
			Log::Warning(
			    "controls: the stored controls give one key or button to two actions; the defaults stand");
			RestoreDefaults(input);
		}
	}

	// Keys are stored as scancodes, and an empty slot as 0, which Load reads back as no key and
	// not as a missing value.
	void Save(PrefStore &store, const Input &input, InputAction action)
	{
		const ActionBinding &binding = input.Binding(action);
		for(int slot = 0; slot < KEYS_PER_ACTION; ++slot)
			store.SetInt(StoreKey(action, SlotName(slot)), ScancodeOf(binding.keys[slot]));
		// The enum's number is what is stored, so reordering PadControl would change the meaning
		// of controls already saved.
		store.SetInt(StoreKey(action, "Pad"), static_cast<int>(binding.pad));
	}

	void SaveAll(PrefStore &store, const Input &input)
	{
		// Afterwards every slot has a stored value, so Load treats them all as chosen, even those
		// that merely equal the default.
		for(int a = 0; a < INPUT_ACTION_COUNT; ++a)
			Save(store, input, ActionAt(a));
	}
} // namespace ControlBindings
