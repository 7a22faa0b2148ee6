// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

// A segment mover that behaves as TrackGenerate: when a body tagged "Car" enters its trigger
// volume, trackForRePos is put at the world position of endPositionOfTrack. It spawns no
// traffic; scenes pair it with a CarGeneration where they want some.
class TrackAndCarGeneration : public Component {
public:
	Ref<GameObject> trackForRePos;
	Ref<Transform> endPositionOfTrack;

protected:
	void OnTriggerEnter(Collider &other) override;
};
