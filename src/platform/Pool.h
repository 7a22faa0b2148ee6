// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <string>
#include <string_view>
#include <vector>

// A named pool of reusable copies of templates. It lives on a holder object of a level;
// its instances are children of the holder (so they go when the level goes). Spawning
// reuses an inactive instance of the template or grows the pool; despawning switches the
// instance off. Instances are named "<template name>(Clone)".
class ObjectPool : public Component {
public:
	struct Prefab {
		Ref<GameObject> prefab;
		int preloadAmount = 0; // instances made when the pool wakes
	};

	std::string poolName;
	std::vector<Prefab> prefabs;

	// Switches on an instance of the template named templateName at the given world placement
	// and returns its transform; null (with an error line) if the pool has no such template.
	Transform *Spawn(std::string_view templateName, const glm::vec3 &position, const glm::quat &rotation);
	// Switches the instance off and makes it available again. An object of another pool, or one
	// already despawned, is refused with a warning.
	void Despawn(Transform &instance);
	bool IsSpawned(const Transform &instance) const;
	// Makes every template's preloadAmount instances (inactive); called when the pool wakes.
	void WarmUp();
	size_t SpawnedCount() const;
	size_t InstanceCount() const { return instances.size(); }
	// The spawned instances, in the order they were first made.
	std::vector<Transform *> Spawned() const;

protected:
	void Awake() override;
	void OnDestroy() override;

private:
	struct Instance {
		Ref<GameObject> object;
		size_t prefabIndex = 0;
		bool isSpawned = false;
	};
	GameObject *MakeInstance(size_t prefabIndex);
	int PrefabIndexOf(std::string_view templateName) const;
	Instance *FindInstance(const Transform &instance);

	std::vector<Instance> instances;
};

// The World's pools, by name.
class PoolRegistry {
public:
	// The pool with this name, or null.
	ObjectPool *Get(std::string_view name) const;
	void Add(ObjectPool &pool);
	void Remove(ObjectPool &pool);

private:
	std::vector<ObjectPool *> pools;
};
