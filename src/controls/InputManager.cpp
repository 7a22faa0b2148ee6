// SPDX-License-Identifier: MIT
#include "controls/InputManager.h"

#include "controls/ControlSchemes.h"
#include "controls/TiltInput.h"
#include "core/Constants.h"
#include "core/GameManager.h"
#include "platform/World.h"

#include <algorithm>
#include <cmath>

namespace {
	constexpr float RAMP_RATE = 20.f;      // 1/s; a zone's ramp takes 1/20 s
	constexpr float TILT_RAMP_RATE = 10.f; // 1/s; slower with "Tilt", whose only ramps return to 0
	constexpr int MULTIPLIER_STEP = 2;     // rate factor added per sample
	constexpr int MULTIPLIER_MAX = 10;     // highest rate factor
	constexpr float SIDE_RATE_SHARE =
	    1.5f;                            // side follows a held input 1.5 times faster than inputAcceleration
	constexpr float RELEASE_RATE = 10.f; // 1/s; the rate of the return to 0 on a zero sample
	constexpr float SIDE_SNAP = 0.05f;   // a returning side this close to 0 becomes 0

	float Lerp(float from, float to, float t)
	{
		return from + (to - from) * std::clamp(t, 0.f, 1.f);
	}

	GameManager *Game()
	{
		return World::CurrentService<GameManager>();
	}

	bool IsTilt()
	{
		const GameManager *game = Game();
		return game && game->CurrentSteering() == SteeringScheme::Tilt;
	}
} // namespace

// Counts a ramp as running from its first step to its end, and as moving until its last
// write if it writes anything but 0; also when it ends because its routine is stopped (the
// coroutine frame's locals are destroyed then).
struct RampCount {
	RampCount(InputManager &manager, bool isMoving) : manager(&manager), isMoving(isMoving)
	{
		++manager.runningRamps;
		if(isMoving)
			++manager.movingRamps;
	}
	~RampCount()
	{
		StopMoving();
		if(InputManager *live = manager.Get())
			--live->runningRamps;
	}
	void StopMoving()
	{
		if(InputManager *live = manager.Get(); live && isMoving)
			--live->movingRamps;
		isMoving = false;
	}
	RampCount(const RampCount &) = delete;
	RampCount &operator=(const RampCount &) = delete;
	Ref<InputManager> manager;
	bool isMoving;
};

Routine InputManager::LerpButtonInputs(float userInputAcceleration)
{
	// The ramp may run on another component (the screen controller survives level loads), so
	// it reaches its input manager only through a Ref, which reads null once it is destroyed.
	Ref<InputManager> self(this);
	const float from = buttonAcceleration;
	RampCount count(*this, from != 0.f || userInputAcceleration != 0.f);
	float i = 0.f;
	while(i < 1.f)
	{
		InputManager *live = self.Get();
		if(!live)
			co_return;
		i += World::Current().time.DeltaTime() * (IsTilt() ? TILT_RAMP_RATE : RAMP_RATE);
		live->buttonAcceleration = Lerp(from, userInputAcceleration, i);
		co_await NextFrame{};
	}
	count.StopMoving();
	co_await NextFrame{};
}

void InputManager::GetInput(float input)
{
	const float dt = world().time.DeltaTime();
	multiplier = std::min(multiplier + MULTIPLIER_STEP, MULTIPLIER_MAX);
	if(input != 0.f)
	{
		inputAcceleration = Lerp(inputAcceleration, input, dt * multiplier);
		side = Lerp(side, input, dt * multiplier * SIDE_RATE_SHARE);
		return;
	}
	multiplier = 0;
	inputAcceleration = Lerp(inputAcceleration, 0.f, dt * RELEASE_RATE);
	side = Lerp(side, 0.f, dt * RELEASE_RATE);
	if(side > -SIDE_SNAP && side < SIDE_SNAP)
		side = 0.f;
}

