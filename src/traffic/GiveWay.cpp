// SPDX-License-Identifier: MIT
#include "traffic/GiveWay.h"

#include "core/GameManager.h"
#include "core/GameMode.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "traffic/CheckSideTraffic.h"
#include "traffic/OtherCarMovement.h"
#include "traffic/TrafficRules.h"

namespace {
	constexpr float SIDE_CHECK_DELAY = 0.25f; // s for a detector to register cars already beside it
	constexpr float BLINK_PERIOD = 0.5f;      // s on, then s off
	constexpr int BLINKS = 3;

	void SwitchDetector(CheckSideTraffic *detector, bool on)
	{
		if(detector)
			detector->gameObject().SetActive(on);
	}

	// The world x direction of the car's own right: -1 for a car turned to face the player.
	float OwnRightSign(const OtherCarMovement &car)
	{
		return car.transform().Right().x < 0.f ? -1.f : 1.f;
	}

	// The world x direction of "right" in the manner's view of the lanes.
	float ViewRightSign(const OtherCarMovement &car, const GiveWayManner &manner)
	{
		return manner.isCarsOwnView ? OwnRightSign(car) : 1.f;
	}

	// The car's detectors and indicator on one side of the manner's view, and the world x
	// direction of a move to that side.
	struct SideParts {
		CheckSideTraffic *detector = nullptr;
		CheckSideTraffic *otherDetector = nullptr;
		Ref<GameObject> indicator;
		float direction = 1.f;
	};
	SideParts PartsOnSide(OtherCarMovement &car, const GiveWayManner &manner, bool toRight)
	{
		const float view = ViewRightSign(car, manner);
		const bool useOwnRight = toRight == (view == OwnRightSign(car));
		SideParts parts;
		parts.detector = useOwnRight ? car.rightSideTrigger.Get() : car.leftSideTrigger.Get();
		parts.otherDetector = useOwnRight ? car.leftSideTrigger.Get() : car.rightSideTrigger.Get();
		parts.indicator = useOwnRight ? car.rightIndicatorOfAICar : car.leftIndicatorOfAICar;
		parts.direction = (toRight ? 1.f : -1.f) * view;
		return parts;
	}
} // namespace

const GiveWayManner GiveWay::BY_ITSELF{};
const GiveWayManner GiveWay::FOR_HORN{.isCarsOwnView = false,
                                      .isOncePerLife = false,
                                      .triesRightAtOnceOnTwoWay = true,
                                      .holdsBothDetectors = true,
                                      .isHazardStoppable = false,
                                      .blendRate = 0.05f,
                                      .endsOnLane = true};

void GiveWay::Start(OtherCarMovement &car, const GiveWayManner &manner)
{
	car.StartRoutine(CheckForSide(car, manner));
}

Routine GiveWay::CheckForSide(OtherCarMovement &car, GiveWayManner manner)
{
	if(manner.isOncePerLife)
	{
		if(car.isCarGivingSideToPlayerCar)
		{
			co_await NextFrame{};
			co_return;
		}
		car.isCarGivingSideToPlayerCar = true;
	}
	const SideParts right = PartsOnSide(car, manner, true);
	const SideParts left = PartsOnSide(car, manner, false);
	switch(TrafficRules::SideCheckFor(car.transform().Position().x * ViewRightSign(car, manner)))
	{
	case TrafficRules::SideCheck::Right:
		if(right.detector)
		{
			SwitchDetector(right.detector, true);
			car.StartRoutine(CheckOneSide(car, manner, true));
		}
		break;
	case TrafficRules::SideCheck::Left:
		if(left.detector)
		{
			SwitchDetector(left.detector, true);
			car.StartRoutine(CheckOneSide(car, manner, false));
		}
		break;
	case TrafficRules::SideCheck::LeftThenRight: {
		// The left side is tried first; the right only when the left detector was already on and
		// had seen a car (switching it on marks it clear). On a two-way road the left detector is
		// not switched on.
		const GameManager *game = car.world().Service<GameManager>();
		const bool isTwoWay = game && game->currentMode == GameMode::TwoWay;
		if(!isTwoWay && left.detector)
		{
			SwitchDetector(left.detector, true);
			if(left.detector->isSideClear)
				car.StartRoutine(CheckOneSide(car, manner, false));
		}
		if(right.detector)
		{
			SwitchDetector(right.detector, true);
			const bool rightAtOnce = isTwoWay && manner.triesRightAtOnceOnTwoWay;
			if(rightAtOnce || (left.detector && !left.detector->isSideClear))
				car.StartRoutine(CheckOneSide(car, manner, true));
		}
		break;
	}
	}
	co_await NextFrame{};
}

