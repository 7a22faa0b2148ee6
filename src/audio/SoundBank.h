// SPDX-License-Identifier: MIT
#pragma once

#include "audio/synth/ImpactSounds.h"
#include "audio/synth/InterfaceSounds.h"
#include "audio/synth/MusicTheme.h"
#include "audio/synth/VehicleSounds.h"
#include "platform/DiskCache.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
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
// seamlessly, when it is needed, and the recipe with its numbers.
struct SoundBankRecipe {
	using Params = std::variant<EngineParams, HornParams, SirenParams, PassByParams, CrashParams,
	                            SwooshParams, ScreechParams, ToneSequenceParams, MusicTheme>;

	std::string clip;
	std::string recipe;      // the recipe's name in the file ("engine", "horn", ... "music")
	float duration = 1.f;    // s
	bool loop = false;       // a seamless loop of exactly duration
	bool background = false; // may be synthesised on the worker after start-up
	bool onDemand = false;   // held only while a level asks for it (RideMusic), not from the start
	// A hash of everything that decides the clip's samples (the recipe, length, loop, numbers,
	// sample rate and the synthesiser's code): the clip's key in the disk cache.
	uint64_t key = 0;
	Params params;
};

struct SoundBankContent {
	int sampleRate = 44100;      // samples per second of the effects
	int musicSampleRate = 22050; // samples per second of the music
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

// The game's sound bank: the clips of content/soundbank.json, added to the audio system under
// their names, where the sound scene picks them up for its sources.
//
// With samples (any output but the null one), a clip is read back from the disk cache when
// it is there and sound, else synthesised and stored there for the next run. The clips needed
// at once (the effects) are ready after Start; the background ones (the menu music) too when
// they are cached, else a worker thread makes them and they reach the audio system through
// Update on the main thread, where they take over from the silent stand-ins the sources were
// given (AudioSystem::AddClip). On-demand clips (the ride themes) are held only between
// Acquire and Release: a road level's RideMusic asks for its theme when the level is built
// and lets it go when the level goes; the worker puts them in the cache after the start, so
// a level only reads its theme back.
//
// Without samples (the null output, which plays nothing), nothing is synthesised, read or
// stored: every clip is a silent one of its recipe's length, so every rule that waits for a
// clip's end holds as it would with sound.
//
// Owned by the game session; destroying it stops the worker after the clip in hand.
class SoundBank {
public:
	struct Options {
		bool withSamples = true;
		DiskCache cache{{}}; // no folder: nothing is read or stored
	};

	// The bank the running game plays from, set by StartSoundBank and cleared when that bank
	// goes; null in worlds built without one (most tests). Process-wide on purpose: its clips
	// belong to the audio device (AudioSystem::Current()), which outlives any one World.
	static inline SoundBank *instance = nullptr;

	explicit SoundBank(SoundBankContent content);
	SoundBank(SoundBankContent content, Options options);
	~SoundBank();
	SoundBank(const SoundBank &) = delete;
	SoundBank &operator=(const SoundBank &) = delete;

	// Makes ready the clips that are neither background nor on demand (using the worker for
	// the music among them while the main thread makes the effects) and the cached background
	// ones, adds them to audio with silent stand-ins for the rest, and leaves the worker on the
	// background clips. Call once, before the menu level is built.
	void Start(AudioSystem &audio);
	// Adds to audio the background clips finished since the last call, and lets go of the
	// on-demand clips no one holds any more (a silent stand-in takes their name). Never
	// waits, unless waitForAll is set: then it waits for the worker to finish the background
	// clips that are not on demand. Call at the end of every frame with waitForAll =
	// World::IsLoadingLevel(). Main thread only.
	void Update(AudioSystem &audio, bool waitForAll);
	// The whole bank now: waits for the worker and makes every clip ready and held, the
	// on-demand ones too (for tools and tests that play any clip).
	void Finish(AudioSystem &audio);
	// Adds every clip made so far, and stand-ins for the others, to audio again: for a new
	// World, whose audio system starts empty.
	void AddAllTo(AudioSystem &audio) const;

