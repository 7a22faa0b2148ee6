// SPDX-License-Identifier: MIT
#include "Autopilot.h"

#include "camera/SmoothFollow1.h"
#include "controls/ControlSchemes.h"
#include "controls/InputManager.h"
#include "controls/TiltInput.h"
#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"
#include "traffic/OtherCarMovement.h"
#include "vehicle/PlayerCar.h"
#include "vehicle/PlayerCarController.h"
#include "vehicle/PlayerCarManeuvering.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {
	constexpr std::array<float, 4> LANES{-6.f, -2.f, 2.f, 6.f}; // lane centres, world x

	// Steering: a proportional pull towards the lane centre, damped by the car's sideways
	// speed so that it settles instead of swinging across (tuned on the driving model's
	// per-frame side step and smoothing: a lane change takes about half a second).
	constexpr float STEER_PER_UNIT = 1.5f;     // full steering at 2/3 of a unit off the line
	constexpr float STEER_DAMPING = 0.12f;     // s; sideways speed is looked ahead by this much
	constexpr float TOUCH_THRESHOLD = 0.35f;   // a zone is held while the wanted steering exceeds this
	constexpr float SMALLEST_STEER = 0.15f;    // below this the autopilot lets the steering rest
	constexpr float DEAD_ZONE_MARGIN = 0.01f;  // g past the tilt dead zone, so that a small steer registers
	constexpr float MAX_SIDEWAYS_SPEED = 40.f; // world units/s; a respawn's jump is not a speed
	constexpr float NO_ZONE_PATIENCE = 2.f;    // s; the HUD shows its controls a little after "Go!!"

	// Traffic.
	constexpr float SPEED_TO_WORLD = 50.f;            // world units per second per speed unit
	constexpr float LANE_CLEARANCE = 0.4f;            // world units kept beside a car in the next lane
	constexpr float GAP_MARGIN = 2.f;                 // world units kept before and behind other cars
	constexpr float NEVER = 1e6f;                     // s; no car will be met
	constexpr float KEEP_LANE_TIME = 2.f;             // s; the lane is kept while nothing is met sooner
	constexpr float ENOUGH_TIME = 4.f;                // s; lanes clear for longer count as equally clear
	constexpr float STAY_BONUS = 0.3f;                // s; a lane change must win by more than this
	constexpr float PER_LANE_COST = 0.05f;            // s; nearer lanes win ties
	constexpr float ONCOMING_COST = 0.5f;             // s; oncoming lanes are taken only when better
	constexpr float BRAKE_ON_TIME = 1.f;              // s; brake when the best lane is met sooner
	constexpr float BRAKE_OFF_TIME = 1.6f;            // s; let go again once it is clear this long
	constexpr glm::vec2 DEFAULT_HALF_SIZE{1.f, 2.3f}; // world units (x, z) of a car without a collider

	constexpr int LEFT_FINGER = 9101; // touch ids of the autopilot, apart from a script's own
	constexpr int RIGHT_FINGER = 9102;
	constexpr const char *LEFT_ZONE = "LeftSide";
	constexpr const char *RIGHT_ZONE = "RightSide";
	constexpr const char *BRAKE_BUTTON = "Brake";
	constexpr glm::vec3 REST_ACCELERATION{0.f, 0.f, -1.f}; // a device lying flat

	constexpr const char *NO_CAR = "there is no player car to drive in this game state";

	GameObject *PlayerCarObject(const World &world)
	{
		if(PlayerCarController *controller = PlayerCarController::InWorld(world))
			return &controller->gameObject();
		if(const SmoothFollow1 *camera = world.Service<SmoothFollow1>(); camera && camera->playerCar)
			return camera->playerCar.Get();
		return nullptr;
	}

	// Half the width (x) and half the length (z) of an object's solid colliders.
	glm::vec2 HalfSize(const GameObject &object)
	{
		glm::vec2 half{0.f};
		bool found = false;
		static std::vector<BoxCollider *> boxes; // scratch, asked for every car every frame
		object.GetComponentsInChildren(boxes);
		for(const BoxCollider *box : boxes)
		{
			if(box->isTrigger)
				continue;
			// The box's centre in the object's own space, composed from the local placements
			// in between (the world placements of a moving car would only be undone again);
			// its extents as the physics world takes them, through the lossy scale.
			glm::vec3 centre = box->center;
			for(const Transform *t = &box->transform(); t && t != &object.transform(); t = t->Parent())
				centre = t->localPosition + t->localRotation * (t->localScale * centre);
			const glm::vec3 halfExtents = box->size * glm::abs(box->transform().LossyScale()) * 0.5f;
			half.x = std::max(half.x, std::abs(centre.x) + halfExtents.x);
			half.y = std::max(half.y, std::abs(centre.z) + halfExtents.z);
			found = true;
		}
		return found ? half : DEFAULT_HALF_SIZE;
	}

	Button *ActiveButtonNamed(World &world, std::string_view name)
	{
		for(Button *button : world.ui().ActiveButtons())
			if(button->gameObject().name == name)
				return button;
		return nullptr;
	}

	// The point of a steering zone that a finger can touch: the centre of a visible widget of
	// the object tagged (or, for the HUD buttons, named) `zone` that nothing covers.
	bool ZonePoint(World &world, const char *zone, glm::vec2 &point)
	{
		std::vector<GameObject *> candidates = world.FindObjectsWithTag(zone);
		if(Button *button = ActiveButtonNamed(world, zone))
			candidates.push_back(&button->gameObject());
		for(GameObject *object : candidates)
		{
			const Widget *widget = object->GetComponentInChildren<Widget>();
			if(!widget || !widget->IsVisible())
				continue;
			const glm::vec2 centre = widget->CanvasPosition();
			const Widget *top = world.ui().HitTest(centre);
			if(top && (&top->gameObject() == object || top->transform().IsChildOf(object->transform())))
			{
				point = centre;
				return true;
			}
		}
		return false;
	}
} // namespace

