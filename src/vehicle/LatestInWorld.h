// SPDX-License-Identifier: MIT
#pragma once

#include <utility>
#include <vector>

class World;

// The most recently created live component of one kind in each World: how frame code finds
// "the player car" of the world it runs in. A component records itself when it awakes and
// withdraws when it is destroyed (an older one does not take its place, as no car returns to
// being the one driven). Worlds never see each other's entries.
template <class T> class LatestInWorld {
public:
	void Set(const World &world, T &item)
	{
		for(auto &[owner, latest] : entries)
			if(owner == &world)
			{
				latest = &item;
				return;
			}
		entries.emplace_back(&world, &item);
	}

	void Withdraw(const World &world, const T &item)
	{
		for(auto &[owner, latest] : entries)
			if(owner == &world && latest == &item)
				latest = nullptr;
		std::erase_if(entries, [](const auto &entry) { return entry.second == nullptr; });
	}

	T *In(const World &world) const
	{
		for(const auto &[owner, latest] : entries)
			if(owner == &world)
				return latest;
		return nullptr;
	}

	void Clear() { entries.clear(); }

private:
	std::vector<std::pair<const World *, T *>> entries;
};
