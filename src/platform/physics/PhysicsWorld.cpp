// SPDX-License-Identifier: MIT
#include "platform/physics/PhysicsWorld.h"

#include "platform/Log.h"
#include "platform/SameBits.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <btBulletCollisionCommon.h>
#include <cmath>
#include <limits>
#include <string>

namespace {
	constexpr int CONTACT_POOL_SIZE = 512; // manifolds and collision algorithms made up front

	// Every mirrored box is larger than its collider by this much on each face, so that faces
	// which meet exactly still touch after float rounding in the placement. Boxes count as
	// touching while their faces are at most 2 * CONTACT_SKIN = 1 mm apart; a gap of 1 cm is
	// clearly apart. Ray casts test the collider's true box, without the skin.
	constexpr float CONTACT_SKIN = 0.0005f; // m
	// Bullet's box-box test reports only boxes that meet, but the manifold keeps earlier points
	// until the boxes drift apart by its breaking threshold (2 cm); such a kept point counts only
	// while the skinned boxes still meet, so parting by more than the skin ends the contact.
	constexpr btScalar TOUCH_DISTANCE = 0.f; // m
	// btBoxShape's default margin (0.04 m) rounds edges for the general convex tests; box against
	// box needs none, and a margin would only blur where a box ends. The skin above is the only tolerance.
	constexpr btScalar BOX_MARGIN = 0.f; // m
	// Bullet's broadphase ray test needs a finite end; an "endless" ray stops here, far beyond
	// any road the game builds, and float placement that far out is meaningless anyway.
	constexpr float MAX_RAY_LENGTH = 100000.f; // m
	// Room reserved for colliders and touching pairs, so that a ride does not grow the tables.
	constexpr size_t RESERVED_BODIES = 256;
	constexpr size_t RESERVED_CONTACTS = 256;

	// Broadphase filter groups: moving colliders (with a RigidBody) meet everything, static
	// scenery meets only moving colliders, and a refused collider meets nothing.
	constexpr int MOVING_GROUP = 1;
	constexpr int STATIC_GROUP = 2;

	// The ray grid: square ground cells (x and z; height plays no part) hashed into a fixed
	// table of buckets. A cast whose bounds cover at most MAX_RAY_CELLS cells (a traffic car's
	// 20 m probes cover two to four) takes its candidates from them; a longer one walks
	// Bullet's tree. A body whose box covers more than MAX_BODY_CELLS cells is kept apart and
	// offered to every grid cast.
	constexpr float RAY_CELL_SIZE = 8.f;  // m
	constexpr size_t RAY_BUCKETS = 4096;  // a power of two
	constexpr int64_t MAX_RAY_CELLS = 64; // 512 m of straight ray, less on the diagonal
	constexpr int64_t MAX_BODY_CELLS = 256;
	constexpr int32_t MAX_CELL = 1 << 20; // cells are clamped to this far out (8400 km)
	// Both a box's bounds and a ray's are widened by this much before they are cut into cells,
	// so that where the slab test finds a ray entering a box, rounding cannot put that point
	// in a cell the box was not filed under: 1 cm, and a little more far from the origin.
	constexpr float CELL_ROOM = 0.01f;           // m
	constexpr float CELL_ROOM_PER_METRE = 1e-5f; // m per m of distance from the origin

	float RoomAt(float v)
	{
		return CELL_ROOM + CELL_ROOM_PER_METRE * std::abs(v);
	}

	// The cell holding the low (or high) end of a range, given widened (see Widened). Clamping
	// keeps the order of ends, so ranges that overlap still overlap after it; a non-finite end
	// clamps outwards.
	int32_t LowCell(float widened)
	{
		const float cell = std::floor(widened / RAY_CELL_SIZE);
		if(!(cell > static_cast<float>(-MAX_CELL)))
			return -MAX_CELL;
		return cell < static_cast<float>(MAX_CELL) ? static_cast<int32_t>(cell) : MAX_CELL;
	}

	int32_t HighCell(float widened)
	{
		const float cell = std::floor(widened / RAY_CELL_SIZE);
		if(!(cell < static_cast<float>(MAX_CELL)))
			return MAX_CELL;
		return cell > static_cast<float>(-MAX_CELL) ? static_cast<int32_t>(cell) : -MAX_CELL;
	}

	// Where a widened end in the given cell may lie for LowCell and HighCell to give that cell:
	// from cell * size (included) to the next cell's start (excluded), both exact, as is the
	// division by the cell size in between. Kept from the shortcut: the clamped cells, and the
	// smallest negative ends, whose division could round to -0 and so to cell 0 instead of -1.
	void CellSpan(int32_t cell, float &from, float &to)
	{
		if(cell <= -MAX_CELL || cell >= MAX_CELL)
		{
			from = to = NAN;
			return;
		}
		from = static_cast<float>(cell) * RAY_CELL_SIZE;
		to = cell == -1 ? -1e-30f : static_cast<float>(cell + 1) * RAY_CELL_SIZE;
	}

	bool InSpan(float v, const float *span)
	{
		return span[0] <= v && v < span[1];
	}

	int64_t CellCount(int32_t x0, int32_t x1, int32_t z0, int32_t z1)
	{
		return (static_cast<int64_t>(x1) - x0 + 1) * (static_cast<int64_t>(z1) - z0 + 1);
	}

	// A low end (side -1) or a high end (side 1) moved outwards by the room at it.
	glm::vec3 Widened(const glm::vec3 &v, float side)
	{
		return v + side * glm::vec3(RoomAt(v.x), RoomAt(v.y), RoomAt(v.z));
	}

