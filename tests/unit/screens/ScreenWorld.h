// SPDX-License-Identifier: MIT
#pragma once

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "lighting/DiffuseLighting.h"
#include "platform/World.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "scenes/MenuUi.h"
#include "screens/InGamePlayView.h"
#include "screens/UIManager.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

// A world with the persistent root of the game (GameManager, DataManager and the whole UI
// from content/ui.json), a menu level 0 that adds nothing and four road levels whose content
// a test chooses (roadBuilder). The store is in memory and may be filled before Start().
class ScreenWorld : public ::testing::Test {
public:
	// Also starts a table row over: a fresh world on an empty store.
	void SetUp() override
	{
		world.reset();
		storage = std::make_unique<MemoryPrefStore>();
		roadsBuilt = 0;
		world = std::make_unique<World>(World::Options{1, 1.f / 60.f, storage.get()});
		world->RegisterLevel(0, "Menu", [](World &) {});
		for(int level = 1; level <= 4; ++level)
			world->RegisterLevel(
			    level, "Environment" + std::to_string(level),
			    [this](World &w) {
				    w.CreateObject("Road");
				    ++roadsBuilt;
				    if(roadBuilder)
					    roadBuilder(w);
			    },
			    // As the shipped environments: the fourth is the city at night.
			    level == 4 ? std::vector<std::string>{DiffuseLighting::NIGHT_TRAIT}
			               : std::vector<std::string>{});
		world->LoadLevelNow(0);
	}
	void TearDown() override { world.reset(); }

	// Builds the persistent root, woken as the menu level wakes it.
	void Start()
	{
		World::Batch batch(*world);
		GameObject &root = world->CreateObject("MainParent");
		world->DontDestroyOnLoad(root);
		game = &world->CreateObject("GameManager", &root.transform()).AddComponent<GameManager>();
		world->CreateObject("DataManager", &root.transform()).AddComponent<DataManager>();
		uiRoot = &BuildUiRoot(*world, root.transform());
		ui = uiRoot->GetComponent<UIManager>();
	}

	// The object at this path below the UIManager object, shown or not.
	GameObject &Object(const std::string &path) const
	{
		Transform *found = uiRoot->transform().Find(path);
		if(!found)
			throw std::runtime_error("the UI has no object at " + path);
		return found->gameObject();
	}
	template <class T> T &Widget(const std::string &path) const
	{
		T *found = Object(path).GetComponent<T>();
		if(!found)
			throw std::runtime_error("the UI object " + path + " has no such component");
		return *found;
	}
	std::string Text(const std::string &path) const { return Widget<Label>(path).PlainText(); }
	// A tap as the script driver does it: press, release, click. False if the button refused.
	bool Tap(const std::string &path) const
	{
		Button &button = Widget<Button>(path);
		if(!button.Press())
			return false;
		button.Release();
		return button.Click();
	}
	bool Shown(const std::string &screenField) const
	{
		return ui->ScreenStates().at(screenField).get<bool>();
	}
	InGamePlayView &Hud() const { return *ui->inGamePlayViewObject; }

	// Runs frames until the condition holds or the time (real seconds) runs out.
	bool RunUntil(const std::function<bool()> &condition, double maxSeconds)
	{
		const int frames = static_cast<int>(maxSeconds * 60.0 + 0.5);
		for(int i = 0; i < frames; ++i)
		{
			if(condition())
				return true;
			world->Tick();
		}
		return condition();
	}
	void RunSeconds(double seconds) { world->RunSeconds(seconds); }

	// Starts a ride in the given mode in the suburb level the way the environment choice does
	// (with home left behind),
	// and runs until the HUD is shown (its countdown has just begun).
	void StartRide(int mode)
	{
		// As the flow leaves them: home was left for the garage, the choices were made.
		ui->panelHome->SetActive(false);
		game->currentMode = mode;
		ui->LoadCurrentEnvironment(1, false);
		ASSERT_TRUE(RunUntil([this] { return Shown("inGamePlayViewObject"); }, 8.0));
	}

	MemoryPrefStore &store() { return *storage; }

	std::unique_ptr<MemoryPrefStore> storage;
	std::unique_ptr<World> world;
	int roadsBuilt = 0;                       // road levels built so far
	std::function<void(World &)> roadBuilder; // the content of every road level
	GameManager *game = nullptr;
	GameObject *uiRoot = nullptr;
	UIManager *ui = nullptr;
};