Routine GiveWay::CheckOneSide(OtherCarMovement &car, GiveWayManner manner, bool toRight)
{
	co_await WaitForSeconds{SIDE_CHECK_DELAY};
	const SideParts side = PartsOnSide(car, manner, toRight);
	if(side.detector && side.detector->isSideClear)
	{
		if(manner.isHazardStoppable)
			car.StartRoutine(BLINK_ROUTINE, IndicatorOnOff(side.indicator));
		else
			car.StartRoutine(IndicatorOnOff(side.indicator));
		side.detector->isSideClear = false;
		if(manner.holdsBothDetectors)
		{
			SwitchDetector(side.otherDetector, true);
			if(side.otherDetector)
				side.otherDetector->isSideClear = false;
		}
		else
			SwitchDetector(side.detector, false);
		car.StartRoutine(SideTheAICar(car, manner, TrafficRules::LANE_WIDTH * side.direction));
	}
	co_await NextFrame{};
}

Routine GiveWay::SideTheAICar(OtherCarMovement &car, GiveWayManner manner, float xMovement)
{
	Transform &placement = car.transform();
	float x = placement.Position().x;
	const float goal = x + xMovement;
	float t = 0.f;
	// The blend starts from the x of the previous step, so the car eases in with a growing
	// factor: at the car's own rate the move is nearly complete within 3 to 4 s although t
	// needs 100 s to reach 1.
	while(t < 1.f && !(manner.endsOnLane && TrafficRules::HasArrived(x, goal)))
	{
		// A car hit by the player stands where it was hit; it does not glide on into the next
		// lane with its hazard lights on.
		if(car.isCarCollide)
		{
			if(manner.holdsBothDetectors)
			{
				SwitchDetector(car.leftSideTrigger.Get(), false);
				SwitchDetector(car.rightSideTrigger.Get(), false);
				co_return;
			}
			break;
		}
		t += car.world().time.DeltaTime() * manner.blendRate;
		x = TrafficRules::Lerp(x, goal, t);
		glm::vec3 position = placement.Position();
		position.x = x;
		placement.SetPosition(position);
		co_await NextFrame{};
	}
	if(manner.endsOnLane)
	{
		glm::vec3 position = placement.Position();
		position.x = goal;
		placement.SetPosition(position);
		Log::Info("Side Is Clear Now! ");
	}
	if(manner.holdsBothDetectors)
	{
		SwitchDetector(car.leftSideTrigger.Get(), false);
		SwitchDetector(car.rightSideTrigger.Get(), false);
	}
	if(manner.isOncePerLife)
	{
		car.isCarGivingSideToPlayerCar = false;
		co_await NextFrame{};
	}
}

Routine GiveWay::IndicatorOnOff(Ref<GameObject> indicator)
{
	for(int blink = 0; blink < BLINKS; ++blink)
	{
		if(indicator)
			indicator->SetActive(true);
		co_await WaitForSeconds{BLINK_PERIOD};
		if(indicator)
			indicator->SetActive(false);
		if(blink + 1 < BLINKS)
			co_await WaitForSeconds{BLINK_PERIOD};
	}
	co_await NextFrame{};
}
