// SPDX-License-Identifier: MIT
#include "audio/SoundBank.h"

#include "SynthesiserHash.h"
#include "audio/synth/MusicComposer.h"
#include "audio/synth/MusicRenderer.h"
#include "audio/synth/ParamReader.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace {
	constexpr int LOWEST_RATE = 8000;     // samples per second
	constexpr int HIGHEST_RATE = 96000;   // samples per second
	constexpr float LONGEST_CLIP = 600.f; // s; anything longer is a typing slip
	// How closely a piece's bars must fill its clip: well under one sample at any rate.
	constexpr double MUSIC_LENGTH_TOLERANCE = 1e-5; // s

	// Pairs a recipe's name in the JSON with the function that reads its parameters. A new recipe
	// needs a row in the table below, an alternative in SoundBankRecipe::Params and a branch in
	// Render; without that branch its type falls into the final else, which renders music.
	struct RecipeKind {
		const char *name;
		SoundBankRecipe::Params (*read)(ParamReader &reader);
	};
	const RecipeKind RECIPES[] = {
	    {"engine", [](ParamReader &r) { return SoundBankRecipe::Params{EngineParams::Read(r)}; }},
	    {"horn", [](ParamReader &r) { return SoundBankRecipe::Params{HornParams::Read(r)}; }},
	    {"siren", [](ParamReader &r) { return SoundBankRecipe::Params{SirenParams::Read(r)}; }},
	    {"passBy", [](ParamReader &r) { return SoundBankRecipe::Params{PassByParams::Read(r)}; }},
	    {"crash", [](ParamReader &r) { return SoundBankRecipe::Params{CrashParams::Read(r)}; }},
	    {"swoosh", [](ParamReader &r) { return SoundBankRecipe::Params{SwooshParams::Read(r)}; }},
	    {"screech", [](ParamReader &r) { return SoundBankRecipe::Params{ScreechParams::Read(r)}; }},
	    {"tones", [](ParamReader &r) { return SoundBankRecipe::Params{ToneSequenceParams::Read(r)}; }},
	    {"music", [](ParamReader &r) { return SoundBankRecipe::Params{MusicTheme::Read(r)}; }},
	};

	std::string RecipeNames()
	{
		std::string names;
		for(const RecipeKind &kind : RECIPES)
			names += (names.empty() ? "" : ", ") + std::string(kind.name);
		return names;
	}

	bool IsMusic(const SoundBankRecipe &recipe)
	{
		return std::holds_alternative<MusicTheme>(recipe.params);
	}

	// Picks the renderer by the type the variant holds. The tests are resolved at compile time, so
	// each parameter type compiles only its own branch. Music is composed afresh on each call and
	// takes the rate and frame count instead of the whole request, so the loop flag does not reach
	// it.
	SoundBuffer Render(const SoundBankRecipe &recipe, const RenderRequest &request)
	{
		return std::visit(
		    [&](const auto &params) -> SoundBuffer {
			    using T = std::decay_t<decltype(params)>;
			    if constexpr(std::is_same_v<T, EngineParams>)
				    return RenderEngine(params, request);
			    else if constexpr(std::is_same_v<T, HornParams>)
				    return RenderHorn(params, request);
			    else if constexpr(std::is_same_v<T, SirenParams>)
				    return RenderSiren(params, request);
			    else if constexpr(std::is_same_v<T, PassByParams>)
				    return RenderPassBy(params, request);
			    else if constexpr(std::is_same_v<T, CrashParams>)
				    return RenderCrash(params, request);
			    else if constexpr(std::is_same_v<T, SwooshParams>)
				    return RenderSwoosh(params, request);
			    else if constexpr(std::is_same_v<T, ScreechParams>)
				    return RenderScreech(params, request);
			    else if constexpr(std::is_same_v<T, ToneSequenceParams>)
				    return RenderToneSequence(params, request);
			    else
				    return RenderMusic(params, ComposeMusic(params), request.sampleRate,
				                       FramesOf(request.duration, request.sampleRate));
		    },
		    recipe.params);
	}

	int SampleRateOf(const SoundBankRecipe &recipe, const SoundBankContent &content)
	{
		return IsMusic(recipe) ? content.musicSampleRate : content.sampleRate;
	}

	bool IsStereo(const SoundBankRecipe &recipe)
	{
		return IsMusic(recipe) || std::holds_alternative<SwooshParams>(recipe.params);
	}

	// What a clip's cache entry holds besides its samples.
	struct CachedClipInfo {
		// The struct goes to the cache as raw bytes and IsCached passes its size along, so reading
		// and writing must share this one layout.
		uint32_t sampleRate = 0;
		uint32_t channels = 0;
	};

	// The name depends on the clip alone. A changed recipe shows in the key, which is passed to
	// the cache beside the name.
	std::string CacheName(const SoundBankRecipe &recipe)
	{
		return "sound-" + recipe.clip;
	}

	std::shared_ptr<AudioClip> ClipOf(const SoundBankRecipe &recipe, SoundBuffer buffer)
	{
		auto clip = std::make_shared<AudioClip>();
		clip->name = recipe.clip;
		// The content's duration, not the frame count's: the sound scene matches clips by it.
		clip->duration = recipe.duration;
		clip->sampleRate = buffer.sampleRate;
		clip->channels = buffer.channels;
		// Kept as 16-bit samples, what the device takes: half the memory of the floats.
		clip->samples = AudioClip::ToSamples(buffer.samples);
		return clip;
	}
} // namespace

