// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"

// The level's steering input, one per road level on its own object. Each frame of a ride it
// turns the player's steering into one smoothed value, `side`, that the driving model reads,
// and a second smoothed value, `inputAcceleration`, for the body, wheel and tyre effects.
// Three schemes (GameManager::CurrentSteering()): "Tilt" reads the accelerometer, "Touch"
// and "Analog" follow `buttonAcceleration`, which the HUD's steering zones move by ramps
// (LerpButtonInputs). On a desktop the Left/A and Right/D keys or a controller stick steer
// too: in "Tilt" they tilt a virtual device, in the other schemes they take the place of the
// zones while pushed, and a controller's motion sensor is its accelerometer. When devices
// disagree, the one the player took up last wins (Input::LastUsed). Throttle and brake are not
// handled here.
class InputManager : public Component {
public:
	// The level's input manager, published in the current World from its Awake to its
	// OnDestroy; null when none is live.
	static InputManager *Current();

	float startTime = 0.f; // s; the frame time of its first frame (a rate factor of the wheel animation)
	float inputAcceleration = 0.f;  // smoothed raw steering input, unclamped (tilt can exceed +-1)
	float buttonAcceleration = 0.f; // the steering zones' target, -1 (left) to +1 (right), moved by ramps
	float side = 0.f;   // smoothed steering for the driving model: negative left, positive right, unclamped
	int multiplier = 1; // rate factor of the smoothing: +2 per sample up to 10, 0 on a zero sample

	// Scene values.
	float keyboardTilt = 0.3f; // g; the accelerometer x that a fully pushed key or stick stands for in "Tilt"
	float stickDeadZone = 0.15f; // share of the stick's travel that rests (0); past it steering rises from 0

	// A routine that ramps buttonAcceleration from its value at the start to the target over
	// about 1/20 s (1/10 s with "Tilt"); the caller starts it, on any component. Ramps are not
	// cancelled: several may run at once and the last write of a frame wins. A ramp whose
	// input manager is destroyed ends at its next step.
	Routine LerpButtonInputs(float userInputAcceleration);
	// One smoothing sample: side and inputAcceleration move toward input at a rate that grows
	// while the input persists; a zero input returns them to 0 at the full rate, and a side
	// within +-0.05 of 0 snaps to 0. Uses this frame's game time.
	void GetInput(float input);
	// One tilt sample from the accelerometer (or the desktop keys and stick); `acceleration`
	// is sampled only inside the dead zone.
	void InputUsingAccelerometer(float acceleration);
	// Passes its argument to GetInput.
	void InputButtons(float acceleration);
	// Passes the keys' or the stick's steering (-1 to +1, SteeringAxis) to GetInput.
	void InputUsingKeyBoard();

	// Ramps started and not yet ended (on any component).
	int RunningRamps() const { return runningRamps; }
	// Running ramps that will still write a value other than 0. While there is none and
	// buttonAcceleration is 0, a new ramp to 0 would change nothing: callers that ask for one
	// every frame (the tilt dead zone, the touch zones with no finger down) skip it then.
	int MovingRamps() const { return movingRamps; }

protected:
	void Awake() override;
	void Start() override;
	void Update() override;
	void OnDestroy() override;

private:
	// The stick's raw value with the dead zone applied: 0 inside it, then 0 to +-1 over the
	// rest of the travel.
	float StickSteering(float raw) const;
	// The keys' or the stick's steering, -1 to 1 (0 when both rest); when both are pushed, the
	// one the player took up last.
	float SteeringAxis() const;
	// The sideways tilt this frame: the accelerometer's x, or the keys' and stick's virtual tilt.
	float TiltReading() const;

	int runningRamps = 0;
	int movingRamps = 0;
	friend struct RampCount;
};
