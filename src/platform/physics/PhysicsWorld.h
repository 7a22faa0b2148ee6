// SPDX-License-Identifier: MIT
#pragma once

#include "platform/physics/RaycastHit.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <memory>
#include <vector>

class World;
class GameObject;
class Collider;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btCollisionWorld;
struct btBroadphaseProxy;

// The World's collision detection: every enabled collider on an active object is mirrored as a
// box into a Bullet collision world (detection only, nothing is simulated). Each physics step
// finds the touching pairs and raises the enter/stay/exit callbacks; ray and line casts find
// the nearest collider. Owned by the World (World::physics()); colliders and rigid bodies
// register themselves as they are switched on and off.
class PhysicsWorld {
public:
	static constexpr uint32_t ALL_LAYERS = 0xffffffffu; // bit i stands for layer i

	explicit PhysicsWorld(World &world);
	~PhysicsWorld();
	PhysicsWorld(const PhysicsWorld &) = delete;
	PhysicsWorld &operator=(const PhysicsWorld &) = delete;

	// One physics step, called by World::Tick after FixedUpdate: copies every collider's
	// placement, finds the touching pairs, then raises the callbacks in registration order.
	// A pair counts only if at least one side has a RigidBody on its object or an ancestor, and
	// never between colliders of the same rigid body, and only if a component on either side
	// can hear it (see PairsTested); boxes touch while their faces are at most 1 mm apart.
	// A new pair raises OnTriggerEnter (if either side is a trigger) or OnCollisionEnter, a
	// lasting one Stay each step, a parted one Exit; each side hears the other, on the
	// collider's own object and on the nearest ancestor carrying a RigidBody. Callbacks may
	// switch colliders and objects off: a pair whose collider is gone raises nothing more.
	void Step();

	// The nearest collider that the ray from origin along direction enters within maxDistance
	// (m, inclusive), whose object's layer is in layerMask, skipping triggers unless hitTriggers.
	// A ray that starts inside a box does not hit that box; an endless ray ends after 100 km.
	// direction need not be unit length; a zero or non-finite ray, or a NaN maxDistance, logs an
	// error and hits nothing. hit is written only on a hit.
	bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit &hit,
	             float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = ALL_LAYERS,
	             bool hitTriggers = true);
	// Raycast from start towards end, at most as far as end; triggers count as hits.
	bool Linecast(glm::vec3 start, glm::vec3 end, RaycastHit &hit, uint32_t layerMask = ALL_LAYERS);

	// Copies every collider's current placement into the collision world. Casts do this by
	// themselves once per phase: once in each physics step (FixedUpdate and the callbacks) and
	// once in the rest of the frame (Update, routines, LateUpdate, and code between frames).
	// A cast thus sees colliders where they were at the first cast of its phase; call this
	// after moving colliders if a later cast in the same phase must see the move.
	void SyncTransforms();

	// Colliders now taking part (enabled, on active objects).
	size_t ColliderCount() const { return colliderCount; }
	// The pairs of overlapping bounds the last step ran the box-box test on. A pair is tested
	// only if someone can hear it: a component on either collider's object or rigid-body root
	// whose class declares a callback of the pair's kind (trigger or collision). A pair nobody
	// hears is not tracked at all, so a component added later that hears it is told of a touch
	// under way as beginning (Enter) at its next step.
	size_t PairsTested() const { return pairsTested; }

private:
	struct Body;
	struct Dispatcher;
	struct Contact;
	struct Event;
	struct PairFilter;
	struct RayCandidates;
	enum class Phase : uint8_t;

	// Called by Collider::OnEnable/OnDisable and RigidBody::OnEnable/OnDisable only.
	void Register(Collider &collider);
	void Unregister(Collider &collider);
	void AddRigidBody(GameObject &object);
	void RemoveRigidBody(GameObject &object);
	friend class Collider;
	friend class RigidBody;

	// With refreshMovedBounds the broadphase bounds of moved bodies are brought up to date
	// here (a cast's sync); a step leaves the moving ones to the collision world's own pass.
	void SyncBodies(bool refreshMovedBounds);
	void SyncBody(Body &body, bool refreshMovedBounds = false);
	// A body's broadphase bounds brought up to its Bullet placement, as Bullet's own refresh
	// gives them; and that for every moving body, as each step begins.
	void RefreshBounds(Body &body);
	void RefreshMovingBounds();
	GameObject *RigidRootOf(const GameObject &object) const;
	void CollectContacts();
	void Deliver(const Event &event);
	bool DeliverToSide(const Event &event, bool sideA);
	bool IsCurrent(uint32_t slot, uint64_t serial) const;
	// The kinds of callback (GameObject::HEARS_*) the components on the body's object and on
	// its rigid-body root could hear, and whether a pair of bodies is heard by either side.
	uint8_t HearersOf(const Body &body) const;
	bool IsHeard(const Body &body0, const Body &body1) const;
	const Body &BodyOf(const btBroadphaseProxy &proxy) const;
	// The ground grid for short casts (see rayCells): a body is filed under every cell its box
	// covers as of its last sync (reaching as far as reach from its centre along each world
	// axis), or in largeBodies when it covers too many.
	void PlaceInGrid(uint32_t slot, Body &body, const glm::vec3 &reach);
	void TakeFromGrid(uint32_t slot, Body &body);
	// Hands the cast every body filed under the cells from (x0, z0) to (x1, z1) whose bounds
	// meet the ray's widened bounds (low to high), each once.
	void GatherFromGrid(int32_t x0, int32_t x1, int32_t z0, int32_t z1, const glm::vec3 &low,
	                    const glm::vec3 &high, RayCandidates &candidates);

	World &world;
	std::unique_ptr<btDefaultCollisionConfiguration> configuration;
	std::unique_ptr<btCollisionDispatcher> dispatcher;
	std::unique_ptr<btDbvtBroadphase> broadphase;
	std::unique_ptr<btCollisionWorld> collisionWorld;
	std::unique_ptr<PairFilter> pairFilter;

	std::vector<std::unique_ptr<Body>> bodies; // slots; a free one has no collider
	std::vector<uint32_t> freeSlots;
	size_t colliderCount = 0;
	size_t pairsTested = 0;
	uint64_t nextSerial = 1; // registration order; never reused
	// Objects carrying a live RigidBody, sorted, one entry per body.
	std::vector<const GameObject *> rigidObjects;
	uint64_t rigidObjectsVersion = 0; // counts the changes of rigidObjects
	std::vector<Contact> contacts;    // touching pairs of the last step, sorted by serials
	std::vector<Contact> nextContacts;
	std::vector<Event> events;
	bool isStepping = false;
	// Short casts (a car's probes) look for candidates in a grid of ground cells (x and z)
	// rather than walking Bullet's trees: each bucket holds the slots of the bodies whose box
	// covers a cell hashed to it. A hashed bucket may hold other cells' bodies too; they are
	// tested like the rest, so the grid only ever offers more candidates than the tree, and
	// the nearest is chosen by the same rule either way.
	std::vector<std::vector<uint32_t>> rayCells;
	std::vector<uint32_t> largeBodies; // slots of valid bodies covering too many cells to file
	uint64_t rayQuery = 0;             // counts the grid casts, so that a body is tested once

	// The phase of the last sync (see SyncTransforms): frame number and whether in a physics step.
	struct SyncMark {
		uint64_t frame = ~0ull;
		bool inFixedStep = false;
		bool operator==(const SyncMark &) const = default;
	};
	SyncMark CurrentMark() const;
	SyncMark lastSync;
};
