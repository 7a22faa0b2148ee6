// SPDX-License-Identifier: MIT
#include "platform/World.h"

#include "platform/Advertising.h"
#include "platform/Log.h"
#include "platform/Pool.h"
#include "platform/StaticState.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace {
	// Room reserved up front so that a ride does not grow the tables while it runs.
	constexpr size_t RESERVED_OBJECTS = 2048;
	constexpr size_t RESERVED_ROUTINES = 512;
} // namespace

World::World() : World(Options{})
{
}

// A store or advertising service passed in the options stays the caller's and must outlive this
// World, whose destructor still commits the store. Without one, the World makes and owns an
// in-memory store or an offline advertising service.
World::World(Options options) : random(options.seed), scheduler(time)
{
	if(current)
		Log::Error("a second World was created while another exists; the newer one is now current");
	current = this;
	time.frameDuration = options.frameDuration;
	if(options.store)
		store = options.store;
	else
	{
		ownedStore = std::make_unique<MemoryPrefStore>();
		store = ownedStore.get();
	}
	if(options.advertising)
		advertising = options.advertising;
	else
	{
		ownedAdvertising = std::make_unique<OfflineAdvertising>();
		advertising = ownedAdvertising.get();
	}
	physicsWorld = std::make_unique<PhysicsWorld>(*this);
	poolRegistry = std::make_unique<PoolRegistry>();
	uiSystem = std::make_unique<UiSystem>(*this);
	objects.reserve(RESERVED_OBJECTS);
	behaviours.reserve(RESERVED_OBJECTS);
	activeChanges.reserve(RESERVED_OBJECTS);
	scheduler.Reserve(RESERVED_ROUTINES);
}

World::~World()
{
	// Destroy every object the regular way, so components unregister from the services
	// (colliders from physics, pools from the registry) while those still exist.
	std::vector<GameObject *> roots;
	// The roots are listed before any is destroyed, because OnDisable and OnDestroy callbacks may
	// create objects and so grow the table being walked. Children need no entry, since DestroyNow
	// takes the whole subtree.
	for(const auto &object : objects)
		if(!object->isDestroyed && !object->transformPart.Parent())
			roots.push_back(object.get());
	for(GameObject *root : roots)
		if(!root->isDestroyed)
			DestroyNow(*root);
	// Releasing the pointers gives up ownership without running the destructors, so the memory of
	// the objects is deliberately not freed in this mode. Their components have already had
	// OnDisable and OnDestroy above.
	if(isLeavingObjects)
		for(std::unique_ptr<GameObject> &object : objects)
			static_cast<void>(object.release());
	objects.clear();
	behaviours.clear();
	// The commit comes after the objects are gone, so that preferences written by their OnDestroy
	// handlers are included.
	store->Commit();
	StaticState::ResetAll();
	// A World made later may have taken over as current; destroying the older one must not clear
	// that.
	if(current == this)
		current = nullptr;
}

// Hands out 0, 1, 2 and so on, from one counter shared by all Worlds in the process; a number is
// not given out twice. The counter is a plain variable, so calls must not run at the same time on
// several threads.
size_t World::NextServiceSlot()
{
	static size_t count = 0;
	return count++;
}

// Requires that a World exists, as the pointer is dereferenced unchecked; code that may run
// without one uses CurrentOrNull.
World &World::Current()
{
	return *current;
}

World *World::CurrentOrNull()
{
	return current;
}

// Objects ---------------------------------------------------------------------------------------

GameObject &World::CreateObject(std::string name, Transform *parent)
{
	// The table holds pointers, so the reference returned stays valid when the table grows. It
	// ends when CompactDestroyed frees the object.
	objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
	GameObject &object = *objects.back();
	if(parent)
	{
		// Anything built below a template becomes part of it, and so stays inactive and is never
		// woken by Reconcile.
		object.isTemplate = parent->gameObject().isTemplate;
		object.transformPart.parent = parent;
		parent->children.push_back(&object.transformPart);
	}
	// The flag is set directly, without RefreshActive: a new object has no components yet that
	// would need a callback.
	object.activeInHierarchy = !object.isTemplate && (!parent || parent->gameObject().activeInHierarchy);
	return object;
}

