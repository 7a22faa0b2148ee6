// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Registry.h"

#include <cstdint>
#include <memory>
#include <vector>

// Draws a shared Mesh at its object's world placement in its own Material. Scene builders
// set the fields; the renderer draws every enabled, visible MeshRenderer on an active
// object, batching renderers that share a mesh and a texture into one draw call. Copies
// (World::Instantiate) share the mesh and get their own material, so a copy can be tinted
// alone. Headless games keep the fields and draw nothing.
class MeshRenderer : public Component {
public:
	~MeshRenderer() override;

	std::shared_ptr<const Mesh> mesh; // null: nothing to draw
	Material material;
	bool isVisible = true;        // false: kept in the scene but not drawn
	bool isCastingShadow = false; // a soft blob shadow on the ground under its bounds
	// m from the camera beyond which it is not drawn (its bounds' centre); 0: at any distance.
	// For detail too small to make out far away, such as a car's spinning wheels.
	float maxDistance = 0.f;
	// A plainer mesh drawn in place of mesh (in the same material) beyond farDistance m from
	// the camera (its bounds' centre): detail of a few pixels far away costs the vertex stage
	// as much as near by. Culling and the blob shadow keep to mesh's bounds, so farMesh should
	// fill about the same box. Null or a farDistance of 0: mesh at every distance.
	std::shared_ptr<const Mesh> farMesh;
	float farDistance = 0.f;

	// The mesh's bounds in world space at the object's current placement; empty without a mesh.
	Bounds WorldBounds() const;

	// Registry for the renderer: every MeshRenderer enabled on an active object, in no
	// particular order.
	static const std::vector<MeshRenderer *> &Enabled();

protected:
	void OnEnable() final;
	void OnDisable() final;

private:
	RegistrySlot registrySlot;
};
