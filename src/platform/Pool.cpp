// SPDX-License-Identifier: MIT
#include "platform/Pool.h"

#include "platform/Log.h"
#include "platform/World.h"

#include <algorithm>

// Keeps copies of prefabs switched off between uses, so that spawning can reuse one instead of
// making it anew. On waking, a pool enters the world's registry, where it is found by name, and
// makes its preloaded copies. Spawn takes an idle copy or makes another, and Despawn marks it idle
// again. Entries stay in the instance list even after their object is destroyed, so each scan of
// it also checks the reference. The registry holds plain pointers, which is why a pool must leave
// it when destroyed.
void ObjectPool::Awake()
{
	world().pools().Add(*this);
	WarmUp();
}

void ObjectPool::OnDestroy()
{
	world().pools().Remove(*this);
}

// Empty prefab slots are skipped, and of two prefabs with the same name the first wins.
int ObjectPool::PrefabIndexOf(std::string_view templateName) const
{
	for(size_t i = 0; i < prefabs.size(); ++i)
		if(prefabs[i].prefab && prefabs[i].prefab->name == templateName)
			return static_cast<int>(i);
	return -1;
}

GameObject *ObjectPool::MakeInstance(size_t prefabIndex)
{
	GameObject *prefab = prefabs[prefabIndex].prefab.Get();
	if(!prefab)
		return nullptr;
	// Made inside a batch and switched off before the batch ends, so a pooled car wakes
	// (Awake, OnEnable) only when it is first spawned.
	World::Batch batch(world());
	GameObject &copy = world().Instantiate(*prefab, prefab->transform().localPosition,
	                                       prefab->transform().localRotation, &transform());
	copy.SetActive(false);
	instances.push_back({Ref<GameObject>(&copy), prefabIndex, false});
	return &copy;
}

// Counts the living copies first, so a repeated call only tops up: with 3 alive and a preload of 5
// it makes 2.
void ObjectPool::WarmUp()
{
	for(size_t i = 0; i < prefabs.size(); ++i)
	{
		size_t existing = 0;
		for(const Instance &instance : instances)
			if(instance.prefabIndex == i && instance.object)
				++existing;
		for(int n = static_cast<int>(existing); n < prefabs[i].preloadAmount; ++n)
			MakeInstance(i);
	}
}

Transform *ObjectPool::Spawn(std::string_view templateName, const glm::vec3 &position,
                             const glm::quat &rotation)
{
	const int prefabIndex = PrefabIndexOf(templateName);
	if(prefabIndex < 0)
	{
		Log::Error("pool '" + poolName + "' has no template named '" + std::string(templateName) + "'");
		return nullptr;
	}
	GameObject *object = nullptr;
	size_t slot = 0;
	for(size_t i = 0; i < instances.size(); ++i)
		if(instances[i].prefabIndex == static_cast<size_t>(prefabIndex) && !instances[i].isSpawned &&
		   instances[i].object)
		{
			object = instances[i].object.Get();
			slot = i;
			break;
		}
	if(!object)
	{
		object = MakeInstance(static_cast<size_t>(prefabIndex));
		if(!object)
			return nullptr;
		// MakeInstance appends its entry, so the new copy is the last one.
		slot = instances.size() - 1;
	}
	instances[slot].isSpawned = true;
	// The object is placed while still off, so whatever wakes with it sees the new position.
	object->transform().SetPosition(position);
	object->transform().SetRotation(rotation);
	object->SetActive(true);
	return &object->transform();
}

// Matches by address, not by name. The result points into the instance list and is valid only
// until MakeInstance next adds to it.
ObjectPool::Instance *ObjectPool::FindInstance(const Transform &instance)
{
	for(Instance &entry : instances)
		if(entry.object && &entry.object->transform() == &instance)
			return &entry;
	return nullptr;
}

void ObjectPool::Despawn(Transform &instance)
{
	Instance *entry = FindInstance(instance);
	if(!entry)
	{
		Log::Warning("pool '" + poolName + "' cannot despawn '" + instance.gameObject().name +
		             "': it is not one of its instances");
		return;
	}
	if(!entry->isSpawned)
	{
		Log::Warning("pool '" + poolName + "': '" + instance.gameObject().name + "' is already despawned");
		return;
	}
	entry->isSpawned = false;
	instance.gameObject().SetActive(false);
}

bool ObjectPool::IsSpawned(const Transform &instance) const
{
	for(const Instance &entry : instances)
		if(entry.object && &entry.object->transform() == &instance)
			return entry.isSpawned;
	return false;
}

// An object destroyed while spawned keeps its flag, so the flag alone would count too many.
size_t ObjectPool::SpawnedCount() const
{
	return static_cast<size_t>(std::count_if(instances.begin(), instances.end(),
	                                         [](const Instance &i) { return i.isSpawned && i.object; }));
}

// The list is a copy, so a caller may despawn objects while walking through it.
std::vector<Transform *> ObjectPool::Spawned() const
{
	std::vector<Transform *> result;
	for(const Instance &entry : instances)
		if(entry.isSpawned && entry.object)
			result.push_back(&entry.object->transform());
	return result;
}

ObjectPool *PoolRegistry::Get(std::string_view name) const
{
	for(ObjectPool *pool : pools)
		if(pool->poolName == name)
			return pool;
	return nullptr;
}

// A pool with a taken name is still added, and lookups find it once the first is removed.
void PoolRegistry::Add(ObjectPool &pool)
{
	if(Get(pool.poolName))
		Log::Warning("a second pool named '" + pool.poolName + "' was created; lookups find the first");
	pools.push_back(&pool);
}

void PoolRegistry::Remove(ObjectPool &pool)
{
	std::erase(pools, &pool);
}