void InputManager::InputUsingAccelerometer(float acceleration)
{
	const TiltSample sample =
	    TiltToInput(TiltReading(), Constants::CALIBRATE_ACCELERATION_VALUE, Calibration::isCalibrate);
	if(sample.kind == TiltSample::Kind::Steer)
	{
		GetInput(sample.input);
		return;
	}
	// In the dead zone every frame asks for a ramp to 0. While the zones' value is 0 and no
	// running ramp will write anything else, such a ramp would only write 0 over 0, so none is
	// started: a straight ride then starts no routine per frame.
	if(buttonAcceleration != 0.f || movingRamps > 0)
		StartRoutine(LerpButtonInputs(0.f));
	GetInput(acceleration);
}

void InputManager::InputButtons(float acceleration)
{
	GetInput(acceleration);
}

void InputManager::InputUsingKeyBoard()
{
	GetInput(SteeringAxis());
}

InputManager *InputManager::Current()
{
	return World::CurrentService<InputManager>();
}

void InputManager::Awake()
{
	world().Publish<InputManager>(*this);
	inputAcceleration = 0.f;
}

void InputManager::Start()
{
	multiplier = 1;
	startTime = world().time.DeltaTime();
}

void InputManager::Update()
{
	const GameManager *game = Game();
	if(!game || game->isGamePause || !game->isGameStart)
		return;
	if(game->CurrentSteering() == SteeringScheme::Tilt)
	{
		InputUsingAccelerometer(buttonAcceleration);
		return;
	}
	// A desktop has no touch screen: a pushed key or stick takes the place of the zones, the
	// stick with its own analog value. A resting one leaves the zones in charge, and so does a
	// zone held with a finger or the mouse taken up after the keys and the stick.
	const Input &input = world().input;
	const bool isZoneLater =
	    buttonAcceleration != 0.f &&
	    input.LastUsed(InputDevice::Pointer) >
	        std::max(input.LastUsed(InputDevice::Keyboard), input.LastUsed(InputDevice::Controller));
	if(SteeringAxis() != 0.f && !isZoneLater)
		InputUsingKeyBoard();
	else
		InputButtons(buttonAcceleration);
}

void InputManager::OnDestroy()
{
	world().Withdraw<InputManager>(*this);
}

float InputManager::StickSteering(float raw) const
{
	// Past the dead zone the stick's travel is spread over 0 to 1 again, so steering starts
	// gently at its edge instead of jumping to the dead zone's value.
	const float magnitude = std::abs(raw);
	if(magnitude < stickDeadZone || stickDeadZone >= 1.f)
		return 0.f;
	return std::copysign(std::min((magnitude - stickDeadZone) / (1.f - stickDeadZone), 1.f), raw);
}

float InputManager::SteeringAxis() const
{
	const Input &input = world().input;
	const float keys = input.KeysHorizontal();
	const float stick = StickSteering(input.StickSteering());
	// Both pushed: the one taken up last wins.
	if(keys != 0.f && stick != 0.f)
		return input.LastUsed(InputDevice::Keyboard) > input.LastUsed(InputDevice::Controller) ? keys : stick;
	return keys != 0.f ? keys : stick;
}

float InputManager::TiltReading() const
{
	// Keys and sticks tilt a virtual device on machines without an accelerometer, from the
	// neutral tilt (the calibrated one, if any), so that a calibration made with a sensor does
	// not bend their steering. A real accelerometer reads on whenever they rest.
	const float neutral = Calibration::isCalibrate ? Constants::CALIBRATE_ACCELERATION_VALUE : 0.f;
	const float axis = SteeringAxis();
	if(axis != 0.f)
		return neutral + axis * keyboardTilt;
	const Input &input = world().input;
	// A controller's sensor steers only while the controller is the device in use: one put
	// down on the desk, tilted, while the player drives with the keys or the mouse, reads as
	// held straight.
	if(input.IsMotionFromController() &&
	   input.LastUsed(InputDevice::Controller) <
	       std::max(input.LastUsed(InputDevice::Keyboard), input.LastUsed(InputDevice::Pointer)))
		return neutral;
	return input.Acceleration().x;
}