std::string DriveAutopilot(World &world, const ScriptCommand &command)
{
	GameObject *car = PlayerCarObject(world);
	if(command.kind == ScriptCommand::Kind::AutopilotOff)
	{
		// Nothing to let go of without a car: the autopilot went with it and let go then.
		if(car)
			if(Autopilot *autopilot = car->GetComponent<Autopilot>())
				autopilot->SetEnabled(false);
		return {};
	}
	if(!car)
		return NO_CAR;
	if(command.kind == ScriptCommand::Kind::AutopilotLane)
	{
		const PlayerCarManeuvering *maneuvering = car->GetComponentInChildren<PlayerCarManeuvering>();
		const float edge = maneuvering ? maneuvering->maxRoadWidth : LANES.back();
		if(!std::isfinite(command.value) || std::abs(command.value) > edge)
			return "lane x " + std::to_string(command.value) + " is off the road (the road edge is at +-" +
			       std::to_string(edge) + ")";
	}
	Autopilot *autopilot = car->GetComponent<Autopilot>();
	if(!autopilot)
		autopilot = &car->AddComponent<Autopilot>();
	autopilot->mode = command.kind == ScriptCommand::Kind::AutopilotLane ? Autopilot::Mode::HoldLane
	                                                                     : Autopilot::Mode::Avoid;
	autopilot->laneX = command.value;
	autopilot->SetEnabled(true);
	return {};
}

void Autopilot::Start()
{
	targetX = transform().Position().x;
	controller = GetComponent<PlayerCarController>();
	car = GetComponent<PlayerCar>();
}

