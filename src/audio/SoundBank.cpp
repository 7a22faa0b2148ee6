// SPDX-License-Identifier: MIT
#include "audio/SoundBank.h"

#include "audio/synth/MusicComposer.h"
#include "audio/synth/MusicRenderer.h"
#include "audio/synth/ParamReader.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {
	constexpr int LOWEST_RATE = 8000;     // samples per second
	constexpr int HIGHEST_RATE = 96000;   // samples per second
	constexpr float LONGEST_CLIP = 600.f;  // s; anything longer is a typing slip
	// How closely a piece's bars must fill its clip: well under one sample at any rate.
	constexpr double MUSIC_LENGTH_TOLERANCE = 1e-5;  // s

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
}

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
	const nlohmann::json root = nlohmann::json::parse(jsonText, nullptr, false);
	if(root.is_discarded() || !root.is_object())
	{
		Log::Error(std::string(fileName) + ": is not a JSON object; the game has no synthesised sounds until it is mended");
		return content;
	}
	ParamReader reader(root, std::string(fileName), "");
	content.sampleRate = reader.Whole("sampleRate", LOWEST_RATE, HIGHEST_RATE, content.sampleRate);
	content.musicSampleRate = reader.Whole("musicSampleRate", LOWEST_RATE, HIGHEST_RATE, content.musicSampleRate);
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
			continue;
		}
		recipe.params = kind->read(params);
		params.Finish();
		entry.Finish();
		if(const MusicTheme *theme = std::get_if<MusicTheme>(&recipe.params);
		   theme && std::abs(theme->Seconds() - recipe.duration) > MUSIC_LENGTH_TOLERANCE)
		{
			std::ostringstream what;
			what << "the arrangement's " << theme->TotalBars() << " bars at " << theme->bpm << " beats a minute last "
			     << theme->Seconds() << " s, not the clip's " << recipe.duration << " s; change the bars or the tempo";
			entry.Error("params.arrangement", what.str());
		}
		content.recipes.push_back(std::move(recipe));
	}
	reader.Finish();
	return content;
}

SoundBankContent LoadSoundBankContent()
{
	const std::string path = ContentFolder() + "/soundbank.json";
	std::ifstream file(path);
	if(!file)
	{
		Log::Error(path + ": cannot be read; the game has no synthesised sounds until it is restored");
		return {};
	}
	std::ostringstream text;
	text << file.rdbuf();
	return ParseSoundBankContent(text.str(), path);
}

std::shared_ptr<AudioClip> SynthesizeClip(const SoundBankRecipe &recipe, const SoundBankContent &content)
{
	RenderRequest request;
	request.duration = recipe.duration;
	request.sampleRate = SampleRateOf(recipe, content);
	request.loop = recipe.loop;
	return ClipOf(recipe, Render(recipe, request));
}

SoundBank::SoundBank(SoundBankContent content)
    : content(std::move(content)), clips(this->content.recipes.size()), isAdded(this->content.recipes.size(), false),
      melodicHalves(this->content.recipes.size())
{}

SoundBank::~SoundBank()
{
	isStopping = true;
	if(worker.joinable())
		worker.join();
}

void SoundBank::Store(size_t index, std::shared_ptr<const AudioClip> clip)
{
	{
		std::lock_guard lock(mutex);
		clips[index] = std::move(clip);
	}
	finished.notify_all();
}

void SoundBank::RunWorker()
{
	for(const Job &job : workerJobs)
	{
		if(isStopping)
			return;
		const SoundBankRecipe &recipe = content.recipes[job.recipe];
		if(!job.isMelodicHalf)
		{
			Store(job.recipe, SynthesizeClip(recipe, content));
			continue;
		}
		const MusicTheme &theme = std::get<MusicTheme>(recipe.params);
		const int rate = SampleRateOf(recipe, content);
		auto half = std::make_unique<SoundBuffer>(
		    RenderMusicLayer(theme, ComposeMusic(theme), MusicLayer::Melodic, rate, FramesOf(recipe.duration, rate)));
		{
			std::lock_guard lock(mutex);
			melodicHalves[job.recipe] = std::move(half);
		}
		finished.notify_all();
	}
}