GameObject &World::CreateTemplate(std::string name)
{
	GameObject &object = CreateObject(std::move(name));
	object.isTemplate = true;
	object.activeInHierarchy = false;
	templates.push_back(&object);
	return object;
}

// Copies one object and then, recursively, its children, skipping destroyed components and
// objects. Every original and its copy are entered in the shared map, which Copy uses afterwards
// to redirect references. The template mark is not copied but comes from the new parent, so a
// template cloned without a parent gives an ordinary object.
GameObject &World::CloneTree(const GameObject &original, Transform *parent, CloneMap &map)
{
	GameObject &copy = CreateObject(original.name, parent);
	copy.tag = original.tag;
	copy.layer = original.layer;
	// The copies' classes are the original's, so they hear what its components hear.
	copy.contactHandlers = original.contactHandlers;
	copy.activeSelf = original.activeSelf;
	// CreateObject worked this out before activeSelf was copied, so it is done again. A
	// switched-off original gives a copy that is inactive even under an active parent.
	copy.activeInHierarchy =
	    !copy.isTemplate && copy.activeSelf && (!parent || parent->gameObject().activeInHierarchy);
	copy.transformPart.localPosition = original.transformPart.localPosition;
	copy.transformPart.localRotation = original.transformPart.localRotation;
	copy.transformPart.localScale = original.transformPart.localScale;
	map.Add(&original, &copy);
	map.Add(&original.transformPart, &copy.transformPart);
	for(size_t i = 0; i < original.components.size(); ++i)
	{
		const Component &component = *original.components[i];
		if(component.isDestroyed)
			continue;
		std::unique_ptr<Component> clone = component.cloneFunction(component);
		map.Add(&component, clone.get());
		copy.AttachComponent(std::move(clone), component.cloneFunction, component.typeSlot, 0,
		                     component.frameSteps);
	}
	// Copy the child list first: nothing may change it, but the loop must not depend on that.
	const std::vector<Transform *> children = original.transformPart.children;
	for(const Transform *child : children)
		if(!child->gameObject().isDestroyed)
			CloneTree(child->gameObject(), &copy.transformPart, map);
	return copy;
}

GameObject &World::Instantiate(const GameObject &original)
{
	return Copy(original, nullptr, nullptr);
}

GameObject &World::Instantiate(const GameObject &original, const glm::vec3 &position,
                               const glm::quat &rotation, Transform *parent)
{
	const Placement placement{position, rotation};
	return Copy(original, parent, &placement);
}

// Builds the whole copy inside a batch, during which Reconcile only queues objects. Components
// therefore wake with the tree complete, the references remapped and the name and placement set.
// If the caller has a batch open already, waking waits until that outer one ends.
GameObject &World::Copy(const GameObject &original, Transform *parent, const Placement *placement)
{
	BeginBatch();
	CloneMap map;
	GameObject *copy;
	{
		CloneMap::Scope scope(map);
		copy = &CloneTree(original, parent, map);
	}
	// This must follow the whole CloneTree, because an object early in the tree may refer to one
	// that is cloned later and enters the map only then.
	map.RemapRefs();
	copy->name = original.name + "(Clone)";
	if(placement)
	{
		// The setters take world-space values, so the placement given is the final one whatever
		// the parent's own placement.
		copy->transformPart.SetPosition(placement->position);
		copy->transformPart.SetRotation(placement->rotation);
	}
	EndBatch();
	return *copy;
}

void World::EndBatch()
{
	if(batchDepth <= 0)
	{
		Log::Error("EndBatch without BeginBatch");
		return;
	}
	// Batches nest, and only the outermost end wakes anything. The depth is already 0 when the
	// loop below runs, so Reconcile acts instead of queueing again.
	if(--batchDepth > 0)
		return;
	// Wake in creation order; waking may create more objects, which join the list.
	for(size_t i = 0; i < batchCreated.size(); ++i)
	{
		// An Awake that instantiates something ends a batch of its own and comes back here; that
		// inner call walks the list and clears it, and the outer loop then stops. Objects visited
		// twice are harmless, as Reconcile acts only on differences.
		GameObject *object = batchCreated[i];
		if(!object->isDestroyed)
			Reconcile(*object);
	}
	batchCreated.clear();
}

