// SPDX-License-Identifier: MIT
#include "traffic/TrackGenerate.h"

#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "traffic/TrafficTags.h"

// Jumps a road segment to its marker when the player car enters.
void TrackGenerate::OnTriggerEnter(Collider &other)
{
	if(!IsPlayerCarBody(other) || !trackForRePos || !endPositionOfTrack)
		return;
	// The marker is read at each entry, so it may move in between.
	trackForRePos->transform().SetPosition(endPositionOfTrack->Position());
}