// The pointer leads into recipes and is good only while that vector is left unchanged. Null means
// that no clip has the name.
const SoundBankRecipe *SoundBankContent::Recipe(std::string_view clip) const
{
	for(const SoundBankRecipe &recipe : recipes)
		if(recipe.clip == clip)
			return &recipe;
	return nullptr;
}

SoundBankContent ParseSoundBankContent(std::string_view jsonText, std::string_view fileName)
{
	SoundBankContent content;
	// With exceptions turned off, bad JSON comes back as a discarded value, which the next test
	// catches together with a root that is not an object.
	const nlohmann::json root = nlohmann::json::parse(jsonText, nullptr, false);
	if(root.is_discarded() || !root.is_object())
	{
		Log::Error(std::string(fileName) +
		           ": is not a JSON object; the game has no synthesised sounds until it is mended");
		return content;
	}
	ParamReader reader(root, std::string(fileName), "");
	content.sampleRate = reader.Whole("sampleRate", LOWEST_RATE, HIGHEST_RATE, content.sampleRate);
	content.musicSampleRate =
	    reader.Whole("musicSampleRate", LOWEST_RATE, HIGHEST_RATE, content.musicSampleRate);
	for(auto &[name, entry] : reader.Members("clips"))
	{
		SoundBankRecipe recipe;
		recipe.clip = name;
		recipe.recipe = entry.Text("recipe", "");
		recipe.duration = entry.Number("duration", 0.001f, LONGEST_CLIP, recipe.duration);
		recipe.loop = entry.Flag("loop", recipe.loop);
		recipe.background = entry.Flag("background", recipe.background);
		ParamReader params = entry.Child("params");
		const RecipeKind *kind = nullptr;
		for(const RecipeKind &candidate : RECIPES)
			if(recipe.recipe == candidate.name)
				kind = &candidate;
		if(!kind)
		{
			entry.Error("recipe", "unknown recipe '" + recipe.recipe + "'; expected one of " + RecipeNames());
			// The clip is left out of recipes, so the indexes used throughout the bank count
			// accepted recipes, not entries in the file.
			continue;
		}
		recipe.onDemand = entry.Flag("onDemand", recipe.onDemand);
		recipe.params = kind->read(params);
		params.Finish();
		entry.Finish();
		if(const MusicTheme *theme = std::get_if<MusicTheme>(&recipe.params);
		   theme && std::abs(theme->Seconds() - recipe.duration) > MUSIC_LENGTH_TOLERANCE)
		{
			std::ostringstream what;
			what << "the arrangement's " << theme->TotalBars() << " bars at " << theme->bpm
			     << " beats a minute last " << theme->Seconds() << " s, not the clip's " << recipe.duration
			     << " s; change the bars or the tempo";
			// Only reported: the recipe is still added below, and its music is rendered to the
			// frame count of the clip's duration, not of its bars.
			entry.Error("params.arrangement", what.str());
		}
		content.recipes.push_back(std::move(recipe));
	}
	reader.Finish();
	// The key covers what decides the samples, not when the clip is needed; the parsed JSON
	// keeps its keys sorted, so the same numbers always give the same text.
	if(const auto clips = root.find("clips"); clips != root.end() && clips->is_object())
		for(SoundBankRecipe &recipe : content.recipes)
			if(const auto entry = clips->find(recipe.clip); entry != clips->end() && entry->is_object())
			{
				nlohmann::json made = *entry;
				made.erase("background");
				made.erase("onDemand");
				// The rate is part of the hashed text because it lies outside the entry. Changing
				// musicSampleRate alters the keys of the music only, and the effects keep theirs.
				const int rate = IsMusic(recipe) ? content.musicSampleRate : content.sampleRate;
				recipe.key = Hash64(made.dump() + "@" + std::to_string(rate), SYNTHESISER_HASH);
			}
	return content;
}