// Brings each component's awake and live state in line with its object, calling Awake once in its
// life and OnEnable or OnDisable only when the live state changes. It can be called at any time
// and does nothing where the state already fits.
void World::Reconcile(GameObject &object)
{
	if(object.isTemplate)
		return;
	if(batchDepth > 0)
	{
		batchCreated.push_back(&object);
		return;
	}
	// Index loop: a callback may add components to this object.
	for(size_t i = 0; i < object.components.size(); ++i)
	{
		Component *component = object.components[i].get();
		if(component->isDestroyed)
			continue;
		if(object.activeInHierarchy && !object.isDestroyed && !component->isAwake)
		{
			// The flag is set before the callback, so a nested Reconcile of the same object does
			// not wake the component again. The same order is used for isLive below.
			component->isAwake = true;
			RegisterBehaviour(*component);
			component->Awake();
		}
		// Worked out only after Awake, which may have switched off or destroyed the component or
		// its object; OnEnable is then not called.
		const bool wantLive = object.activeInHierarchy && !object.isDestroyed && component->isEnabled &&
		                      component->isAwake && !component->isDestroyed;
		if(wantLive && !component->isLive)
		{
			component->isLive = true;
			component->OnEnable();
		}
		else if(!wantLive && component->isLive)
		{
			component->isLive = false;
			component->OnDisable();
		}
	}
}

// Runs once per component, just before its Awake, so each list is in waking order. Components
// without a given step are left off its list and cost nothing there.
void World::RegisterBehaviour(Component &component)
{
	behaviours.unstarted.push_back(&component);
	const uint8_t steps = component.frameSteps;
	if(steps & GameObject::STEPS_FIXED_UPDATE)
		behaviours.fixedUpdate.push_back(&component);
	if(steps & GameObject::STEPS_UPDATE)
		behaviours.update.push_back(&component);
	if(steps & GameObject::STEPS_LATE_UPDATE)
		behaviours.lateUpdate.push_back(&component);
}

void World::Behaviours::reserve(size_t count)
{
	unstarted.reserve(count);
	fixedUpdate.reserve(count);
	update.reserve(count);
	lateUpdate.reserve(count);
}

void World::Behaviours::clear()
{
	unstarted.clear();
	fixedUpdate.clear();
	update.clear();
	lateUpdate.clear();
}

void World::RefreshActive(GameObject &root)
{
	// The changed objects go on a list kept by the World, so that switching pooled cars on and
	// off during a ride allocates nothing. Callbacks below may switch other objects and come
	// back here: each call works on its own stretch of the list and trims it when done.
	const size_t first = activeChanges.size();
	auto visit = [&](GameObject &object, bool parentActive, auto &self) -> void {
		const bool active = !object.isTemplate && !object.isDestroyed && object.activeSelf && parentActive;
		// A child's state depends on its parent only through this flag, so when the flag stays the
		// same the subtree below needs no visit.
		if(active == object.activeInHierarchy)
			return;
		object.activeInHierarchy = active;
		activeChanges.push_back(&object);
		for(Transform *child : object.transformPart.children)
			self(child->gameObject(), active, self);
	};
	const Transform *parent = root.transformPart.Parent();
	visit(root, !parent || parent->gameObject().activeInHierarchy, visit);
	const size_t last = activeChanges.size();
	// Callbacks start only after all flags in the subtree are set, so they see a consistent
	// hierarchy. With entries 0 to 2 here, a nested call starts at 3 and trims back to 3 before it
	// returns, which leaves this stretch intact. Indexing is needed because such a call may
	// reallocate the list.
	for(size_t i = first; i < last; ++i)
	{
		GameObject *object = activeChanges[i];
		if(object->isDestroyed)
			continue;
		// Deactivating an object stops the routines of its components; merely disabling a
		// component does not pass through here.
		if(!object->activeInHierarchy)
			for(const auto &component : object->components)
				scheduler.StopAll(*component);
		Reconcile(*object);
	}
	activeChanges.resize(first);
}

// Only queues the object, which stays usable until ProcessPendingDestroys runs near the end of the
// frame. Repeated calls are ignored once it is queued. A delay counts in game time and does not
// mark the object, so an immediate Destroy can still overtake it.
void World::Destroy(GameObject &object, float delay)
{
	if(object.isDestroyed || object.isPendingDestroy)
		return;
	if(delay > 0.f)
	{
		delayedDestroys.push_back({Ref<GameObject>(&object), time.GameClock() + delay});
		return;
	}
	object.isPendingDestroy = true;
	pendingDestroy.push_back(&object);
}