	// Whether two widened bounds meet; a bound with a NaN in it meets everything.
	bool BoundsMeet(const glm::vec3 &lowA, const glm::vec3 &highA, const glm::vec3 &lowB,
	                const glm::vec3 &highB)
	{
		return !(highA.x < lowB.x || lowA.x > highB.x || highA.y < lowB.y || lowA.y > highB.y ||
		         highA.z < lowB.z || lowA.z > highB.z);
	}

	size_t BucketOf(int32_t x, int32_t z)
	{
		uint32_t h = static_cast<uint32_t>(x) * 0x9e3779b1u ^ static_cast<uint32_t>(z) * 0x85ebca77u;
		h ^= h >> 15;
		return h & (RAY_BUCKETS - 1);
	}

	bool IsFinite(const glm::vec3 &v)
	{
		return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
	}

	bool IsFinite(const glm::quat &q)
	{
		return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
	}

	struct Filter {
		int group, mask;
	};

	Filter FilterFor(bool isValid, bool isRigid)
	{
		if(!isValid)
			return {0, 0};
		return isRigid ? Filter{MOVING_GROUP, MOVING_GROUP | STATIC_GROUP}
		               : Filter{STATIC_GROUP, MOVING_GROUP};
	}

	btVector3 ToBullet(const glm::vec3 &v)
	{
		return {v.x, v.y, v.z};
	}

	glm::vec3 ToGlm(const btVector3 &v)
	{
		return {v.x(), v.y(), v.z()};
	}

	std::string Describe(const glm::vec3 &v)
	{
		// Appended piece by piece: GCC 12 warns falsely about "literal" + std::string chains.
		std::string text = "(";
		text += std::to_string(v.x);
		text += ", ";
		text += std::to_string(v.y);
		text += ", ";
		text += std::to_string(v.z);
		text += ")";
		return text;
	}

	RigidBody *LiveRigidBodyOn(const GameObject *object)
	{
		if(!object)
			return nullptr;
		for(const auto &component : object->Components())
			if(auto *body = ComponentTypes::As<RigidBody>(*component))
				if(body->IsActiveAndEnabled())
					return body;
		return nullptr;
	}

	// Where a ray enters an oriented box, by the slab method in the box's own axes. Returns the
	// distance along the unit direction, or a negative value for a miss; a ray that starts inside
	// the box misses it, as it never enters.
	float EnterBox(const OrientedBox &box, const glm::vec3 &origin, const glm::vec3 &direction,
	               glm::vec3 &normal)
	{
		const glm::quat toLocal = glm::conjugate(box.rotation);
		const glm::vec3 o = toLocal * (origin - box.center);
		const glm::vec3 d = toLocal * direction;
		float enter = -std::numeric_limits<float>::infinity();
		float leave = std::numeric_limits<float>::infinity();
		int enterAxis = -1;
		float enterSign = 0.f;
		for(int axis = 0; axis < 3; ++axis)
		{
			const float h = box.halfExtents[axis];
			if(d[axis] == 0.f)
			{
				if(std::abs(o[axis]) > h)
					return -1.f;
				continue;
			}
			// Moving towards +axis the ray enters through the -h face, whose normal is -axis.
			const float near = ((d[axis] > 0.f ? -h : h) - o[axis]) / d[axis];
			const float far = ((d[axis] > 0.f ? h : -h) - o[axis]) / d[axis];
			if(near > enter)
			{
				enter = near;
				enterAxis = axis;
				enterSign = d[axis] > 0.f ? -1.f : 1.f;
			}
			leave = std::min(leave, far);
		}
		if(enterAxis < 0 || enter < 0.f || enter > leave)
			return -1.f;
		glm::vec3 local(0.f);
		local[enterAxis] = enterSign;
		normal = box.rotation * local;
		return enter;
	}
} // namespace

// One collider's mirror in the collision world. A slot outlives its collider: when a collider
// leaves, the slot is kept (with its Bullet object and shape) for the next one to join.
struct PhysicsWorld::Body {
	Body() : shape(btVector3(0.5f, 0.5f, 0.5f)) { shape.setMargin(BOX_MARGIN); }

	Collider *collider = nullptr;
	const Transform *transform = nullptr; // the collider's, for as long as it is registered
	uint64_t serial = 0;                  // the registration it belongs to; 0 when free
	btCollisionObject object;
	btBoxShape shape;
	OrientedBox box;                       // the true box of the last sync
	bool isValid = false;                  // the last sync gave a finite box of non-negative size
	bool isRigid = false;                  // the last sync found a RigidBody on the object or above
	const GameObject *rigidRoot = nullptr; // that body's object; only compared, never followed
	bool hasReportedProblem = false;
	// What the last sync read: while all of it is the same, the sync would give the same box.
	uint64_t placementStamp = 0; // 0: nothing read yet
	Collider::LocalShape localShape{};
	int layer = 0;
	uint64_t rigidObjectsVersion = 0;
	// Where the ray grid keeps the body: under the cells from (cellX0, cellZ0) to (cellX1,
	// cellZ1), in largeBodies, or nowhere (free or invalid).
	enum class Filing : uint8_t { None, Cells, Large };
	Filing filing = Filing::None;
	int32_t cellX0 = 0, cellX1 = -1, cellZ0 = 0, cellZ1 = -1;
	// The ranges each widened end can move in without leaving its cell, from (included) and to
	// (excluded), for x0, x1, z0 and z1 in turn; NaN while the body is not filed.
	float cellSpans[8] = {NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN};
	glm::vec3 reachLow{0.f}, reachHigh{0.f}; // its box's world bounds, widened like the cells
	uint64_t rayQuery = 0;                   // the last grid cast that tested it
	// What the box's turn and size give, kept while both are the same bits (a car driving
	// straight): the rotation made unit length, Bullet's matrix of it, and how far the turned
	// box reaches from its centre along each world axis.
	struct Turn {
		glm::quat rotation{1.f, 0.f, 0.f, 0.f}; // as the collider gave it
		glm::vec3 halfExtents{0.f};
		glm::quat unitRotation{1.f, 0.f, 0.f, 0.f};
		btMatrix3x3 basis;
		glm::vec3 reach{0.f};
		// Bullet's reach of the turned box with its skin, from its centre along each world axis,
		// as the box shape's own bounds give it; worked out at the first bounds of this turn.
		btVector3 extent{0.f, 0.f, 0.f};
		bool isMade = false, hasExtent = false;
		bool isValid = false; // the unit rotation finite, the half size finite and not negative
	};
	Turn turn;
	const Turn &TurnOf(const OrientedBox &box);
};

