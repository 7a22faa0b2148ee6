// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class PrefStore;
class ReplayWatch;
class RideGhost;
class RideRecorder;
class SoundBank;
class World;

// A running game without its front end: the preference store and the World with every
// level registered and the menu level loaded. Shared by `play` and `script`.
struct GameSession {
	struct Options {
		std::string storePath; // empty: an in-memory store (scripts without --store)
		uint64_t seed = 1;
		int framesPerSecond = 60;
		// "default", "null" or "wave:PATH" (see AudioOutput); a recording runs in real time.
		std::string audio = "default";
		// A headless run (a script): with sound that plays in real time (a device, a
		// recording) each frame waits out its real duration. The window's loop paces itself.
		bool isHeadless = false;
		bool isDebug = false; // --debug: the levels build their development aids (Device::isDebug)
	};

	std::unique_ptr<PrefStore> store;
	std::unique_ptr<World> world;
	std::unique_ptr<SoundBank> soundBank;
	// Records every ride; the best ride of each mode keeps its replay in the store.
	std::unique_ptr<RideRecorder> rides;
	// Plays a kept replay from the leaderboard's Watch.
	std::unique_ptr<ReplayWatch> watch;
	// Puts the best time trial's ghost on the road of every time trial.
	std::unique_ptr<RideGhost> ghost;

	// Opens the store and boots the game. On failure returns null and sets error to one line
	// for the user (a store in use by another process, a folder that cannot be written).
	static std::unique_ptr<GameSession> Start(const Options &options, std::string &error);
	// As above, with prepareStore called on the store before the game boots on it (a replay's
	// car and settings).
	static std::unique_ptr<GameSession> Start(const Options &options, std::string &error,
	                                          const std::function<void(PrefStore &)> &prepareStore);
	// Called on the starting thread with the session's start of the menu level: calling it
	// builds that level on a worker thread from then on, while the caller goes on (opening the
	// window, whose SDL video stays on this thread). Not called, the level is built after it.
	using Alongside = std::function<void(const std::function<void()> &startMenuLevel)>;
	// As above, with alongside run once the store, the World and the sound are up (it is not
	// run when they fail); Start returns once both it and the menu level are done. The World
	// is made on this thread, so World::Current() and the services are this thread's as ever.
	static std::unique_ptr<GameSession> Start(const Options &options, std::string &error,
	                                          const std::function<void(PrefStore &)> &prepareStore,
	                                          const Alongside &alongside);
	~GameSession();

	// Called by main: the process ends with its session, so the session's end leaves the
	// World's objects' memory to the system (World::LeaveObjectsAtEnd), which takes it back
	// with the process faster than freeing it piece by piece. Tests make many sessions in one
	// process and free everything; so do sanitizer builds, which look for leaks.
	static void EndWithProcess();
};

// $XDG_DATA_HOME/slipstream/prefs.db, else ~/.local/share/slipstream/prefs.db; empty (with
// error set) if neither variable is set.
std::string DefaultStorePath(std::string &error);

// Opens the store at path, or explains in error why not.
std::unique_ptr<PrefStore> OpenStore(const std::string &path, std::string &error);