void Autopilot::Update()
{
	const GameManager *game = world().Service<GameManager>();
	const bool isDriving =
	    game && game->isGameStart && !game->isGamePause && controller && controller->enabled();
	if(!isDriving)
	{
		// Nothing steers now; a finger left on the HUD could press a pause-screen button.
		ReleaseAll();
		hasLastX = false;
		return;
	}
	const int scheme = game->CurrentSteering();
	if(scheme != steeringScheme)
	{
		ReleaseAll();
		steeringScheme = scheme;
	}

	const glm::vec3 position = transform().Position();
	const float dt = world().time.DeltaTime();
	float sidewaysSpeed = hasLastX && dt > 0.f ? (position.x - lastX) / dt : 0.f;
	sidewaysSpeed = std::clamp(sidewaysSpeed, -MAX_SIDEWAYS_SPEED, MAX_SIDEWAYS_SPEED);
	lastX = position.x;
	hasLastX = true;

	if(mode == Mode::HoldLane)
	{
		targetX = laneX;
		SetBrake(false);
	}
	else
	{
		targetX = ChooseLane(position.x, position.z, car ? car->forwardSpeed * SPEED_TO_WORLD : 0.f);
	}

	const float error = targetX - position.x;
	const float steer = std::clamp(STEER_PER_UNIT * (error - STEER_DAMPING * sidewaysSpeed), -1.f, 1.f);
	switch(scheme)
	{
	case SteeringScheme::Tilt:
		SteerByTilt(steer);
		break;
	case SteeringScheme::Touch:
		SteerByTouch(steer);
		break;
	default:
		SteerByStick(steer);
		break;
	}
}

void Autopilot::OnDisable()
{
	ReleaseAll();
	hasLastX = false;
}

void Autopilot::OnDestroy()
{
	ReleaseAll();
}

glm::vec2 Autopilot::TrafficHalfSize(const GameObject &other)
{
	KnownSize &known = trafficSizes[&other];
	if(known.life.expired())
	{
		known.life = other.LifeToken();
		known.half = HalfSize(other);
	}
	return known.half;
}

float Autopilot::ChooseLane(float x, float z, float speed)
{
	const GameManager *game = world().Service<GameManager>();
	const bool isTwoWay = game && game->currentMode == GameMode::TwoWay;
	const glm::vec2 own = HalfSize(gameObject());

	// For each lane: the seconds until this car would meet a traffic car in it.
	std::array<float, LANES.size()> meet;
	meet.fill(NEVER);
	for(const OtherCarMovement *other : OtherCarMovement::Enabled())
	{
		const Transform::Placement placement = other->transform().WorldPlacement();
		const glm::vec3 &p = placement.position;
		const glm::vec2 half = TrafficHalfSize(other->gameObject());
		// along the road
		const float otherSpeed =
		    static_cast<float>(other->speed) * (placement.rotation * glm::vec3(0.f, 0.f, 1.f)).z;
		const float rear = p.z - half.y - GAP_MARGIN;
		const float front = p.z + half.y + GAP_MARGIN;
		float seconds = NEVER;
		if(rear < z + own.y && front > z - own.y)
			seconds = 0.f; // alongside
		else if(rear >= z + own.y)
			seconds = speed > otherSpeed ? (rear - (z + own.y)) / (speed - otherSpeed) : NEVER;
		else
			seconds = otherSpeed > speed ? ((z - own.y) - front) / (otherSpeed - speed) : NEVER;
		for(size_t lane = 0; lane < LANES.size(); ++lane)
			if(std::abs(p.x - LANES[lane]) < half.x + own.x + LANE_CLEARANCE)
				meet[lane] = std::min(meet[lane], seconds);
	}

	const auto laneOf = [](float atX) {
		size_t nearest = 0;
		for(size_t lane = 1; lane < LANES.size(); ++lane)
			if(std::abs(atX - LANES[lane]) < std::abs(atX - LANES[nearest]))
				nearest = lane;
		return nearest;
	};
	const size_t current = laneOf(targetX);
	const size_t here = laneOf(x);
	// A lane is as clear as the worst lane crossed on the way there.
	const auto reach = [&](size_t lane) {
		float seconds = meet[lane];
		const size_t low = std::min(here, lane), high = std::max(here, lane);
		for(size_t crossed = low + 1; crossed < high; ++crossed)
			seconds = std::min(seconds, meet[crossed]);
		return seconds;
	};

	size_t chosen = current;
	if(reach(current) < KEEP_LANE_TIME)
	{
		float bestValue = -NEVER;
		for(size_t lane = 0; lane < LANES.size(); ++lane)
		{
			float value = std::min(reach(lane), ENOUGH_TIME);
			value -= PER_LANE_COST * static_cast<float>(lane > here ? lane - here : here - lane);
			if(isTwoWay && LANES[lane] < 0.f)
				value -= ONCOMING_COST;
			if(lane == current)
				value += STAY_BONUS;
			if(value > bestValue)
			{
				bestValue = value;
				chosen = lane;
			}
		}
	}

	const float clearFor = reach(chosen);
	if(clearFor < BRAKE_ON_TIME)
		SetBrake(true);
	else if(clearFor > BRAKE_OFF_TIME)
		SetBrake(false);
	return LANES[chosen];
}