// The candidates of one cast: each body handed in is tested exactly, and the nearest one the ray
// enters within its length is kept, equal distances going to the earlier registration, so the
// answer depends neither on the tree nor on the grid, nor on the order they hand bodies in.
struct PhysicsWorld::RayCandidates : btBroadphaseRayCallback {
	const PhysicsWorld *physics = nullptr;
	glm::vec3 origin{0.f}, unit{0.f};
	float length = 0.f;
	uint32_t layerMask = 0;
	bool hitTriggers = false;
	const Body *nearest = nullptr;
	float distance = 0.f;
	glm::vec3 normal{0.f};

	void Consider(const Body &body)
	{
		if(!body.collider || !body.isValid || (body.collider->isTrigger && !hitTriggers))
			return;
		const int layer = body.collider->gameObject().layer;
		if(layer < 0 || layer > 31 || !(layerMask & (1u << layer)))
			return;
		glm::vec3 faceNormal;
		const float enter = EnterBox(body.box, origin, unit, faceNormal);
		if(enter < 0.f || enter > length)
			return;
		if(!nearest || enter < distance || (enter == distance && body.serial < nearest->serial))
		{
			nearest = &body;
			distance = enter;
			normal = faceNormal;
		}
	}

	bool process(const btBroadphaseProxy *proxy) override
	{
		Consider(physics->BodyOf(*proxy));
		return true;
	}
};

// A touching pair; side A is the one registered first.
struct PhysicsWorld::Contact {
	uint64_t serialA, serialB;
	uint32_t slotA, slotB;
	bool isTrigger;
	glm::vec3 point;  // m
	glm::vec3 normal; // unit, from B towards A

	bool operator<(const Contact &other) const
	{
		return serialA != other.serialA ? serialA < other.serialA : serialB < other.serialB;
	}
};

enum class PhysicsWorld::Phase : uint8_t { Enter, Stay, Exit };

// Decides which overlapping boxes the broadphase hands on to the box-box test: at least one
// side must move (the filter groups), and colliders of one rigid body move as one, so they
// never touch each other.
struct PhysicsWorld::PairFilter : btOverlapFilterCallback {
	explicit PairFilter(const PhysicsWorld &physics) : physics(physics) {}

	bool needBroadphaseCollision(btBroadphaseProxy *proxy0, btBroadphaseProxy *proxy1) const override
	{
		if(!(proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) ||
		   !(proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask))
			return false;
		const Body &body0 = physics.BodyOf(*proxy0);
		const Body &body1 = physics.BodyOf(*proxy1);
		return !body0.rigidRoot || body0.rigidRoot != body1.rigidRoot;
	}

	const PhysicsWorld &physics;
};

struct PhysicsWorld::Event {
	Contact contact;
	Phase phase;
};

// The collision dispatcher, knowing its physics world so that the pair callback can ask
// whether anyone hears a pair before the box-box test runs on it.
struct PhysicsWorld::Dispatcher : btCollisionDispatcher {
	Dispatcher(btCollisionConfiguration *configuration, PhysicsWorld &physics)
	    : btCollisionDispatcher(configuration), physics(physics)
	{
		setNearCallback(&TestPair);
	}

	// A pair nobody hears gets no box-box test and keeps no contact points (a test it had
	// when it was heard is released); the rest are tested as Bullet's own callback does.
	static void TestPair(btBroadphasePair &pair, btCollisionDispatcher &dispatcher,
	                     const btDispatcherInfo &info)
	{
		PhysicsWorld &physics = static_cast<Dispatcher &>(dispatcher).physics;
		if(!physics.IsHeard(physics.BodyOf(*pair.m_pProxy0), physics.BodyOf(*pair.m_pProxy1)))
		{
			if(pair.m_algorithm)
			{
				pair.m_algorithm->~btCollisionAlgorithm();
				dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
				pair.m_algorithm = nullptr;
			}
			return;
		}
		++physics.pairsTested;
		defaultNearCallback(pair, dispatcher, info);
	}

	PhysicsWorld &physics;
};

