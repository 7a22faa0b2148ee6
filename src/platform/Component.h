// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Object.h"
#include "platform/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

// A behaviour attached to a game object. The runtime calls the overridable steps below in
// a fixed order (see World::Tick): Awake once, when the object is first active; OnEnable and
// OnDisable as the component or its object is switched on and off; Start once, before the
// first Update; Update and LateUpdate once per frame and FixedUpdate once per physics step
// while the component is enabled and its object active; OnDestroy once at the end.
// OnWillBeDrawn comes from the renderer instead, for decoration only a drawn object needs.
// Components are copied by World::Instantiate through their copy constructor: fields that
// point at scene objects must be Ref<> so that they follow into the copy.
class Component : public Object {
public:
	Component() = default;
	Component(const Component &other) : Object(other), isEnabled(other.isEnabled) {}
	Component &operator=(const Component &) = delete;

	GameObject &gameObject() const { return *owner; }
	Transform &transform() const;
	World &world() const;

	bool enabled() const { return isEnabled; }
	// Switching a component off calls OnDisable and stops its frame steps; its routines go on.
	void SetEnabled(bool enabled);
	bool IsActiveAndEnabled() const;

	template <class T> T *GetComponent() const;

	// Starts a routine owned by this component; see Routine. Refused (with a warning) while
	// the object is inactive.
	RoutineHandle StartRoutine(Routine routine);
	RoutineHandle StartRoutine(std::string_view name, Routine routine);
	void StopRoutine(std::string_view name);
	void StopRoutine(RoutineHandle handle);
	void StopAllRoutines();
	bool IsRoutineRunning(std::string_view name) const;

	// Calls fn after the given seconds of game time, as a routine named name.
	void Invoke(std::string_view name, float seconds, std::function<void()> fn);
	// Calls fn after delay, then every interval seconds, until cancelled.
	void InvokeRepeating(std::string_view name, float delay, float interval, std::function<void()> fn);
	void CancelInvoke(std::string_view name) { StopRoutine(name); }
	bool IsInvoking(std::string_view name) const { return IsRoutineRunning(name); }

protected:
	virtual void Awake() {}
	virtual void OnEnable() {}
	virtual void Start() {}
	virtual void FixedUpdate() {}
	virtual void Update() {}
	virtual void LateUpdate() {}
	// Called on the started, enabled components of an object when a camera is about to draw a
	// renderer on it, before the renderer reads its placement (see SceneCollector): it may come
	// more than once a frame (for each camera and renderer), so a second call in the same frame
	// should do nothing, and not at all in a headless run or in frames that leave the object
	// out (off screen, too far, too small) after one that did too. For decoration nothing but
	// the picture reads, such as a wheel's spin; it may change the object's own placement and
	// its parents', nothing else.
	virtual void OnWillBeDrawn() {}
	virtual void OnDisable() {}
	virtual void OnDestroy() {}
	// Physics callbacks; `other` is the collider of the other party.
	virtual void OnTriggerEnter(Collider &) {}
	virtual void OnTriggerStay(Collider &) {}
	virtual void OnTriggerExit(Collider &) {}
	virtual void OnCollisionEnter(const Collision &) {}
	virtual void OnCollisionStay(const Collision &) {}
	virtual void OnCollisionExit(const Collision &) {}

private:
	using CloneFunction = std::unique_ptr<Component> (*)(const Component &);

	GameObject *owner = nullptr;
	CloneFunction cloneFunction = nullptr;
	size_t typeSlot = static_cast<size_t>(-1); // ComponentTypes slot of its own class, set when attached
	uint8_t frameSteps = 0;                    // GameObject::FrameStepsOf its own class, set when attached
	bool isEnabled = true;
	bool isAwake = false;
	bool isLive = false; // OnEnable called without a matching OnDisable
	bool isStarted = false;
	bool isDestroyed = false;

	friend class GameObject;
	friend class World;
	friend class PhysicsWorld;
	friend class ComponentTypes;
};

// Looking components up by type without walking the class hierarchy each time. Every class
// a lookup names or a component is made of gets a small number on first use; whether a
// component's own class is a T is worked out by dynamic_cast once for each pair of classes
// and read from a table after that. GetComponent, FindObjectsOfType and their kin use it, so
// a lookup costs a table read per component instead of a dynamic_cast (and the type-name
// comparisons behind it). Used from the game's thread only.
class ComponentTypes {
public:
	template <class T> static size_t SlotOf()
	{
		static const size_t slot = NextSlot();
		return slot;
	}

	// Whether the component is a T (its own class or one derived from it).
	template <class T> static bool IsA(const Component &component)
	{
		if constexpr(std::is_same_v<T, Component>)
			return true;
		const size_t queried = SlotOf<T>();
		if(component.typeSlot >= table.size())
			return dynamic_cast<const T *>(&component) != nullptr;
		std::vector<int8_t> &row = table[component.typeSlot];
		if(queried >= row.size())
			row.resize(queried + 1, UNKNOWN);
		int8_t &known = row[queried];
		if(known == UNKNOWN)
			known = dynamic_cast<const T *>(&component) != nullptr ? 1 : 0;
		return known != 0;
	}

	// The component as a T, or null.
	template <class T> static T *As(Component &component)
	{
		if constexpr(std::is_base_of_v<Component, T>)
			return IsA<T>(component) ? static_cast<T *>(&component) : nullptr;
		else
			return dynamic_cast<T *>(&component);
	}

private:
	static constexpr int8_t UNKNOWN = -1;
	static size_t NextSlot();
	// [own class][queried class]: UNKNOWN, 0 (is not a) or 1 (is a).
	static inline std::vector<std::vector<int8_t>> table;
};

#include "platform/GameObject.h"

template <class T> T *Component::GetComponent() const
{
	return owner->GetComponent<T>();
}