SoundBankContent LoadSoundBankContent()
{
	const std::string path = ContentFolder() + "/soundbank.json";
	std::ifstream file(path);
	if(!file)
	{
		Log::Error(path + ": cannot be read; the game has no synthesised sounds until it is restored");
		// The empty content still makes a valid bank, one with no clips, in which each Acquire
		// logs an error and returns null.
		return {};
	}
	std::ostringstream text;
	text << file.rdbuf();
	return ParseSoundBankContent(text.str(), path);
}

// Works from its arguments alone and takes no lock, so the worker and the main thread can each
// synthesise a clip at the same time.
std::shared_ptr<AudioClip> SynthesizeClip(const SoundBankRecipe &recipe, const SoundBankContent &content)
{
	RenderRequest request;
	request.duration = recipe.duration;
	request.sampleRate = SampleRateOf(recipe, content);
	request.loop = recipe.loop;
	return ClipOf(recipe, Render(recipe, request));
}

SoundBank::SoundBank(SoundBankContent content) : SoundBank(std::move(content), Options{})
{
}

// The parameter content has been moved from by the time the vectors are sized, hence
// this->content. That relies on content being declared before them in the class, since members are
// initialised in order of declaration. All per-recipe vectors share the recipe's index.
SoundBank::SoundBank(SoundBankContent content, Options options)
    : content(std::move(content)), options(std::move(options)), clips(this->content.recipes.size()),
      isAdded(this->content.recipes.size(), false), holds(this->content.recipes.size(), 0),
      fills(this->content.recipes.size(), Fill::None), melodicHalves(this->content.recipes.size())
{
	for(const SoundBankRecipe &recipe : this->content.recipes)
	{
		// Has a length, rate and channel count but no samples. One is pushed for each recipe in
		// order, so standIns can be indexed like clips.
		auto standIn = std::make_shared<AudioClip>();
		standIn->name = recipe.clip;
		standIn->duration = recipe.duration;
		standIn->sampleRate = SampleRateOf(recipe, this->content);
		standIn->channels = IsStereo(recipe) ? 2 : 1;
		standIns.push_back(std::move(standIn));
	}
}

SoundBank::~SoundBank()
{
	// The flag is set before the wake-up so that a waiter that tests it sees the stop. The join
	// must come before the members go, because the worker uses them through this. With no thread
	// started, there is nothing to join.
	isStopping = true;
	finished.notify_all();
	if(worker.joinable())
		worker.join();
	if(instance == this)
		instance = nullptr;
}

