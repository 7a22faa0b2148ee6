// SPDX-License-Identifier: MIT
#include "vehicle/PlayerCarController.h"

#include "controls/InputManager.h"
#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "core/GameSignals.h"
#include "core/RideLinks.h"
#include "platform/Log.h"
#include "platform/NumberFormat.h"
#include "platform/StaticState.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Label.h"
#include "platform/ui/Tween.h"
#include "platform/ui/TweenPosition.h"
#include "traffic/CheckSideTraffic.h"
#include "traffic/OtherCarMovement.h"
#include "vehicle/DrivingRules.h"
#include "vehicle/OvertakeRules.h"
#include "vehicle/PlayerCar.h"
#include "vehicle/PlayerCarManeuvering.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace {
	// m above a passed car's origin where its points pop-up starts: over its roof.
	constexpr float PASSED_CAR_LABEL_HEIGHT = 2.f;
	StaticReset resetStatics{[] {
		PlayerCarController::instance = nullptr;
		PlayerCarController::flag = false;
		PlayerCarController::isBrake = false;
		PlayerCarController::isCarAccelerate = false;
	}};

	constexpr const char *OTHER_CAR_TAG = "OtherCar";
	constexpr const char *COMBO_TIMER = "WaitForComboOvertakes";
	constexpr const char *RESPAWN = "DespawanTheCar";

	// Body turning: rate factors of the spherical interpolations, per second and per unit of grip.
	constexpr float STEER_TURN_RATE = 0.5f * 4.f; // toward the steered yaw
	constexpr float STRAIGHTEN_RATE = 2.f;        // back to straight
	// A scrape of the road edge drops the car to 45-50 km/h.
	constexpr float EDGE_SPEED_MIN = 0.45f; // speed units
	constexpr float EDGE_SPEED_MAX = 0.5f;
	// A harmless crash leaves the car almost standing; the throttle rebuilds the speed.
	constexpr float CRASH_SPEED_MIN = 0.001f; // speed units
	constexpr float CRASH_SPEED_MAX = 0.01f;

	// The respawn: where the car comes back and how it blinks.
	constexpr float RESPAWN_AHEAD_OF_CAMERA = 14.f; // world units along z
	constexpr float RESPAWN_FIRST_WAIT = 0.1f;      // s with the collider off before the car moves
	constexpr float BLINK_SECONDS = 0.2f;           // s per shown or hidden phase
	constexpr float RESPAWN_SETTLE_SECONDS = 0.8f;  // s after the collider is back

	constexpr float COMBO_SECONDS = PlayerCarController::COMBO_CHAIN_SECONDS;
	constexpr float POINTS_POPUP_SECONDS = 1.f; // s a point pop-up stays
	constexpr float HORN_RAY_LENGTH = 40.f;     // world units the horn looks ahead
	constexpr float OUTER_LANE_X = 5.f;         // |x| beyond which a car is in an outer lane
	constexpr float SIDE_CHECK_DELAY = 0.25f;   // s for a side sensor to see cars already beside it
	constexpr float GIVE_WAY_STEP = 4.f;        // world units: one lane
	constexpr float GIVE_WAY_RATE = 0.05f;      // growth of the blend per second of game time
	constexpr float INDICATOR_SECONDS = 0.5f;   // s on, s off
	constexpr int INDICATOR_BLINKS = 3;

	void Show(const Ref<GameObject> &object, bool shown)
	{
		if(GameObject *target = object.Get())
			target->SetActive(shown);
	}

	void ShakeCamera()
	{
		if(FollowCamera *camera = World::Current().Service<FollowCamera>())
			camera->CameraVibrate();
	}

	void SetCameraFollows(bool follows)
	{
		if(FollowCamera *camera = World::Current().Service<FollowCamera>())
			camera->SetFollowsCar(follows);
	}

	CarSounds *Sound()
	{
		return World::Current().Service<CarSounds>();
	}

	void SwitchSensor(CheckSideTraffic *sensor, bool on)
	{
		if(sensor)
			sensor->gameObject().SetActive(on);
	}

	// The traffic car's sensors and indicators by world side. A car turned to face the player
	// has its own right on the world's left, so its "right" sensor watches the lane to the left.
	struct SideParts {
		CheckSideTraffic *sensor = nullptr;
		CheckSideTraffic *otherSensor = nullptr;
		Ref<GameObject> indicator;
	};
	SideParts PartsOnWorldSide(OtherCarMovement &car, bool toWorldRight)
	{
		const bool isTurned = car.transform().Right().x < 0.f;
		const bool useOwnRight = toWorldRight != isTurned;
		SideParts parts;
		parts.sensor = useOwnRight ? car.rightSideTrigger.Get() : car.leftSideTrigger.Get();
		parts.otherSensor = useOwnRight ? car.leftSideTrigger.Get() : car.rightSideTrigger.Get();
		parts.indicator = useOwnRight ? car.rightIndicatorOfAICar : car.leftIndicatorOfAICar;
		return parts;
	}
} // namespace

