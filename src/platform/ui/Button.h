// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/UiEvent.h"

// A button: pressed by a pointer that goes down on it, released when the pointer goes up,
// and clicked when it goes up still over the button. Needs a Widget on its object or below
// it for pointers to reach it (scripts reach it by name through Press, Release and Click).
// While any of its handlers runs, Button::current is the button, so one handler bound to
// many buttons can tell them apart by Button::current->gameObject().name.
class Button : public Control {
public:
	Button() = default;
	// A copy (World::Instantiate) takes the handlers and settings, and is not pressed.
	Button(const Button &other);

	UiEvent<> onPress;   // the first pointer (or script) holding it went down
	UiEvent<> onRelease; // the last one let go, or the button was switched off while held
	UiEvent<> onClick;   // a tap ended over it

	// The button whose handlers are running now; null outside handlers. Nested handlers
	// (a click handler clicking another button) see the inner button until it returns.
	static Button *current;

	// These fire the handlers exactly as a pointer would; a pointer tap is Press, then
	// Release, then Click when it ends over the button (the script driver's `tap` calls all
	// three, `press` and `release` one each, so a scripted release never clicks).
	// Press: refused (false) while the button is switched off or not interactable. Several
	// holders (two fingers, a finger and a script) fire onPress once, on the first.
	bool Press();
	// Lets go of one hold; onRelease fires when the last one lets go. Works even if the
	// button stopped being interactable meanwhile. Refused, with a warning, if not held.
	bool Release();
	// Fires the click (a Toggle flips first). Refused (false) while switched off or not
	// interactable.
	bool Click();

	bool IsPressed() const { return holders > 0; }

protected:
	// Runs at the start of Click, before the click handlers; the Toggle flips itself here.
	virtual void OnClick() {}
	// Runs the handlers of an event with Button::current set to this button.
	template <class... Args> void Raise(const UiEvent<Args...> &event, Args... args);

	bool PointerDown(glm::vec2 canvasPoint) override;
	void PointerUp(glm::vec2 canvasPoint, bool isOver) override;
	void PointerCancel() override;
	void OnPointersLost() override;

private:
	// Sets Button::current for a scope and restores the one before, even if a handler throws.
	struct CurrentScope {
		explicit CurrentScope(Button *button) : previous(current) { current = button; }
		~CurrentScope() { current = previous; }
		CurrentScope(const CurrentScope &) = delete;
		CurrentScope &operator=(const CurrentScope &) = delete;
		Button *previous;
	};

	int holders = 0; // pointers and scripted presses holding the button down
};

template <class... Args> void Button::Raise(const UiEvent<Args...> &event, Args... args)
{
	CurrentScope scope(this);
	event.Invoke(args...);
}