// Returns the number of recipes for an unknown name; callers must test for that before they index
// anything.
size_t SoundBank::IndexOf(std::string_view name) const
{
	for(size_t i = 0; i < content.recipes.size(); ++i)
		if(content.recipes[i].clip == name)
			return i;
	return content.recipes.size();
}

std::shared_ptr<AudioClip> SoundBank::ReadCached(size_t index, std::string &note) const
{
	note.clear();
	if(!options.cache.IsEnabled())
		return nullptr;
	const SoundBankRecipe &recipe = content.recipes[index];
	const int rate = SampleRateOf(recipe, content);
	CachedClipInfo info;
	auto clip = std::make_shared<AudioClip>();
	std::string why;
	// The description is checked before any memory is taken for the samples: a clip of
	// another rate, width or length is not this recipe's, whatever its checksum says.
	const bool isRead = options.cache.Load(
	    CacheName(recipe), recipe.key, std::as_writable_bytes(std::span(&info, 1)),
	    [&](size_t bytes) -> std::byte * {
		    // Relies on info being filled in before the cache asks for room. The size must match
		    // exactly: 2 s of stereo at 22050 is 44100 frames x 2 channels x 2 bytes = 176400
		    // bytes. Returning null turns the entry down.
		    if(info.sampleRate != static_cast<uint32_t>(rate) || (info.channels != 1 && info.channels != 2) ||
		       bytes != FramesOf(recipe.duration, rate) * info.channels * sizeof(int16_t))
			    return nullptr;
		    clip->samples.resize(bytes / sizeof(int16_t));
		    return reinterpret_cast<std::byte *>(clip->samples.data());
	    },
	    why);
	if(!isRead)
	{
		// An empty reason is an ordinary miss, such as a first run, and stays out of the log.
		if(!why.empty())
			note = "sound cache: " + options.cache.PathOf(CacheName(recipe)).string() + " " + why +
			       "; the clip is made again";
		return nullptr;
	}
	clip->name = recipe.clip;
	clip->duration = recipe.duration;
	clip->sampleRate = rate;
	clip->channels = static_cast<int>(info.channels);
	return clip;
}

bool SoundBank::IsCached(size_t index) const
{
	const SoundBankRecipe &recipe = content.recipes[index];
	return options.cache.Has(CacheName(recipe), recipe.key, sizeof(CachedClipInfo));
}

// A disabled cache gives false with an empty note, so callers log nothing. A failed write does not
// affect the clip in hand; it only has to be made again another time.
bool SoundBank::WriteCached(size_t index, const AudioClip &clip, std::string &note) const
{
	note.clear();
	if(!options.cache.IsEnabled())
		return false;
	const SoundBankRecipe &recipe = content.recipes[index];
	const CachedClipInfo info{static_cast<uint32_t>(clip.sampleRate), static_cast<uint32_t>(clip.channels)};
	std::string why;
	if(options.cache.Store(CacheName(recipe), recipe.key, std::as_bytes(std::span(&info, 1)),
	                       std::as_bytes(std::span(clip.samples)), why))
		return true;
	note = "sound cache: clip '" + recipe.clip + "' not kept for the next start: " + why;
	return false;
}

// Reads and synthesises without the lock, which it takes just to count, so the caller must not
// hold the mutex: it is not recursive and the thread would block on itself. The clip is only
// returned; putting it into its slot is left to Store.
std::shared_ptr<AudioClip> SoundBank::Make(size_t index, std::vector<std::string> &lines)
{
	std::string note;
	std::shared_ptr<AudioClip> clip = ReadCached(index, note);
	if(!note.empty())
		lines.push_back(note);
	if(clip)
	{
		std::lock_guard lock(mutex);
		++counts.read;
		return clip;
	}
	clip = SynthesizeClip(content.recipes[index], content);
	// WriteCached clears note first, so a line left by the failed read is not added twice.
	const bool isStored = WriteCached(index, *clip, note);
	if(!note.empty())
		lines.push_back(note);
	std::lock_guard lock(mutex);
	++counts.synthesised;
	counts.stored += isStored ? 1 : 0;
	return clip;
}