// Lifecycle ---------------------------------------------------------------------------------------

void PlayerCarController::Awake()
{
	instance = this;
	thisTransform = &transform();
	car = GetComponent<PlayerCar>();
	if(!car)
		Log::Error(
		    "PlayerCarController on '" + gameObject().Path() +
		    "' has no PlayerCar on its object; the car cannot move. Add one to the car template's root.");
	if(GameObject *body = playerCarBody.Get())
		carCollider = body->GetComponent<BoxCollider>();
	if(!carCollider)
		Log::Error(
		    "PlayerCarController on '" + gameObject().Path() +
		    "' found no BoxCollider on playerCarBody; crashes cannot be switched off during the respawn");
}

void PlayerCarController::OnEnable()
{
	isBrake = false;
	GameSignals::onGameOver.Subscribe<&PlayerCarController::OnGameOver>(this);
}

void PlayerCarController::Start()
{
	SetAcceleration();
	ResetAchivementsValue();
}

void PlayerCarController::OnDisable()
{
	GameSignals::onGameOver.Unsubscribe<&PlayerCarController::OnGameOver>(this);
}

void PlayerCarController::OnDestroy()
{
	if(instance == this)
		instance = nullptr;
}

void PlayerCarController::SetAcceleration()
{
	if(GameManager::Instance()->CurrentAcceleration() == 0)
		isCarAccelerate = true;
}

void PlayerCarController::ResetAchivementsValue()
{
	GameManager &game = *GameManager::Instance();
	game.overtakeWith100KmSpeed = 0;
	game.overtakeWith140KmSpeed = 0;
	game.overtakeWith175KmSpeed = 0;
	game.overtakeWith200KmSpeed = 0;
}

bool PlayerCarController::IsRespawning() const
{
	return IsRoutineRunning(RESPAWN);
}

// Motion ------------------------------------------------------------------------------------------

void PlayerCarController::Update()
{
	if(!car)
		return;
	const GameManager &game = *GameManager::Instance();
	// Braking runs whatever the game state; a stopped clock gives it no time to act.
	if(isBrake)
		BrakeTheCar();
	if(!game.isGamePause && game.isGameStart)
	{
		ClampTheSidePositionOfCar();
		PlayerCarTurnController();
		AccelerateTheCar();
		SetSound();
	}
	if(!game.isGamePause)
	{
		AccelerateVehicle();
		// Before "Go!!" the car rolls straight on and no steering reaches it.
		if(!game.isGameStart)
			SetSide(0.f);
	}
	if(isHorn)
		GetSideFromAboveVehicle();
}

void PlayerCarController::BrakeTheCar()
{
	car->forwardSpeed = BrakeStep(car->forwardSpeed, world().time.DeltaTime(), car->currentBrakeSpeed);
}

