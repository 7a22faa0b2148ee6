// SPDX-License-Identifier: MIT
#pragma once

#include "controls/InputTape.h"
#include "core/Replay.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PrefStore;
class World;
struct ReplayWatching;

// What this game's content lets a replay name: its cars with their upgrade steps, wheel sets
// and colours (content/cars.json), and its road levels.
ReplayLimits GameReplayLimits(const World &world);

// Records every ride of a world: from the frame its road level is built (the generator's
// state then, the car, the settings) to the frame its summary opens (the score,
// distance and payout it showed, at the end of the frame that opened it). A ride left for the menu without a
// summary is dropped.
class RideRecorder {
public:
	explicit RideRecorder(World &world);
	~RideRecorder();
	RideRecorder(const RideRecorder &) = delete;
	RideRecorder &operator=(const RideRecorder &) = delete;

	// The last ride that reached its summary, if any.
	const std::optional<Replay> &LastRide() const { return lastRide; }
	// Called with each ride as it reaches its summary.
	std::function<void(const Replay &)> onRide;

private:
	void OnLevelBuilding(int level);
	void OnBeginFrame(const Input &input);
	void OnEndOfFrame();

	// Adds the player car's pose to the recording's track on every trackInterval-th running
	// frame of the ride (started, not paused).
	void RecordTrack();

	World &world;
	InputTape tape;
	std::optional<Replay> recording;
	uint32_t runningFrames = 0;
	std::optional<Replay> lastRide;
	std::function<void(int)> previousLevelBuilding;
	std::function<void(const Input &)> previousBeginFrame;
	std::function<void()> previousEndOfFrame;
};

// Writes a replay to path through a temporary file renamed over it; empty, else the reason.
std::string WriteReplayFile(const std::string &path, const Replay &replay);

// The outcome of playing a replay.
struct ReplayCheck {
	bool isFinished = false; // the ride reached its summary
	float score = 0.f, distance = 0.f;
	int payout = 0;
	uint32_t ticks = 0;
	// Empty when the ride ended as recorded, else the first field that differs, with both values.
	std::string difference;
};

// Puts a replay's car, upgrades, looks and control settings into a fresh store, before the
// game boots on it.
void PrepareReplayStore(const Replay &replay, const ReplayLimits &limits, PrefStore &store);

// Plays a replay in a world booted on a PrepareReplayStore store (at the home screen): starts
// its ride as the menu would, builds its level from the recorded generator state and feeds the
// recorded input in the same frames, up to the summary. `frame` runs one frame (World::Tick,
// or the window's loop).
ReplayCheck PlayReplay(World &world, const Replay &replay, const std::function<void()> &frame);

// `slipstream replay FILE` once the content is found: plays FILE headless and checks it ends
// with the recorded score, distance and payout. 0 when it does, 1 (naming the field, or the
// reason the file is refused) when not.
int RunReplayCommand(const std::string &path);

// Plays a kept replay in a running game (the leaderboard's Watch), frame for frame as it was
// recorded: the world is put on a scratch store that holds the replay's car, upgrades, looks
// and control settings (the player's sound and video settings beside them), the ride starts
// as the menu starts it, and each recorded change is fed in its frame. The player's input is
// diverted while watching: only Escape or the controller's B or Start (the Back action too)
// are read from it, and they end the watching at once, summary or not. The game then goes
// back to the menu, puts the world back on the player's store, reads the settings the ride
// changed in memory again from it, and shows the leaderboard. Nothing the watched ride does
// (its leaderboard row, payout, achievements) reaches the player's store.
class ReplayWatch {
public:
	explicit ReplayWatch(World &world);
	~ReplayWatch();
	ReplayWatch(const ReplayWatch &) = delete;
	ReplayWatch &operator=(const ReplayWatch &) = delete;

	// Starts watching at the end of this frame; empty, else why it cannot.
	std::string Watch(const std::vector<unsigned char> &bytes);
	bool IsWatching() const { return phase != Phase::Idle; }

private:
	enum class Phase { Idle, Due, Starting, Restarting, Riding, Returning };
	void OnLevelBuilding(int level);
	void OnBeginFrame(const Input &input);
	void OnEndOfFrame();
	void Begin();
	void Leave();
	void Finish();
	// Reads what the game keeps of the store in memory again from the world's store now.
	void ReadStore();

	World &world;
	std::unique_ptr<ReplayWatching> service;
	Phase phase = Phase::Idle;
	Replay replay;
	std::unique_ptr<PrefStore> scratch;
	PrefStore *playerStore = nullptr;
	std::unique_ptr<Input> player; // the player's input while watching
	bool isFeeding = false;
	int builds = 0;
	size_t next = 0;
	uint32_t tick = 0;
	std::function<void(int)> previousLevelBuilding;
	std::function<void(const Input &)> previousBeginFrame;
	std::function<void()> previousEndOfFrame;
};
