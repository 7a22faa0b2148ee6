// SPDX-License-Identifier: MIT
#include "platform/render/RenderSettings.h"

#include "platform/StaticState.h"
#include "platform/render/Light.h"

#include <algorithm>
#include <vector>

namespace {
	// In the order they were enabled, so that the level loaded last wins while the old
	// level's settings are still switching off. Levels carry one each, so this stays tiny.
	std::vector<RenderSettings *> enabledSettings;
	StaticReset resetSettings{[] { enabledSettings.clear(); }};

	void Forget(RenderSettings *settings)
	{
		enabledSettings.erase(std::remove(enabledSettings.begin(), enabledSettings.end(), settings),
		                      enabledSettings.end());
	}
} // namespace

RenderSettings::~RenderSettings()
{
	Forget(this);
}

RenderSettings *RenderSettings::Active()
{
	return enabledSettings.empty() ? nullptr : enabledSettings.back();
}

void RenderSettings::OnEnable()
{
	Forget(this);
	enabledSettings.push_back(this);
}

void RenderSettings::OnDisable()
{
	Forget(this);
}