void PlayerCarController::AccelerateTheCar()
{
	car->forwardSpeed = ThrottleStep(car->forwardSpeed, isCarAccelerate, car->maxForwardSpeed,
	                                 car->forwardSpeedIcreasedFactor);
}

void PlayerCarController::AccelerateVehicle()
{
	if(!car || !thisTransform)
		return;
	Transform &root = *thisTransform;
	const glm::vec3 steeredHeading = forwardVector ? forwardVector->Forward() : root.Forward();
	const Displacement move = FrameDisplacement(steeredHeading, root.Forward(), Side(), car->forwardSpeed,
	                                            car->sideSpeed, world().time.DeltaTime());
	root.Translate(move.steered, Space::Self);
	root.Translate(move.road, Space::Self);
}

void PlayerCarController::PlayerCarTurnController()
{
	if(!car || !PlayerCarBody)
		return;
	Transform &body = *PlayerCarBody;
	const float dt = world().time.DeltaTime();
	const float side = Side();
	if(side != 0.f)
	{
		const float yaw = YawOf(body.localRotation);
		const float target =
		    LerpAngle(yaw, side * targetRotation.y, dt * Constants::LERP_FACTOR * car->tyreGrip);
		const glm::quat goal = Transform::FromEuler({0.f, target, 0.f});
		body.localRotation =
		    glm::slerp(body.localRotation, goal, std::clamp(dt * STEER_TURN_RATE * car->tyreGrip, 0.f, 1.f));
	}
	else
	{
		const glm::quat straight(1.f, 0.f, 0.f, 0.f);
		body.localRotation = glm::slerp(body.localRotation, straight,
		                                std::clamp(dt * car->tyreGrip * STRAIGHTEN_RATE, 0.f, 1.f));
	}
}

void PlayerCarController::CheckPlayerCarBoundary()
{
	const float x = thisTransform->Position().x;
	const float edge = PlayerCarManeuvering::instance->maxRoadWidth;
	if(x < edge)
		isCarOnRightSideBoundry = false;
	if(x > -edge)
		isCarOnLeftSideBoundry = false;
}

void PlayerCarController::ClampTheSidePositionOfCar()
{
	if(!PlayerCarManeuvering::instance)
	{
		if(!hasReportedMissingRoadEdge)
			Log::Error("PlayerCarController on '" + gameObject().Path() +
			           "' found no PlayerCarManeuvering; the road edge is not enforced. Add one to the car "
			           "template.");
		hasReportedMissingRoadEdge = true;
		return;
	}
	CheckPlayerCarBoundary();
	const float x = thisTransform->Position().x;
	const float edge = PlayerCarManeuvering::instance->maxRoadWidth;
	const float side = Side();
	bool *latch = nullptr;
	if(x > edge && side > 0.f)
		latch = &isCarOnRightSideBoundry;
	else if(x < -edge && side < 0.f)
		latch = &isCarOnLeftSideBoundry;
	else
		return;
	// Only the first frame of a scrape costs speed; after that the edge just holds the steering.
	if(!*latch)
	{
		*latch = true;
		ShakeCamera();
		if(CarSounds *sound = Sound())
			sound->PlayCollideCarSound();
		car->forwardSpeed = world().random.Range(EDGE_SPEED_MIN, EDGE_SPEED_MAX);
	}
	SetSide(0.f);
}

void PlayerCarController::SetSound()
{
	pitch = EnginePitch(car->forwardSpeed);
	if(CarSounds *sound = Sound())
		if(AudioSource *engine = sound->EngineSource())
			engine->pitch = pitch;
}

float PlayerCarController::Side() const
{
	return InputManager::Current() ? InputManager::Current()->side : 0.f;
}

void PlayerCarController::SetSide(float value) const
{
	if(InputManager::Current())
		InputManager::Current()->side = value;
}

// Crashes and the respawn ---------------------------------------------------------------------------