void Autopilot::SteerByTilt(float steer)
{
	const float calibration = Constants::CALIBRATE_ACCELERATION_VALUE;
	const bool isCalibrated = Calibration::isCalibrate;
	const float input = std::abs(steer) < SMALLEST_STEER ? 0.f : steer;
	float tilt = TiltForInput(input, calibration, isCalibrated);
	if(input != 0.f)
	{
		// A small steer would fall inside the dead zone and not register: tilt just past it.
		const float neutral = isCalibrated ? calibration : 0.f;
		const float deadZone = isCalibrated ? Constants::DEFAULT_CALIBRATE_ACCELERATION_VALUE : calibration;
		if(std::abs(tilt - neutral) <= deadZone)
			tilt = neutral + std::copysign(deadZone + DEAD_ZONE_MARGIN, input);
	}
	world().input.SetAcceleration({tilt, REST_ACCELERATION.y, REST_ACCELERATION.z});
	isTilting = true;
}

void Autopilot::SteerByTouch(float steer)
{
	HoldZone(steer > TOUCH_THRESHOLD ? 1 : steer < -TOUCH_THRESHOLD ? -1 : 0);
}

void Autopilot::SteerByStick(float steer)
{
	const float deadZone = InputManager::Current() ? InputManager::Current()->stickDeadZone : SMALLEST_STEER;
	world().input.SetStickAxis(std::abs(steer) < std::max(deadZone, SMALLEST_STEER) ? 0.f : steer);
	isUsingStick = true;
}

void Autopilot::SetBrake(bool on)
{
	if(on == static_cast<bool>(brakeButton))
		return;
	if(!on)
	{
		if(brakeButton && brakeButton->IsPressed())
			brakeButton->Release();
		brakeButton = nullptr;
		isBraking = false;
		return;
	}
	Button *brake = ActiveButtonNamed(world(), BRAKE_BUTTON);
	if(brake && brake->Press())
	{
		brakeButton = brake;
		isBraking = true;
	}
}

void Autopilot::HoldZone(int zone)
{
	if(zone == heldZone)
		return; // a finger resting on its zone keeps the zone's steering
	if(heldZone != 0)
	{
		if(isZoneTouch)
			world().input.TouchUp(heldZone < 0 ? LEFT_FINGER : RIGHT_FINGER, touchPoint);
		else if(heldButton && heldButton->IsPressed())
			heldButton->Release();
		heldButton = nullptr;
		heldZone = 0;
	}
	if(zone == 0)
		return;
	const char *name = zone < 0 ? LEFT_ZONE : RIGHT_ZONE;
	if(ZonePoint(world(), name, touchPoint))
	{
		world().input.TouchDown(zone < 0 ? LEFT_FINGER : RIGHT_FINGER, touchPoint);
		isZoneTouch = true;
		heldZone = zone;
		return;
	}
	// No zone a finger can reach (a layout without widgets): press the HUD button itself.
	Button *button = ActiveButtonNamed(world(), name);
	if(button && button->Press())
	{
		heldButton = button;
		isZoneTouch = false;
		heldZone = zone;
		return;
	}
	noZoneSeconds += world().time.DeltaTime();
	if(noZoneSeconds > NO_ZONE_PATIENCE && !hasWarnedNoZone)
	{
		Log::Warning(std::string("autopilot: no steering zone \"") + name +
		             "\" is shown to hold; choose a layout with steering zones or another steering scheme");
		hasWarnedNoZone = true;
	}
}

void Autopilot::ReleaseAll()
{
	HoldZone(0);
	SetBrake(false);
	if(isTilting)
		world().input.SetAcceleration(REST_ACCELERATION);
	if(isUsingStick)
		world().input.SetStickAxis(0.f);
	isTilting = false;
	isUsingStick = false;
}
