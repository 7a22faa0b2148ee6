// SPDX-License-Identifier: MIT
#include "vehicle/PlayerCarHorn.h"

#include "core/GameManager.h"
#include "core/GameMode.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "traffic/CheckSideTraffic.h"
#include "traffic/OtherCarMovement.h"
#include "vehicle/CarEffects.h"
#include "vehicle/DrivingRules.h"
#include "vehicle/PlayerCarController.h"

#include <algorithm>

namespace {
	constexpr const char *OTHER_CAR_TAG = "OtherCar";
	constexpr float HORN_RAY_LENGTH = 40.f;   // world units the horn looks ahead
	constexpr float OUTER_LANE_X = 5.f;       // |x| beyond which a car is in an outer lane
	constexpr float SIDE_CHECK_DELAY = 0.25f; // s for a side sensor to see cars already beside it
	constexpr float GIVE_WAY_STEP = 4.f;      // world units: one lane
	constexpr float GIVE_WAY_RATE = 0.05f;    // growth of the blend per second of game time
	constexpr float INDICATOR_SECONDS = 0.5f; // s on, s off
	constexpr int INDICATOR_BLINKS = 3;

	using CarEffects::Show;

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

void PlayerCarHorn::GetSideFromAboveVehicle(PlayerCarController &controller)
{
	if(!controller.raycastPositionForHorn)
		return;
	const Transform &origin = *controller.raycastPositionForHorn;
	// Solid bodies only: a sensor volume or a road trigger in front must not hide the car behind it.
	if(!controller.world().physics().Raycast(origin.Position(), origin.Forward(), hit, HORN_RAY_LENGTH,
	                                         PhysicsWorld::ALL_LAYERS, false))
		return;
	if(!hit.transform || !hit.transform->gameObject().CompareTag(OTHER_CAR_TAG))
		return;
	OtherCarMovement *otherCar = hit.transform->gameObject().GetComponentInParent<OtherCarMovement>();
	if(!otherCar)
		return;
	otherCarMovement = otherCar;
	controller.StartRoutine(CheckForSide(controller, &otherCar->transform()));
}

Routine PlayerCarHorn::CheckForSide(PlayerCarController &controller, Ref<Transform> otherCarTransform)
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
			controller.StartRoutine(CheckForRightSide(controller, otherCarTransform));
		}
		else if(x > OUTER_LANE_X)
		{
			SwitchSensor(left.sensor, true);
			controller.StartRoutine(CheckForLeftSide(controller, otherCarTransform));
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
					controller.StartRoutine(CheckForLeftSide(controller, otherCarTransform));
			}
			SwitchSensor(right.sensor, true);
			if(!canGoLeft || (left.sensor && !left.sensor->isSideClear))
				controller.StartRoutine(CheckForRightSide(controller, otherCarTransform));
		}
	}
	co_await NextFrame{};
}

Routine PlayerCarHorn::CheckForRightSide(PlayerCarController &controller, Ref<Transform> otherCarTransform)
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
	controller.StartRoutine(IndicatorOnOff(right.indicator));
	controller.StartRoutine(SideTheAICar(controller, otherCarTransform, GIVE_WAY_STEP, GIVE_WAY_RATE));
}

Routine PlayerCarHorn::CheckForLeftSide(PlayerCarController &controller, Ref<Transform> otherCarTransform)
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
	controller.StartRoutine(IndicatorOnOff(left.indicator));
	controller.StartRoutine(SideTheAICar(controller, otherCarTransform, -GIVE_WAY_STEP, GIVE_WAY_RATE));
}

Routine PlayerCarHorn::IndicatorOnOff(Ref<GameObject> indicator)
{
	for(int blink = 0; blink < INDICATOR_BLINKS; ++blink)
	{
		Show(indicator, true);
		co_await WaitForSeconds{INDICATOR_SECONDS};
		Show(indicator, false);
		co_await WaitForSeconds{INDICATOR_SECONDS};
	}
}

Routine PlayerCarHorn::SideTheAICar(PlayerCarController &controller, Ref<Transform> otherCarTransform,
                                    float xMovement, float speedMultiplier)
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
		blend += controller.world().time.DeltaTime() * speedMultiplier;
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