void PlayerCarController::OnCollisionEnter(const Collision &collision)
{
	Show(brakeLights, true);
	if(!collision.gameObject || !collision.gameObject->CompareTag(OTHER_CAR_TAG))
		return;
	// A respawning car cannot collide; its collider goes off only after the contact step that
	// started the respawn, and a car touched in that step starts nothing more.
	if(IsRespawning())
		return;
	ShakeCamera();
	const GameManager &game = *GameManager::Instance();
	const OtherCarMovement *otherCar = collision.gameObject->GetComponentInParent<OtherCarMovement>();
	switch(game.currentMode)
	{
	case GameMode::OneWay:
	case GameMode::TwoWay:
		CollideCarInMode_1_2(otherCar);
		break;
	case GameMode::TimeTrial:
	case GameMode::FreeRide:
	case GameMode::DailyReward:
		CollideCarInMode_3_4_5();
		break;
	default:
		break;
	}
}

void PlayerCarController::CollideCarInMode_1_2(const OtherCarMovement *otherCar)
{
	GameManager &game = *GameManager::Instance();
	const bool isOncoming = otherCar && otherCar->isInOppositeSide;
	if(CrashOutcomeFor(game.currentMode, game.CurrentSpeedPerKM, isOncoming) != CrashOutcome::Fatal)
	{
		OnCollisioinEnter1();
		return;
	}
	SetCameraFollows(false);
	game.isGameOver = true;
	isCrashed = true;
	// The wreck stands where it hit: without this it would roll on into the car it hit until the
	// end of the ride switches the controller off, and its speed would go on feeding the speed
	// readout, the score by speed and the wheel spin while the camera drifts away.
	StopTheCar();
	Show(gameOverSpark, true);
}

void PlayerCarController::CollideCarInMode_3_4_5()
{
	const GameManager &game = *GameManager::Instance();
	if(CrashOutcomeFor(game.currentMode, game.CurrentSpeedPerKM, false) == CrashOutcome::ResetReleasingCamera)
		SetCameraFollows(false);
	OnCollisioinEnter1();
}

void PlayerCarController::OnCollisioinEnter1()
{
	if(car)
		car->forwardSpeed = world().random.Range(CRASH_SPEED_MIN, CRASH_SPEED_MAX);
	SetSide(0.f);
	StartRoutine(RESPAWN, DespawanTheCar(playerCarBody, false, 0.f));
}

Routine PlayerCarController::DespawanTheCar(Ref<GameObject> carObject, bool, float)
{
	const bool isDailyRide = GameManager::Instance()->currentMode == GameMode::DailyReward;
	if(isDailyRide)
		Show(ambulanceLights, false);
	// The routine starts inside the contact that caused it. A collider switched off there takes
	// the contact away before the traffic car has heard it, and the car that was hit would drive
	// on as if nothing happened (no stop, no hazard lights, no horn); so the collider goes off
	// once the contact step is over. Meanwhile no further contact starts a reset (see
	// OnCollisionEnter).
	co_await NextFrame{};
	if(carCollider)
		carCollider->SetEnabled(false);
	co_await WaitForSeconds{RESPAWN_FIRST_WAIT};

	const glm::vec3 here = thisTransform ? thisTransform->Position() : transform().Position();
	const FollowCamera *camera = world().Service<FollowCamera>();
	const float cameraZ = camera ? camera->CameraPosition().z : here.z;
	carGeneratePosition = glm::vec3(0.f, here.y, cameraZ + RESPAWN_AHEAD_OF_CAMERA);
	transform().SetPosition(carGeneratePosition);
	SetCameraFollows(true);
	Show(carObject, false);
	co_await WaitForSeconds{BLINK_SECONDS};

	Show(carObject, true);
	co_await WaitForSeconds{BLINK_SECONDS};

	Show(carObject, false);
	SetAcceleration();
	Show(brakeLights, false);
	co_await WaitForSeconds{BLINK_SECONDS};

	for(int blink = 0; blink < 2; ++blink)
	{
		Show(carObject, true);
		co_await WaitForSeconds{BLINK_SECONDS};
		Show(carObject, false);
		co_await WaitForSeconds{BLINK_SECONDS};
	}

	Show(carObject, true);
	if(carCollider)
		carCollider->SetEnabled(true);
	if(CarSounds *sound = Sound())
		sound->PlayOtherCarHorn(false);
	co_await WaitForSeconds{RESPAWN_SETTLE_SECONDS};

	if(isDailyRide && isHorn)
		Show(ambulanceLights, true);
	Show(carObject, true);
	co_await WaitForSeconds{BLINK_SECONDS};
}

