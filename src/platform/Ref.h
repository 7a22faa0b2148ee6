// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Object.h"

#include <unordered_map>
#include <vector>

class RefBase;

// The map from originals to copies while World::Instantiate deep-copies a hierarchy.
// Refs copied while a clone map is active are noted and, once every object and
// component of the copy exists, re-pointed at the copy of their target when the
// target lies inside the copied hierarchy. Refs to anything outside stay as they are.
class CloneMap {
public:
	static CloneMap *Active() { return active; }

	void Add(const Object *original, Object *copy) { copies[original] = copy; }
	Object *CopyOf(const Object *original) const;
	void NoteRef(RefBase *ref) { refs.push_back(ref); }
	// Re-points every noted Ref; called once, after the whole hierarchy was copied.
	void RemapRefs();

	// Makes this map the active one for the lifetime of the scope.
	struct Scope {
		explicit Scope(CloneMap &map) : previous(active) { active = &map; }
		~Scope() { active = previous; }
		CloneMap *previous;
	};

private:
	static inline CloneMap *active = nullptr;
	std::unordered_map<const Object *, Object *> copies;
	std::vector<RefBase *> refs;
};

// Type-erased part of Ref: a pointer plus the target's life token.
class RefBase {
public:
	RefBase() = default;
	RefBase(Object *target) { Reset(target); }
	RefBase(const RefBase &other) : target(other.target), life(other.life)
	{
		if(CloneMap *map = CloneMap::Active())
			map->NoteRef(this);
	}
	RefBase &operator=(const RefBase &other)
	{
		target = other.target;
		life = other.life;
		return *this;
	}

	// The target, or null if none was set or it has been destroyed.
	Object *GetObject() const { return target && !life.expired() ? target : nullptr; }
	void Reset(Object *newTarget)
	{
		target = newTarget;
		life = newTarget ? newTarget->LifeToken() : std::weak_ptr<char>();
	}

private:
	Object *target = nullptr;
	std::weak_ptr<char> life;
	friend class CloneMap;
};

// A reference from one scene object or component to another (GameObject, Transform or
// a component type). Reads as null once the target is destroyed, and is re-pointed into
// the copy when its holder is instantiated together with its target.
template <class T> class Ref : public RefBase {
public:
	Ref() = default;
	Ref(std::nullptr_t) {}
	Ref(T *target) : RefBase(target) {}
	Ref(T &target) : RefBase(&target) {}

	Ref &operator=(T *target)
	{
		Reset(target);
		return *this;
	}

	T *Get() const { return static_cast<T *>(GetObject()); }
	T *operator->() const { return Get(); }
	T &operator*() const { return *Get(); }
	operator T *() const { return Get(); }
	explicit operator bool() const { return Get() != nullptr; }
};