// Queues the worker's lines for the next Update, which logs them on the main thread.
void SoundBank::Note(std::vector<std::string> lines)
{
	if(lines.empty())
		return;
	std::lock_guard lock(mutex);
	for(std::string &line : lines)
		notes.push_back(std::move(line));
}

void SoundBank::Store(size_t index, std::shared_ptr<const AudioClip> clip)
{
	{
		// The lock ends before the notification, so a woken thread does not at once block on it.
		// Those waiting test the slot again under the mutex.
		std::lock_guard lock(mutex);
		clips[index] = std::move(clip);
	}
	finished.notify_all();
}

// Runs on the worker thread or, if none could be started, on the main thread inside Start. Jobs
// are taken in the order they were queued: melodic halves, clips to keep, then cache fills. A stop
// is noticed between jobs, so a job once begun is completed.
void SoundBank::RunWorker()
{
	for(const Job &job : workerJobs)
	{
		if(isStopping)
			return;
		const SoundBankRecipe &recipe = content.recipes[job.recipe];
		std::vector<std::string> lines;
		if(job.kind == JobKind::Keep)
		{
			// The clip only reaches its slot here. Handing it to the audio system is left to
			// Update or Acquire on the main thread.
			Store(job.recipe, Make(job.recipe, lines));
			Note(std::move(lines));
			continue;
		}
		if(job.kind == JobKind::FillCache)
		{
			{
				std::lock_guard lock(mutex);
				// The main thread may have needed it first (Acquire) and made it itself.
				if(fills[job.recipe] != Fill::Queued)
					continue;
				// Tells Acquire to wait for this clip instead of synthesising it a second time.
				fills[job.recipe] = Fill::Working;
			}
			// Synthesised into the cache and let go: the level that wants it reads it back.
			if(!IsCached(job.recipe))
			{
				std::string note;
				const std::shared_ptr<AudioClip> clip = SynthesizeClip(recipe, content);
				const bool isStored = WriteCached(job.recipe, *clip, note);
				if(!note.empty())
					lines.push_back(note);
				std::lock_guard lock(mutex);
				++counts.synthesised;
				counts.stored += isStored ? 1 : 0;
			}
			Note(std::move(lines));
			{
				std::lock_guard lock(mutex);
				// Set only after the attempt to write, so an Acquire woken by it can read the clip
				// back. If the write failed, Acquire synthesises the clip itself.
				fills[job.recipe] = Fill::Done;
			}
			finished.notify_all();
			continue;
		}
		// Only MelodicHalf is left at this point. Start queues that kind for music alone; for any
		// other recipe std::get would throw.
		const MusicTheme &theme = std::get<MusicTheme>(recipe.params);
		const int rate = SampleRateOf(recipe, content);
		auto half = std::make_unique<SoundBuffer>(RenderMusicLayer(
		    theme, ComposeMusic(theme), MusicLayer::Melodic, rate, FramesOf(recipe.duration, rate)));
		{
			std::lock_guard lock(mutex);
			melodicHalves[job.recipe] = std::move(half);
		}
		finished.notify_all();
	}
}

// Renders the rhythm before it waits, so both halves are made side by side when there is a worker.
// Each side composes the theme for itself, and both use the same rate and frame count so that the
// layers line up. Needs a queued MelodicHalf job for the index.
void SoundBank::FinishEagerMusic(size_t index)
{
	const SoundBankRecipe &recipe = content.recipes[index];
	const MusicTheme &theme = std::get<MusicTheme>(recipe.params);
	const int rate = SampleRateOf(recipe, content);
	SoundBuffer rhythm = RenderMusicLayer(theme, ComposeMusic(theme), MusicLayer::Rhythm, rate,
	                                      FramesOf(recipe.duration, rate));
	std::unique_ptr<SoundBuffer> melodic;
	{
		std::unique_lock lock(mutex);
		finished.wait(lock, [&] { return melodicHalves[index] != nullptr; });
		// Moving the half out empties its slot, so a second call for the same index would wait for
		// a half that no job delivers.
		melodic = std::move(melodicHalves[index]);
	}
	const std::shared_ptr<AudioClip> clip =
	    ClipOf(recipe, MixMusicLayers(theme, std::move(*melodic), rhythm));
	std::string note;
	const bool isStored = WriteCached(index, *clip, note);
	if(!note.empty())
		Log::Warning(note);
	{
		std::lock_guard lock(mutex);
		++counts.synthesised;
		counts.stored += isStored ? 1 : 0;
	}
	Store(index, clip);
}

