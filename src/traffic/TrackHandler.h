// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

// A segment mover that needs no trigger, on the segment itself: each frame, once the marker
// trackUpperPos has dropped below the bottom edge of the main camera's view (viewport y below
// 0), the segment moves to the world position of nextTrackUpperPos. Without a main camera it
// stays where it is (and says so once).
class TrackHandler : public Component {
public:
	Ref<Transform> nextTrackUpperPos; // where the segment moves to
	Ref<Transform> trackUpperPos;     // the marker watched against the view's bottom edge

protected:
	void Update() override;

private:
	bool hasWarnedNoCamera = false;
};
