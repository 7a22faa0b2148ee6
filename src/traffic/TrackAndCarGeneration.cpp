// SPDX-License-Identifier: MIT
#include "traffic/TrackAndCarGeneration.h"

#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "traffic/TrafficTags.h"

// Repositions a road segment each time the player car's body enters the trigger.
void TrackAndCarGeneration::OnTriggerEnter(Collider &other)
{
	// With either reference unset, the segment stays put.
	if(!IsPlayerCarBody(other) || !trackForRePos || !endPositionOfTrack)
		return;
	trackForRePos->transform().SetPosition(endPositionOfTrack->Position());
}