void SoundBank::Start(AudioSystem &audio)
{
	if(isStarted)
		return;
	isStarted = true;
	// The null output plays nothing: every clip is its silent stand-in, and nothing is made.
	if(!options.withSamples)
	{
		for(const std::shared_ptr<const AudioClip> &standIn : standIns)
			audio.AddClip(standIn);
		return;
	}
	// What the cache holds is ready now, the on-demand clips apart (a level asks for them).
	std::vector<bool> isReady(content.recipes.size(), false);
	for(size_t i = 0; i < content.recipes.size(); ++i)
		if(!content.recipes[i].onDemand)
		{
			std::string note;
			if(std::shared_ptr<AudioClip> clip = ReadCached(i, note))
			{
				// No lock is needed for the slot or the count, as the worker does not exist yet.
				clips[i] = std::move(clip);
				isReady[i] = true;
				++counts.read;
			}
			if(!note.empty())
				Log::Warning(note);
		}
	// The music needed at once is split: the worker plays its melodic half while the main
	// thread makes the effects and then the rhythm half, so the start costs about the larger
	// of the two. The background clips follow on the worker alone, then the on-demand ones
	// go into the cache.
	std::vector<size_t> eagerMusic;
	for(size_t i = 0; i < content.recipes.size(); ++i)
	{
		const SoundBankRecipe &recipe = content.recipes[i];
		if(!isReady[i] && !recipe.background && !recipe.onDemand && IsMusic(recipe))
		{
			eagerMusic.push_back(i);
			// Queued ahead of all other jobs because the main thread waits for these halves before
			// Start can return.
			workerJobs.push_back({i, JobKind::MelodicHalf});
		}
	}
	for(size_t i = 0; i < content.recipes.size(); ++i)
		if(!isReady[i] && content.recipes[i].background && !content.recipes[i].onDemand)
			workerJobs.push_back({i, JobKind::Keep});
	if(options.cache.IsEnabled())
		for(size_t i = 0; i < content.recipes.size(); ++i)
			if(content.recipes[i].background && content.recipes[i].onDemand)
			{
				// Only clips marked both background and onDemand are cached ahead. One marked
				// onDemand alone is made at its first Acquire, and so is every on-demand clip when
				// the cache is disabled.
				workerJobs.push_back({i, JobKind::FillCache});
				fills[i] = Fill::Queued;
			}
	bool hasWorker = false;
	if(!workerJobs.empty())
	{
		try
		{
			// The worker walks workerJobs without a lock, so nothing may be added to the list from
			// here on.
			worker = std::thread([this] { RunWorker(); });
			hasWorker = true;
		}
		catch(const std::system_error &error)
		{
			Log::Warning(std::string("sound bank: no worker thread (") + error.what() +
			             "); synthesising everything now, which delays the start");
		}
	}
	// Must run before FinishEagerMusic, which would otherwise wait for melodic halves that nobody
	// makes.
	if(!hasWorker)
		RunWorker();
	for(size_t i = 0; i < content.recipes.size(); ++i)
	{
		const SoundBankRecipe &recipe = content.recipes[i];
		if(!isReady[i] && !recipe.background && !recipe.onDemand && !IsMusic(recipe))
		{
			std::vector<std::string> lines;
			Store(i, Make(i, lines));
			for(const std::string &line : lines)
				Log::Warning(line);
		}
	}
	for(size_t index : eagerMusic)
		FinishEagerMusic(index);
	for(size_t i = 0; i < content.recipes.size(); ++i)
		if(content.recipes[i].onDemand)
			audio.AddClip(standIns[i]);
	// The clips made or read above are only in their slots so far; this call hands them to the
	// audio system.
	Update(audio, false);
}

