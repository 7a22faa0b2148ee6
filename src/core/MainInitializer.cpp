// SPDX-License-Identifier: MIT
#include "core/MainInitializer.h"

#include "platform/Log.h"
#include "platform/World.h"

namespace {
	constexpr const char *ROOT_NAME = "MainParent";
}

void MainInitializer::Awake()
{
	world().device.isScreenKeptAwake = true;
	// A later load finds the root by name and stops here, before the template is needed.
	if(world().Find(ROOT_NAME))
		return;
	if(!mainParent)
	{
		Log::Error(
		    "MainInitializer has no template for the persistent root; the menu level must set mainParent");
		return;
	}
	GameObject &root = world().Instantiate(*mainParent);
	// Find looks for this name; without it the next load would create another root.
	root.name = ROOT_NAME;
}

void DontDestroy::Awake()
{
	world().DontDestroyOnLoad(gameObject());
}