void World::DontDestroyOnLoad(GameObject &object)
{
	// The mark goes on the root because a level load looks only at roots; the whole tree around
	// the object is kept with it.
	object.transformPart.Root()->gameObject().isPersistent = true;
}

// Ends the life of a subtree, children before their parent, but frees no memory: the objects stay
// in the tables, marked destroyed, until CompactDestroyed. Pointers held by loops in progress
// therefore remain valid. OnDisable is called only for live components and OnDestroy only for
// those that were woken.
void World::DestroyNow(GameObject &object)
{
	if(object.isDestroyed)
		return;
	// A copy is walked because each child removes itself from its parent's list as it is
	// destroyed.
	const std::vector<Transform *> children = object.transformPart.children;
	for(Transform *child : children)
		DestroyNow(child->gameObject());
	for(size_t i = 0; i < object.components.size(); ++i)
	{
		Component *component = object.components[i].get();
		if(component->isDestroyed)
			continue;
		if(component->isLive)
		{
			component->isLive = false;
			component->OnDisable();
		}
		scheduler.StopAll(*component);
		if(component->isAwake)
			component->OnDestroy();
		// OnDestroy may have started new routines, so they are stopped a second time.
		scheduler.StopAll(*component);
		component->isDestroyed = true;
		component->EndLife();
	}
	if(Transform *parent = object.transformPart.parent)
	{
		std::erase(parent->children, &object.transformPart);
		object.transformPart.parent = nullptr;
	}
	object.isDestroyed = true;
	object.activeInHierarchy = false;
	object.EndLife();
	object.transformPart.EndLife();
	if(object.isTemplate)
		std::erase(templates, &object);
	hasDestroyedObjects = true;
}

void World::ProcessPendingDestroys()
{
	for(size_t i = 0; i < delayedDestroys.size();)
	{
		// The small tolerance lets a clock that rounding left just short of the due time count as
		// having reached it: 1.99999995 passes for 2.0. The reference yields null if the object
		// was destroyed in the meantime, and the entry is then simply dropped.
		if(time.GameClock() + 1e-7 >= delayedDestroys[i].when)
		{
			if(GameObject *object = delayedDestroys[i].object.Get())
				Destroy(*object);
			delayedDestroys.erase(delayedDestroys.begin() + static_cast<std::ptrdiff_t>(i));
		}
		else
			++i;
	}
	// OnDestroy handlers may destroy more; keep going until the list stays empty.
	for(size_t i = 0; i < pendingDestroy.size(); ++i)
		DestroyNow(*pendingDestroy[i]);
	pendingDestroy.clear();
}

void World::CompactDestroyed()
{
	if(!hasDestroyedObjects)
		return;
	hasDestroyedObjects = false;
	const auto isDestroyed = [](const Component *c) { return c->isDestroyed; };
	// The lists of plain pointers are cleaned first, since the test reads through them; the last
	// line frees the objects and their components.
	std::erase_if(behaviours.unstarted, isDestroyed);
	std::erase_if(behaviours.fixedUpdate, isDestroyed);
	std::erase_if(behaviours.update, isDestroyed);
	std::erase_if(behaviours.lateUpdate, isDestroyed);
	std::erase_if(batchCreated, [](const GameObject *o) { return o->isDestroyed; });
	std::erase_if(objects, [](const std::unique_ptr<GameObject> &o) { return o->isDestroyed; });
}

GameObject *World::Find(std::string_view nameOrPath) const
{
	const size_t slash = nameOrPath.find('/');
	if(slash == std::string_view::npos)
	{
		for(const auto &object : objects)
			if(object->activeInHierarchy && object->name == nameOrPath)
				return object.get();
		return nullptr;
	}
	// For "Car/Body/Wheel" the root name is "Car" and "Body/Wheel" is looked up below it. If one
	// root named "Car" lacks that path, the search goes on with the next. Templates and destroyed
	// objects are never active, so they are not found.
	const std::string_view rootName = nameOrPath.substr(0, slash);
	for(const auto &object : objects)
		if(object->activeInHierarchy && !object->transformPart.Parent() && object->name == rootName)
			if(Transform *found = object->transformPart.Find(nameOrPath.substr(slash + 1)))
				if(found->gameObject().activeInHierarchy)
					return &found->gameObject();
	return nullptr;
}