// Copies the new clips and log lines under the lock and deals with them after letting it go, so
// the worker is not held up by the audio system or the log.
void SoundBank::Update(AudioSystem &audio, bool waitForAll)
{
	std::vector<std::shared_ptr<const AudioClip>> ready(clips.size());
	std::vector<std::string> lines;
	{
		std::unique_lock lock(mutex);
		if(waitForAll && isStarted)
			finished.wait(lock, [&] {
				// Only Keep jobs count. Cache fills may still be running when the wait ends, since
				// no slot depends on them.
				for(const Job &job : workerJobs)
					if(job.kind == JobKind::Keep && !clips[job.recipe])
						return isStopping.load();
				return true;
			});
		for(size_t i = 0; i < clips.size(); ++i)
			if(clips[i] && !isAdded[i])
				ready[i] = clips[i];
		lines.swap(notes);
	}
	for(const std::string &line : lines)
		Log::Warning(line);
	for(size_t i = 0; i < ready.size(); ++i)
		if(ready[i])
		{
			audio.AddClip(ready[i]);
			isAdded[i] = true;
		}
	// On-demand clips no one holds go; their stand-in takes the name again, and the memory
	// is free once the last source playing the clip has gone with its level.
	for(size_t i = 0; i < content.recipes.size(); ++i)
		if(content.recipes[i].onDemand && holds[i] == 0 && isAdded[i])
		{
			{
				std::lock_guard lock(mutex);
				clips[i].reset();
			}
			isAdded[i] = false;
			audio.AddClip(standIns[i]);
		}
}

void SoundBank::Finish(AudioSystem &audio)
{
	Update(audio, true);
	// Takes one hold on each on-demand clip that has none and does not give it back, so the next
	// Update leaves these clips in place. Those already held were made ready by their own Acquire.
	for(size_t i = 0; i < content.recipes.size(); ++i)
		if(content.recipes[i].onDemand && holds[i] == 0)
			Acquire(content.recipes[i].clip, audio);
}

// Leaves isAdded alone, so it can be called for each new audio system without changing what Update
// does next.
void SoundBank::AddAllTo(AudioSystem &audio) const
{
	std::lock_guard lock(mutex);
	for(size_t i = 0; i < clips.size(); ++i)
		audio.AddClip(clips[i] ? clips[i] : standIns[i]);
}

// A clip in its slot is returned at once. Otherwise this settles with the worker who makes it: it
// waits for a fill in progress or a clip to be kept, and cancels a fill still queued. If the slot
// is empty even then, it makes the clip itself.
std::shared_ptr<const AudioClip> SoundBank::Acquire(std::string_view name, AudioSystem &audio)
{
	const size_t index = IndexOf(name);
	if(index == content.recipes.size())
	{
		Log::Error("sound bank: no clip named '" + std::string(name) +
		           "' in content/soundbank.json; it stays silent");
		return nullptr;
	}
	// Counted for every known clip, though Update looks at the count for on-demand ones only. An
	// unknown name has returned by now and holds nothing.
	++holds[index];
	if(!options.withSamples)
		return standIns[index];
	{
		std::unique_lock lock(mutex);
		if(clips[index])
		{
			std::shared_ptr<const AudioClip> held = clips[index];
			lock.unlock();
			if(!isAdded[index])
			{
				audio.AddClip(held);
				isAdded[index] = true;
			}
			return held;
		}
		// Waits for the worker if it is making this one; takes it over if it has not begun.
		finished.wait(lock, [&] { return fills[index] != Fill::Working || isStopping.load(); });
		// Marking it Done makes the worker skip the job, so the two threads do not synthesise the
		// same clip.
		if(fills[index] == Fill::Queued)
			fills[index] = Fill::Done;
		// A clip the worker keeps is taken from it once it is there.
		for(const Job &job : workerJobs)
			if(job.recipe == index && job.kind == JobKind::Keep)
				finished.wait(lock, [&] { return clips[index] != nullptr || isStopping.load(); });
	}
	std::shared_ptr<const AudioClip> clip;
	{
		std::lock_guard lock(mutex);
		// Looked up again because a clip the worker keeps may have arrived during the wait; after
		// a cache fill the slot is still empty and Make reads the file. The lock ends with this
		// block since Make and Store take it themselves.
		clip = clips[index];
	}
	if(!clip)
	{
		std::vector<std::string> lines;
		clip = Make(index, lines);
		for(const std::string &line : lines)
			Log::Warning(line);
		Store(index, clip);
	}
	audio.AddClip(clip);
	isAdded[index] = true;
	return clip;
}

