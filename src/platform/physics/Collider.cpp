// SPDX-License-Identifier: MIT
#include "platform/physics/Collider.h"

#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

Collider::~Collider()
{
	// The World always switches a collider off before freeing it; this only guards against a
	// component torn down some other way leaving a dangling pointer in the physics world.
	if(physicsWorld)
		physicsWorld->Unregister(*this);
}

RigidBody *Collider::AttachedRigidBody() const
{
	for(const Transform *t = &transform(); t; t = t->Parent())
		for(const auto &component : t->gameObject().Components())
			if(auto *body = ComponentTypes::As<RigidBody>(*component))
				if(body->IsActiveAndEnabled())
					return body;
	return nullptr;
}

void Collider::OnEnable()
{
	world().physics().Register(*this);
}

void Collider::OnDisable()
{
	if(physicsWorld)
		physicsWorld->Unregister(*this);
}