PhysicsWorld::PhysicsWorld(World &world) : world(world)
{
	// Bullet's default pools hold 4096 contact manifolds and collision algorithms (about 4 MB,
	// made at once); a ride has a few hundred pairs in contact at most, and one past the pool
	// is allocated from the heap, so smaller pools change nothing but the memory.
	btDefaultCollisionConstructionInfo pools;
	pools.m_defaultMaxPersistentManifoldPoolSize = CONTACT_POOL_SIZE;
	pools.m_defaultMaxCollisionAlgorithmPoolSize = CONTACT_POOL_SIZE;
	configuration = std::make_unique<btDefaultCollisionConfiguration>(pools);
	dispatcher = std::make_unique<Dispatcher>(configuration.get(), *this);
	broadphase = std::make_unique<btDbvtBroadphase>();
	// Pairs are looked for once a step (the moving tree against itself and the scenery), not
	// each time a moved box leaves its fattened bounds: a cast's sync and the step's bounds
	// pass would otherwise search twice a frame for every car. The pairs handed to the
	// box-box test are those whose bounds meet at the step either way.
	broadphase->m_deferedcollide = true;
	collisionWorld =
	    std::make_unique<btCollisionWorld>(dispatcher.get(), broadphase.get(), configuration.get());
	// Scenery bounds are refreshed by SyncBody when they move, not by the world every step.
	collisionWorld->setForceUpdateAllAabbs(false);
	pairFilter = std::make_unique<PairFilter>(*this);
	broadphase->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter.get());
	bodies.reserve(RESERVED_BODIES);
	freeSlots.reserve(RESERVED_BODIES);
	rigidObjects.reserve(RESERVED_BODIES);
	contacts.reserve(RESERVED_CONTACTS);
	nextContacts.reserve(RESERVED_CONTACTS);
	events.reserve(RESERVED_CONTACTS * 2);
	rayCells.resize(RAY_BUCKETS);
}

PhysicsWorld::~PhysicsWorld()
{
	// The World switches every collider off before this runs; whatever is left is taken out of
	// the collision world before the Bullet objects go, and forgets this world.
	for(const auto &body : bodies)
		if(body->collider)
		{
			collisionWorld->removeCollisionObject(&body->object);
			body->collider->physicsWorld = nullptr;
			body->collider = nullptr;
		}
	collisionWorld.reset();
}

// Registration ----------------------------------------------------------------------------------

void PhysicsWorld::Register(Collider &collider)
{
	if(collider.physicsWorld)
		return;
	uint32_t slot;
	if(!freeSlots.empty())
	{
		slot = freeSlots.back();
		freeSlots.pop_back();
	}
	else
	{
		slot = static_cast<uint32_t>(bodies.size());
		bodies.push_back(std::make_unique<Body>());
		bodies.back()->object.setCollisionShape(&bodies.back()->shape);
		bodies.back()->object.setUserIndex(static_cast<int>(slot));
	}
	Body &body = *bodies[slot];
	body.collider = &collider;
	body.transform = &collider.transform();
	body.serial = nextSerial++;
	body.hasReportedProblem = false;
	body.placementStamp = 0;
	collider.physicsWorld = this;
	collider.physicsSlot = slot;
	++colliderCount;
	// Placed before it joins, so the broadphase starts from the right box and a cast in the
	// same phase already sees it.
	SyncBody(body);
	const Filter filter = FilterFor(body.isValid, body.isRigid);
	collisionWorld->addCollisionObject(&body.object, filter.group, filter.mask);
}

void PhysicsWorld::Unregister(Collider &collider)
{
	if(collider.physicsWorld != this)
		return;
	const uint32_t slot = collider.physicsSlot;
	Body &body = *bodies[slot];
	const uint64_t serial = body.serial;
	// Leaving forgets the contacts without exit callbacks; pending callbacks of this step for
	// them are dropped because the serial no longer matches the slot.
	std::erase_if(contacts,
	              [serial](const Contact &c) { return c.serialA == serial || c.serialB == serial; });
	collisionWorld->removeCollisionObject(&body.object);
	TakeFromGrid(slot, body);
	body.collider = nullptr;
	body.transform = nullptr;
	body.serial = 0;
	freeSlots.push_back(slot);
	collider.physicsWorld = nullptr;
	--colliderCount;
}

void PhysicsWorld::AddRigidBody(GameObject &object)
{
	rigidObjects.insert(std::upper_bound(rigidObjects.begin(), rigidObjects.end(), &object), &object);
	++object.physicsRigidBodies;
	++rigidObjectsVersion;
}

void PhysicsWorld::RemoveRigidBody(GameObject &object)
{
	const auto found = std::lower_bound(rigidObjects.begin(), rigidObjects.end(), &object);
	if(found != rigidObjects.end() && *found == &object)
	{
		rigidObjects.erase(found);
		--object.physicsRigidBodies;
		++rigidObjectsVersion;
	}
}

GameObject *PhysicsWorld::RigidRootOf(const GameObject &object) const
{
	// The object's own count says whether it is in rigidObjects, without searching the list.
	for(const Transform *t = &object.transform(); t; t = t->Parent())
		if(t->gameObject().physicsRigidBodies > 0)
			return &t->gameObject();
	return nullptr;
}

const PhysicsWorld::Body &PhysicsWorld::BodyOf(const btBroadphaseProxy &proxy) const
{
	const auto *object = static_cast<const btCollisionObject *>(proxy.m_clientObject);
	return *bodies[static_cast<size_t>(object->getUserIndex())];
}

uint8_t PhysicsWorld::HearersOf(const Body &body) const
{
	const GameObject &object = body.collider->gameObject();
	const GameObject *root = RigidRootOf(object);
	return static_cast<uint8_t>(object.ContactHandlers() | (root ? root->ContactHandlers() : 0));
}

bool PhysicsWorld::IsHeard(const Body &body0, const Body &body1) const
{
	// A pair of freed slots cannot reach the test (leaving takes a body out of its pairs);
	// should one, it is tested as before.
	if(!body0.collider || !body1.collider)
		return true;
	const uint8_t kind = body0.collider->isTrigger || body1.collider->isTrigger
	                         ? GameObject::HEARS_TRIGGERS
	                         : GameObject::HEARS_COLLISIONS;
	return ((HearersOf(body0) | HearersOf(body1)) & kind) != 0;
}

