// SPDX-License-Identifier: MIT
#include "platform/ui/Tween.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
	// Frame times summed in floats fall a hair short of the duration (thirty frames of
	// 1/60 s make 0.49999997 s); within this much of the end a tween counts as arrived.
	// It is far below one frame's step of any tween shorter than two minutes at 60 Hz.
	constexpr float ARRIVAL_SLACK = 1e-4f; // in factor units (0-1)
} // namespace

float Tween::Ease(TweenCurve curve, float t)
{
	t = std::clamp(t, 0.f, 1.f);
	switch(curve)
	{
	case TweenCurve::Linear:
		return t;
	case TweenCurve::EaseInOut:
		return t * t * (3.f - 2.f * t);
	}
	return t;
}

float Tween::Checked(float seconds, const char *what) const
{
	if(std::isnan(seconds) || seconds < 0.f)
	{
		Log::Error("tween on '" + gameObject().Path() + "' has " + what + " " + std::to_string(seconds) +
		           " s; using 0 s (set a value of 0 or more)");
		return 0.f;
	}
	return seconds;
}

void Tween::Begin(TweenPlay direction)
{
	play = direction;
	delayLeft = Checked(delay, "delay");
	// Only reported here, once per play; Update reads a bad duration as 0 by itself.
	(void)Checked(duration, "duration");
}

void Tween::PlayForward()
{
	Begin(TweenPlay::Forward);
}

void Tween::PlayReverse()
{
	Begin(TweenPlay::Reverse);
}

void Tween::ResetToBeginning()
{
	play = TweenPlay::Stopped;
	delayLeft = 0.f;
	factor = 0.f;
	Apply(Ease(curve, factor));
}

void Tween::OnEnable()
{
	if(isPlayedOnEnable)
	{
		ResetToBeginning();
		PlayForward();
	}
}

void Tween::Update()
{
	if(play == TweenPlay::Stopped)
		return;
	float seconds = isUnscaledTime ? world().time.UnscaledDeltaTime() : world().time.DeltaTime();
	if(delayLeft > 0.f)
	{
		// The part of the frame after the delay ends already moves the tween.
		const float waited = std::min(delayLeft, seconds);
		delayLeft -= waited;
		seconds -= waited;
		if(delayLeft > 0.f)
			return;
	}
	const float target = play == TweenPlay::Forward ? 1.f : 0.f;
	const float length = std::isnan(duration) ? 0.f : duration;
	const float step = length > 0.f ? seconds / length : 1.f;
	factor = play == TweenPlay::Forward ? std::min(factor + step, 1.f) : std::max(factor - step, 0.f);
	if(std::abs(factor - target) <= ARRIVAL_SLACK)
		factor = target;
	Apply(Ease(curve, factor));
	if(factor == target)
	{
		play = TweenPlay::Stopped;
		onFinished.Invoke();
	}
}
