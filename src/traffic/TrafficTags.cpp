// SPDX-License-Identifier: MIT
#include "traffic/TrafficTags.h"

#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

// Tests the collider's own object first, then its rigid body's; an untagged collider with no body
// gives false.
bool IsPlayerCarBody(const Collider &collider)
{
	if(collider.gameObject().CompareTag("Car"))
		return true;
	const RigidBody *body = collider.AttachedRigidBody();
	return body && body->gameObject().CompareTag("Car");
}
