// SPDX-License-Identifier: MIT
#pragma once

#include "audio/synth/ImpactSounds.h"
#include "audio/synth/InterfaceSounds.h"
#include "audio/synth/MusicTheme.h"
#include "audio/synth/VehicleSounds.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

struct AudioClip;
class AudioSystem;

// How one clip of the sound bank is made (an entry of content/soundbank.json): its name
// (the clip name content/sound.json gives the sources), length, whether it must loop
// seamlessly, whether it may be made in the background, and the recipe with its numbers.
struct SoundBankRecipe {
	using Params = std::variant<EngineParams, HornParams, SirenParams, PassByParams, CrashParams, SwooshParams,
	                            ScreechParams, ToneSequenceParams, MusicTheme>;

	std::string clip;
	std::string recipe;       // the recipe's name in the file ("engine", "horn", ... "music")
	float duration = 1.f;     // s
	bool loop = false;        // a seamless loop of exactly duration
	bool background = false;  // may be synthesised on the worker after start-up
	Params params;
};

struct SoundBankContent {
	int sampleRate = 44100;       // samples per second of the effects
	int musicSampleRate = 22050;  // samples per second of the music
	std::vector<SoundBankRecipe> recipes;

	const SoundBankRecipe *Recipe(std::string_view clip) const;
};

// Reads content/soundbank.json (in the content folder). Unknown keys, missing
// fields, wrong types, unknown recipes and music whose bars do not fill its duration are
// error lines naming the file and key path; what could be read is returned.
SoundBankContent LoadSoundBankContent();
// The same for a JSON text; fileName is used in the error lines.
SoundBankContent ParseSoundBankContent(std::string_view jsonText, std::string_view fileName);

// Synthesises one clip of the bank: its samples at the content's sample rate (the music's
// for music), mono or (swooshes, music) stereo, and its duration as the recipe says.
// Pure and safe to call from any thread; the same recipe always gives the same samples.
std::shared_ptr<AudioClip> SynthesizeClip(const SoundBankRecipe &recipe, const SoundBankContent &content);

// The game's sound bank: every clip of content/soundbank.json, synthesised once per run
// and added to the audio system under its name, where the sound scene picks the clips up
// for its sources. The clips needed at once (the effects) are made by Start; the ones marked
// background (the music, the menu theme first) are made by one worker thread meanwhile and
// after, and reach the audio system only through Update or Finish on the main thread, where
// they take over from the silent stand-ins the sound scene gave their sources
// (AudioSystem::AddClip). Owned by the game session; destroying it stops the worker after
// the clip in hand.
class SoundBank {
public:
	explicit SoundBank(SoundBankContent content);
	~SoundBank();
	SoundBank(const SoundBank &) = delete;
	SoundBank &operator=(const SoundBank &) = delete;

	// Synthesises the clips that are not background ones (using the worker for the music
	// among them while the main thread makes the effects), adds them to audio, and leaves the
	// worker on the background clips. Call once, before the menu level is built.
	void Start(AudioSystem &audio);
	// Adds to audio the background clips finished since the last call. Never waits, unless
	// waitForAll is set: then it waits for the worker to finish them all. Call at the end of
	// every frame with waitForAll = World::IsLoadingLevel(), so that a level's ride music is
	// in the audio system before the level is built. Main thread only.
	void Update(AudioSystem &audio, bool waitForAll);
	// Waits for every background clip and adds it to audio (Update with waitForAll).
	void Finish(AudioSystem &audio) { Update(audio, true); }
	// Adds every clip made so far to audio again: for a new World, whose audio system starts
	// empty.
	void AddAllTo(AudioSystem &audio) const;

	// True once every clip of the content has been synthesised.
	bool IsComplete() const;
	// The clip of that name if it has been made (not waiting for the worker), else null.
	std::shared_ptr<const AudioClip> Clip(std::string_view name) const;
	size_t ClipCount() const { return content.recipes.size(); }
	const SoundBankContent &Content() const { return content; }

private:
	// A piece of work for the worker: a whole clip, or the melodic half of a piece of music
	// that the main thread finishes (MusicRenderer.h).
	struct Job {
		size_t recipe = 0;
		bool isMelodicHalf = false;
	};
	void RunWorker();
	void Store(size_t index, std::shared_ptr<const AudioClip> clip);
	// The music needed at once: its rhythm half here, its melodic half from the worker.
	void FinishEagerMusic(size_t index);

	SoundBankContent content;
	// One slot per recipe, filled once; guarded by mutex while the worker runs.
	std::vector<std::shared_ptr<const AudioClip>> clips;
	std::vector<bool> isAdded;  // main thread only: the slot's clip has gone to the audio system
	std::vector<Job> workerJobs;  // for the worker, in order; fixed before it starts
	std::vector<std::unique_ptr<SoundBuffer>> melodicHalves;  // per recipe; guarded by mutex
	mutable std::mutex mutex;
	std::condition_variable finished;
	std::atomic<bool> isStopping = false;
	std::thread worker;
	bool isStarted = false;
};

// Loads content/soundbank.json, makes a bank and starts it on audio: the one call the game
// needs at start-up. Logs how long the start took.
std::unique_ptr<SoundBank> StartSoundBank(AudioSystem &audio);
