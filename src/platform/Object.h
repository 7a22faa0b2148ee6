// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

// Base of everything a scene can reference: game objects, their transforms and their
// components. Each object carries a life token; a Ref to it reads as null once the
// object has been destroyed, so a missing object is a missing reference, never a
// dangling pointer.
class Object {
public:
	Object() : life(std::make_shared<char>(0)) {}
	// A copy is a new object with a life of its own.
	Object(const Object &) : life(std::make_shared<char>(0)) {}
	Object &operator=(const Object &) { return *this; }
	virtual ~Object() = default;

	bool IsDestroyed() const { return !life; }
	std::weak_ptr<char> LifeToken() const { return life; }

protected:
	// Called by the runtime when the object is destroyed; every Ref to it turns null.
	void EndLife() { life.reset(); }

private:
	std::shared_ptr<char> life;
	friend class World;
	friend class GameObject;
};