GameObject *World::FindWithTag(std::string_view tag) const
{
	for(const auto &object : objects)
		if(object->activeInHierarchy && object->tag == tag)
			return object.get();
	return nullptr;
}

std::vector<GameObject *> World::FindObjectsWithTag(std::string_view tag) const
{
	std::vector<GameObject *> result;
	for(const auto &object : objects)
		if(object->activeInHierarchy && object->tag == tag)
			result.push_back(object.get());
	return result;
}

std::vector<GameObject *> World::AllObjects() const
{
	std::vector<GameObject *> result;
	for(const auto &object : objects)
		if(!object->isDestroyed && !object->isTemplate)
			result.push_back(object.get());
	return result;
}

// Levels ----------------------------------------------------------------------------------------

void World::RegisterLevel(int index, std::string name, LevelBuilder build, std::vector<std::string> traits)
{
	if(index < 0)
	{
		Log::Error("level index " + std::to_string(index) + " is negative; level '" + name +
		           "' not registered");
		return;
	}
	// Registering index 3 first makes four slots, of which 0 to 2 have no builder; LevelIndexOf
	// and LoadLevelAsync treat those as not registered. Registering an index again replaces its
	// level.
	if(static_cast<size_t>(index) >= levels.size())
		levels.resize(static_cast<size_t>(index) + 1);
	levels[static_cast<size_t>(index)] = {std::move(name), std::move(build), std::move(traits)};
}

bool World::LevelHasTrait(int index, std::string_view trait) const
{
	if(index < 0 || index >= LevelCount())
		return false;
	const std::vector<std::string> &traits = levels[static_cast<size_t>(index)].traits;
	return std::find(traits.begin(), traits.end(), trait) != traits.end();
}

std::string World::LevelName() const
{
	if(currentLevel < 0 || currentLevel >= LevelCount())
		return {};
	return levels[static_cast<size_t>(currentLevel)].name;
}

int World::LevelIndexOf(std::string_view name) const
{
	for(size_t i = 0; i < levels.size(); ++i)
		if(levels[i].build && levels[i].name == name)
			return static_cast<int>(i);
	return -1;
}

AsyncOperation World::LoadLevelAsync(int index)
{
	auto state = std::make_shared<AsyncOperationState>();
	if(index < 0 || index >= LevelCount() || !levels[static_cast<size_t>(index)].build)
	{
		Log::Error("cannot load level " + std::to_string(index) + ": no such level is registered");
		return AsyncOperation(state);
	}
	// Only one load can be pending, and a later request replaces it. Asked for during frame 10,
	// the level loads at the end of frame 11; asked for between frames 10 and 11, at the end of
	// frame 12, so at least one whole frame passes first.
	pendingLevel = index;
	pendingLevelFrame = time.FrameCount() + (isInFrame ? 1 : 2);
	pendingOperation = state;
	return AsyncOperation(state);
}

AsyncOperation World::LoadLevelAsync(std::string_view name)
{
	const int index = LevelIndexOf(name);
	if(index < 0)
	{
		Log::Error("cannot load level '" + std::string(name) + "': no such level is registered");
		return AsyncOperation(std::make_shared<AsyncOperationState>());
	}
	return LoadLevelAsync(index);
}

void World::LoadLevel(int index)
{
	LoadLevelAsync(index);
	// Completes at the end of the frame in progress (or of the next one, between frames).
	if(pendingLevel == index)
		--pendingLevelFrame;
}

void World::LoadLevelNow(int index)
{
	if(isInFrame)
	{
		// Building a level frees the objects of the old one, possibly the caller itself.
		Log::Error("LoadLevelNow was called during a frame; use LoadLevel or LoadLevelAsync there");
		return;
	}
	if(LoadLevelAsync(index).IsValid() && pendingLevel == index)
		CompleteLevelLoad();
}

