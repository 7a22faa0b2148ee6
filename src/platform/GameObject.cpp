// SPDX-License-Identifier: MIT
#include "platform/GameObject.h"

#include "platform/World.h"

namespace {
	// The frame steps of each component class, by its ComponentTypes slot; a class's entry is
	// the same for every component of it. A slot never recorded has every step, to be safe.
	std::vector<uint8_t> &FrameStepsBySlot()
	{
		static std::vector<uint8_t> steps;
		return steps;
	}
} // namespace

uint8_t GameObject::FrameStepsOfSlot(size_t typeSlot)
{
	const std::vector<uint8_t> &steps = FrameStepsBySlot();
	return typeSlot < steps.size() ? steps[typeSlot] : STEPS_FIXED_UPDATE | STEPS_UPDATE | STEPS_LATE_UPDATE;
}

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
	std::vector<uint8_t> &stepsBySlot = FrameStepsBySlot();
	if(typeSlot >= stepsBySlot.size())
		stepsBySlot.resize(typeSlot + 1, STEPS_FIXED_UPDATE | STEPS_UPDATE | STEPS_LATE_UPDATE);
	stepsBySlot[typeSlot] = steps;
	component->owner = this;
	component->cloneFunction = clone;
	component->typeSlot = typeSlot;
	components.push_back(std::move(component));
	if(isTemplate)
		return;
	if(owner->batchDepth > 0)
		owner->batchCreated.push_back(this);
	else
		owner->Reconcile(*this);
}

void GameObject::OnParentChanged()
{
	owner->RefreshActive(*this);
}
