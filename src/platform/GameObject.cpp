// SPDX-License-Identifier: MIT
#include "platform/GameObject.h"

#include "platform/World.h"

// Keeps a scene object's component list and active flag, and leaves their effects to its World.
// AttachComponent stores each component with its class's callback bits, then has the World
// reconcile the object, at once or after the open batch; a template stops at storing. Changes of
// the active flag and of the parent both end in World::RefreshActive. WillBeDrawn uses the stored
// bits to call just the components that declare that step.
GameObject::GameObject(World &world, std::string name)
    : name(std::move(name)), owner(&world), transformPart(*this)
{
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active)
{
	if(activeSelf == active)
		return;
	activeSelf = active;
	owner->RefreshActive(*this);
}

std::string GameObject::Path() const
{
	std::string path = name;
	for(const Transform *t = transformPart.Parent(); t; t = t->Parent())
		path = t->gameObject().name + "/" + path;
	return path;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component,
                                 std::unique_ptr<Component> (*clone)(const Component &), size_t typeSlot,
                                 uint8_t handlers, uint8_t steps)
{
	contactHandlers |= handlers;
	hasDrawSteps = hasDrawSteps || (steps & STEPS_WILL_BE_DRAWN) != 0;
	component->owner = this;
	component->cloneFunction = clone;
	component->typeSlot = typeSlot;
	component->frameSteps = steps;
	components.push_back(std::move(component));
	if(isTemplate)
		return;
	if(owner->batchDepth > 0)
		owner->batchCreated.push_back(this);
	else
		owner->Reconcile(*this);
}

void GameObject::WillBeDrawn()
{
	if(!hasDrawSteps || !activeInHierarchy)
		return;
	drawnInFrame = owner->time.FrameCount();
	// By index: a component added in the call waits for the next draw.
	const size_t count = components.size();
	for(size_t i = 0; i < count; ++i)
	{
		// The reference is to the component itself, not to its list slot, so it stays valid if the
		// call grows the list.
		Component &component = *components[i];
		if((component.frameSteps & STEPS_WILL_BE_DRAWN) && component.isLive && component.isStarted &&
		   !component.isDestroyed)
			component.OnWillBeDrawn();
	}
}

void GameObject::OnParentChanged()
{
	owner->RefreshActive(*this);
}
