// SPDX-License-Identifier: MIT
#include "vehicle/CarLights.h"

#include "platform/World.h"

void CarLights::Start()
{
	// The lamps are lit in the scene; only the night level keeps them so.
	const bool isLitLevel = !litLevelName.empty() && world().LevelName() == litLevelName;
	if(isLitLevel)
		return;
	for(const Ref<GameObject> &lamp : Lights)
		if(lamp)
			lamp->SetActive(false);
}

void CarLights::DipperUp()
{
	SetDipped(false);
}

void CarLights::DipperDown()
{
	SetDipped(true);
}

void CarLights::SetDipped(bool on)
{
	if(Lights.size() < 2)
		return;
	for(size_t i = 0; i < 2; ++i)
		if(Lights[i])
			Lights[i]->SetActive(on);
}
