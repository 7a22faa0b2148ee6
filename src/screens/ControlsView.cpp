// SPDX-License-Identifier: MIT
#include "screens/ControlsView.h"

#include "audio/SoundManager.h"
#include "controls/ControlBindings.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Label.h"
#include "screens/UIManager.h"

namespace {
	SoundManager *Sounds()
	{
		return World::CurrentService<SoundManager>();
	}
} // namespace

ControlsView *ControlsView::Find()
{
	// An enabled page answers at once; a hidden one has cleared this pointer and has to be
	// searched for through the UI manager's world.
	if(shown)
		return shown;
	UIManager *ui = World::CurrentService<UIManager>();
	return ui ? ui->world().FindObjectOfType<ControlsView>(true) : nullptr;
}

bool ControlsView::IsCapturing()
{
	// The frame test is needed because taking a key ends the wait at once: a handler asking later
	// in that frame would otherwise act on the same key.
	return shown && (shown->IsListening() || shown->consumedFrame == shown->world().time.FrameCount());
}

void ControlsView::Open()
{
	if(SoundManager *sound = Sounds())
		sound->OtherButtonsSound();
	gameObject().SetActive(true);
}

void ControlsView::OnBack()
{
	// During a wait the first Back only cancels it and the page stays open; the next one closes
	// the page.
	if(IsListening())
	{
		StopListening();
		Say("");
		return;
	}
	if(SoundManager *sound = Sounds())
		sound->BackButtonSound();
	gameObject().SetActive(false);
}

void ControlsView::Listen(InputAction action, int slot)
{
	const int index = static_cast<int>(action);
	// Both values index the slots array below, so anything out of range is dropped before the
	// sound or any change.
	if(index < 0 || index >= INPUT_ACTION_COUNT || slot < 0 || slot >= SLOTS)
		return;
	if(SoundManager *sound = Sounds())
		sound->OtherButtonsSound();
	// A wait may start while another slot is still waiting; this puts that slot's caption back
	// before the new one gets its dots.
	Refresh();
	listenAction = index;
	listenSlot = slot;
	listenFrame = world().time.FrameCount();
	if(Label *label = slots[index][slot].Get())
		label->SetText("...");
	const std::string name = ControlBindings::ActionLabel(action);
	Say(slot == ControlBindings::SLOT_PAD
	        ? "Press a controller button, trigger or stick direction for " + name + " (Escape cancels)"
	        : "Press a key for " + name + " (Escape cancels)");
}

void ControlsView::OnDefaults()
{
	StopListening();
	if(SoundManager *sound = Sounds())
		sound->OtherButtonsSound();
	ControlBindings::RestoreDefaults(world().input);
	// Saves what the input holds now, so the defaults must be restored first.
	ControlBindings::SaveAll(world().prefs(), world().input);
	Refresh();
	Say("Default controls restored");
}

void ControlsView::Refresh()
{
	const Input &input = world().input;
	for(int a = 0; a < INPUT_ACTION_COUNT; ++a)
	{
		const ActionBinding &binding = input.Binding(static_cast<InputAction>(a));
		for(int slot = 0; slot < SLOTS; ++slot)
			if(Label *label = slots[a][slot].Get())
				label->SetText(slot == ControlBindings::SLOT_PAD
				                   ? std::string(ControlBindings::PadLabel(binding.pad))
				                   : ControlBindings::KeyLabel(binding.keys[slot]));
	}
}

void ControlsView::OnEnable()
{
	shown = this;
	StopListening();
	Refresh();
	Say("");
}

void ControlsView::OnDisable()
{
	StopListening();
	// Cleared only if it still points here, so disabling this page cannot unregister another one
	// enabled since.
	if(shown == this)
		shown = nullptr;
}

void ControlsView::Update()
{
	if(!IsListening() || world().time.FrameCount() == listenFrame)
		return;
	const Input &input = world().input;
	const std::string key = input.FirstKeyDown();
	// Tested before the kind of slot, so Escape also cancels a wait for controller input.
	if(key == "escape")
	{
		consumedFrame = world().time.FrameCount();
		StopListening();
		Say("");
		return;
	}
	if(listenSlot == ControlBindings::SLOT_PAD)
	{
		// A key pressed while the controller slot waits is ignored, and the wait goes on.
		if(const PadControl pad = input.FirstPadDown(); pad != PadControl::None)
			Take("", pad);
	}
	else if(!key.empty())
		Take(key, PadControl::None);
	// A click or a touch elsewhere ends the wait.
	if(IsListening() && (input.GetMouseButtonDown(0) || !input.Touches().empty()))
	{
		StopListening();
		Say("");
	}
}

void ControlsView::Take(const std::string &key, PadControl pad)
{
	// Marked even if the binding is refused below, so the menus do not react to the refused key
	// either.
	consumedFrame = world().time.FrameCount();
	// Copied now because StopListening resets listenAction to -1.
	const InputAction action = static_cast<InputAction>(listenAction);
	Input &input = world().input;
	std::string refusal;
	const bool isBound = listenSlot == ControlBindings::SLOT_PAD
	                         ? ControlBindings::BindPad(input, action, pad, refusal)
	                         : ControlBindings::BindKey(input, action, listenSlot, key, refusal);
	const int slot = listenSlot;
	// Comes after the binding attempt, so the refresh inside it replaces the dots with the new
	// caption, or with the old one after a refusal.
	StopListening();
	if(!isBound)
	{
		Say(refusal);
		return;
	}
	// Reached only by an accepted binding; a refusal leaves the stored controls untouched.
	ControlBindings::Save(world().prefs(), input, action);
	const ActionBinding &binding = input.Binding(action);
	Say(std::string(ControlBindings::ActionLabel(action)) + ": " +
	    (slot == ControlBindings::SLOT_PAD ? std::string(ControlBindings::PadLabel(binding.pad))
	                                       : ControlBindings::KeyLabel(binding.keys[slot])));
}

void ControlsView::StopListening()
{
	// A negative action is what marks no wait; listenSlot keeps its old value and counts only
	// while listening.
	listenAction = -1;
	Refresh();
}

void ControlsView::Say(const std::string &text)
{
	if(Label *label = message.Get())
		label->SetText(text);
}