// Close overtakes -------------------------------------------------------------------------------

void PlayerCarController::OnTriggerEnter(Collider &other)
{
	const GameManager &game = *GameManager::Instance();
	// The passed car's root (the trigger may be one of its parts).
	const Transform *passed = &other.transform();
	while(passed->Parent() && !passed->gameObject().CompareTag(OTHER_CAR_TAG))
		passed = passed->Parent();
	lastPassedPosition = passed->Position();
	hasPassedPosition = true;
	switch(OvertakeKindFor(game.currentMode, game.CurrentSpeedPerKM,
	                       other.gameObject().CompareTag(OTHER_CAR_TAG)))
	{
	case OvertakeKind::Combo:
		CloseOvertake();
		break;
	case OvertakeKind::Daily:
		CloseOvertakeInDailyBonusMode();
		break;
	case OvertakeKind::None:
		break;
	}
}

float PlayerCarController::PassSide() const
{
	// Along the car's right: below 0 the passed car went by on the left.
	const Transform &car = transform();
	return hasPassedPosition ? glm::dot(lastPassedPosition - car.Position(), car.Right()) : 0.f;
}

void PlayerCarController::CloseOvertake()
{
	GameManager &game = *GameManager::Instance();
	game.comboOvertakes += 1;
	if(CarSounds *sound = Sound())
	{
		sound->ChangeCarSound(world().random.Range(0, 2) == 0 ? -1.f : 1.f);
		sound->CloseOvertakeWhoosh(PassSide());
	}
	CheckForSpeedyOvertakeAchivements();
	if(OvertakeHud *hud = world().Service<OvertakeHud>())
	{
		if(Label *combo = hud->totalComboOvertakes.Get())
			combo->SetText(NumberFormat::General(game.comboOvertakes));
		if(game.comboOvertakes == 2)
			if(TweenPosition *panel = hud->comboOvertakesParent.Get())
				panel->PlayForward();
	}
	game.currentScore += static_cast<float>(ComboOvertakePoints(game.comboOvertakes));
	OvertakeHud *hud = world().Service<OvertakeHud>();
	if(flag)
		DisplayOverTakePoint(hud ? hud->overtakePoint1 : nullptr, hud ? hud->overtakePointText1 : nullptr);
	else
		DisplayOverTakePoint(hud ? hud->overtakePoint2 : nullptr, hud ? hud->overtakePointText2 : nullptr);
	game.closeOvertakes += 1;
	StopRoutine(COMBO_TIMER);
	comboTimerStartedAt = static_cast<float>(world().time.GameClock());
	StartRoutine(COMBO_TIMER, WaitForComboOvertakes());
}

