// SPDX-License-Identifier: MIT
#include "GameSession.h"

#include "RideGhost.h"
#include "RideReplays.h"
#include "audio/SoundBank.h"
#include "platform/DiskCache.h"
#include "platform/World.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSystem.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/SqlitePrefStore.h"
#include "scenes/Levels.h"
#include "screens/VideoSettings.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

namespace {
	bool isEndingWithProcess = false;

	// Builds the menu level on a worker thread that startMenuLevel starts, while alongside
	// goes on here; returns once both are done, and throws what either threw. Only the level
	// building runs there: the World, its store and the sound are made before, on this
	// thread, and nothing else touches the World until the worker is joined (the join hands
	// its work over to this thread).
	void BuildMenuLevelAlongside(World &world, const GameSession::Alongside &alongside)
	{
		std::thread worker;
		std::exception_ptr thrown;
		const auto startMenuLevel = [&] {
			if(worker.joinable())
				return;
			worker = std::thread([&world, &thrown] {
				try
				{
					world.LoadLevelNow(Levels::MENU);
				}
				catch(...)
				{
					thrown = std::current_exception();
				}
			});
		};
		try
		{
			alongside(startMenuLevel);
		}
		catch(...)
		{
			if(worker.joinable())
				worker.join();
			throw;
		}
		if(worker.joinable())
			worker.join();
		else
			world.LoadLevelNow(Levels::MENU);
		if(thrown)
			std::rethrow_exception(thrown);
	}
} // namespace

std::string DefaultStorePath(std::string &error)
{
	if(const char *dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome)
		return std::string(dataHome) + "/slipstream/prefs.db";
	if(const char *home = std::getenv("HOME"); home && *home)
		return std::string(home) + "/.local/share/slipstream/prefs.db";
	error = "cannot find where to keep the saves: neither XDG_DATA_HOME nor HOME is set; pass --store PATH";
	return {};
}

std::unique_ptr<PrefStore> OpenStore(const std::string &path, std::string &error)
{
	SqlitePrefStore::OpenResult result = SqlitePrefStore::Open(path);
	if(!result.store)
	{
		error = result.message;
		return nullptr;
	}
	return std::move(result.store);
}

std::unique_ptr<GameSession> GameSession::Start(const Options &options, std::string &error)
{
	return Start(options, error, {});
}

std::unique_ptr<GameSession> GameSession::Start(const Options &options, std::string &error,
                                                const std::function<void(PrefStore &)> &prepareStore)
{
	return Start(options, error, prepareStore, {});
}

std::unique_ptr<GameSession> GameSession::Start(const Options &options, std::string &error,
                                                const std::function<void(PrefStore &)> &prepareStore,
                                                const Alongside &alongside)
{
	auto session = std::make_unique<GameSession>();
	if(options.storePath.empty())
		session->store = std::make_unique<MemoryPrefStore>();
	else
	{
		session->store = OpenStore(options.storePath, error);
		if(!session->store)
			return nullptr;
	}
	if(prepareStore)
		prepareStore(*session->store);
	World::Options worldOptions;
	worldOptions.seed = options.seed;
	worldOptions.frameDuration = 1.f / static_cast<float>(options.framesPerSecond);
	worldOptions.store = session->store.get();
	session->world = std::make_unique<World>(worldOptions);
	session->world->device.isDebug = options.isDebug;
	// The stored video settings first: the window opens with them.
	VideoSettings::Load(*session->store, session->world->device);
	if(!StartAudio(options.audio, error))
		return nullptr;
	// The effects and (from the cache) the menu music are ready now; what is not cached yet
	// follows from a worker, handed over at the end of frames. Each ride theme is read when its
	// level is built. The null output plays nothing, so it gets silent clips of the right
	// lengths and nothing is synthesised at all.
	SoundBank::Options bankOptions;
	const std::optional<AudioOutputChoice> output = AudioOutputChoice::Parse(options.audio, error);
	bankOptions.withSamples = !output || output->kind != AudioOutputChoice::Kind::Null;
	bankOptions.cache = DiskCache(DiskCache::DefaultFolder());
	session->soundBank = StartSoundBank(AudioSystem::Current(), std::move(bankOptions));
	World &world = *session->world;
	SoundBank *bank = session->soundBank.get();
	// The wave recorder and the sound device take the sound in real time, so a headless run
	// that plays it waits out each frame's real duration instead of running as fast as it can.
	const std::optional<AudioOutputChoice> choice = AudioOutputChoice::Parse(options.audio, error);
	const bool isPaced = options.isHeadless && choice && AudioOutputPlaysInRealTime(*choice);
	auto nextFrame =
	    std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
	world.onEndOfFrame = [&world, bank, isPaced, nextFrame] {
		if(bank)
			bank->Update(AudioSystem::Current(), world.IsLoadingLevel());
		if(isPaced)
		{
			*nextFrame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
			    std::chrono::duration<double>(world.time.frameDuration));
			std::this_thread::sleep_until(*nextFrame);
		}
	};
	RegisterLevels(*session->world);
	if(alongside)
		BuildMenuLevelAlongside(world, alongside);
	else
		world.LoadLevelNow(Levels::MENU);
	session->rides = std::make_unique<RideRecorder>(world);
	session->rides->onRide = [&world](const Replay &ride) {
		// The summary that closed the ride put it on the leaderboard in this frame, if it ranks.
		PrefStore &prefs = world.prefs();
		if(const long long number = prefs.TakeLastRide(); number != 0)
		{
			const std::vector<uint8_t> bytes = ReplayFormat::Encode(ride);
			prefs.KeepRideReplay(number, std::vector<unsigned char>(bytes.begin(), bytes.end()));
		}
	};
	session->watch = std::make_unique<ReplayWatch>(world);
	session->ghost = std::make_unique<RideGhost>(world);
	return session;
}

void GameSession::EndWithProcess()
{
	isEndingWithProcess = true;
}

GameSession::~GameSession()
{
	// The world commits its last writes into the store as it goes, so it must go first; the
	// sound bank's worker stops before the audio system it feeds goes with the world.
	soundBank.reset();
	ghost.reset();
	watch.reset();
	rides.reset();
	if(world && isEndingWithProcess)
		world->LeaveObjectsAtEnd();
	world.reset();
	store.reset();
}
