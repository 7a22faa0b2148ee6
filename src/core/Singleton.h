// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/World.h"

#include <mutex>
#include <string>

// Demangled name of a type, for log lines ("GameManager").
std::string TypeNameOf(const char *mangled);

// The holder of a long-lived manager: Instance() finds the one live T in the loaded
// scenes, or makes one on a new object kept across level loads. Once the instance has
// been destroyed (the game is quitting) it yields null with a warning. The lock is
// recursive so that an Awake reached from Instance() may look itself up. The cache, the
// lock and the quitting flag are per T and reset with the World.
template <class T> class Singleton : public Component {
public:
	static T *Instance();

	static inline T *_instance = nullptr;
	static inline std::recursive_mutex _lock;
	static inline bool applicationIsQuitting = false;

protected:
	// Derived managers that override OnDestroy call Singleton<T>::OnDestroy.
	void OnDestroy() override { applicationIsQuitting = true; }

private:
	static void Reset()
	{
		_instance = nullptr;
		instanceLife.reset();
		applicationIsQuitting = false;
	}
	static inline std::weak_ptr<char> instanceLife;
	static inline StaticReset reset{&Reset};
};

template <class T> T *Singleton<T>::Instance()
{
	// Naming the reset here makes sure it exists (and registers) for every T in use.
	(void)&reset;
	if(applicationIsQuitting)
	{
		Log::Warning("[Singleton] Instance '" + TypeNameOf(typeid(T).name()) +
		             "' already destroyed on application quit. Won't create again - returning null.");
		return nullptr;
	}
	std::lock_guard<std::recursive_mutex> guard(_lock);
	World &world = World::Current();
	// An instance destroyed without the quitting flag (a derived OnDestroy that forgot the
	// base call) must not be handed out.
	if(_instance && instanceLife.expired())
		_instance = nullptr;
	if(!_instance)
	{
		const std::vector<T *> found = world.FindObjectsOfType<T>();
		_instance = found.empty() ? nullptr : found.front();
		if(_instance)
			instanceLife = _instance->LifeToken();
		if(found.size() > 1)
		{
			Log::Error(
			    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
			    "Reopenning the scene might fix it.");
			return _instance;
		}
		if(!_instance)
		{
			const std::string typeName = TypeNameOf(typeid(T).name());
			GameObject &object = world.CreateObject("(singleton) " + typeName);
			_instance = &object.AddComponent<T>();
			instanceLife = _instance->LifeToken();
			world.DontDestroyOnLoad(object);
			Log::Info("[Singleton] An instance of " + typeName + " is needed in the scene, so '" +
			          object.name + "' was created to survive scene loads.");
		}
	}
	return _instance;
}
