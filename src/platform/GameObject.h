// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Object.h"
#include "platform/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class Collider;
class Component;
class World;
struct Collision;

// A scene object: a name, a tag, a layer (0-31), an active flag, a Transform and a list of
// components. Created and destroyed only through its World (World::CreateObject,
// World::Instantiate, World::Destroy). A template (World::CreateTemplate) is an object that
// is never active: it exists only to be copied.
class GameObject : public Object {
public:
	GameObject(World &world, std::string name);
	~GameObject() override;
	GameObject(const GameObject &) = delete;
	GameObject &operator=(const GameObject &) = delete;

	std::string name;
	std::string tag = "Untagged";
	int layer = 0;

	Transform &transform() { return transformPart; }
	const Transform &transform() const { return transformPart; }
	World &world() const { return *owner; }

	bool ActiveSelf() const { return activeSelf; }
	// Active itself and every parent active, and not a template.
	bool ActiveInHierarchy() const { return activeInHierarchy; }
	void SetActive(bool active);
	bool CompareTag(std::string_view other) const { return tag == other; }
	bool IsTemplate() const { return isTemplate; }
	bool IsDestroyed() const { return isDestroyed; }
	// The names from the root down, joined by '/': "MainParent/UI/Home/Play".
	std::string Path() const;

	// Adds a component of type T (default-constructed, then configured by the caller).
	// On an active object Awake and OnEnable run at once (or when the current scene batch ends).
	template <class T> T &AddComponent();
	template <class T> T *GetComponent() const;
	// Searches this object and its descendants, depth first.
	template <class T> T *GetComponentInChildren(bool includeInactive = false) const;
	template <class T> std::vector<T *> GetComponentsInChildren(bool includeInactive = false) const;
	// The same into out (emptied first): a scratch list kept by the caller allocates nothing
	// once it has grown, for lookups made every frame.
	template <class T>
	void GetComponentsInChildren(std::vector<T *> &out, bool includeInactive = false) const;
	// This object or its nearest ancestor with a T.
	template <class T> T *GetComponentInParent() const;
	const std::vector<std::unique_ptr<Component>> &Components() const { return components; }

	// Which kinds of contact callbacks a component of this object could hear: a bit for the
	// trigger callbacks and one for the collision callbacks, set when a component whose class
	// (or a class between it and Component) declares any of them is added, and never cleared.
	static constexpr uint8_t HEARS_TRIGGERS = 1;
	static constexpr uint8_t HEARS_COLLISIONS = 2;
	uint8_t ContactHandlers() const { return contactHandlers; }
	// The same worked out from a component class alone, at compile time: a class hears a kind
	// unless every callback of that kind it has is Component's own empty one.
	template <class T> static constexpr uint8_t ContactHandlersOf();
	// The frame steps a component class declares (itself or a class between it and Component),
	// at compile time; each component keeps its class's when attached.
	static constexpr uint8_t STEPS_FIXED_UPDATE = 1;
	static constexpr uint8_t STEPS_UPDATE = 2;
	static constexpr uint8_t STEPS_LATE_UPDATE = 4;
	static constexpr uint8_t STEPS_WILL_BE_DRAWN = 8; // Component::OnWillBeDrawn
	template <class T> static constexpr uint8_t FrameStepsOf();
	// Whether a component on this object declares OnWillBeDrawn (set when one is added, never
	// cleared), the call the renderer makes before it draws a renderer of this object, and the
	// World frame of the last such call (0 before the first).
	bool HasDrawSteps() const { return hasDrawSteps; }
	void WillBeDrawn();
	uint64_t DrawnInFrame() const { return drawnInFrame; }

private:
	void AttachComponent(std::unique_ptr<Component> component,
	                     std::unique_ptr<Component> (*clone)(const Component &), size_t typeSlot,
	                     uint8_t handlers, uint8_t steps);
	void OnParentChanged();
	template <class T> static std::unique_ptr<Component> CloneAs(const Component &original)
	{
		return std::make_unique<T>(static_cast<const T &>(original));
	}
	// Whether naming each callback of a kind through T finds Component's own declaration, the
	// only one with Component in its type. A declaration this class cannot reach (private in
	// T) takes the fallback, and counts as one that hears.
	template <class T>
	static constexpr auto KeepsTriggerDefaults(int)
	    -> decltype(void(&T::OnTriggerEnter), void(&T::OnTriggerStay), void(&T::OnTriggerExit), true)
	{
		using Default = void (Component::*)(Collider &);
		return std::is_same_v<decltype(&T::OnTriggerEnter), Default> &&
		       std::is_same_v<decltype(&T::OnTriggerStay), Default> &&
		       std::is_same_v<decltype(&T::OnTriggerExit), Default>;
	}
	template <class T> static constexpr bool KeepsTriggerDefaults(long) { return false; }
	template <class T>
	static constexpr auto KeepsCollisionDefaults(int)
	    -> decltype(void(&T::OnCollisionEnter), void(&T::OnCollisionStay), void(&T::OnCollisionExit), true)
	{
		using Default = void (Component::*)(const Collision &);
		return std::is_same_v<decltype(&T::OnCollisionEnter), Default> &&
		       std::is_same_v<decltype(&T::OnCollisionStay), Default> &&
		       std::is_same_v<decltype(&T::OnCollisionExit), Default>;
	}
	template <class T> static constexpr bool KeepsCollisionDefaults(long) { return false; }
	template <class T>
	static constexpr auto KeepsFixedUpdateDefault(int) -> decltype(void(&T::FixedUpdate), true)
	{
		return std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
	}
	template <class T> static constexpr bool KeepsFixedUpdateDefault(long) { return false; }
	template <class T> static constexpr auto KeepsUpdateDefault(int) -> decltype(void(&T::Update), true)
	{
		return std::is_same_v<decltype(&T::Update), void (Component::*)()>;
	}
	template <class T> static constexpr bool KeepsUpdateDefault(long) { return false; }
	template <class T>
	static constexpr auto KeepsLateUpdateDefault(int) -> decltype(void(&T::LateUpdate), true)
	{
		return std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
	}
	template <class T> static constexpr bool KeepsLateUpdateDefault(long) { return false; }
	template <class T>
	static constexpr auto KeepsWillBeDrawnDefault(int) -> decltype(void(&T::OnWillBeDrawn), true)
	{
		return std::is_same_v<decltype(&T::OnWillBeDrawn), void (Component::*)()>;
	}
	template <class T> static constexpr bool KeepsWillBeDrawnDefault(long) { return false; }

