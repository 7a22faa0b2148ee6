// SPDX-License-Identifier: MIT
#include "platform/render/Light.h"

#include "platform/StaticState.h"

namespace {
	Registry<Light> enabledLights;
	StaticReset resetLights{[] { enabledLights.Clear(); }};
} // namespace

Light::~Light()
{
	// The list holds raw pointers, so a light that is destroyed has to leave it, or Enabled()
	// would hand out a dangling one.
	enabledLights.Remove(registrySlot);
}

const std::vector<Light *> &Light::Enabled()
{
	return enabledLights.Items();
}

void Light::OnEnable()
{
	enabledLights.Add(*this, registrySlot);
}

void Light::OnDisable()
{
	enabledLights.Remove(registrySlot);
}
