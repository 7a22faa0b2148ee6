// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Object.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

class GameObject;

enum class Space { Self, World };

// The placement of a game object: local position, rotation and scale relative to its
// parent, and the hierarchy of children. Axes: x right, y up, z forward; a positive yaw
// turns the nose from +z towards +x; Euler angles (degrees) apply roll (z), then pitch (x),
// then yaw (y). Owned by its GameObject, never created on its own.
class Transform : public Object {
public:
	explicit Transform(GameObject &owner) : owner(&owner) {}

	GameObject &gameObject() const { return *owner; }

	glm::vec3 localPosition{0.f};
	glm::quat localRotation{1.f, 0.f, 0.f, 0.f};
	glm::vec3 localScale{1.f};

	// World-space placement, composed through the parents.
	glm::vec3 Position() const;
	void SetPosition(const glm::vec3 &position);
	glm::quat Rotation() const;
	void SetRotation(const glm::quat &rotation);
	// Position() and Rotation() at once, the chain of parents checked once for both.
	struct Placement {
		glm::vec3 position;
		glm::quat rotation;
	};
	Placement WorldPlacement() const;
	glm::vec3 LossyScale() const;
	// Euler angles in degrees, each in [0, 360).
	glm::vec3 EulerAngles() const;
	void SetEulerAngles(const glm::vec3 &degrees);
	glm::vec3 LocalEulerAngles() const;
	void SetLocalEulerAngles(const glm::vec3 &degrees);

	glm::vec3 Forward() const { return Rotation() * glm::vec3(0.f, 0.f, 1.f); }
	glm::vec3 Right() const { return Rotation() * glm::vec3(1.f, 0.f, 0.f); }
	glm::vec3 Up() const { return Rotation() * glm::vec3(0.f, 1.f, 0.f); }

	// Moves by the offset, read in the object's own axes (Self) or in world axes (World).
	void Translate(const glm::vec3 &offset, Space space = Space::Self);
	// Rotates by Euler angles in degrees about the object's own axes (Self) or the world axes (World).
	void Rotate(const glm::vec3 &eulerDegrees, Space space = Space::Self);
	// The same with the turn given as a quaternion (FromEuler of the angles gives the same result),
	// for callers that turn several objects by one amount.
	void Rotate(const glm::quat &delta, Space space = Space::Self);
	// Rotate(delta, Space::World) for several children of one parent, with the parent's rotation
	// and its inverse worked out once: the same result to the bit, as long as nothing above the
	// children is written between the turns. A transform with another parent is turned alone.
	class WorldTurn {
	public:
		WorldTurn(const Transform &parent, const glm::quat &delta);
		void Apply(Transform &child) const;

	private:
		const Transform *parent;
		glm::quat delta, parentRotation, inverseParentRotation;
	};
	void LookAt(const glm::vec3 &worldPoint, const glm::vec3 &worldUp = {0.f, 1.f, 0.f});

	glm::mat4 LocalToWorldMatrix() const;
	glm::vec3 TransformPoint(const glm::vec3 &localPoint) const;
	glm::vec3 InverseTransformPoint(const glm::vec3 &worldPoint) const;
	glm::vec3 TransformDirection(const glm::vec3 &localDirection) const;
	glm::vec3 InverseTransformDirection(const glm::vec3 &worldDirection) const;

	// A number that changes whenever the local placement or the parent of this object or of
	// any object above it changed since the last call; equal stamps mean the same world placement.
	uint64_t PlacementStamp() const { return Refresh(); }

	Transform *Parent() const { return parent; }
	// Re-parents; with keepWorld the world placement is kept, otherwise the local one.
	// A null parent makes the object a root. Refuses (and logs) a parent inside its own subtree.
	void SetParent(Transform *newParent, bool keepWorld = true);
	const std::vector<Transform *> &Children() const { return children; }
	size_t ChildCount() const { return children.size(); }
	Transform *GetChild(size_t index) const { return index < children.size() ? children[index] : nullptr; }
	// The direct child with this name, or a path of child names "a/b/c"; null if none.
	Transform *Find(std::string_view nameOrPath) const;
	Transform *Root();
	bool IsChildOf(const Transform &ancestor) const;

	// A stretch of code that reads world placements and writes no local ones (the physics
	// world's sync of every collider): while one is open on this thread, a transform checks its
	// local fields and its parents once, and reads after that take the placement then found.
	// Opening one inside another leaves the outer one in force.
	class ReadOnlyStretch {
	public:
		ReadOnlyStretch();
		~ReadOnlyStretch();
		ReadOnlyStretch(const ReadOnlyStretch &) = delete;
		ReadOnlyStretch &operator=(const ReadOnlyStretch &) = delete;

	private:
		bool isOuter;
	};

	// Degrees to a quaternion in this runtime's Euler order.
	static glm::quat FromEuler(const glm::vec3 &degrees);
	// FromEuler of the angles last asked for, made again only when their bits change: an object
	// turned by the same angles frame after frame (a wheel at a steady speed and frame rate) pays
	// for the sines and cosines once. The same quaternion to the bit as FromEuler.
	class KeptTurn {
	public:
		const glm::quat &Of(const glm::vec3 &degrees);

	private:
		glm::vec3 degrees{0.f};
		glm::quat turn{1.f, 0.f, 0.f, 0.f};
		bool isMade = false;
	};
	static glm::vec3 ToEuler(const glm::quat &rotation);
	// TransformPoint of a point through a chain of parents, keeping the turned part of each of the
	// first two levels (localRotation * (localScale * point)) and making it again only when that
	// level's rotation, scale or incoming point changes bits: the centre of a collider on a
	// car's child, while the car drives without turning, is turned only by the levels above the
	// car (whose incoming point moves with the car, so keeping those would only add the
	// comparisons). The same bits as TransformPoint, which composes each level the same way.
	class KeptPoint {
	public:
		glm::vec3 Of(const Transform &transform, const glm::vec3 &localPoint);

	private:
		struct Level {
			glm::quat rotation{1.f, 0.f, 0.f, 0.f};
			glm::vec3 scale{1.f}, point{0.f}, turned{0.f};
			bool isMade = false;
		};
		Level levels[2];
	};

private:
	// The world rotation and scale (and, once asked for, position) as last composed, with the
	// local fields and the parent's stamp they were composed from. The local fields are public
	// and written directly, so a read compares them with the ones kept here, bit for bit, and
	// composes again only when they, the parent or anything above it changed. The composition
	// is the one the uncached reads make, so results are bit-identical.
	struct WorldCache {
		glm::vec3 localPosition{0.f};
		glm::quat localRotation{1.f, 0.f, 0.f, 0.f};
		glm::vec3 localScale{1.f};
		const Transform *parent = nullptr;
		uint64_t parentStamp = 0;
		uint64_t stamp = 0;     // unique among all transforms each time it is composed; 0 until then
		uint64_t checkedIn = 0; // the read-only stretch in which the cache was last checked, or 0
		glm::quat rotation{1.f, 0.f, 0.f, 0.f};
		glm::vec3 scale{1.f};
		glm::vec3 position{0.f};
		bool hasPosition = false;
	};
	// Brings the cache up to date and returns its stamp.
	uint64_t Refresh() const;

	mutable WorldCache cache;
	GameObject *owner;
	Transform *parent = nullptr;
	std::vector<Transform *> children;
	friend class GameObject;
	friend class World;
};