// Only lowers the count. If the next level acquires the same theme before the next Update, the
// clip is still in its slot and is not read again.
void SoundBank::Release(std::string_view name)
{
	const size_t index = IndexOf(name);
	// An unknown name gives an index equal to holds.size() and is ignored, and a surplus Release
	// cannot take the count below zero.
	if(index < holds.size() && holds[index] > 0)
		--holds[index];
}

// False until Start has been called, even for an empty bank. Without samples the slots are not
// looked at, so the bank is complete as soon as it has started.
bool SoundBank::IsComplete() const
{
	std::lock_guard lock(mutex);
	for(size_t i = 0; i < clips.size(); ++i)
		if(!content.recipes[i].onDemand && !clips[i] && options.withSamples)
			return false;
	return isStarted;
}

// Null means either an unknown name or a clip not there yet. A released on-demand clip is still
// returned until Update drops it.
std::shared_ptr<const AudioClip> SoundBank::Clip(std::string_view name) const
{
	const size_t index = IndexOf(name);
	if(index == content.recipes.size())
		return nullptr;
	if(!options.withSamples)
		return standIns[index];
	std::lock_guard lock(mutex);
	return clips[index];
}

SoundBank::CacheCounts SoundBank::Counts() const
{
	std::lock_guard lock(mutex);
	return counts;
}

std::unique_ptr<SoundBank> StartSoundBank(AudioSystem &audio, SoundBank::Options options)
{
	// The wall clock measures the start for the log line only; nothing in the game reads it.
	const auto began = std::chrono::steady_clock::now();
	auto bank = std::make_unique<SoundBank>(LoadSoundBankContent(), std::move(options));
	// Set before Start, so the bank can already be found while it fills. The pointer does not own
	// it: the returned unique_ptr does, and the destructor clears the pointer.
	SoundBank::instance = bank.get();
	bank->Start(audio);
	const auto took =
	    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began)
	        .count();
	if(!bank->HasSamples())
	{
		Log::Info("sound bank: " + std::to_string(bank->ClipCount()) +
		          " silent clips of their recipes' lengths (the null output plays nothing)");
		return bank;
	}
	const SoundBank::CacheCounts counts = bank->Counts();
	size_t later = 0;
	// On-demand clips count as later whatever their state, plus any the worker has not delivered.
	// With 20 clips, 5 on demand and 1 still being made, later is 6 and the line reports 14 ready.
	// The worker may be running, so this is a snapshot.
	for(const SoundBankRecipe &recipe : bank->Content().recipes)
		later += recipe.onDemand || !bank->Clip(recipe.clip) ? 1 : 0;
	Log::Info("sound bank: " + std::to_string(bank->ClipCount() - later) + " clips ready in " +
	          std::to_string(took) + " ms (" + std::to_string(counts.read) + " from the cache, " +
	          std::to_string(counts.synthesised) + " synthesised), " + std::to_string(later) + " more later");
	return bank;
}