void SoundBank::FinishEagerMusic(size_t index)
{
	const SoundBankRecipe &recipe = content.recipes[index];
	const MusicTheme &theme = std::get<MusicTheme>(recipe.params);
	const int rate = SampleRateOf(recipe, content);
	SoundBuffer rhythm =
	    RenderMusicLayer(theme, ComposeMusic(theme), MusicLayer::Rhythm, rate, FramesOf(recipe.duration, rate));
	std::unique_ptr<SoundBuffer> melodic;
	{
		std::unique_lock lock(mutex);
		finished.wait(lock, [&] { return melodicHalves[index] != nullptr; });
		melodic = std::move(melodicHalves[index]);
	}
	Store(index, ClipOf(recipe, MixMusicLayers(theme, std::move(*melodic), rhythm)));
}

void SoundBank::Start(AudioSystem &audio)
{
	if(isStarted)
		return;
	isStarted = true;
	// The music needed at once is split: the worker plays its melodic half while the main
	// thread makes the effects and then the rhythm half, so the start costs about the larger
	// of the two. The background clips follow on the worker alone.
	std::vector<size_t> eagerMusic;
	for(size_t i = 0; i < content.recipes.size(); ++i)
		if(!content.recipes[i].background && IsMusic(content.recipes[i]))
		{
			eagerMusic.push_back(i);
			workerJobs.push_back({i, true});
		}
	for(size_t i = 0; i < content.recipes.size(); ++i)
		if(content.recipes[i].background)
			workerJobs.push_back({i, false});
	bool hasWorker = false;
	if(!workerJobs.empty())
	{
		try
		{
			worker = std::thread([this] { RunWorker(); });
			hasWorker = true;
		}
		catch(const std::system_error &error)
		{
			Log::Warning(std::string("sound bank: no worker thread (") + error.what() +
			             "); synthesising everything now, which delays the start");
		}
	}
	if(!hasWorker)
		RunWorker();
	for(size_t i = 0; i < content.recipes.size(); ++i)
		if(!content.recipes[i].background && !IsMusic(content.recipes[i]))
			Store(i, SynthesizeClip(content.recipes[i], content));
	for(size_t index : eagerMusic)
		FinishEagerMusic(index);
	Update(audio, false);
}

void SoundBank::Update(AudioSystem &audio, bool waitForAll)
{
	std::vector<std::shared_ptr<const AudioClip>> ready(clips.size());
	{
		std::unique_lock lock(mutex);
		if(waitForAll && isStarted)
			finished.wait(lock, [&] {
				for(const Job &job : workerJobs)
					if(!job.isMelodicHalf && !clips[job.recipe])
						return isStopping.load();
				return true;
			});
		for(size_t i = 0; i < clips.size(); ++i)
			if(clips[i] && !isAdded[i])
				ready[i] = clips[i];
	}
	for(size_t i = 0; i < ready.size(); ++i)
		if(ready[i])
		{
			audio.AddClip(ready[i]);
			isAdded[i] = true;
		}
}

void SoundBank::AddAllTo(AudioSystem &audio) const
{
	std::lock_guard lock(mutex);
	for(const std::shared_ptr<const AudioClip> &clip : clips)
		if(clip)
			audio.AddClip(clip);
}

bool SoundBank::IsComplete() const
{
	std::lock_guard lock(mutex);
	for(const std::shared_ptr<const AudioClip> &clip : clips)
		if(!clip)
			return false;
	return true;
}

std::shared_ptr<const AudioClip> SoundBank::Clip(std::string_view name) const
{
	std::lock_guard lock(mutex);
	for(size_t i = 0; i < content.recipes.size(); ++i)
		if(content.recipes[i].clip == name)
			return clips[i];
	return nullptr;
}

std::unique_ptr<SoundBank> StartSoundBank(AudioSystem &audio)
{
	// The wall clock measures the start for the log line only; nothing in the game reads it.
	const auto began = std::chrono::steady_clock::now();
	auto bank = std::make_unique<SoundBank>(LoadSoundBankContent());
	bank->Start(audio);
	const auto took =
	    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
	size_t pending = 0;
	for(const SoundBankRecipe &recipe : bank->Content().recipes)
		pending += recipe.background ? 1 : 0;
	Log::Info("sound bank: " + std::to_string(bank->ClipCount() - pending) + " clips synthesised in " +
	          std::to_string(took) + " ms, " + std::to_string(pending) + " more on the way");
	return bank;
}
