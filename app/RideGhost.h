// SPDX-License-Identifier: MIT
#pragma once

#include "core/Replay.h"
#include "platform/Component.h"

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>

class GameManager;
class World;

// Whether the ride's frame steps run this frame: started ("Go!!") and not paused. The ghost's
// track counts these frames only, so the countdown's length and the pauses never put it out of
// step with the player's car.
bool IsRideRunning(const GameManager &game);
// A direction's heading: degrees about the up axis, 0 along +z, 90 along +x.
float Heading(const glm::vec3 &forward);
// The ghost's pose on running frame `frame` (0 the first) of a track with a point every
// `interval` frames: between the two points around it, the heading turned the shorter way; the
// last point from the track's end on. The track must not be empty.
ReplayTrackPoint TrackPointAt(const std::vector<ReplayTrackPoint> &track, int interval, uint32_t frame);

// The time trial's ghost car: follows the best time-trial ride's track, one running frame at a
// time, and hides once its track has run out. It has no collider, no rigid body and no part in
// the ride: the traffic, the score and the generator never see it.
class GhostCar : public Component {
public:
	std::shared_ptr<const Replay> ride; // the best ride, with its track
	uint32_t frames = 0;                // the running frames followed so far

	// Where the ghost is now (its last pose set).
	ReplayTrackPoint Pose() const { return pose; }

protected:
	void LateUpdate() override;

private:
	ReplayTrackPoint pose;
};

// Races the player against the best time-trial ride's ghost: as a time trial's road level is
// built it reads the best TimeTrial ride of the world's store, and if that ride keeps a replay
// with a track, puts a ghost of its car on the road once the level is there.
class RideGhost {
public:
	// What the ghost's materials are multiplied by: a little lighter and cooler than the car,
	// and translucent (alpha), so the road and the traffic show through it.
	static constexpr glm::vec4 TINT{1.2f, 1.3f, 1.45f, 0.3f};

	explicit RideGhost(World &world);
	~RideGhost();
	RideGhost(const RideGhost &) = delete;
	RideGhost &operator=(const RideGhost &) = delete;

private:
	void OnLevelBuilding(int level);
	void OnEndOfFrame();
	void Build();

	World &world;
	std::shared_ptr<const Replay> due; // the ride whose ghost the level being built gets
	std::function<void(int)> previousLevelBuilding;
	std::function<void()> previousEndOfFrame;
};

// The snapshot's `ghost`: null without a ghost in the world, else its position and heading and
// whether it is shown.
nlohmann::ordered_json GhostSnapshot(World &world);
