// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/ui/UiEvent.h"

enum class TweenCurve {
	Linear,    // constant speed
	EaseInOut, // starts and stops gently (smoothstep)
};

enum class TweenPlay { Stopped, Forward, Reverse };

// The timing of an animation between two values (TweenPosition, TweenScale): a factor that
// runs from 0 (`from`) to 1 (`to`) over `duration` seconds, forwards or in reverse, after
// a delay, and says when it arrives. It runs on real time by default, so menus animate while
// the game is paused at time scale 0; with isUnscaledTime false it follows game time and
// stands still while paused. It only moves while enabled on an active object.
class Tween : public Component {
public:
	float duration = 1.f; // s from one end to the other; 0 jumps at the next frame
	float delay = 0.f;    // s after each PlayForward / PlayReverse before it moves
	TweenCurve curve = TweenCurve::Linear;
	bool isUnscaledTime = true;    // real time (false: scaled game time)
	bool isPlayedOnEnable = false; // OnEnable resets to the beginning and plays forward

	// Fires each time a play reaches the end it was heading for (1 forwards, 0 in reverse).
	UiEvent<> onFinished;

	// Heads for `to` from wherever the tween is now; the delay starts over. A negative or
	// NaN duration or delay is reported as an error and counts as 0.
	void PlayForward();
	// Heads for `from` from wherever the tween is now; the delay starts over.
	void PlayReverse();
	// Stops and puts the tween at `from` (factor 0) at once.
	void ResetToBeginning();

	// 0 at `from`, 1 at `to`, before the curve is applied.
	float Factor() const { return factor; }
	TweenPlay State() const { return play; }
	bool IsPlaying() const { return play != TweenPlay::Stopped; }

	// The curve's value at t (0-1; clamped), 0 at 0 and 1 at 1.
	static float Ease(TweenCurve curve, float t);

protected:
	void OnEnable() override;
	void Update() override;
	// Puts the animated value at this point between from (0) and to (1); the curve has been
	// applied, so it is 0 and 1 at the ends.
	virtual void Apply(float eased) = 0;

private:
	void Begin(TweenPlay direction);
	// A duration or delay as the tween uses it: never negative, never NaN.
	float Checked(float seconds, const char *what) const;

	float factor = 0.f;
	float delayLeft = 0.f; // s
	TweenPlay play = TweenPlay::Stopped;
};
