// SPDX-License-Identifier: MIT
// How long the sound bank takes to make: what the start of the game waits for (Start: the
// effects), when the menu theme joins, the whole bank with the music, its parts, what it
// holds in memory, and what a start and a ride theme cost when the disk cache holds them.
#include "audio/SoundBank.h"
#include "audio/synth/MusicComposer.h"
#include "audio/synth/MusicRenderer.h"
#include "platform/DiskCache.h"
#include "platform/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {
	const SoundBankContent &Content()
	{
		static const SoundBankContent content = LoadSoundBankContent();
		return content;
	}

	const SoundBankRecipe *MusicNamed(const char *clip)
	{
		const SoundBankRecipe *recipe = Content().Recipe(clip);
		return recipe && std::holds_alternative<MusicTheme>(recipe->params) ? recipe : nullptr;
	}

	// The resident set of this process in bytes (VmRSS of /proc/self/status), 0 if unknown.
	double ResidentBytes()
	{
		std::ifstream status("/proc/self/status");
		std::string line;
		while(std::getline(status, line))
			if(line.rfind("VmRSS:", 0) == 0)
				return std::stod(line.substr(6)) * 1024.0;
		return 0.0;
	}

	// What the whole bank holds once made: the bytes of its clips' samples, and how much the
	// process grew to make and keep them (RSS after the bank is complete minus RSS before).
	void SoundBankMemory(benchmark::State &state)
	{
		Log::SetEchoLevel(Log::Level::Warning);
		for(auto _ : state)
		{
			const double before = ResidentBytes();
			AudioSystem audio;
			SoundBank bank(Content());
			bank.Start(audio);
			bank.Finish(audio);
			double held = 0.0;
			double music = 0.0;
			for(const SoundBankRecipe &recipe : Content().recipes)
				if(const std::shared_ptr<const AudioClip> clip = bank.Clip(recipe.clip))
				{
					const double bytes = static_cast<double>(clip->samples.size() * sizeof(clip->samples[0]));
					held += bytes;
					if(std::holds_alternative<MusicTheme>(recipe.params))
						music += bytes;
				}
			state.counters["heldMB"] = held / 1e6;
			state.counters["musicMB"] = music / 1e6;
			state.counters["rssGrowthMB"] = (ResidentBytes() - before) / 1e6;
		}
	}
	BENCHMARK(SoundBankMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

	// What the first frame of the home screen waits for: the effects (the music is made on
	// the worker and joins when it is ready).
	void SoundBankStart(benchmark::State &state)
	{
		Log::SetEchoLevel(Log::Level::Warning);
		for(auto _ : state)
		{
			AudioSystem audio;
			auto bank = std::make_unique<SoundBank>(Content());
			bank->Start(audio);
			benchmark::DoNotOptimize(audio.FindClip("engine_loop"));
			// The worker carries on with the music; stopping it is not part of the start.
			state.PauseTiming();
			bank.reset();
			state.ResumeTiming();
		}
	}
	BENCHMARK(SoundBankStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(5);

	// From the start until the menu theme has reached the audio system, polled once a frame
	// (1/60 s) as the game does: how long the home screen is silent.
	void SoundBankMenuMusicReady(benchmark::State &state)
	{
		Log::SetEchoLevel(Log::Level::Warning);
		for(auto _ : state)
		{
			AudioSystem audio;
			auto bank = std::make_unique<SoundBank>(Content());
			bank->Start(audio);
			while(!audio.FindClip("menu_music"))
			{
				std::this_thread::sleep_for(std::chrono::microseconds(16667));
				bank->Update(audio, false);
			}
			state.PauseTiming();
			bank.reset();
			state.ResumeTiming();
		}
	}
	BENCHMARK(SoundBankMenuMusicReady)
	    ->Unit(benchmark::kMillisecond)
	    ->UseRealTime()
	    ->Iterations(5)
	    ->Repetitions(5);

	// Every clip of the game, the ride music included.
	void SoundBankWhole(benchmark::State &state)
	{
		for(auto _ : state)
		{
			AudioSystem audio;
			SoundBank bank(Content());
			bank.Start(audio);
			bank.Finish(audio);
			benchmark::DoNotOptimize(audio.FindClip("ride_music_night"));
		}
	}
	BENCHMARK(SoundBankWhole)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)->Repetitions(3);

	// The effects alone, one after another on one thread.
	void SoundBankEffects(benchmark::State &state)
	{
		for(auto _ : state)
			for(const SoundBankRecipe &recipe : Content().recipes)
				if(!std::holds_alternative<MusicTheme>(recipe.params))
					benchmark::DoNotOptimize(SynthesizeClip(recipe, Content()));
	}
	BENCHMARK(SoundBankEffects)->Unit(benchmark::kMillisecond)->Repetitions(5);

	// One piece of music in its two layers, each on its own, as the worker makes them.
	void MusicLayer(benchmark::State &state, const char *clip, MusicLayer layer)
	{
		const SoundBankRecipe *recipe = MusicNamed(clip);
		if(!recipe)
		{
			state.SkipWithError("content/soundbank.json has no such music");
			return;
		}
		const MusicTheme &theme = std::get<MusicTheme>(recipe->params);
		const MusicScore score = ComposeMusic(theme);
		const int rate = Content().musicSampleRate;
		state.SetLabel(recipe->clip);
		for(auto _ : state)
			benchmark::DoNotOptimize(
			    RenderMusicLayer(theme, score, layer, rate, FramesOf(recipe->duration, rate)));
	}
	BENCHMARK_CAPTURE(MusicLayer, MenuMelodic, "menu_music", MusicLayer::Melodic)
	    ->Unit(benchmark::kMillisecond)
	    ->Repetitions(3);
	BENCHMARK_CAPTURE(MusicLayer, MenuRhythm, "menu_music", MusicLayer::Rhythm)
	    ->Unit(benchmark::kMillisecond)
	    ->Repetitions(3);
	BENCHMARK_CAPTURE(MusicLayer, RideMelodic, "ride_music_suburb", MusicLayer::Melodic)
	    ->Unit(benchmark::kMillisecond)
	    ->Repetitions(3);

	// A scratch cache folder for the benchmarks below, filled once with the whole bank.
	const DiskCache &WarmCache()
	{
		// Removed when the benchmarks end.
		struct Scratch {
			std::string path;
			~Scratch()
			{
				if(!path.empty())
					std::filesystem::remove_all(path);
			}
		};
		static const Scratch scratch = [] {
			std::string pattern =
			    (std::filesystem::temp_directory_path() / "slipstream-bench-sounds-XXXXXX").string();
			return Scratch{::mkdtemp(pattern.data()) ? pattern : std::string()};
		}();
		const std::string &folder = scratch.path;
		static const DiskCache cache = [&] {
			DiskCache made(folder);
			SoundBank::Options options;
			options.cache = made;
			AudioSystem audio;
			SoundBank bank(Content(), options);
			bank.Start(audio);
			bank.Finish(audio);
			return made;
		}();
		return cache;
	}

	// A start with a warm cache: the effects and the menu music read back, the worker only
	// checking that the ride themes are there.
	void SoundBankStartFromCache(benchmark::State &state)
	{
		Log::SetEchoLevel(Log::Level::Warning);
		SoundBank::Options options;
		options.cache = WarmCache();
		for(auto _ : state)
		{
			AudioSystem audio;
			auto bank = std::make_unique<SoundBank>(Content(), options);
			bank->Start(audio);
			if(!bank->Clip("menu_music") || bank->Counts().synthesised > 0)
			{
				state.SkipWithError("the cache did not give back the bank");
				break;
			}
			state.PauseTiming();
			bank.reset();
			state.ResumeTiming();
		}
	}
	BENCHMARK(SoundBankStartFromCache)
	    ->Unit(benchmark::kMillisecond)
	    ->UseRealTime()
	    ->Iterations(5)
	    ->Repetitions(5);

	// What a road level's build spends on its theme: reading it back from the cache.
	void RideThemeFromCache(benchmark::State &state)
	{
		Log::SetEchoLevel(Log::Level::Warning);
		SoundBank::Options options;
		options.cache = WarmCache();
		AudioSystem audio;
		SoundBank bank(Content(), options);
		bank.Start(audio);
		bank.Update(audio, true);
		for(auto _ : state)
		{
			benchmark::DoNotOptimize(bank.Acquire("ride_music_night", audio));
			bank.Release("ride_music_night");
			bank.Update(audio, false);
		}
	}
	BENCHMARK(RideThemeFromCache)->Unit(benchmark::kMillisecond)->Repetitions(3);
} // namespace
