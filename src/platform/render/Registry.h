// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <vector>

// A component's place in a Registry. A copy (World::Instantiate) starts outside any registry:
// the copy registers itself when it is enabled.
struct RegistrySlot {
	static constexpr size_t NONE = static_cast<size_t>(-1);

	RegistrySlot() = default;
	RegistrySlot(const RegistrySlot &) {}
	RegistrySlot &operator=(const RegistrySlot &) { return *this; }

	bool IsRegistered() const { return index != NONE; }

	size_t index = NONE;
};

// The components of one kind that are switched on, for the renderer to walk each frame
// without searching the scene. Adding and removing are constant time (removal moves the
// last entry into the gap), so the order is arbitrary. Allocation-free once warmed up.
template <class T> class Registry {
public:
	void Add(T &item, RegistrySlot &slot)
	{
		if(slot.IsRegistered())
			return;
		slot.index = items.size();
		items.push_back(&item);
		slots.push_back(&slot);
	}

	void Remove(RegistrySlot &slot)
	{
		if(!slot.IsRegistered())
			return;
		const size_t index = slot.index;
		items[index] = items.back();
		slots[index] = slots.back();
		slots[index]->index = index;
		items.pop_back();
		slots.pop_back();
		slot.index = RegistrySlot::NONE;
	}

	void Clear()
	{
		for(RegistrySlot *slot : slots)
			slot->index = RegistrySlot::NONE;
		items.clear();
		slots.clear();
	}

	const std::vector<T *> &Items() const { return items; }

private:
	std::vector<T *> items;
	std::vector<RegistrySlot *> slots;
};
