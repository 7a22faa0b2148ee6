// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

// The sounds of buses, trucks and police cars in the traffic. Each component sits on a
// traffic car template; on every physics step it measures the distance to the player car
// and asks the sound switchboard for the matching shared source when the player is close,
// the vehicle is of its kind (by its object's name) and that source is not already playing.
// PoliceCarSound::GameOverCheck silences all three while the summary is shown.

class TrafficVehicleSound : public Component {
public:
	Ref<GameObject> PlayerCar; // the object tagged "Car", found before the first frame
	float Distance = 0.f;      // world units, the last measured distance

protected:
	void Start() override;
	// The distance to the player car now, or a negative value when there is none.
	float MeasureDistance();
};

class BusSound : public TrafficVehicleSound {
public:
	bool RunOnce = false; // re-arm latch: false for 2 s after each request

protected:
	void Start() override;
	void FixedUpdate() override;

private:
	void SetSoundAfter() { RunOnce = true; }
};

class TruckSound : public TrafficVehicleSound {
protected:
	void FixedUpdate() override;
};

class PoliceCarSound : public TrafficVehicleSound {
public:
	// Shared by all three: true while the game-over screen is shown. Process-wide: the summary
	// screen that sets it sits above audio; reset with the World.
	static inline bool GameOverCheck = false;

protected:
	void FixedUpdate() override;
};
