// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/LeakCheck.h"
#include "platform/Random.h"
#include "platform/Ref.h"
#include "platform/RoutineScheduler.h"
#include "platform/Time.h"
#include "platform/UtcClock.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PrefStore;
class Advertising;
class PhysicsWorld;
class PoolRegistry;
class UiSystem;

// Everything a running game consists of: the scene objects, the clocks, the services
// (input, randomness, the UTC clock, the preference store, advertising, physics, pools,
// the UI) and the levels. One World is current at a time (World::Current()); tearing it
// down destroys every object and resets all process-wide game state, so each test builds
// a fresh one. Headless: a renderer only reads it.
class World {
public:
	struct Options {
		uint64_t seed = 1;
		float frameDuration = 1.f / 60.f;   // s of real time per frame
		PrefStore *store = nullptr;         // null: an in-memory store owned by the World
		Advertising *advertising = nullptr; // null: the offline provider owned by the World
	};

	World();
	explicit World(Options options);
	// Destroys every object the regular way (OnDisable, OnDestroy), commits the store, then
	// frees the objects unless LeaveObjectsAtEnd was called.
	~World();
	// For a World the process ends with: its destructor still destroys every object and
	// commits the store, but leaves the objects' memory to the system (their destructors free
	// memory and take them off lists that nobody reads once the World has gone). Under a leak
	// checker, which would report that memory, it frees them all the same.
	void LeaveObjectsAtEnd() { isLeavingObjects = !IS_LEAK_CHECKED; }
	World(const World &) = delete;
	World &operator=(const World &) = delete;

	// The current World; only valid while one exists.
	static World &Current();
	static World *CurrentOrNull();

	Time time;
	Device device;
	Input input;
	Random random;
	UtcClock clock;
	PrefStore &prefs() { return *store; }
	// Puts the world on another store until it is put back (a replay watched on a scratch
	// store); returns the store it was on. The caller keeps both alive while in use.
	PrefStore &UseStore(PrefStore &other)
	{
		PrefStore &before = *store;
		store = &other;
		return before;
	}
	Advertising &ads() { return *advertising; }
	PhysicsWorld &physics() { return *physicsWorld; }
	PoolRegistry &pools() { return *poolRegistry; }
	UiSystem &ui() { return *uiSystem; }
	RoutineScheduler &routines() { return scheduler; }

	// Objects ---------------------------------------------------------------------------------
	// A new active object, a root unless a parent is given; children of a template are template parts.
	GameObject &CreateObject(std::string name, Transform *parent = nullptr);
	// A new template root: never active, never found, only copied by Instantiate.
	GameObject &CreateTemplate(std::string name);
	// Deep-copies the object and its descendants with all components. Refs inside the copy
	// that pointed into the original point into the copy. The copy's root is named
	// "<name>(Clone)", is placed at the given world position and rotation (or keeps the
	// original's local placement), gets the parent given (or none) and is woken at once.
	GameObject &Instantiate(const GameObject &original);
	GameObject &Instantiate(const GameObject &original, const glm::vec3 &position, const glm::quat &rotation,
	                        Transform *parent = nullptr);
	// Marks the object and its descendants for destruction at the end of this frame (or after
	// delay seconds of game time). Until then they are still found and still run.
	void Destroy(GameObject &object, float delay = 0.f);
	// Keeps the object's root across level loads.
	void DontDestroyOnLoad(GameObject &object);

	// The first active object with this name, or at this path ("MainParent/UI/Home"); null if none.
	GameObject *Find(std::string_view nameOrPath) const;
	GameObject *FindWithTag(std::string_view tag) const;
	std::vector<GameObject *> FindObjectsWithTag(std::string_view tag) const;
	template <class T> T *FindObjectOfType(bool includeInactive = false) const;
	template <class T> std::vector<T *> FindObjectsOfType(bool includeInactive = false) const;
	// Every live object (not templates), in creation order, roots and children alike.
	std::vector<GameObject *> AllObjects() const;
	const std::vector<GameObject *> &Templates() const { return templates; }

	// Objects created inside a batch are woken together when the outermost batch ends, so
	// that a scene builder can wire references before any Awake runs.
	void BeginBatch() { ++batchDepth; }
	void EndBatch();
	struct Batch {
		explicit Batch(World &world) : world(world) { world.BeginBatch(); }
		~Batch() { world.EndBatch(); }
		World &world;
	};

	// Services -------------------------------------------------------------------------------
	// One object per type that the parts of this World find each other by (the sound
	// switchboard, the follow camera, the HUD): a part publishes itself while it lives and the
	// others look it up here instead of through a process-wide pointer. Null when none is
	// published; they go with the World.
	template <class T> T *Service() const
	{
		const size_t slot = ServiceSlot<T>();
		return slot < services.size() ? static_cast<T *>(services[slot]) : nullptr;
	}
	// The service of type T in the current World; null when none is published or no World exists.
	template <class T> static T *CurrentService() { return current ? current->Service<T>() : nullptr; }
	// Publishes the service of type T, replacing the one published before.
	template <class T> void Publish(T &service)
	{
		const size_t slot = ServiceSlot<T>();
		if(slot >= services.size())
			services.resize(slot + 1, nullptr);
		services[slot] = &service;
	}
	// Withdraws the service of type T if it is still this one (a newer one stays).
	template <class T> void Withdraw(const T &service)
	{
		const size_t slot = ServiceSlot<T>();
		if(slot < services.size() && services[slot] == &service)
			services[slot] = nullptr;
	}