bool PhysicsWorld::IsCurrent(uint32_t slot, uint64_t serial) const
{
	return slot < bodies.size() && bodies[slot]->serial == serial && bodies[slot]->collider;
}

// Mirroring -------------------------------------------------------------------------------------

namespace {
	bool SameBox(const OrientedBox &a, const OrientedBox &b)
	{
		return a.center == b.center && a.rotation == b.rotation && a.halfExtents == b.halfExtents;
	}
} // namespace

const PhysicsWorld::Body::Turn &PhysicsWorld::Body::TurnOf(const OrientedBox &given)
{
	if(turn.isMade && SameBits(turn.rotation, given.rotation) &&
	   SameBits(turn.halfExtents, given.halfExtents))
		return turn;
	turn.isMade = true;
	turn.hasExtent = false;
	turn.rotation = given.rotation;
	turn.halfExtents = given.halfExtents;
	turn.unitRotation = glm::normalize(given.rotation);
	const glm::quat &q = turn.unitRotation;
	turn.isValid = IsFinite(q) && IsFinite(given.halfExtents) && given.halfExtents.x >= 0.f &&
	               given.halfExtents.y >= 0.f && given.halfExtents.z >= 0.f;
	turn.basis = btMatrix3x3(btQuaternion(q.x, q.y, q.z, q.w));
	// The box's bounds in world axes: each of its half sizes along its own axis, projected.
	const glm::mat3 axes = glm::mat3_cast(q);
	turn.reach = glm::vec3(0.f);
	for(int axis = 0; axis < 3; ++axis)
		turn.reach += glm::abs(axes[axis]) * given.halfExtents[axis];
	return turn;
}

void PhysicsWorld::SyncBody(Body &body, bool refreshMovedBounds)
{
	const Collider &collider = *body.collider;
	// Nothing the box, the layer or the rigid root is made from changed: the body is as it was.
	const uint64_t placementStamp = body.transform->PlacementStamp();
	const Collider::LocalShape shape = collider.Shape();
	const int layer = collider.gameObject().layer;
	if(body.placementStamp == placementStamp && body.layer == layer &&
	   body.rigidObjectsVersion == rigidObjectsVersion && SameBits(body.localShape, shape))
		return;
	body.placementStamp = placementStamp;
	body.localShape = shape;
	body.layer = layer;
	body.rigidObjectsVersion = rigidObjectsVersion;

	OrientedBox box = collider.WorldBox();
	const Body::Turn &turn = body.TurnOf(box);
	box.rotation = turn.unitRotation;
	const bool isValid = IsFinite(box.center) && turn.isValid;
	if((!isValid || layer < 0 || layer > 31) && !body.hasReportedProblem)
	{
		body.hasReportedProblem = true;
		if(!isValid)
			Log::Error("collider on '" + collider.gameObject().Path() +
			           "' has a negative or non-finite box (centre " + Describe(box.center) + ", half size " +
			           Describe(box.halfExtents) +
			           "); it takes no part in contacts or casts until its size and transform are fixed");
		else
			Log::Error("collider on '" + collider.gameObject().Path() + "' is on layer " +
			           std::to_string(layer) +
			           ", outside 0-31; no layer mask selects it, so casts never hit it");
	}
	if(!isValid)
		// A placeholder the broadphase can hold; the filter keeps it out of every pair.
		box = OrientedBox{};
	const GameObject *rigidRoot = RigidRootOf(collider.gameObject());
	// Colliders without a rigid body are scenery: the world does not refresh their bounds
	// each step (so the broadphase can keep them in its fixed tree); they are refreshed here,
	// only when they moved. Moving colliders stay active and are refreshed every step, and
	// here in a cast's sync when they moved.
	const bool refreshesBounds =
	    (!rigidRoot || refreshMovedBounds) && body.object.getBroadphaseHandle() && !SameBox(body.box, box);
	body.box = box;
	body.isValid = isValid;
	PlaceInGrid(static_cast<uint32_t>(body.object.getUserIndex()), body, turn.reach);
	const bool hasNewRoot = rigidRoot != body.rigidRoot;
	body.rigidRoot = rigidRoot;
	body.isRigid = rigidRoot != nullptr;

	const btVector3 dimensions = ToBullet(box.halfExtents + glm::vec3(CONTACT_SKIN));
	if(body.shape.getImplicitShapeDimensions() != dimensions)
	{
		body.shape.setImplicitShapeDimensions(dimensions);
		body.turn.hasExtent = false;
		// Kept contact points were measured on the old shape and would outlive a shrink.
		if(btBroadphaseProxy *proxy = body.object.getBroadphaseHandle())
			broadphase->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher.get());
	}
	if(isValid)
		body.object.setWorldTransform(btTransform(turn.basis, ToBullet(box.center)));
	else
	{
		const btQuaternion rotation(box.rotation.x, box.rotation.y, box.rotation.z, box.rotation.w);
		body.object.setWorldTransform(btTransform(rotation, ToBullet(box.center)));
	}

	const int activation = body.isRigid ? DISABLE_DEACTIVATION : ISLAND_SLEEPING;
	if(body.object.getActivationState() != activation)
		body.object.forceActivationState(activation);
	if(refreshesBounds)
		RefreshBounds(body);

	if(btBroadphaseProxy *proxy = body.object.getBroadphaseHandle())
	{
		const Filter filter = FilterFor(isValid, body.isRigid);
		if(proxy->m_collisionFilterGroup != filter.group || proxy->m_collisionFilterMask != filter.mask ||
		   hasNewRoot)
		{
			// The broadphase filters a pair only when it forms, so a collider that gains, loses or
			// changes its rigid body gets a fresh proxy and is paired again from scratch.
			proxy->m_collisionFilterGroup = filter.group;
			proxy->m_collisionFilterMask = filter.mask;
			collisionWorld->refreshBroadphaseProxy(&body.object);
		}
	}
}

