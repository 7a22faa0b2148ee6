// SPDX-License-Identifier: MIT
// The player's controls: clashes refused with the holder's name, defaults, and the store.
#include "controls/ControlBindings.h"

#include "platform/Log.h"
#include "platform/prefs/MemoryPrefStore.h"

#include <SDL.h>
#include <gtest/gtest.h>

// Each case starts from a new Input with the default bindings, so nothing bound in one row is
// taken in the next. The refusals therefore show the defaults: W belongs to Speed, C and the pad's
// Y to the camera.
TEST(ControlBindings, BindsFreeInputsAndRefusesTakenOnesNamingTheHolder)
{
	// A row fills either key or pad. The slot decides which one is read, and the other stays empty
	// or None.
	struct Case {
		InputAction action;
		int slot; // ControlBindings::SLOT_PAD for the controller
		const char *key;
		PadControl pad;
		bool isBound;
		const char *refusal;
	};
	// An input counts as taken even when the same action holds it in its other slot: Left is
	// refused for Steer left's slot 1 because slot 0 has it. Binding Left to slot 0 again
	// succeeds, since only the slot being bound is left out of the search. F11 and Start are
	// refused whoever asks, as they are reserved and not bound to an action.
	const Case cases[] = {
	    {InputAction::Speed, 0, "I", PadControl::None, true, ""},
	    {InputAction::Speed, 0, "i", PadControl::None, true, ""}, // names match without case
	    {InputAction::Brake, 0, "W", PadControl::None, false, "W is already used by Speed"},
	    {InputAction::Light, 1, "Left", PadControl::None, false, "Left is already used by Steer left"},
	    {InputAction::SteerLeft, 1, "Left", PadControl::None, false, "Left is already used by Steer left"},
	    {InputAction::SteerLeft, 0, "Left", PadControl::None, true, ""}, // its own key again
	    {InputAction::Back, 1, "Return", PadControl::None, false, "Return is already used by Confirm"},
	    {InputAction::Speed, 1, "F11", PadControl::None, false,
	     "F11 belongs to the window (full screen, screenshot)"},
	    {InputAction::Speed, 1, "NoSuchKey", PadControl::None, false, "That key cannot be used"},
	    {InputAction::Light, ControlBindings::SLOT_PAD, "", PadControl::LeftShoulder, true, ""},
	    {InputAction::Light, ControlBindings::SLOT_PAD, "", PadControl::Y, false,
	     "Y is already used by Camera view"},
	    {InputAction::Speed, 1, "C", PadControl::None, false, "C is already used by Camera view"},
	    {InputAction::Camera, 1, "V", PadControl::None, true, ""},
	    {InputAction::Camera, ControlBindings::SLOT_PAD, "", PadControl::X, false,
	     "X is already used by Horn/light"},
	    {InputAction::Camera, ControlBindings::SLOT_PAD, "", PadControl::RightShoulder, true, ""},
	    {InputAction::Light, ControlBindings::SLOT_PAD, "", PadControl::A, false,
	     "A is already used by Confirm"},
	    {InputAction::Brake, ControlBindings::SLOT_PAD, "", PadControl::RightTrigger, false,
	     "Right trigger is already used by Speed"},
	    {InputAction::Confirm, ControlBindings::SLOT_PAD, "", PadControl::Start, false,
	     "Start always pauses and continues a ride"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(std::string(ControlBindings::ActionId(c.action)) + " <- " + c.key);
		Input input;
		// A copy on purpose: a reference would show the binding after the call, and the comparison
		// below could never fail.
		const ActionBinding before = input.Binding(c.action);
		std::string refusal;
		const bool isBound = c.slot == ControlBindings::SLOT_PAD
		                         ? ControlBindings::BindPad(input, c.action, c.pad, refusal)
		                         : ControlBindings::BindKey(input, c.action, c.slot, c.key, refusal);
		EXPECT_EQ(isBound, c.isBound);
		// On success the refusal must stay empty, so its text is checked in both directions.
		EXPECT_EQ(refusal, c.refusal);
		const ActionBinding &after = input.Binding(c.action);
		// A bound key is compared by scancode further down and not by its text, because "i" and
		// "I" are the same key.
		if(!isBound)
		{
			EXPECT_EQ(after.keys[0], before.keys[0]) << "a refusal changes nothing";
			EXPECT_EQ(after.keys[1], before.keys[1]);
			EXPECT_EQ(after.pad, before.pad);
		}
		else if(c.slot == ControlBindings::SLOT_PAD)
			EXPECT_EQ(after.pad, c.pad);
		else
			EXPECT_EQ(ControlBindings::ScancodeOf(after.keys[c.slot]), ControlBindings::ScancodeOf(c.key));
	}
}

TEST(ControlBindings, AreStoredByScancodeAndComeBack)
{
	MemoryPrefStore store;
	Input input;
	std::string refusal;
	ASSERT_TRUE(ControlBindings::BindKey(input, InputAction::Speed, 0, "I", refusal)) << refusal;
	ASSERT_TRUE(ControlBindings::BindKey(input, InputAction::Speed, 1, "Keypad 8", refusal)) << refusal;
	ASSERT_TRUE(ControlBindings::BindPad(input, InputAction::Speed, PadControl::RightShoulder, refusal))
	    << refusal;
	// Only Speed is written. The other actions have no entry at all, which the check on Brake's
	// default further down depends on.
	ControlBindings::Save(store, input, InputAction::Speed);
	// The stored names count keys from 1 while the slots count from 0, so Key1 is slot 0 and Key2
	// is slot 1.
	EXPECT_EQ(store.GetInt("Controls.Speed.Key1"), SDL_SCANCODE_I);
	EXPECT_EQ(store.GetInt("Controls.Speed.Key2"), SDL_SCANCODE_KP_8);
	EXPECT_EQ(store.GetInt("Controls.Speed.Pad"), static_cast<int>(PadControl::RightShoulder));

	// A second Input stands for the next start of the game; whatever it knows beyond the defaults
	// must come from the store.
	Input next;
	ControlBindings::Load(store, next);
	next.KeyDown("I");
	// The action is read only after a frame has begun with the key down, which also proves that
	// the loaded name reaches the real key lookup.
	next.BeginFrame();
	EXPECT_TRUE(next.GetAction(InputAction::Speed));
	EXPECT_EQ(next.Binding(InputAction::Speed).keys[1], "Keypad 8");
	EXPECT_EQ(next.Binding(InputAction::Speed).pad, PadControl::RightShoulder);
	EXPECT_EQ(next.Binding(InputAction::Brake).keys[0], "Down")
	    << "an action with nothing stored keeps its default";

	// The store still holds I, Keypad 8 and the right shoulder for Speed. Saving the defaults has
	// to replace those entries; if SaveAll passed over actions at their defaults, the old choice
	// would come back with the next Load.
	ControlBindings::RestoreDefaults(next);
	ControlBindings::SaveAll(store, next);
	Input restored;
	ControlBindings::Load(store, restored);
	for(int a = 0; a < INPUT_ACTION_COUNT; ++a)
	{
		const InputAction action = static_cast<InputAction>(a);
		EXPECT_EQ(restored.Binding(action).keys[0], Input::DefaultBinding(action).keys[0]);
		EXPECT_EQ(restored.Binding(action).keys[1], Input::DefaultBinding(action).keys[1]);
		EXPECT_EQ(restored.Binding(action).pad, Input::DefaultBinding(action).pad);
	}
}

// Each row damages one entry. Load must fall back to the default for that action and say so
// exactly once, without giving up on the rest of the store.
TEST(ControlBindings, ADamagedStoreGivesTheDefaultsWithAWarning)
{
	struct Case {
		const char *key;
		int value;
		InputAction action;
		const char *why;
	};
	const Case cases[] = {
	    {"Controls.Speed.Key1", 99999, InputAction::Speed, "a scancode past SDL's"},
	    {"Controls.Speed.Key1", -3, InputAction::Speed, "a negative scancode"},
	    {"Controls.Light.Pad", 400, InputAction::Light, "no controller input"},
	    {"Controls.Confirm.Pad", static_cast<int>(PadControl::Start), InputAction::Confirm,
	     "Start is the pause's"},
	    {"Controls.Brake.Key1", SDL_SCANCODE_W, InputAction::Brake, "W stored for two actions"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		MemoryPrefStore store;
		// This entry makes the last row a clash between two stored choices. Speed keeps W, and
		// Brake's first key falls back to its default. Without it, W would be merely Speed's
		// default, which gives way without a warning.
		store.SetInt("Controls.Speed.Key2", SDL_SCANCODE_W); // as the defaults have it, but stored
		store.SetInt(c.key, c.value);
		// The history outlives a case, so warnings from the row before would be counted again.
		Log::ClearHistory();
		Input input;
		ControlBindings::Load(store, input);
		const ActionBinding &binding = input.Binding(c.action);
		EXPECT_EQ(binding.keys[0], Input::DefaultBinding(c.action).keys[0]);
		EXPECT_EQ(binding.pad, Input::DefaultBinding(c.action).pad);
		// Adds up comparisons, each worth 0 or 1. The total must be 1, so neither silence nor a
		// second message for the same entry passes.
		int warnings = 0;
		for(const Log::Line &line : Log::History())
			warnings += line.level == Log::Level::Warning;
		EXPECT_EQ(warnings, 1);
	}
}

TEST(ControlBindings, NamesAKeyByPositionWithoutAKeyboardLayout)
{
	// Headless (no video subsystem, so no keymap) a key is shown by its position's name.
	EXPECT_EQ(ControlBindings::KeyLabel("W"), "W");
	EXPECT_EQ(ControlBindings::KeyLabel("Keypad Enter"), "Keypad Enter");
	// A slot without a key has an empty name and is shown as a dash.
	EXPECT_EQ(ControlBindings::KeyLabel(""), "—");
}

// Controls chosen before an action existed (or with a hand-edited store) may hold that action's
// default: the default gives way, and every stored choice stands.
TEST(ControlBindings, ADefaultThatAStoredChoiceHoldsGivesWay)
{
	// The holder is the action with the stored choice; the yielder is the one whose default uses
	// the same input and has to lose it.
	struct Case {
		const char *key;
		int value;
		InputAction holder;
		InputAction yielder;
		const char *why;
	};
	// The camera yields in the first two rows and holds in the third. What decides is therefore
	// whether a choice was stored, not a fixed rank among the actions.
	const Case cases[] = {
	    {"Controls.Light.Pad", static_cast<int>(PadControl::Y), InputAction::Light, InputAction::Camera,
	     "Y, taken for the horn before the camera action existed"},
	    {"Controls.Light.Key2", SDL_SCANCODE_C, InputAction::Light, InputAction::Camera, "the key C"},
	    {"Controls.Camera.Key1", SDL_SCANCODE_W, InputAction::Camera, InputAction::Speed,
	     "a new key for the camera that the throttle has by default"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		MemoryPrefStore store;
		// Brake's K clashes with nothing. It shows that settling one clash does not throw away the
		// player's other choices.
		store.SetInt("Controls.Brake.Key1", SDL_SCANCODE_K); // another choice, which must stay
		store.SetInt(c.key, c.value);
		Log::ClearHistory();
		Input input;
		ControlBindings::Load(store, input);
		// Giving way is normal here and must stay below warning level, unlike the damaged store
		// above.
		for(const Log::Line &line : Log::History())
			EXPECT_LT(line.level, Log::Level::Warning) << line.text;
		EXPECT_EQ(input.Binding(InputAction::Brake).keys[0], "K") << "the player's controls stand";
		const ActionBinding &holder = input.Binding(c.holder);
		const ActionBinding &yielder = input.Binding(c.yielder);
		const ActionBinding &yielderDefault = Input::DefaultBinding(c.yielder);
		// The end of the stored name tells whether the row is about the controller or a key.
		if(std::string_view(c.key).ends_with("Pad"))
		{
			EXPECT_EQ(holder.pad, static_cast<PadControl>(c.value));
			EXPECT_EQ(yielder.pad, PadControl::None);
			EXPECT_EQ(yielder.keys[0], yielderDefault.keys[0]) << "only the clashing slot goes";
		}
		else
		{
			// The search leaves out one action and slot. A slot of -1 matches no slot, so the
			// yielder's own keys are searched too. PositionOf turns the stored scancode back into
			// the key name that the search expects.
			EXPECT_TRUE(ControlBindings::KeyHolder(input, ControlBindings::PositionOf(c.value), c.yielder,
			                                       -1) == c.holder);
			EXPECT_EQ(yielder.pad, yielderDefault.pad) << "only the clashing slot goes";
		}
		// Sweeps all actions and not just the two in the row, since taking a default away must not
		// produce a clash somewhere else. Each slot is left out of its own search; otherwise every
		// key would find itself as its holder.
		for(int a = 0; a < INPUT_ACTION_COUNT; ++a)
		{
			const InputAction action = static_cast<InputAction>(a);
			const ActionBinding &binding = input.Binding(action);
			for(int slot = 0; slot < KEYS_PER_ACTION; ++slot)
				EXPECT_TRUE(binding.keys[slot].empty() ||
				            !ControlBindings::KeyHolder(input, binding.keys[slot], action, slot))
				    << "no key left to two actions: " << binding.keys[slot];
			// None may be shared by several actions, so it is let through before the search.
			EXPECT_TRUE(binding.pad == PadControl::None ||
			            !ControlBindings::PadHolder(input, binding.pad, action));
		}
	}
}
