// SPDX-License-Identifier: MIT
#include "traffic/TrackAndOtherCarHandler.h"

#include "core/GameManager.h"
#include "core/GameMode.h"
#include "core/RideLinks.h"
#include "platform/Log.h"
#include "platform/Pool.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Slider.h"
#include "traffic/OtherCarMovement.h"

namespace {
	const char *const POOL_NAME = "OtherCars";
	constexpr float SPAWN_SETTLE_DELAY = 0.2f;  // s between a spawn and the car's direction being set
	constexpr float SPAWN_INTERVAL_REST = 0.1f; // s after each car, so a car is spawned every 0.3 s
	constexpr float BATCH_END_DELAY = 1.f;      // s a batch routine lingers after its last car
	constexpr float ONCOMING_TURN = 180.f;      // degrees about the vertical axis

	const GameManager *Game()
	{
		return World::CurrentService<GameManager>();
	}

	int CurrentMode()
	{
		const GameManager *game = Game();
		return game ? game->currentMode : GameMode::None;
	}

	float RideDistance()
	{
		const GameManager *game = Game();
		return game ? game->totalDistanceCovered : 0.f;
	}
} // namespace

std::array<std::string, TrafficRules::TRAFFIC_MODEL_COUNT> TrackAndOtherCarHandler::DefaultOtherCarsName()
{
	std::array<std::string, TrafficRules::TRAFFIC_MODEL_COUNT> names;
	for(size_t i = 0; i < names.size(); ++i)
		names[i] = std::string(TrafficRules::OTHER_CARS_NAME[i]);
	return names;
}

void TrackAndOtherCarHandler::Awake()
{
	const int mode = CurrentMode();
	float density = 0.f;
	if(mode == GameMode::FreeRide)
	{
		const TrafficDensitySetting *view = world().Service<TrafficDensitySetting>();
		if(view && view->trafficDensityValue)
			density = view->trafficDensityValue->Value();
		else
			Log::Warning("FreeRide traffic: no traffic density slider is live; '" + gameObject().Path() +
			             "' starts with empty batches until the ride passes 2 km");
	}
	const TrafficRules::BatchBounds bounds = TrafficRules::StartingBatchBounds(mode, density);
	minNumOfCars = bounds.minNumOfCars;
	maxNumOfCars = bounds.maxNumOfCars;

	// Each pooled car runs its enable and disable steps once before the ride, so that its first
	// spawn does not wake it in the middle of a frame of traffic.
	if(otherCarParent)
	{
		const std::vector<Transform *> children = otherCarParent->Children();
		for(Transform *child : children)
		{
			child->gameObject().SetActive(true);
			child->gameObject().SetActive(false);
		}
	}
}

void TrackAndOtherCarHandler::OnTriggerEnter(Collider &other)
{
	if(!other.gameObject().CompareTag("TrackGeneration"))
		return;
	MoveTrackAhead();

	const float rideDistance = RideDistance();
	const TrafficRules::BatchBounds bounds =
	    TrafficRules::BatchBoundsAt({minNumOfCars, maxNumOfCars}, rideDistance);
	minNumOfCars = bounds.minNumOfCars;
	maxNumOfCars = bounds.maxNumOfCars;
	numOfCars = TrafficRules::DrawBatchSize(world().random, bounds);
	if(TrafficRules::UsesRowPattern(CurrentMode(), rideDistance))
		StartRoutine(GenerateAICars(numOfCars));
	else
		StartRoutine(GenerateCars(numOfCars));
}

void TrackAndOtherCarHandler::MoveTrackAhead()
{
	if(!trackForRePos || !nextTrackEndPos)
	{
		Log::Error("road segment trigger '" + gameObject().Path() +
		           "' has no trackForRePos or nextTrackEndPos; the road ahead will end");
		return;
	}
	// Off and on again, so that everything on the segment re-enters the physics world at its
	// new place instead of sweeping along the road.
	const glm::vec3 end = nextTrackEndPos->Position();
	trackForRePos->SetActive(false);
	trackForRePos->transform().SetPosition(end);
	trackForRePos->SetActive(true);
}

