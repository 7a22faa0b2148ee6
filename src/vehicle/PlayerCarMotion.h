// SPDX-License-Identifier: MIT
#pragma once

class PlayerCarController;

// The motion of the player's car, frame by frame: throttle, coasting and braking, the
// steering of the body, the road-edge limit, the engine pitch and the displacement of the
// root. It reads the car's parts and speed values through its controller; the speed values
// live on the car's PlayerCar.
class PlayerCarMotion {
public:
	bool isCarOnRightSideBoundary = false; // scraped the right road edge and not yet back inside it
	bool isCarOnLeftSideBoundary = false;  // scraped the left road edge and not yet back inside it
	float pitch = 0.f;                     // the engine sound's pitch as last set, 0.4-1.6

	// The motion steps of one frame, in their order: the brake whatever the game state; the
	// edge, the body's turn, the throttle and the engine pitch while the ride runs; the
	// displacement while the game is not paused (straight on before "Go!!").
	void Update(PlayerCarController &controller);
	// Moves the root by this frame's displacement: forwardSpeed x 50 world units per second,
	// split between the steered heading (the share sideSpeed) and the road, plus a sideways
	// step of side x 0.15 world units per frame while steering.
	void AccelerateVehicle(PlayerCarController &controller) const;
	// Turns the body toward side x targetRotation.y degrees of yaw (or back to straight).
	void PlayerCarTurnController(PlayerCarController &controller) const;
	// The car comes to rest: forward speed 0, no steering.
	void StopTheCar(PlayerCarController &controller) const;

	// The steering input, -1..1 (0 without an input manager), and setting it.
	static float Side();
	static void SetSide(float value);

private:
	void BrakeTheCar(PlayerCarController &controller) const;
	void AccelerateTheCar(PlayerCarController &controller) const;
	void ClampTheSidePositionOfCar(PlayerCarController &controller);
	void CheckPlayerCarBoundary(const PlayerCarController &controller, float edge);
	void SetSound(PlayerCarController &controller);

	bool hasReportedMissingRoadEdge = false;
};
