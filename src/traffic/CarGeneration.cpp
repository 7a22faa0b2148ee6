// SPDX-License-Identifier: MIT
#include "traffic/CarGeneration.h"

#include "core/GameManager.h"
#include "core/RideLinks.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "traffic/TrafficTags.h"

#include <glm/gtc/quaternion.hpp>
#include <string>

namespace {
	// The player must drive faster than this for the generator to fire, km/h.
	constexpr int MINIMUM_GENERATION_SPEED = 30;
} // namespace

void CarGeneration::OnTriggerEnter(Collider &other)
{
	if(!IsPlayerCarBody(other))
		return;
	const GameManager *game = world().Service<GameManager>();
	// Exactly 30 is not enough, and without a GameManager nothing is generated.
	if(!game || game->CurrentSpeedPerKM <= MINIMUM_GENERATION_SPEED)
		return;
	GenerateCars(world().random.Range(minNumOfCars, maxNumOfCars));
}

void CarGeneration::GenerateCars(int noOfCars)
{
	// An empty list would leave no valid model index to draw.
	if(carPrefab.empty())
		return;
	const RideScreens *screens = world().Service<RideScreens>();
	// Without the RideScreens service the road counts as one-way, so no car is turned round.
	const bool isSingleWay = !screens || screens->IsSingleWay();
	carGeneratePosition = transform().Position();
	distanceBetweenCars = distance;
	for(int car = 0; car < noOfCars; ++car)
	{
		// Lanes are drawn independently, so consecutive cars may share one; the step in z sets
		// them apart.
		carGeneratePosition.x =
		    xPosition[static_cast<size_t>(world().random.Range(0, static_cast<int>(xPosition.size())))];
		// Steps add up from this object's z: starting at 100, with a distance of 50 and then a gap
		// of 20, cars stand at 150 and 170.
		carGeneratePosition.z += static_cast<float>(distanceBetweenCars);
		randomNumber = world().random.Range(0, static_cast<int>(carPrefab.size()));
		const GameObject *model = carPrefab[static_cast<size_t>(randomNumber)].Get();
		if(model)
			carGeneratePosition.y = model->transform().Position().y;
		++i;
		if(model)
		{
			GameObject &copy = world().Instantiate(*model, carGeneratePosition, glm::quat(1.f, 0.f, 0.f, 0.f),
			                                       carParent ? carParent.Get() : nullptr);
			if(!isSingleWay && carGeneratePosition.x < 0.f)
				copy.transform().SetRotation(glm::angleAxis(glm::pi<float>(), transform().Up()) *
				                             copy.transform().Rotation());
		}
		// Drawn after the car is placed, so the first step uses distance and later ones a random
		// row gap.
		distanceBetweenCars = TrafficRules::DrawRowGap(world().random);
	}
}