Routine TrackAndOtherCarHandler::GenerateAICars(int numOfCars)
{
	if(const FollowCamera *camera = world().Service<FollowCamera>(); camera && camera->FollowedCar())
		carGeneratePosition = camera->FollowedCar()->transform().Position();
	else
		Log::Warning("traffic batch of '" + gameObject().Path() +
		             "': no player car; spawning from the last base");
	distanceBetweenCars = distance;
	carGeneratePosition.z += static_cast<float>(distanceBetweenCars);
	size_t lane = 0;
	while(numOfCars > 0)
	{
		carGeneratePosition.x = xPosition[lane];
		++lane;
		co_await SpawnOneCar();
		--numOfCars;
		if(lane == xPosition.size())
		{
			lane = 0;
			distanceBetweenCars = TrafficRules::DrawRowGap(world().random);
			carGeneratePosition.z += static_cast<float>(distanceBetweenCars);
		}
		co_await WaitForSeconds{SPAWN_INTERVAL_REST};
	}
	co_await NextFrame{};
	co_await WaitForSeconds{BATCH_END_DELAY};
}

Routine TrackAndOtherCarHandler::GenerateCars(int numOfCars)
{
	if(const FollowCamera *camera = world().Service<FollowCamera>(); camera && camera->FollowedCar())
		carGeneratePosition = camera->FollowedCar()->transform().Position();
	else
		Log::Warning("traffic batch of '" + gameObject().Path() +
		             "': no player car; spawning from the last base");
	distanceBetweenCars = distance;
	carGeneratePosition.z += static_cast<float>(distanceBetweenCars);
	while(numOfCars > 0)
	{
		// A scene may shorten xPosition's use only through the field; keep the index in range
		// even if a routine of this handler left it at the end.
		if(currentXPositionIndex < 0 || currentXPositionIndex >= static_cast<int>(xPosition.size()))
			currentXPositionIndex = 0;
		carGeneratePosition.x = xPosition[static_cast<size_t>(currentXPositionIndex)];
		++currentXPositionIndex;
		co_await SpawnOneCar();
		distanceBetweenCars = TrafficRules::DrawStaggerGap(world().random);
		carGeneratePosition.z += static_cast<float>(distanceBetweenCars);
		--numOfCars;
		if(currentXPositionIndex == static_cast<int>(xPosition.size()))
			currentXPositionIndex = 0;
		co_await WaitForSeconds{SPAWN_INTERVAL_REST};
	}
	co_await NextFrame{};
	co_await WaitForSeconds{BATCH_END_DELAY};
}

Routine TrackAndOtherCarHandler::SpawnOneCar()
{
	ObjectPool *pool = world().pools().Get(POOL_NAME);
	const size_t modelCount = std::min(carPrefab.size(), otherCarsName.size());
	if(!pool || modelCount == 0)
	{
		Log::Error("traffic batch of '" + gameObject().Path() + "': " +
		           (pool ? "carPrefab is empty" : "there is no pool named 'OtherCars'") + "; no car spawned");
		co_await WaitForSeconds{SPAWN_SETTLE_DELAY};
		co_return;
	}
	// The road holds at most this many cars: a player who keeps pace with the traffic passes
	// none of it, and batch after batch would otherwise pile up on the road ahead.
	if(pool->SpawnedCount() >= static_cast<size_t>(TrafficRules::MAXIMUM_LIVE_TRAFFIC_CARS))
	{
		co_await WaitForSeconds{SPAWN_SETTLE_DELAY};
		co_return;
	}
	randomNumber = world().random.Range(0, static_cast<int>(modelCount));
	if(const GameObject *model = carPrefab[static_cast<size_t>(randomNumber)].Get())
		carGeneratePosition.y = model->transform().Position().y;
	const float x = carGeneratePosition.x;
	Ref<Transform> car = pool->Spawn(otherCarsName[static_cast<size_t>(randomNumber)], carGeneratePosition,
	                                 glm::quat(1.f, 0.f, 0.f, 0.f));
	co_await WaitForSeconds{SPAWN_SETTLE_DELAY};
	// The car may have left the road (and the pool) in the meantime; then there is nothing to set.
	if(!car || !car->gameObject().ActiveInHierarchy() || CurrentMode() != GameMode::TwoWay)
		co_return;
	OtherCarMovement *movement = car->gameObject().GetComponent<OtherCarMovement>();
	if(TrafficRules::IsOncomingLane(x, GameMode::TwoWay))
	{
		car->Rotate(glm::vec3(0.f, ONCOMING_TURN, 0.f), Space::World);
		if(movement)
			movement->isInOppositeSide = true;
	}
	else if(movement)
		movement->isInOppositeSide = false;
}
