// SPDX-License-Identifier: MIT
#include "platform/render/MeshRenderer.h"

#include "platform/StaticState.h"
#include "platform/Transform.h"

namespace {
	Registry<MeshRenderer> enabledRenderers;
	StaticReset resetRenderers{[] { enabledRenderers.Clear(); }};
} // namespace

MeshRenderer::~MeshRenderer()
{
	// Does nothing after OnDisable, which has already emptied the slot; a renderer destroyed while
	// still registered would otherwise leave a dangling pointer in the list.
	enabledRenderers.Remove(registrySlot);
}

Bounds MeshRenderer::WorldBounds() const
{
	if(!mesh)
		return {};
	return mesh->LocalBounds().Transformed(transform().LocalToWorldMatrix());
}

const std::vector<MeshRenderer *> &MeshRenderer::Enabled()
{
	// The live list, not a copy: enabling or disabling a renderer while walking it can invalidate
	// iterators or skip entries.
	return enabledRenderers.Items();
}

void MeshRenderer::OnEnable()
{
	enabledRenderers.Add(*this, registrySlot);
}

void MeshRenderer::OnDisable()
{
	enabledRenderers.Remove(registrySlot);
}