	World *owner;
	Transform transformPart;
	std::vector<std::unique_ptr<Component>> components;
	bool activeSelf = true;
	bool activeInHierarchy = false;
	bool isTemplate = false;
	bool isDestroyed = false;
	bool isPendingDestroy = false;
	bool isPersistent = false; // kept across level loads (set on roots)
	// Live rigid bodies on this object that its World's physics world counts (kept by
	// PhysicsWorld alone), so that finding a collider's rigid root is a walk up the parents.
	int physicsRigidBodies = 0;
	uint8_t contactHandlers = 0; // see ContactHandlers()
	bool hasDrawSteps = false;   // see HasDrawSteps()
	uint64_t drawnInFrame = 0;   // see DrawnInFrame()

	friend class World;
	friend class Transform;
	friend class PhysicsWorld;
};

#include "platform/Component.h"

template <class T> T &GameObject::AddComponent()
{
	static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
	static_assert(std::is_copy_constructible_v<T>, "components are copied by Instantiate");
	auto component = std::make_unique<T>();
	T &result = *component;
	AttachComponent(std::move(component), &CloneAs<T>, ComponentTypes::SlotOf<T>(), ContactHandlersOf<T>(),
	                FrameStepsOf<T>());
	return result;
}

template <class T> constexpr uint8_t GameObject::ContactHandlersOf()
{
	return static_cast<uint8_t>((KeepsTriggerDefaults<T>(0) ? 0 : HEARS_TRIGGERS) |
	                            (KeepsCollisionDefaults<T>(0) ? 0 : HEARS_COLLISIONS));
}

template <class T> constexpr uint8_t GameObject::FrameStepsOf()
{
	return static_cast<uint8_t>((KeepsFixedUpdateDefault<T>(0) ? 0 : STEPS_FIXED_UPDATE) |
	                            (KeepsUpdateDefault<T>(0) ? 0 : STEPS_UPDATE) |
	                            (KeepsLateUpdateDefault<T>(0) ? 0 : STEPS_LATE_UPDATE) |
	                            (KeepsWillBeDrawnDefault<T>(0) ? 0 : STEPS_WILL_BE_DRAWN));
}

template <class T> T *GameObject::GetComponent() const
{
	for(const auto &component : components)
		if(!component->isDestroyed)
			if(T *typed = ComponentTypes::As<T>(*component))
				return typed;
	return nullptr;
}

template <class T> T *GameObject::GetComponentInChildren(bool includeInactive) const
{
	if(!includeInactive && !activeInHierarchy && !isTemplate)
		return nullptr;
	if(T *own = GetComponent<T>())
		return own;
	for(const Transform *child : transformPart.Children())
		if(T *found = child->gameObject().GetComponentInChildren<T>(includeInactive))
			return found;
	return nullptr;
}

template <class T> std::vector<T *> GameObject::GetComponentsInChildren(bool includeInactive) const
{
	std::vector<T *> result;
	GetComponentsInChildren(result, includeInactive);
	return result;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T *> &result, bool includeInactive) const
{
	result.clear();
	auto visit = [&](const GameObject &object, auto &self) -> void {
		if(!includeInactive && !object.activeInHierarchy && !object.isTemplate)
			return;
		for(const auto &component : object.components)
			if(!component->isDestroyed)
				if(T *typed = ComponentTypes::As<T>(*component))
					result.push_back(typed);
		for(const Transform *child : object.transformPart.Children())
			self(child->gameObject(), self);
	};
	visit(*this, visit);
}

template <class T> T *GameObject::GetComponentInParent() const
{
	for(const Transform *t = &transformPart; t; t = t->Parent())
		if(T *found = t->gameObject().GetComponent<T>())
			return found;
	return nullptr;
}