	// Holds the clip of that name and returns it, made ready now if it is not (read from the
	// cache, or synthesised, waiting for the worker if it is making it) and added to audio.
	// Null, with an error line, for a name the bank lacks. Main thread only.
	std::shared_ptr<const AudioClip> Acquire(std::string_view name, AudioSystem &audio);
	// Gives up one hold of Acquire; an on-demand clip held by no one goes at the next Update.
	void Release(std::string_view name);

	// True once every clip that is not on demand is ready.
	bool IsComplete() const;
	// The clip of that name if it is ready (made and held), else null; the silent clip of
	// the recipe's length without samples.
	std::shared_ptr<const AudioClip> Clip(std::string_view name) const;
	size_t ClipCount() const { return content.recipes.size(); }
	const SoundBankContent &Content() const { return content; }
	bool HasSamples() const { return options.withSamples; }

	// What the bank did with the cache since it was made (for the start-up log line).
	struct CacheCounts {
		int read = 0;        // clips read back
		int synthesised = 0; // clips made, by either thread
		int stored = 0;      // clips written to the cache
	};
	CacheCounts Counts() const;

private:
	// A piece of work for the worker: a whole clip to keep, the melodic half of a piece of
	// music that the main thread finishes (MusicRenderer.h), or an on-demand clip to put in
	// the cache and let go.
	enum class JobKind { Keep, MelodicHalf, FillCache };
	struct Job {
		size_t recipe = 0;
		JobKind kind = JobKind::Keep;
	};
	// Where an on-demand clip stands with the worker.
	enum class Fill { None, Queued, Working, Done };

	void RunWorker();
	void Store(size_t index, std::shared_ptr<const AudioClip> clip);
	// The music needed at once: its rhythm half here, its melodic half from the worker.
	void FinishEagerMusic(size_t index);
	// The clip read back from the cache, or null (a line for the log in note when a file
	// was there but not sound). Any thread.
	std::shared_ptr<AudioClip> ReadCached(size_t index, std::string &note) const;
	// True if the cache holds the clip under its current key (its header only). Any thread.
	bool IsCached(size_t index) const;
	// Stores the clip in the cache; false with a line for the log in note. Any thread.
	bool WriteCached(size_t index, const AudioClip &clip, std::string &note) const;
	// Reads the clip back or synthesises (and stores) it. Any thread.
	std::shared_ptr<AudioClip> Make(size_t index, std::vector<std::string> &notes);
	void Note(std::vector<std::string> notes);
	size_t IndexOf(std::string_view name) const;

	SoundBankContent content;
	Options options;
	// One slot per recipe; guarded by mutex while the worker runs.
	std::vector<std::shared_ptr<const AudioClip>> clips;
	// Per recipe, the clip of its length without samples, for a name whose clip is not held.
	std::vector<std::shared_ptr<const AudioClip>> standIns;
	std::vector<bool> isAdded;   // main thread only: the slot's clip has gone to the audio system
	std::vector<int> holds;      // main thread only: Acquire less Release, per recipe
	std::vector<Fill> fills;     // per recipe; guarded by mutex
	std::vector<Job> workerJobs; // for the worker, in order; fixed before it starts
	std::vector<std::unique_ptr<SoundBuffer>> melodicHalves; // per recipe; guarded by mutex
	std::vector<std::string> notes;                          // log lines from the worker; guarded by mutex
	CacheCounts counts;                                      // guarded by mutex
	mutable std::mutex mutex;
	std::condition_variable finished;
	std::atomic<bool> isStopping = false;
	std::thread worker;
	bool isStarted = false;
};

// Loads content/soundbank.json, makes a bank, publishes it in SoundBank::instance and starts
// it on audio: the one call the game needs at start-up. Logs how long the start took and what
// came from the cache.
std::unique_ptr<SoundBank> StartSoundBank(AudioSystem &audio, SoundBank::Options options);