void PhysicsWorld::RefreshBounds(Body &body)
{
	btCollisionObject &object = body.object;
	// An invalid box stands in Bullet with another turn than its kept one, and a non-static
	// object may be refused for its size: both go through Bullet's own refresh.
	if(!body.isValid || !object.isStaticObject())
	{
		collisionWorld->updateSingleAabb(&object);
		return;
	}
	// As btCollisionWorld::updateSingleAabb works them out: the shape's bounds in the object's
	// placement (its centre less and plus the turned box's reach), widened by the contact
	// breaking threshold. The reach is the same for every centre, so it is taken once per turn
	// from the bounds at the origin, where the low end is its negative and the high end itself.
	Body::Turn &turn = body.turn;
	if(!turn.hasExtent)
	{
		btVector3 low, high;
		body.shape.getAabb(btTransform(object.getWorldTransform().getBasis(), btVector3(0.f, 0.f, 0.f)), low,
		                   high);
		turn.extent = high;
		turn.hasExtent = true;
	}
	const btVector3 &center = object.getWorldTransform().getOrigin();
	btVector3 low = center - turn.extent;
	btVector3 high = center + turn.extent;
	const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
	                          gContactBreakingThreshold);
	low -= threshold;
	high += threshold;
	broadphase->setAabb(object.getBroadphaseHandle(), low, high, dispatcher.get());
}

void PhysicsWorld::RefreshMovingBounds()
{
	// As btCollisionWorld::updateAabbs: the active objects (the moving ones) in the collision
	// world's own order, which is the order their boxes are put back into the broadphase tree.
	const btCollisionObjectArray &objects = collisionWorld->getCollisionObjectArray();
	const bool updateAll = collisionWorld->getForceUpdateAllAabbs();
	for(int i = 0; i < objects.size(); ++i)
		if(updateAll || objects[i]->isActive())
			RefreshBounds(*bodies[static_cast<size_t>(objects[i]->getUserIndex())]);
}

void PhysicsWorld::SyncBodies(bool refreshMovedBounds)
{
	// A sync reads placements and writes none: the colliders of one car share its chain of
	// parents, which is then checked once.
	const Transform::ReadOnlyStretch readOnly;
	for(const auto &body : bodies)
		if(body->collider)
			SyncBody(*body, refreshMovedBounds);
}

void PhysicsWorld::SyncTransforms()
{
	// Only the bodies that moved need new bounds; the others' are those of their last sync.
	SyncBodies(true);
	lastSync = CurrentMark();
}

PhysicsWorld::SyncMark PhysicsWorld::CurrentMark() const
{
	return {world.time.FrameCount(), world.time.InFixedStep()};
}

// The ray grid ---------------------------------------------------------------------------------

void PhysicsWorld::PlaceInGrid(uint32_t slot, Body &body, const glm::vec3 &reach)
{
	if(!body.isValid)
	{
		TakeFromGrid(slot, body);
		return;
	}
	const glm::vec3 low = body.box.center - reach;
	const glm::vec3 high = body.box.center + reach;
	body.reachLow = Widened(low, -1.f);
	body.reachHigh = Widened(high, 1.f);
	// Each end still in its cell's span: the cells, and with them the filing, are as they were.
	const float *spans = body.cellSpans;
	if(InSpan(body.reachLow.x, spans) && InSpan(body.reachHigh.x, spans + 2) &&
	   InSpan(body.reachLow.z, spans + 4) && InSpan(body.reachHigh.z, spans + 6))
		return;
	const int32_t x0 = LowCell(body.reachLow.x), x1 = HighCell(body.reachHigh.x);
	const int32_t z0 = LowCell(body.reachLow.z), z1 = HighCell(body.reachHigh.z);
	const Body::Filing filing =
	    CellCount(x0, x1, z0, z1) > MAX_BODY_CELLS ? Body::Filing::Large : Body::Filing::Cells;
	const bool isFiledSo =
	    filing == body.filing && (filing == Body::Filing::Large || (x0 == body.cellX0 && x1 == body.cellX1 &&
	                                                                z0 == body.cellZ0 && z1 == body.cellZ1));
	if(!isFiledSo)
		TakeFromGrid(slot, body);
	body.cellX0 = x0;
	body.cellX1 = x1;
	body.cellZ0 = z0;
	body.cellZ1 = z1;
	CellSpan(x0, body.cellSpans[0], body.cellSpans[1]);
	CellSpan(x1, body.cellSpans[2], body.cellSpans[3]);
	CellSpan(z0, body.cellSpans[4], body.cellSpans[5]);
	CellSpan(z1, body.cellSpans[6], body.cellSpans[7]);
	if(isFiledSo)
		return;
	body.filing = filing;
	if(filing == Body::Filing::Large)
	{
		largeBodies.push_back(slot);
		return;
	}
	for(int32_t x = x0; x <= x1; ++x)
		for(int32_t z = z0; z <= z1; ++z)
			rayCells[BucketOf(x, z)].push_back(slot);
}

void PhysicsWorld::TakeFromGrid(uint32_t slot, Body &body)
{
	// The order within a bucket means nothing, so an entry leaves by taking the last one's place.
	const auto take = [slot](std::vector<uint32_t> &list) {
		const auto found = std::find(list.begin(), list.end(), slot);
		if(found != list.end())
		{
			*found = list.back();
			list.pop_back();
		}
	};
	if(body.filing == Body::Filing::Large)
		take(largeBodies);
	else if(body.filing == Body::Filing::Cells)
		for(int32_t x = body.cellX0; x <= body.cellX1; ++x)
			for(int32_t z = body.cellZ0; z <= body.cellZ1; ++z)
				take(rayCells[BucketOf(x, z)]);
	body.filing = Body::Filing::None;
	std::fill(std::begin(body.cellSpans), std::end(body.cellSpans), NAN);
}

