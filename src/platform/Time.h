// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The World's clocks. A frame lasts frameDuration seconds of real time (1/60 s unless the
// script driver chooses another rate); its game time is that duration, clamped to
// maximumDeltaTime and multiplied by timeScale. With time scale 0 game time stands still,
// no physics step runs and timed waits do not advance.
class Time {
public:
	float timeScale = 1.f;
	float frameDuration = 1.f / 60.f;   // s of real time per frame
	float fixedDeltaTime = 0.02f;       // s of game time per physics step
	float maximumDeltaTime = 1.f / 3.f; // s; a longer frame counts as this long

	// Game time of this frame (during FixedUpdate: the physics step), in s.
	float DeltaTime() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
	float UnscaledDeltaTime() const { return unscaledDeltaTime; }
	// The game clock: scaled seconds since the World started.
	double GameClock() const { return inFixedStep ? fixedTime : gameClock; }
	double UnscaledTime() const { return unscaledTime; }
	uint64_t FrameCount() const { return frameCount; }
	bool InFixedStep() const { return inFixedStep; }

	// Starts a frame: advances the clocks by one frame of the given real duration.
	void BeginFrame(float realSeconds)
	{
		unscaledDeltaTime = realSeconds;
		deltaTime = (realSeconds < maximumDeltaTime ? realSeconds : maximumDeltaTime) * timeScale;
		if(deltaTime < 0.f)
			deltaTime = 0.f;
		gameClock += deltaTime;
		unscaledTime += realSeconds;
		++frameCount;
		fixedAccumulator += deltaTime;
	}
	// Whether another physics step fits into the game time of this frame; if so, takes it.
	bool TakeFixedStep()
	{
		// A little slack so that 0.02 s of accumulated float error does not drop a step.
		if(timeScale <= 0.f || fixedAccumulator + 1e-6 < fixedDeltaTime)
			return false;
		fixedAccumulator -= fixedDeltaTime;
		fixedTime += fixedDeltaTime;
		return true;
	}
	void SetInFixedStep(bool inStep) { inFixedStep = inStep; }

	// The clocks between two frames: after Restore(Saved()) the frames that follow see the
	// same times (a ride's replay starts its ride at the clock its level was built at).
	struct State {
		double gameClock = 0.0, fixedTime = 0.0, unscaledTime = 0.0, fixedAccumulator = 0.0;
		uint64_t frameCount = 0;
		bool operator==(const State &) const = default;
	};
	State Saved() const { return {gameClock, fixedTime, unscaledTime, fixedAccumulator, frameCount}; }
	void Restore(const State &saved)
	{
		gameClock = saved.gameClock;
		fixedTime = saved.fixedTime;
		unscaledTime = saved.unscaledTime;
		fixedAccumulator = saved.fixedAccumulator;
		frameCount = saved.frameCount;
	}

private:
	float deltaTime = 0.f;
	float unscaledDeltaTime = 0.f;
	double gameClock = 0.0;
	double fixedTime = 0.0;
	double unscaledTime = 0.0;
	double fixedAccumulator = 0.0;
	uint64_t frameCount = 0;
	bool inFixedStep = false;
};
