// SPDX-License-Identifier: MIT
#pragma once

#include "audio/SoundManager.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Widget.h"
#include "scenes/SoundScene.h"
#include "screens/OptionView.h"

#include <gtest/gtest.h>
#include <memory>

// A world with the persistent root of the menu ("MainParent": GameManager, DataManager, the
// options screen and the sound manager) on an in-memory store, and four road levels that
// carry only their ride music. The sound content is small and made here: one-second
// effects, ten-second music, three traffic horns.
class SoundFixture : public ::testing::Test {
protected:
	void SetUp() override
	{
		Log::SetEcho(false);
		MakeWorld();
	}
	void TearDown() override
	{
		world.reset();
		Log::SetEcho(true);
	}

	void MakeWorld()
	{
		// The pointers into the old world go with it: a later Start() must not hand the new
		// sound manager an options screen that was freed.
		game = nullptr;
		sound = nullptr;
		options = nullptr;
		world.reset();
		world = std::make_unique<World>(World::Options{1, 1.f / 60.f, storage.get()});
		world->RegisterLevel(0, "Menu", [](World &) {});
		for(int level = 1; level <= 4; ++level)
			world->RegisterLevel(level, "Environment" + std::to_string(level),
			                     [this, level](World &w) { BuildRideMusic(w, level, content); });
		world->LoadLevelNow(0);
	}
	// A fresh world on the same store (a new launch) or, unless kept, on an empty one.
	void Relaunch(bool keepStore = true)
	{
		world.reset();
		if(!keepStore)
			storage = std::make_unique<MemoryPrefStore>();
		MakeWorld();
	}

	static SoundContent SmallContent()
	{
		SoundContent sound;
		for(const std::string &field : SoundManagerSourceFields())
		{
			const bool isMusic = field == "menuMusic";
			sound.clips.push_back({field + "Clip", isMusic ? 10.f : 1.f});
			sound.sources.push_back({field, {field + "Clip", isMusic, 0.5f}});
		}
		for(int i = 0; i < 3; ++i)
		{
			sound.clips.push_back({"horn" + std::to_string(i), 1.f});
			sound.otherCarHorns.push_back({"horn" + std::to_string(i), false, 0.7f});
		}
		for(int level = 1; level <= 4; ++level)
		{
			const std::string clip = "ride" + std::to_string(level);
			sound.clips.push_back({clip, 10.f});
			sound.rideMusic.push_back({level, {clip, true, 0.6f}});
		}
		return sound;
	}

	// The persistent root; withOptions adds the options screen (hidden, as at start-up) with
	// its rows, toggles and sliders, wired to the sound manager.
	SoundManager &Start(bool withOptions = true)
	{
		World::Batch batch(*world);
		GameObject &root = world->CreateObject("MainParent");
		world->DontDestroyOnLoad(root);
		game = &root.AddComponent<GameManager>();
		root.AddComponent<DataManager>();
		if(withOptions)
			BuildOptions(root.transform());
		GameObject &object = BuildSoundManager(*world, root.transform(), content);
		sound = object.GetComponent<SoundManager>();
		sound->optionViewObject = options;
		return *sound;
	}

	void BuildOptions(Transform &parent)
	{
		GameObject &screen = world->CreateObject("OptionsScreen", &parent);
		screen.SetActive(false);
		options = &screen.AddComponent<OptionView>();
		options->accelerationLabel = &AddWidget<Label>(screen, "AccelerationLabel");
		options->steeringLabel = &AddWidget<Label>(screen, "SteeringLabel");
		options->gfxLabel = &AddWidget<Label>(screen, "GfxLabel");
		options->musicVolume = &AddWidget<Slider>(screen, "MusicVolume");
		options->soundVolume = &AddWidget<Slider>(screen, "SoundVolume");
		options->music = &AddWidget<Toggle>(screen, "Music");
		options->sound = &AddWidget<Toggle>(screen, "Sound");
		options->flasher = &AddWidget<Toggle>(screen, "Flasher");
		options->horn = &AddWidget<Toggle>(screen, "Horn");
		options->inGamePlayOptions = &world->CreateObject("InGamePlayOptions", &screen.transform());
		options->buttonCalibrate = &world->CreateObject("Calibrate", &screen.transform());
		options->GFXQuality = &world->CreateObject("GFXQuality", &screen.transform());
		options->music->onClick.Add([this] { options->OnMusicOnOff(); });
		options->sound->onClick.Add([this] { options->OnSoundOnOff(); });
		options->flasher->onClick.Add([this] { options->OnFlasher(); });
		options->horn->onClick.Add([this] { options->OnHorn(); });
		options->musicVolume->onChange.Add([this](float) { options->OnMusicVolumeChange(); });
		options->soundVolume->onChange.Add([this](float) { options->OnSoundVolumeChange(); });
	}

	template <class T> T &AddWidget(GameObject &screen, const char *name)
	{
		GameObject &object = world->CreateObject(name, &screen.transform());
		if constexpr(!std::is_base_of_v<Widget, T>)
			object.AddComponent<Widget>();
		return object.AddComponent<T>();
	}

	// The source of a sound manager field, by name, as the scene builder wired it.
	AudioSource &Source(const char *field)
	{
		GameObject *object = world->Find(std::string("MainParent/SoundManager/") + field);
		EXPECT_NE(object, nullptr) << field;
		AudioSource *source = object ? object->GetComponent<AudioSource>() : nullptr;
		EXPECT_NE(source, nullptr) << field;
		return *source;
	}
	// Every source of the sound manager, ride music of the loaded level included.
	std::vector<AudioSource *> AllSources() const { return world->FindObjectsOfType<AudioSource>(true); }
	std::vector<std::string> PlayingSources() const
	{
		std::vector<std::string> names;
		for(const AudioSource *source : AllSources())
			if(source->IsPlaying())
				names.push_back(source->gameObject().name);
		return names;
	}

public:
	SoundContent content = SmallContent();
	std::unique_ptr<MemoryPrefStore> storage = std::make_unique<MemoryPrefStore>();
	std::unique_ptr<World> world;
	GameManager *game = nullptr;
	SoundManager *sound = nullptr;
	OptionView *options = nullptr;
};