void PhysicsWorld::GatherFromGrid(int32_t x0, int32_t x1, int32_t z0, int32_t z1, const glm::vec3 &low,
                                  const glm::vec3 &high, RayCandidates &candidates)
{
	++rayQuery;
	// A body whose widened bounds miss the ray's cannot be entered by it; the exact test is
	// left for the rest.
	for(const uint32_t slot : largeBodies)
		if(BoundsMeet(bodies[slot]->reachLow, bodies[slot]->reachHigh, low, high))
			candidates.Consider(*bodies[slot]);
	for(int32_t x = x0; x <= x1; ++x)
		for(int32_t z = z0; z <= z1; ++z)
			for(const uint32_t slot : rayCells[BucketOf(x, z)])
			{
				Body &body = *bodies[slot];
				// A body met in an earlier cell, or filed under another cell of the same bucket.
				if(body.rayQuery == rayQuery || body.cellX1 < x0 || body.cellX0 > x1 || body.cellZ1 < z0 ||
				   body.cellZ0 > z1)
					continue;
				body.rayQuery = rayQuery;
				if(BoundsMeet(body.reachLow, body.reachHigh, low, high))
					candidates.Consider(body);
			}
}

// Contacts --------------------------------------------------------------------------------------

void PhysicsWorld::Step()
{
	if(isStepping)
	{
		Log::Error(
		    "PhysicsWorld::Step called from a physics callback; ignored (the World steps physics itself)");
		return;
	}
	isStepping = true;
	SyncBodies(false);
	pairsTested = 0;
	// btCollisionWorld::performDiscreteCollisionDetection, with the moving boxes' bounds
	// refreshed from their kept reach.
	RefreshMovingBounds();
	collisionWorld->computeOverlappingPairs();
	dispatcher->dispatchAllCollisionPairs(broadphase->getOverlappingPairCache(),
	                                      collisionWorld->getDispatchInfo(), dispatcher.get());
	CollectContacts();

	// Merge last step's pairs with this step's; both are sorted by registration order.
	events.clear();
	size_t i = 0, j = 0;
	while(i < contacts.size() || j < nextContacts.size())
	{
		if(j == nextContacts.size() || (i < contacts.size() && contacts[i] < nextContacts[j]))
			events.push_back({contacts[i++], Phase::Exit});
		else if(i == contacts.size() || nextContacts[j] < contacts[i])
			events.push_back({nextContacts[j++], Phase::Enter});
		else
		{
			// A pair whose trigger flag changed ends as one kind and starts as the other.
			if(contacts[i].isTrigger != nextContacts[j].isTrigger)
			{
				events.push_back({contacts[i], Phase::Exit});
				events.push_back({nextContacts[j], Phase::Enter});
			}
			else
				events.push_back({nextContacts[j], Phase::Stay});
			++i;
			++j;
		}
	}
	contacts.swap(nextContacts);

	// Casts from the callbacks use this step's placement; after the step, the next cast syncs again.
	lastSync = CurrentMark();
	for(const Event &event : events)
		Deliver(event);
	lastSync = SyncMark{};
	isStepping = false;
}

void PhysicsWorld::CollectContacts()
{
	nextContacts.clear();
	const int manifolds = dispatcher->getNumManifolds();
	for(int m = 0; m < manifolds; ++m)
	{
		const btPersistentManifold *manifold = dispatcher->getManifoldByIndexInternal(m);
		const btManifoldPoint *deepest = nullptr;
		for(int p = 0; p < manifold->getNumContacts(); ++p)
		{
			const btManifoldPoint &point = manifold->getContactPoint(p);
			if(point.getDistance() <= TOUCH_DISTANCE &&
			   (!deepest || point.getDistance() < deepest->getDistance()))
				deepest = &point;
		}
		if(!deepest)
			continue;
		const auto slot0 = static_cast<uint32_t>(manifold->getBody0()->getUserIndex());
		const auto slot1 = static_cast<uint32_t>(manifold->getBody1()->getUserIndex());
		const Body &body0 = *bodies[slot0];
		const Body &body1 = *bodies[slot1];
		// The broadphase filter already keeps these out; checked again because it acts only
		// when a pair forms.
		if(!body0.collider || !body1.collider || !body0.isValid || !body1.isValid ||
		   (!body0.isRigid && !body1.isRigid) || (body0.isRigid && body0.rigidRoot == body1.rigidRoot))
			continue;
		// Bullet's normal lies on body 1 and points towards body 0.
		const glm::vec3 normalTo0 = ToGlm(deepest->m_normalWorldOnB);
		const glm::vec3 point = ToGlm(deepest->getPositionWorldOnA() + deepest->getPositionWorldOnB()) * 0.5f;
		const bool isTrigger = body0.collider->isTrigger || body1.collider->isTrigger;
		if(body0.serial < body1.serial)
			nextContacts.push_back({body0.serial, body1.serial, slot0, slot1, isTrigger, point, normalTo0});
		else
			nextContacts.push_back({body1.serial, body0.serial, slot1, slot0, isTrigger, point, -normalTo0});
	}
	std::sort(nextContacts.begin(), nextContacts.end());
}

void PhysicsWorld::Deliver(const Event &event)
{
	if(DeliverToSide(event, true))
		DeliverToSide(event, false);
}

