// SPDX-License-Identifier: MIT
#pragma once

#include <glm/glm.hpp>

class Collider;
class GameObject;
class RigidBody;
class Transform;

// What a component hears about a contact in OnCollisionEnter/Stay/Exit, seen from its own
// side: the other party and where they touch. Built by PhysicsWorld for the duration of one
// callback; keep the pointers only as Ref<> if they must outlive it.
struct Collision {
	Collider *collider = nullptr;     // the other collider
	GameObject *gameObject = nullptr; // the other collider's object
	Transform *transform = nullptr;   // the other collider's transform
	RigidBody *rigidBody = nullptr;   // the other's nearest rigid body (own object or ancestor), or null
	glm::vec3 point{0.f};             // world position of the deepest contact point, m
	glm::vec3 normal{0.f};            // unit; points from the other collider towards this one
	// The other's RigidBody::velocity minus this side's (a missing body counts as still), m/s.
	glm::vec3 relativeVelocity{0.f};
};
