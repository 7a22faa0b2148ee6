// SPDX-License-Identifier: MIT
#include "vehicle/WarningLights.h"

#include "platform/World.h"
#include "platform/render/MeshRenderer.h"

void WarningLights::OnEnable()
{
	// Every switch-on starts with the first group, as a real bar does when powered.
	elapsed = 0.f;
	litGroup = 0;
	Show();
}

void WarningLights::Update()
{
	if(!(flashSeconds > 0.f))
		return;
	elapsed += world().time.DeltaTime();
	bool isSwapped = false;
	while(elapsed >= flashSeconds)
	{
		elapsed -= flashSeconds;
		litGroup = 1 - litGroup;
		isSwapped = true;
	}
	if(isSwapped)
		Show();
}

void WarningLights::Show() const
{
	for(size_t i = 0; i < lamps.size(); ++i)
		if(MeshRenderer *lamp = lamps[i].Get())
			lamp->isVisible = static_cast<int>(i % 2) == litGroup;
}