void PlayerCarController::CloseOvertakeInDailyBonusMode()
{
	GameManager &game = *GameManager::Instance();
	if(CarSounds *sound = Sound())
	{
		sound->ChangeCarSound(world().random.Range(0, 2) == 0 ? -1.f : 1.f);
		sound->CloseOvertakeWhoosh(PassSide());
	}
	game.comboOvertakes = 1;
	OvertakeHud *hud = world().Service<OvertakeHud>();
	if(flag)
		DisplayOverTakePoint(hud ? hud->overtakePoint1 : nullptr, hud ? hud->overtakePointText1 : nullptr);
	else
		DisplayOverTakePoint(hud ? hud->overtakePoint2 : nullptr, hud ? hud->overtakePointText2 : nullptr);
	const auto points = static_cast<float>(Constants::DAILY_REWARDS_CLOSEOVERTAKE_POINTS);
	game.currentScore += points;
	// Through the property, so the new balance is stored at once.
	game.SetPlayerMoney(game.PlayerMoney() + points);
}

void PlayerCarController::CheckForSpeedyOvertakeAchivements()
{
	GameManager &game = *GameManager::Instance();
	const int level = SpeedyOvertakeLevel(game.CurrentSpeedPerKM);
	int *counters[] = {&game.overtakeWith100KmSpeed, &game.overtakeWith140KmSpeed,
	                   &game.overtakeWith175KmSpeed, &game.overtakeWith200KmSpeed};
	for(int i = 0; i < level; ++i)
		*counters[i] += 1;
}

void PlayerCarController::DisplayOverTakePoint(Ref<Tween> overtakeAnimation, Ref<Label> overtakePointText)
{
	GameManager &game = *GameManager::Instance();
	game.closeOvertakePoints = static_cast<float>(game.currentMode == GameMode::DailyReward
	                                                  ? Constants::DAILY_REWARDS_CLOSEOVERTAKE_POINTS
	                                                  : Constants::CLOSEOVERTAKE_POINTS);
	if(Label *text = overtakePointText.Get())
	{
		text->gameObject().SetActive(true);
		text->SetText(OvertakePointsText(game.closeOvertakePoints, game.comboOvertakes));
	}
	if(Tween *animation = overtakeAnimation.Get())
	{
		if(const Label *text = overtakePointText.Get())
			PlaceOverPassedCar(*animation, *text);
		animation->gameObject().SetActive(true);
		animation->ResetToBeginning();
		animation->PlayForward();
	}
	flag = !flag;
	StartRoutine(StopAnimation(overtakeAnimation));
}

void PlayerCarController::PlaceOverPassedCar(Tween &animation, const Label &text) const
{
	auto *rise = dynamic_cast<TweenPosition *>(&animation);
	const Camera *camera = Camera::Main();
	if(!rise || !camera || !hasPassedPosition)
		return;
	// Over the car's roof, on the canvas of the camera's window.
	const glm::vec3 viewport =
	    camera->WorldToViewportPoint(lastPassedPosition + glm::vec3(0.f, PASSED_CAR_LABEL_HEIGHT, 0.f));
	if(viewport.z <= 0.f)
		return;
	const glm::ivec2 pixels = camera->PixelSize();
	const Rect visible = CanvasScaler(pixels.x, pixels.y).VisibleRect();
	glm::vec2 point = visible.min + glm::vec2(viewport) * visible.Size();
	// Kept whole on screen, the rise included.
	const glm::vec2 half = text.size * .5f;
	const glm::vec3 travel = rise->to - rise->from;
	point.x = std::clamp(point.x, visible.min.x + half.x, visible.max.x - half.x);
	point.y = std::clamp(point.y, visible.min.y + half.y, visible.max.y - half.y - std::max(travel.y, 0.f));
	// The label sits below the HUD's screen object, which stays at the canvas origin.
	const glm::vec3 parent =
	    text.transform().Parent() ? text.transform().Parent()->Position() : glm::vec3(0.f);
	rise->from = glm::vec3(point - glm::vec2(parent), rise->from.z);
	rise->to = rise->from + travel;
}

Routine PlayerCarController::StopAnimation(Ref<Tween> overtakeAnimation)
{
	co_await WaitForSeconds{POINTS_POPUP_SECONDS};
	if(Tween *animation = overtakeAnimation.Get())
		animation->gameObject().SetActive(false);
}