void World::CompleteLevelLoad()
{
	// The request is taken out before any callback runs, so a load requested by a handler or by
	// the level's builder is kept as a new one and not overwritten here.
	const int index = pendingLevel;
	pendingLevel = -1;
	std::shared_ptr<AsyncOperationState> operation = std::move(pendingOperation);
	if(onLevelBuilding)
		onLevelBuilding(index);
	std::vector<GameObject *> doomed;
	for(const auto &object : objects)
		if(!object->isDestroyed && !object->transformPart.Parent() && !object->isPersistent)
			doomed.push_back(object.get());
	for(GameObject *object : doomed)
		DestroyNow(*object);
	// The old objects are freed before the new level is built.
	CompactDestroyed();
	scheduler.SettleFreeSlots();
	// Set before building, so that LevelName already gives the new level to the builder and to
	// components that wake.
	currentLevel = index;
	{
		Batch batch(*this);
		levels[static_cast<size_t>(index)].build(*this);
	}
	Log::Debug("level " + std::to_string(index) + " '" + levels[static_cast<size_t>(index)].name +
	           "' loaded at frame " + std::to_string(time.FrameCount()));
	if(operation)
	{
		operation->progress = 1.f;
		operation->isDone = true;
	}
}

// Frames ----------------------------------------------------------------------------------------

void World::Tick()
{
	Tick(time.frameDuration);
}

void World::CallStep(const std::vector<Component *> &list, void (Component::*step)())
{
	// Components added during the loop wait for the next frame.
	const size_t count = list.size();
	for(size_t i = 0; i < count; ++i)
	{
		Component *component = list[i];
		// Checked at the moment of the call, because an earlier component in the same loop may
		// have switched off or destroyed this one.
		if(component->isLive && component->isStarted && !component->isDestroyed)
			(component->*step)();
	}
}

void World::StartPending()
{
	// In the order they woke; one that wakes during a Start joins the end of the list and is
	// started in the same pass. A started or destroyed component leaves the list, the others
	// (switched off) wait for a later pass.
	std::vector<Component *> &unstarted = behaviours.unstarted;
	size_t kept = 0;
	for(size_t i = 0; i < unstarted.size(); ++i)
	{
		Component *component = unstarted[i];
		if(component->isStarted || component->isDestroyed)
			continue;
		if(component->isLive)
		{
			component->isStarted = true;
			component->Start();
			continue;
		}
		// Waiting components are moved to the front in place. The write position never passes the
		// read position, so no unread entry is overwritten, and the resize drops the rest.
		unstarted[kept++] = component;
	}
	unstarted.resize(kept);
}

// Runs one frame in a fixed order: input, Start, fixed steps with physics, Update, routines,
// LateUpdate, sound. Destruction and level loading come last, when no loop over components is
// running any more.
void World::Tick(float realSeconds)
{
	isInFrame = true;
	time.BeginFrame(realSeconds);
	if(clock.IsManual())
		clock.Advance(realSeconds);
	input.BeginFrame();
	uiSystem->ProcessInput();

	StartPending();
	while(time.TakeFixedStep())
	{
		time.SetInFixedStep(true);
		CallStep(behaviours.fixedUpdate, &Component::FixedUpdate);
		physicsWorld->Step();
		time.SetInFixedStep(false);
	}
	// A second pass, so that components woken during the fixed steps get Start before their first
	// Update.
	StartPending();
	CallStep(behaviours.update, &Component::Update);
	scheduler.ResumeReady();
	CallStep(behaviours.lateUpdate, &Component::LateUpdate);
	// Sound runs on real time, so music goes on while the game is paused.
	if(AudioSystem *audio = AudioSystem::CurrentOrNull())
		audio->Update(realSeconds);

	ProcessPendingDestroys();
	if(pendingLevel >= 0 && time.FrameCount() >= pendingLevelFrame)
		CompleteLevelLoad();
	CompactDestroyed();
	store->Commit();
	// Cleared before the end-of-frame callback, which may therefore call LoadLevelNow.
	isInFrame = false;
	if(onEndOfFrame)
		onEndOfFrame();
}

void World::RunFrames(int count)
{
	for(int i = 0; i < count; ++i)
		Tick();
}

void World::RunSeconds(double realSeconds)
{
	// Rounds to the nearest whole frame. One second at a float 1/60 comes to about 59.999997
	// frames, which plain truncation would turn into 59 instead of 60.
	const int frames = static_cast<int>(realSeconds / time.frameDuration + 0.5);
	RunFrames(frames);
}
