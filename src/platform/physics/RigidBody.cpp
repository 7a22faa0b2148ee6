// SPDX-License-Identifier: MIT
#include "platform/physics/RigidBody.h"

#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"

// Registers the object with the physics world only while this component is enabled.
void RigidBody::OnEnable()
{
	world().physics().AddRigidBody(gameObject());
}

void RigidBody::OnDisable()
{
	world().physics().RemoveRigidBody(gameObject());
}