Routine PlayerCarController::WaitForComboOvertakes()
{
	co_await WaitForSeconds{COMBO_SECONDS};
	if(OvertakeHud *hud = world().Service<OvertakeHud>())
		if(TweenPosition *panel = hud->comboOvertakesParent.Get())
			panel->PlayReverse();
	GameManager::Instance()->comboOvertakes = 0;
	comboTimerStartedAt = -1.f;
}

// The horn ------------------------------------------------------------------------------------------

void PlayerCarController::GetSideFromAboveVehicle()
{
	if(!raycastPositionForHorn)
		return;
	const Transform &origin = *raycastPositionForHorn;
	// Solid bodies only: a sensor volume or a road trigger in front must not hide the car behind it.
	if(!world().physics().Raycast(origin.Position(), origin.Forward(), hit, HORN_RAY_LENGTH,
	                              PhysicsWorld::ALL_LAYERS, false))
		return;
	if(!hit.transform || !hit.transform->gameObject().CompareTag(OTHER_CAR_TAG))
		return;
	OtherCarMovement *otherCar = hit.transform->gameObject().GetComponentInParent<OtherCarMovement>();
	if(!otherCar)
		return;
	otherCarMovement = otherCar;
	StartRoutine(CheckForSide(&otherCar->transform()));
}

Routine PlayerCarController::CheckForSide(Ref<Transform> otherCarTransform)
{
	OtherCarMovement *otherCar =
	    otherCarTransform ? otherCarTransform->gameObject().GetComponent<OtherCarMovement>() : nullptr;
	if(otherCar)
	{
		const float x = otherCarTransform->Position().x;
		const SideParts right = PartsOnWorldSide(*otherCar, true);
		const SideParts left = PartsOnWorldSide(*otherCar, false);
		if(x < -OUTER_LANE_X)
		{
			SwitchSensor(right.sensor, true);
			StartRoutine(CheckForRightSide(otherCarTransform));
		}
		else if(x > OUTER_LANE_X)
		{
			SwitchSensor(left.sensor, true);
			StartRoutine(CheckForLeftSide(otherCarTransform));
		}
		else
		{
			// A middle-lane car moves left when it can and right otherwise. On a two-way road
			// left is never an option, so it tries the right at once: its left sensor is not
			// switched on there, and its stale reading must not decide.
			const bool canGoLeft = GameManager::Instance()->currentMode != GameMode::TwoWay;
			if(canGoLeft)
			{
				SwitchSensor(left.sensor, true);
				if(left.sensor && left.sensor->isSideClear)
					StartRoutine(CheckForLeftSide(otherCarTransform));
			}
			SwitchSensor(right.sensor, true);
			if(!canGoLeft || (left.sensor && !left.sensor->isSideClear))
				StartRoutine(CheckForRightSide(otherCarTransform));
		}
	}
	co_await NextFrame{};
}

Routine PlayerCarController::CheckForRightSide(Ref<Transform> otherCarTransform)
{
	co_await WaitForSeconds{SIDE_CHECK_DELAY};
	OtherCarMovement *otherCar =
	    otherCarTransform ? otherCarTransform->gameObject().GetComponent<OtherCarMovement>() : nullptr;
	if(!otherCar)
		co_return;
	const SideParts right = PartsOnWorldSide(*otherCar, true);
	if(!right.sensor || !right.sensor->isSideClear)
		co_return;
	right.sensor->isSideClear = false;
	SwitchSensor(right.otherSensor, true);
	if(right.otherSensor)
		right.otherSensor->isSideClear = false;
	StartRoutine(IndicatorOnOff(right.indicator));
	StartRoutine(SideTheAICar(otherCarTransform, GIVE_WAY_STEP, GIVE_WAY_RATE));
}

