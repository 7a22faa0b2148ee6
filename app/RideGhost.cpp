// SPDX-License-Identifier: MIT
#include "RideGhost.h"

#include "RideReplays.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "core/LeaderBoard.h"
#include "platform/GameObject.h"
#include "platform/JsonFloat.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/CarTemplates.h"
#include "scenes/Levels.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

// Puts a translucent copy of the best time trial's car on the road and drives it along the
// recorded track. A road level's build decodes the best ride into `due`; at the end of the frame
// in which loading is over, Build turns that into a GhostCar and `due` is dropped. From then on
// the component moves itself, counting running frames as its position on the track. IsRideRunning,
// Heading and the frame count are shared rules with the recorder, so changing one side alone puts
// the ghost out of step.
bool IsRideRunning(const GameManager &game)
{
	return game.isGameStart && !game.isGamePause;
}

// The height is ignored and the result lies between -180 and 180: (0.5, 0, -0.5) gives 135.
// Neighbouring track points can therefore jump across the 180 seam.
float Heading(const glm::vec3 &forward)
{
	return glm::degrees(std::atan2(forward.x, forward.z));
}

// With an interval of 6, frame 15 falls in step 2 with t = 3/6, so the pose is halfway between
// points 2 and 3.
ReplayTrackPoint TrackPointAt(const std::vector<ReplayTrackPoint> &track, int interval, uint32_t frame)
{
	const uint32_t step = static_cast<uint32_t>(std::max(1, interval));
	const size_t index = frame / step;
	if(index + 1 >= track.size())
		return track.back();
	const float t = static_cast<float>(frame % step) / static_cast<float>(step);
	const ReplayTrackPoint &from = track[index];
	const ReplayTrackPoint &to = track[index + 1];
	// fmod leaves a difference under 360 either way, and the fold brings it within 180. From 170
	// to -170 the raw -340 becomes +20, so halfway the heading is 180 instead of swinging back
	// through 0.
	float turn = std::fmod(to.yaw - from.yaw, 360.f);
	if(turn > 180.f)
		turn -= 360.f;
	else if(turn < -180.f)
		turn += 360.f;
	return {from.position + (to.position - from.position) * t, from.yaw + turn * t};
}

void GhostCar::LateUpdate()
{
	const GameManager *game = world().Service<GameManager>();
	if(!ride || ride->track.empty() || !game || !IsRideRunning(*game))
		return;
	// The first running frame gets 0, as in RideRecorder::RecordTrack. Waiting and paused frames
	// have returned above without being counted.
	const uint32_t frame = frames++;
	// With 4 points and an interval of 6, frames 18 to 23 hold the last point and frame 24 hides
	// the ghost.
	if(frame / static_cast<uint32_t>(std::max(1, ride->trackInterval)) + 1 > ride->track.size())
	{
		// The best ride's track ends with its summary: the ghost is done.
		gameObject().SetActive(false);
		return;
	}
	pose = TrackPointAt(ride->track, ride->trackInterval, frame);
	transform().SetPosition(pose.position);
	transform().SetRotation(glm::angleAxis(glm::radians(pose.yaw), glm::vec3(0.f, 1.f, 0.f)));
}

RideGhost::RideGhost(World &world)
    : world(world), previousLevelBuilding(world.onLevelBuilding), previousEndOfFrame(world.onEndOfFrame)
{
	world.onLevelBuilding = [this](int level) { OnLevelBuilding(level); };
	world.onEndOfFrame = [this] { OnEndOfFrame(); };
}

// The saved handlers go back as they were, so objects hooked onto the same world must be destroyed
// in the reverse order of their construction.
RideGhost::~RideGhost()
{
	world.onLevelBuilding = previousLevelBuilding;
	world.onEndOfFrame = previousEndOfFrame;
}