bool PhysicsWorld::DeliverToSide(const Event &event, bool sideA)
{
	const Contact &c = event.contact;
	const uint32_t selfSlot = sideA ? c.slotA : c.slotB;
	const uint64_t selfSerial = sideA ? c.serialA : c.serialB;
	const uint32_t otherSlot = sideA ? c.slotB : c.slotA;
	const uint64_t otherSerial = sideA ? c.serialB : c.serialA;
	if(!IsCurrent(selfSlot, selfSerial) || !IsCurrent(otherSlot, otherSerial))
		return false;

	Collision collision;
	if(!c.isTrigger)
	{
		Collider &self = *bodies[selfSlot]->collider;
		Collider &other = *bodies[otherSlot]->collider;
		RigidBody *selfBody = LiveRigidBodyOn(RigidRootOf(self.gameObject()));
		collision.collider = &other;
		collision.gameObject = &other.gameObject();
		collision.transform = &other.transform();
		collision.rigidBody = LiveRigidBodyOn(RigidRootOf(other.gameObject()));
		collision.point = c.point;
		collision.normal = sideA ? c.normal : -c.normal;
		collision.relativeVelocity = (collision.rigidBody ? collision.rigidBody->velocity : glm::vec3(0.f)) -
		                             (selfBody ? selfBody->velocity : glm::vec3(0.f));
	}

	// The collider's own object first, then its rigid-body root. Everything is looked up again
	// before each call, since a callback may switch off either collider, move objects in the
	// hierarchy or add components.
	for(int target = 0; target < 2; ++target)
		for(size_t i = 0;; ++i)
		{
			if(!IsCurrent(selfSlot, selfSerial) || !IsCurrent(otherSlot, otherSerial))
				return false;
			Collider &self = *bodies[selfSlot]->collider;
			Collider &other = *bodies[otherSlot]->collider;
			GameObject *object = &self.gameObject();
			if(target == 1)
			{
				GameObject *root = RigidRootOf(*object);
				if(!root || root == object)
					break;
				object = root;
			}
			if(i >= object->Components().size())
				break;
			Component *component = object->Components()[i].get();
			if(!component->isLive || component->isDestroyed)
				continue;
			if(c.isTrigger)
			{
				if(event.phase == Phase::Enter)
					component->OnTriggerEnter(other);
				else if(event.phase == Phase::Stay)
					component->OnTriggerStay(other);
				else
					component->OnTriggerExit(other);
			}
			else if(event.phase == Phase::Enter)
				component->OnCollisionEnter(collision);
			else if(event.phase == Phase::Stay)
				component->OnCollisionStay(collision);
			else
				component->OnCollisionExit(collision);
		}
	return true;
}

// Casts -----------------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit &hit, float maxDistance,
                           uint32_t layerMask, bool hitTriggers)
{
	const float directionLength = glm::length(direction);
	if(!IsFinite(origin) || !IsFinite(direction) || !(directionLength > 0.f) || std::isnan(maxDistance))
	{
		Log::Error(
		    "Raycast needs a finite origin, a non-zero finite direction and a maximum distance; got origin " +
		    Describe(origin) + ", direction " + Describe(direction) + ", maximum " +
		    std::to_string(maxDistance));
		return false;
	}
	if(maxDistance < 0.f)
		return false;
	if(!(lastSync == CurrentMark()))
		SyncTransforms();

	const glm::vec3 unit = direction / directionLength;
	const float length = std::min(maxDistance, MAX_RAY_LENGTH);

	RayCandidates candidates;
	candidates.physics = this;
	candidates.origin = origin;
	candidates.unit = unit;
	candidates.length = length;
	candidates.layerMask = layerMask;
	candidates.hitTriggers = hitTriggers;
	const glm::vec3 end = origin + unit * length;
	const glm::vec3 low = glm::min(origin, end);
	const glm::vec3 high = glm::max(origin, end);
	const glm::vec3 widenedLow = Widened(low, -1.f), widenedHigh = Widened(high, 1.f);
	const int32_t x0 = LowCell(widenedLow.x), x1 = HighCell(widenedHigh.x);
	const int32_t z0 = LowCell(widenedLow.z), z1 = HighCell(widenedHigh.z);
	if(CellCount(x0, x1, z0, z1) <= MAX_RAY_CELLS)
		GatherFromGrid(x0, x1, z0, z1, widenedLow, widenedHigh, candidates);
	else
	{
		// A long ray: the broadphase walks the boxes whose bounds it crosses.
		for(int axis = 0; axis < 3; ++axis)
		{
			candidates.m_rayDirectionInverse[axis] =
			    unit[axis] == 0.f ? btScalar(BT_LARGE_FLOAT) : 1.f / unit[axis];
			candidates.m_signs[axis] = candidates.m_rayDirectionInverse[axis] < 0.f;
		}
		candidates.m_lambda_max = length;
		broadphase->rayTest(ToBullet(origin), ToBullet(end), candidates);
	}
	if(!candidates.nearest)
		return false;

	hit.collider = candidates.nearest->collider;
	hit.transform = &hit.collider->transform();
	hit.distance = candidates.distance;
	hit.point = origin + unit * candidates.distance;
	hit.normal = candidates.normal;
	return true;
}

bool PhysicsWorld::Linecast(glm::vec3 start, glm::vec3 end, RaycastHit &hit, uint32_t layerMask)
{
	const glm::vec3 line = end - start;
	if(!IsFinite(start) || !IsFinite(end))
	{
		Log::Error("Linecast needs finite ends; got " + Describe(start) + " to " + Describe(end));
		return false;
	}
	// A line of no length crosses nothing.
	if(line == glm::vec3(0.f))
		return false;
	return Raycast(start, line, hit, glm::length(line), layerMask, true);
}