	// Levels ----------------------------------------------------------------------------------
	using LevelBuilder = std::function<void(World &)>;
	// traits are words the game gives the level ("night"); the runtime only keeps them.
	void RegisterLevel(int index, std::string name, LevelBuilder build, std::vector<std::string> traits = {});
	// Whether the registered level index carries trait; false for a level not registered.
	bool LevelHasTrait(int index, std::string_view trait) const;
	int LevelCount() const { return static_cast<int>(levels.size()); }
	int LevelIndex() const { return currentLevel; }
	std::string LevelName() const;
	int LevelIndexOf(std::string_view name) const;
	// Starts loading a level in the background. It completes at the end of the frame after
	// the one that asked (a request between frames counts for the frame that follows):
	// every object not kept across loads is destroyed, the level is built and woken, and
	// routines awaiting the operation resume. A bad index logs an error and returns an
	// operation that never completes.
	AsyncOperation LoadLevelAsync(int index);
	AsyncOperation LoadLevelAsync(std::string_view name);
	// Loads the level at the end of this frame.
	void LoadLevel(int index);
	// Builds a level at once, outside any frame (start-up); refused with an error during a frame.
	void LoadLevelNow(int index);
	bool IsLoadingLevel() const { return pendingLevel >= 0; }

	// Frames ----------------------------------------------------------------------------------
	// Runs one frame: input, physics steps (FixedUpdate, contacts), Start, Update, routines,
	// LateUpdate, sound, then end-of-frame work (destruction, level completion, store commit).
	void Tick();
	void Tick(float realSeconds);
	void RunFrames(int count);
	void RunSeconds(double realSeconds);
	// Called with every frame's end, after the store commit (the renderer, the script driver).
	std::function<void()> onEndOfFrame;
	// Called as a level load completes, before the old level's objects go and the new one is
	// built, with the new level's index (a ride's replay takes the generator's state here).
	std::function<void(int)> onLevelBuilding;

private:
	// A small number per service type, given on first use.
	static size_t NextServiceSlot();
	template <class T> static size_t ServiceSlot()
	{
		static const size_t slot = NextServiceSlot();
		return slot;
	}

	void Wake(GameObject &root);
	void Reconcile(GameObject &object);
	void RefreshActive(GameObject &object);
	void DestroyNow(GameObject &object);
	void ProcessPendingDestroys();
	void CompactDestroyed();
	void StartPending();
	void CompleteLevelLoad();
	struct Placement {
		glm::vec3 position;
		glm::quat rotation;
	};
	// Both Instantiate overloads: the copy, woken once its references are remapped.
	GameObject &Copy(const GameObject &original, Transform *parent, const Placement *placement);
	GameObject &CloneTree(const GameObject &original, Transform *parent, CloneMap &map);
	void RegisterBehaviour(Component &component);
	void CallStep(const std::vector<Component *> &list, void (Component::*step)());

	friend class GameObject;
	friend class Component;

	struct Level {
		std::string name;
		LevelBuilder build;
		std::vector<std::string> traits;
	};

	std::unique_ptr<PrefStore> ownedStore;
	std::unique_ptr<Advertising> ownedAdvertising;
	PrefStore *store = nullptr;
	Advertising *advertising = nullptr;
	std::unique_ptr<PhysicsWorld> physicsWorld;
	std::unique_ptr<PoolRegistry> poolRegistry;
	std::unique_ptr<UiSystem> uiSystem;
	RoutineScheduler scheduler;

	std::vector<std::unique_ptr<GameObject>> objects;
	std::vector<GameObject *> templates;
	// Every awake component in the order it woke, on the lists of what the frame does with it:
	// those not started yet, and those whose class declares FixedUpdate, Update or LateUpdate
	// (GameObject::FrameStepsOf); the others' steps are Component's own empty ones, so leaving
	// them out skips calls that do nothing.
	struct Behaviours {
		std::vector<Component *> unstarted, fixedUpdate, update, lateUpdate;
		void reserve(size_t count);
		void clear();
	} behaviours;
	std::vector<GameObject *> pendingDestroy;
	std::vector<GameObject *> activeChanges; // scratch list of RefreshActive
	struct DelayedDestroy {
		Ref<GameObject> object;
		double when; // game clock, s
	};
	std::vector<DelayedDestroy> delayedDestroys;
	std::vector<GameObject *> batchCreated;
	int batchDepth = 0;
	bool hasDestroyedObjects = false;
	bool isLeavingObjects = false;

	std::vector<void *> services; // by ServiceSlot
	std::vector<Level> levels;
	int currentLevel = -1;
	int pendingLevel = -1;
	uint64_t pendingLevelFrame = 0; // the load completes at the end of this frame
	bool isInFrame = false;
	std::shared_ptr<AsyncOperationState> pendingOperation;

	static inline World *current = nullptr;
};

template <class T> T *World::FindObjectOfType(bool includeInactive) const
{
	for(const auto &object : objects)
		if(!object->isDestroyed && !object->isTemplate && (includeInactive || object->activeInHierarchy))
			if(T *found = object->GetComponent<T>())
				if(includeInactive || found->enabled())
					return found;
	return nullptr;
}

template <class T> std::vector<T *> World::FindObjectsOfType(bool includeInactive) const
{
	std::vector<T *> result;
	for(const auto &object : objects)
		if(!object->isDestroyed && !object->isTemplate && (includeInactive || object->activeInHierarchy))
			for(const auto &component : object->components)
				if(!component->isDestroyed)
					if(T *typed = ComponentTypes::As<T>(*component))
						result.push_back(typed);
	return result;
}