void RideGhost::OnLevelBuilding(int level)
{
	if(previousLevelBuilding)
		previousLevelBuilding(level);
	due.reset();
	const GameManager *game = world.Service<GameManager>();
	if(level == Levels::MENU || !game || game->currentMode != GameMode::TimeTrial)
		return;
	const std::vector<RideRecord> rows = LeaderBoard::Rows(world, GameMode::TimeTrial);
	const int row = LeaderBoard::ReplayRow(rows);
	if(row < 0)
		return;
	const std::vector<unsigned char> &bytes = rows[static_cast<size_t>(row)].replay;
	auto ride = std::make_shared<Replay>();
	// An unreadable replay costs the ride its ghost and nothing else.
	if(const std::string problem = ReplayFormat::Decode(std::vector<uint8_t>(bytes.begin(), bytes.end()),
	                                                    GameReplayLimits(world), *ride);
	   !problem.empty())
	{
		Log::Warning("ghost: the best time trial's replay is not read: " + problem);
		return;
	}
	// Build and TrackPointAt both read track points without checking, so an empty track must stop
	// here.
	if(ride->mode != GameMode::TimeTrial || ride->track.empty())
		return;
	due = std::move(ride);
}

void RideGhost::OnEndOfFrame()
{
	// The level is built by the end of the frame that completed its load.
	if(due && !world.IsLoadingLevel())
	{
		// Build reads `due`, so the reset comes after it. The ghost holds its own share of the
		// replay, which outlives the reset.
		Build();
		due.reset();
	}
	if(previousEndOfFrame)
		previousEndOfFrame();
}

void RideGhost::Build()
{
	const std::vector<CarModel> models = LoadCarModels();
	if(due->car < 0 || static_cast<size_t>(due->car) >= models.size() ||
	   models[static_cast<size_t>(due->car)].isAmbulance)
		return;
	// The batch lasts until this function returns, so the ghost's ride and starting pose are set
	// before its objects wake.
	World::Batch batch(world);
	GameObject &root = world.CreateObject("Ghost");
	GameObject &car = BuildGarageCar(world, models[static_cast<size_t>(due->car)], root.transform());
	car.name = "GhostBody";
	// Nothing of the ghost takes part in the ride: its colliders never join the physics world
	// (switched off before the batch wakes them), no search for the player's car by its tag
	// finds it, and its lamps light nothing.
	for(Collider *collider : car.GetComponentsInChildren<Collider>(true))
		collider->SetEnabled(false);
	for(Light *light : car.GetComponentsInChildren<Light>(true))
		light->SetEnabled(false);
	// The list grows while it is walked, parents before children. An index stays valid when
	// push_back moves the storage, where an iterator would not.
	std::vector<GameObject *> parts{&car};
	for(size_t i = 0; i < parts.size(); ++i)
	{
		parts[i]->tag = "Untagged";
		for(Transform *child : parts[i]->transform().Children())
			parts.push_back(&child->gameObject());
	}
	for(MeshRenderer *renderer : car.GetComponentsInChildren<MeshRenderer>(true))
	{
		renderer->material.isTransparent = true;
		renderer->material.color *= TINT;
	}
	GhostCar &ghost = root.AddComponent<GhostCar>();
	ghost.ride = due;
	const ReplayTrackPoint &start = due->track.front();
	root.transform().SetPosition(start.position);
	root.transform().SetRotation(glm::angleAxis(glm::radians(start.yaw), glm::vec3(0.f, 1.f, 0.f)));
}

nlohmann::ordered_json GhostSnapshot(World &world)
{
	// The search includes inactive objects, so a ghost that has finished its track is still
	// reported, with `isShown` false.
	const GhostCar *ghost = world.FindObjectOfType<GhostCar>(true);
	if(!ghost)
		return nullptr;
	const ReplayTrackPoint pose = ghost->Pose();
	nlohmann::ordered_json section;
	section["position"] = {JsonFloat(pose.position.x), JsonFloat(pose.position.y),
	                       JsonFloat(pose.position.z)};
	section["yaw"] = JsonFloat(pose.yaw);
	section["isShown"] = ghost->gameObject().ActiveInHierarchy();
	section["frames"] = ghost->frames;
	return section;
}
