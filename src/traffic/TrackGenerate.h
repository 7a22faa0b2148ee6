// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

// The simplest segment mover, on a trigger volume across the road: when a body tagged "Car"
// (the player car) enters, trackForRePos is put at the world position of endPositionOfTrack.
// It neither switches the segment off and on nor spawns traffic.
class TrackGenerate : public Component {
public:
	Ref<GameObject> trackForRePos;     // the segment that moves
	Ref<Transform> endPositionOfTrack; // where it moves to

protected:
	void OnTriggerEnter(Collider &other) override;
};