Routine PlayerCarController::CheckForLeftSide(Ref<Transform> otherCarTransform)
{
	co_await WaitForSeconds{SIDE_CHECK_DELAY};
	OtherCarMovement *otherCar =
	    otherCarTransform ? otherCarTransform->gameObject().GetComponent<OtherCarMovement>() : nullptr;
	if(!otherCar)
		co_return;
	const SideParts left = PartsOnWorldSide(*otherCar, false);
	if(!left.sensor || !left.sensor->isSideClear)
		co_return;
	left.sensor->isSideClear = false;
	SwitchSensor(left.otherSensor, true);
	if(left.otherSensor)
		left.otherSensor->isSideClear = false;
	StartRoutine(IndicatorOnOff(left.indicator));
	StartRoutine(SideTheAICar(otherCarTransform, -GIVE_WAY_STEP, GIVE_WAY_RATE));
}

Routine PlayerCarController::IndicatorOnOff(Ref<GameObject> indicator)
{
	for(int blink = 0; blink < INDICATOR_BLINKS; ++blink)
	{
		Show(indicator, true);
		co_await WaitForSeconds{INDICATOR_SECONDS};
		Show(indicator, false);
		co_await WaitForSeconds{INDICATOR_SECONDS};
	}
}

Routine PlayerCarController::SideTheAICar(Ref<Transform> otherCarTransform, float xMovement,
                                          float speedMultiplier)
{
	if(!otherCarTransform)
		co_return;
	float x = otherCarTransform->Position().x;
	const float goal = x + xMovement;
	float blend = 0.f;
	while(blend < 1.f && !Approximately(x, goal))
	{
		// A car returned to the pool meanwhile may be spawned elsewhere: leave it alone.
		if(!otherCarTransform || !otherCarTransform->gameObject().ActiveInHierarchy())
			co_return;
		// A car hit by the player stands where it was hit, as it does when it moves aside by
		// itself; it does not glide on into the next lane with its hazard lights on.
		OtherCarMovement *movingCar = otherCarTransform->gameObject().GetComponent<OtherCarMovement>();
		if(movingCar && movingCar->isCarCollide)
		{
			SwitchSensor(movingCar->leftSideTrigger.Get(), false);
			SwitchSensor(movingCar->rightSideTrigger.Get(), false);
			co_return;
		}
		blend += world().time.DeltaTime() * speedMultiplier;
		x = x + (goal - x) * std::clamp(blend, 0.f, 1.f);
		const glm::vec3 position = otherCarTransform->Position();
		otherCarTransform->SetPosition({x, position.y, position.z});
		co_await NextFrame{};
	}
	if(!otherCarTransform || !otherCarTransform->gameObject().ActiveInHierarchy())
		co_return;
	const glm::vec3 position = otherCarTransform->Position();
	otherCarTransform->SetPosition({goal, position.y, position.z});
	Log::Info("Side Is Clear Now! ");
	if(OtherCarMovement *otherCar = otherCarTransform->gameObject().GetComponent<OtherCarMovement>())
	{
		SwitchSensor(otherCar->leftSideTrigger.Get(), false);
		SwitchSensor(otherCar->rightSideTrigger.Get(), false);
	}
}

// End of the ride -------------------------------------------------------------------------------

void PlayerCarController::StopTheCar()
{
	if(car)
		car->forwardSpeed = 0.f;
	SetSide(0.f);
}

void PlayerCarController::OnGameOver()
{
	if(CarSounds *sound = Sound())
	{
		sound->PlayAmbulanceSiren(false);
		sound->PlayCarHorn(false);
		sound->PlayInGamePlayMusic(false);
		sound->PlayEngineSound(false);
		sound->PlayTruckSound(false);
		sound->PlayBUSSound(false);
		sound->CrashSound();
	}
	if(car)
		car->sideSpeed = 0.f;
	// A ride ended by the timer leaves the car standing too, so the half second before the
	// summary adds no score after the payout.
	StopTheCar();
	if(InputManager::Current())
		InputManager::Current()->SetEnabled(false);
	SetEnabled(false);
}
