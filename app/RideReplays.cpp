// SPDX-License-Identifier: MIT
#include "RideReplays.h"

#include "GameSession.h"
#include "RideGhost.h"
#include "achievements/GameCentreManager.h"
#include "controls/ControlBindings.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "core/PrefKeys.h"
#include "core/RideLinks.h"
#include "garage/GarageRecords.h"
#include "garage/GarageRoster.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Slider.h"
#include "scenes/Levels.h"
#include "screens/LeaderBoardView.h"
#include "screens/UIManager.h"
#include "vehicle/PlayerCar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
	// Captures a ride as its starting conditions plus a tape of input changes, and plays it back
	// by restoring those conditions and feeding the changes on the same ticks. RideRecorder
	// collects from the level's build until the summary shows. For playback, PrepareReplayStore
	// writes the recorded settings into a store, the home screen choices are set, the level is
	// loaded, and the generator and clocks are restored inside the build hook; that order must
	// hold. PlayReplay does this in a blocking loop and compares the result, while ReplayWatch
	// does it inside the running game, one phase at a time.
	constexpr int ACTIONS = std::min(Replay::ACTION_COUNT, INPUT_ACTION_COUNT);
	// A played ride may run this many frames past its recorded end before it counts as one
	// that never reaches its summary.
	constexpr uint32_t GRACE_TICKS = 600;
	// The frames a replay's ride may take to reach its level from the home screen.
	constexpr int MAX_START_FRAMES = 60 * 60;

	// Counts the levels from minimum to maximum in steps of 5, both ends included: 10 to 30 gives
	// 4 + 1 = 5. Rounding absorbs float error, and a reversed range still gives 1.
	int LevelSteps(float minimum, float maximum)
	{
		return std::max(1, static_cast<int>(std::lround((maximum - minimum) / 5.f)) + 1);
	}

	std::vector<std::string> CarNames(const GarageRoster &roster)
	{
		std::vector<std::string> names;
		for(const GarageCarModel &car : roster.cars)
			names.push_back(car.name);
		return names;
	}

	// The choices the home screens make before a ride starts, as the replay recorded them.
	void ChooseRecordedRide(const World &world, GameManager &game, UIManager &ui, const Replay &replay)
	{
		game.currentMode = replay.mode;
		ui.isSingleWay = replay.isSingleWay;
		game.canPlayDailyReward = replay.mode == GameMode::DailyReward;
		if(replay.mode == GameMode::FreeRide && ui.panelTrafficDensity)
		{
			// The density slider's view wakes with its panel's first showing, as the mode choice
			// shows it.
			ui.panelTrafficDensity->SetActive(true);
			ui.panelTrafficDensity->SetActive(false);
			if(TrafficDensitySetting *view = world.Service<TrafficDensitySetting>();
			   view && view->trafficDensityValue)
				view->trafficDensityValue->SetValueWithoutNotify(replay.trafficDensity);
		}
	}

	// The recorder and both ways of playing take this as the end of a ride, so their frame counts
	// can be compared. A missing screen or panel counts as not shown.
	bool IsSummaryShown(const World &world)
	{
		const UIManager *ui = world.Service<UIManager>();
		return ui && ui->panelGameOver && ui->panelGameOver->ActiveInHierarchy();
	}

	// The same numbers as the summary shows them ("1234.56").
	std::string Shown(float value)
	{
		// The largest float needs 39 digits before the point, so with sign, point, two decimals
		// and terminator it takes 44 of the 64 bytes.
		char text[64];
		std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
		return text;
	}
} // namespace

ReplayLimits GameReplayLimits(const World &world)
{
	ReplayLimits limits;
	for(const GarageCarModel &car : LoadGarageRoster().cars)
		limits.cars.push_back({LevelSteps(car.minimumSpeed, car.maximumSpeed),
		                       LevelSteps(car.minimumHandling, car.maximumHandling),
		                       LevelSteps(car.minimumBrake, car.maximumBrake), std::max(1, car.wheelSetCount),
		                       std::max(1, car.colorCount)});
	// The menu is a level but not an environment to ride, hence one less. An empty world gives 0
	// instead of -1.
	limits.environmentCount = std::max(0, world.LevelCount() - 1);
	return limits;
}

// The earlier handlers are copied before the body replaces them. The new ones capture `this`, so
// the recorder must stay where it is for as long as it is hooked.
RideRecorder::RideRecorder(World &world)
    : world(world), previousLevelBuilding(world.onLevelBuilding),
      previousBeginFrame(world.input.onBeginFrame), previousEndOfFrame(world.onEndOfFrame)
{
	world.onLevelBuilding = [this](int level) { OnLevelBuilding(level); };
	world.input.onBeginFrame = [this](const Input &input) { OnBeginFrame(input); };
	world.onEndOfFrame = [this] { OnEndOfFrame(); };
}

// Restores the handlers found at construction. Anything hooked onto the world later must already
// be gone, or its handlers are lost here.
RideRecorder::~RideRecorder()
{
	world.onLevelBuilding = previousLevelBuilding;
	world.input.onBeginFrame = previousBeginFrame;
	world.onEndOfFrame = previousEndOfFrame;
}

// Takes down what the ride starts from at the moment its level begins to build. Playback restores
// the generator and clocks in this same hook, so both sides continue from the same point.
void RideRecorder::OnLevelBuilding(int level)
{
	if(previousLevelBuilding)
		previousLevelBuilding(level);
	// A ride abandoned before its summary is dropped here, also when the level being built is the
	// menu.
	recording.reset();
	const GameManager *game = world.Service<GameManager>();
	if(level == Levels::MENU || !game)
		return;
	const PrefStore &prefs = world.prefs();
	Replay ride;
	ride.mode = game->currentMode;
	ride.environment = level;
	ride.isCityNight = game->isCityNight;
	if(const UIManager *ui = world.Service<UIManager>())
		ride.isSingleWay = ui->isSingleWay;
	ride.car = prefs.GetInt(PrefKeys::CurrentCar, 0);
	const GarageRoster roster = LoadGarageRoster();
	const int carCount = static_cast<int>(roster.cars.size());
	// A saved car number outside the roster would index past the lists below; such a ride keeps
	// the Replay's default levels and looks.
	if(ride.car >= 0 && ride.car < carCount)
	{
		UpgradeList upgrades;
		ReadUpgradeList(prefs.GetString(PrefKeys::PlayerCarUpgrades), carCount, upgrades);
		const Upgrades &levels = upgrades.upgrades[static_cast<size_t>(ride.car)];
		ride.speedLevel = levels.carSpeed;
		ride.handlingLevel = levels.carHandling;
		ride.brakeLevel = levels.carBrake;
		VisualAppearanceList looks;
		ReadVisualAppearanceList(prefs.GetString(PrefKeys::CarTyresAndMaterials), CarNames(roster),
		                         roster.startingWheelLocks, roster.startingColorLocks, looks);
		ride.wheelSet = looks.visualAppearance[static_cast<size_t>(ride.car)].currentTyreMaterialID;
		ride.color = looks.visualAppearance[static_cast<size_t>(ride.car)].currentCarColorID;
	}
	if(const TrafficDensitySetting *view = world.Service<TrafficDensitySetting>();
	   view && view->trafficDensityValue)
		ride.trafficDensity = view->trafficDensityValue->Value();
	ride.steering = game->CurrentSteering();
	ride.acceleration = game->CurrentAcceleration();
	ride.isCalibrated = prefs.GetInt(PrefKeys::IsCalibrate, 0) != 0;
	ride.calibrateValue = prefs.GetFloat(PrefKeys::CalibrateValue, PrefKeys::DEFAULT_CALIBRATE_VALUE);
	ride.canHorn = game->CanPlayerCarHorn();
	ride.canLight = game->CanPlayerCarLight();
	// The presence of the key is what counts, not its value. PrepareReplayStore mirrors this by
	// writing the key just for rides without instructions.
	ride.showsInstructions = !prefs.HasKey(PrefKeys::IsForTheFirstTime);
	// ACTIONS is the smaller of the replay's and the game's action counts, so neither side is
	// indexed past its end.
	for(int action = 0; action < ACTIONS; ++action)
	{
		const ActionBinding &binding = world.input.Binding(static_cast<InputAction>(action));
		ReplayBinding &kept = ride.bindings[static_cast<size_t>(action)];
		for(int slot = 0; slot < 2; ++slot)
			kept.keys[static_cast<size_t>(slot)] = binding.keys[slot];
		kept.pad = static_cast<int>(binding.pad);
	}
	// While the hook runs, LevelIndex still names the level being left. The same number twice
	// means the ride was restarted, and playback then has to build the level twice as well.
	ride.isRestart = world.LevelIndex() == level;
	// The duration is a float, so its inverse may fall just beside the whole rate; rounding makes
	// the comparison in ReplayWatch::Watch exact.
	ride.framesPerSecond = static_cast<int>(std::lround(1.f / world.time.frameDuration));
	const Random::State state = world.random.Saved();
	ride.randomState = state.state;
	ride.randomIncrement = state.increment;
	const Time::State clocks = world.time.Saved();
	ride.gameClock = clocks.gameClock;
	ride.fixedTime = clocks.fixedTime;
	ride.unscaledTime = clocks.unscaledTime;
	ride.fixedAccumulator = clocks.fixedAccumulator;
	ride.frameCount = clocks.frameCount;
	recording = std::move(ride);
	runningFrames = 0;
	// The tape starts together with the recording, so its ticks count from this build, as
	// playback's `tick` does.
	tape.Start(world.input);
}

// The earlier handler runs first, so input it feeds in this frame is already there when the tape
// records.
void RideRecorder::OnBeginFrame(const Input &input)
{
	if(previousBeginFrame)
		previousBeginFrame(input);
	if(recording)
		tape.Record(input);
}

// Needs a recording in progress. With an interval of 6, running frames 0, 6 and 12 become points
// 0, 1 and 2, which is how TrackPointAt finds them again.
void RideRecorder::RecordTrack()
{
	const GameManager *game = world.Service<GameManager>();
	if(!game || !IsRideRunning(*game))
		return;
	const uint32_t frame = runningFrames++;
	if(frame % static_cast<uint32_t>(recording->trackInterval) != 0)
		return;
	// A point for every interval, so the track's points stay in step with the running frames;
	// with no car in the world the point before stands in.
	ReplayTrackPoint point = recording->track.empty() ? ReplayTrackPoint{} : recording->track.back();
	if(const PlayerCar *car = PlayerCar::InWorld(world))
	{
		point.position = car->transform().Position();
		// The heading is taken from the child named Body where there is one, and otherwise from
		// the car itself; the position comes from the car in both cases.
		const Transform *body = car->transform().Find("Body");
		point.yaw = Heading((body ? *body : car->transform()).Forward());
	}
	recording->track.push_back(point);
}

void RideRecorder::OnEndOfFrame()
{
	// Only a time trial's ghost drives a track: the other modes' replays stay their input alone.
	if(recording && recording->mode == GameMode::TimeTrial)
		RecordTrack();
	if(recording && IsSummaryShown(world))
	{
		const GameManager *game = world.Service<GameManager>();
		recording->score = game->currentScore;
		recording->distance = game->totalDistanceCovered;
		recording->payout = game->totalPriceEarningPerRide;
		recording->tickCount = tape.Ticks();
		recording->events = std::move(tape.Events());
		lastRide = std::move(recording);
		// Moving from an optional leaves it engaged, so this reset is what ends the recording.
		// Without it the next frame would find the summary still showing and store the ride again.
		recording.reset();
		Log::Debug("replay: a ride of " + std::to_string(lastRide->tickCount) + " frames and " +
		           std::to_string(lastRide->events.size()) + " input changes recorded");
		// Called once the recording is closed. The reference points at `lastRide`, which the next
		// finished ride overwrites, so a listener that needs it longer must copy it.
		if(onRide)
			onRide(*lastRide);
	}
	if(previousEndOfFrame)
		previousEndOfFrame();
}

std::string WriteReplayFile(const std::string &path, const Replay &replay)
{
	const std::vector<uint8_t> bytes = ReplayFormat::Encode(replay);
	// The view carries an explicit length, so zero bytes inside the encoded replay do not cut it
	// short.
	return WriteFileAtomically(path,
	                           std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
}

// The reverse of RideRecorder::OnLevelBuilding for what lives in the saves: a setting added to one
// needs its counterpart in the other.
void PrepareReplayStore(const Replay &replay, const ReplayLimits &limits, PrefStore &store)
{
	const GarageRoster roster = LoadGarageRoster();
	const int carCount = static_cast<int>(roster.cars.size());
	store.SetInt(PrefKeys::CurrentCar, replay.car);
	// The car number was checked against `limits` when the replay was decoded, so it is used as an
	// index just when the roster has the same number of cars.
	if(replay.car < carCount && static_cast<size_t>(carCount) == limits.cars.size())
	{
		UpgradeList upgrades;
		ReadUpgradeList("", carCount, upgrades);
		// Handling goes before speed here, unlike the speed, handling, brake order of
		// ReplayLimits. All three are levels, so swapped arguments are easy to miss.
		upgrades.upgrades[static_cast<size_t>(replay.car)] =
		    Upgrades(false, replay.handlingLevel, replay.speedLevel, replay.brakeLevel);
		store.SetString(PrefKeys::PlayerCarUpgrades, ToJson(upgrades));
		VisualAppearanceList looks;
		ReadVisualAppearanceList("", CarNames(roster), roster.startingWheelLocks, roster.startingColorLocks,
		                         looks);
		VisualAppearance &car = looks.visualAppearance[static_cast<size_t>(replay.car)];
		car.currentTyreMaterialID = replay.wheelSet;
		car.currentCarColorID = replay.color;
		// The recorded wheels and colour are unlocked along with being selected, so the car does
		// not wear something its own list calls locked. A number past the end of the list unlocks
		// nothing.
		if(static_cast<size_t>(replay.wheelSet) < car.isTyreMaterialsLocked->size())
			(*car.isTyreMaterialsLocked)[static_cast<size_t>(replay.wheelSet)] = false;
		if(static_cast<size_t>(replay.color) < car.isCarColorsLocked->size())
			(*car.isCarColorsLocked)[static_cast<size_t>(replay.color)] = false;
		store.SetString(PrefKeys::CarTyresAndMaterials, ToJson(looks));
	}
	store.SetInt(PrefKeys::CurrentSteering, replay.steering);
	store.SetInt(PrefKeys::CurrentAcceleration, replay.acceleration);
	store.SetInt(PrefKeys::IsCalibrate, replay.isCalibrated ? 1 : 0);
	store.SetFloat(PrefKeys::CalibrateValue, replay.calibrateValue);
	store.SetInt(PrefKeys::CanPlayerCarHorn, replay.canHorn ? 1 : 0);
	store.SetInt(PrefKeys::CanPlayerCarLight, replay.canLight ? 1 : 0);
	if(!replay.showsInstructions)
		store.SetInt(PrefKeys::IsForTheFirstTime, 1);
	// A throwaway Input carries the recorded bindings, so that ControlBindings writes them in the
	// form it reads back.
	Input bindings;
	for(int action = 0; action < ACTIONS; ++action)
	{
		const ReplayBinding &kept = replay.bindings[static_cast<size_t>(action)];
		ActionBinding binding;
		binding.keys[0] = kept.keys[0];
		binding.keys[1] = kept.keys[1];
		binding.pad = static_cast<PadControl>(kept.pad);
		bindings.SetBinding(static_cast<InputAction>(action), binding);
	}
	ControlBindings::SaveAll(store, bindings);
}

// Runs the ride by calling `frame` until the summary shows or the frames run out. The world is
// expected to run on a store filled by PrepareReplayStore. An empty `difference` in the result
// means the ride ended as recorded.
ReplayCheck PlayReplay(World &world, const Replay &replay, const std::function<void()> &frame)
{
	ReplayCheck check;
	GameManager *game = world.Service<GameManager>();
	UIManager *ui = world.Service<UIManager>();
	if(!game || !ui)
	{
		check.difference = "the game has no screens to start the ride from";
		return check;
	}
	ChooseRecordedRide(world, *game, *ui, replay);

	// The ride's own level build takes the recorded generator state and starts the input.
	int builds = 0;
	bool isFeeding = false;
	size_t next = 0;
	uint32_t tick = 0;
	const std::function<void(int)> previousLevelBuilding = world.onLevelBuilding;
	const std::function<void(const Input &)> previousBeginFrame = world.input.onBeginFrame;
	world.onLevelBuilding = [&](int level) {
		if(previousLevelBuilding)
			previousLevelBuilding(level);
		// The counter moves just for the recorded level, because the first test cuts the second
		// short. A plain ride is taken at build 1; a restarted one lets build 1 pass and is taken
		// at build 2. Later builds match neither.
		if(level != replay.environment || ++builds != (replay.isRestart ? 2 : 1))
			return;
		world.random.Restore({replay.randomState, replay.randomIncrement});
		world.time.Restore({replay.gameClock, replay.fixedTime, replay.unscaledTime, replay.fixedAccumulator,
		                    replay.frameCount});
		// Keys still held from before the ride would otherwise act in it without being on the
		// tape.
		world.input.Clear();
		isFeeding = true;
	};
	world.input.onBeginFrame = [&](const Input &input) {
		if(isFeeding)
		{
			// Events must be sorted by tick. With ticks 0, 0 and 3, the first two are fed on tick
			// 0 and `next` waits at the third until tick 3; an event out of order would block
			// those after it.
			for(; next < replay.events.size() && replay.events[next].tick == tick; ++next)
				InputTape::Feed(world.input, replay.events[next]);
			++tick;
		}
		if(previousBeginFrame)
			previousBeginFrame(input);
	};

	ui->LoadCurrentEnvironment(replay.environment, replay.isCityNight);
	if(replay.isRestart)
	{
		// A restarted ride: the first ride's level comes up and counts down, then restarts.
		for(int i = 0; i < MAX_START_FRAMES && !game->isGameStart; ++i)
			frame();
		ui->OnRestart();
	}
	// A level that does not start building within the limit ends the wait, and the result then
	// says that it was never built.
	for(int i = 0; i < MAX_START_FRAMES && !isFeeding; ++i)
		frame();
	// A ride recorded at 1000 frames is given up once `tick` passes 1600.
	while(isFeeding && tick <= replay.tickCount + GRACE_TICKS && !IsSummaryShown(world))
		frame();
	// The hooks refer to this function's local variables, so they must be gone before it returns.
	world.onLevelBuilding = previousLevelBuilding;
	world.input.onBeginFrame = previousBeginFrame;

	check.ticks = tick;
	check.isFinished = isFeeding && IsSummaryShown(world);
	if(!check.isFinished)
	{
		check.difference = isFeeding ? "the ride did not reach its summary within " +
		                                   std::to_string(replay.tickCount + GRACE_TICKS) + " frames"
		                             : "the ride's level was never built";
		return check;
	}
	check.score = game->currentScore;
	check.distance = game->totalDistanceCovered;
	check.payout = game->totalPriceEarningPerRide;
	// The values are compared exactly, since the same input from the same state should give the
	// same floats. Just the first mismatch is named, and as it is printed with two decimals,
	// 10.001 and 10.002 would both read 10.00.
	if(check.score != replay.score)
		check.difference = "score: recorded " + Shown(replay.score) + ", replayed " + Shown(check.score);
	else if(check.distance != replay.distance)
		check.difference =
		    "distance: recorded " + Shown(replay.distance) + ", replayed " + Shown(check.distance);
	else if(check.payout != replay.payout)
		check.difference = "payout: recorded " + std::to_string(replay.payout) + ", replayed " +
		                   std::to_string(check.payout);
	else if(check.ticks != replay.tickCount)
		check.difference = "frames: recorded " + std::to_string(replay.tickCount) + ", replayed " +
		                   std::to_string(check.ticks);
	return check;
}

int RunReplayCommand(const std::string &path)
{
	std::string error;
	Replay replay;
	ReplayLimits limits;
	{
		// The cars come from the content; the environments are the levels a world registers.
		World levels;
		RegisterLevels(levels);
		limits = GameReplayLimits(levels);
	}
	if(const std::string problem = ReplayFormat::ReadFile(path, limits, replay); !problem.empty())
	{
		std::fprintf(stderr, "slipstream: %s: %s\n", path.c_str(), problem.c_str());
		return 1;
	}
	GameSession::Options options;
	// The seed does not shape the recorded ride, because the generator's state is replaced when
	// its level builds. The frame rate does, and so comes from the replay.
	options.seed = 1;
	options.framesPerSecond = replay.framesPerSecond;
	options.audio = "null";
	options.isHeadless = true;
	std::unique_ptr<GameSession> session = GameSession::Start(
	    options, error, [&](PrefStore &store) { PrepareReplayStore(replay, limits, store); });
	if(!session)
	{
		std::fprintf(stderr, "slipstream: %s\n", error.c_str());
		return 1;
	}
	World &world = *session->world;
	const ReplayCheck check = PlayReplay(world, replay, [&world] { world.Tick(); });
	if(!check.difference.empty())
	{
		std::fprintf(stderr, "slipstream: %s: %s\n", path.c_str(), check.difference.c_str());
		return 1;
	}
	std::printf("%s: the ride ends as recorded: score %s, distance %s, payout %d, %u frames\n", path.c_str(),
	            Shown(check.score).c_str(), Shown(check.distance).c_str(), check.payout, check.ticks);
	return 0;
}

namespace {
	// The player's own settings a watched ride takes along: how it sounds and shows, nothing
	// its course depends on.
	constexpr const char *PRESENTATION_KEYS[] = {
	    PrefKeys::CanPlayMusic,    PrefKeys::CanPlaySound, PrefKeys::MusicVolume,  PrefKeys::SoundVolume,
	    PrefKeys::GraphicsQuality, PrefKeys::CameraView,   PrefKeys::Fullscreen,   PrefKeys::WindowWidth,
	    PrefKeys::WindowHeight,    PrefKeys::Vsync,        PrefKeys::FrameRateCap, PrefKeys::RenderScale,
	};
} // namespace

ReplayWatch::ReplayWatch(World &world)
    : world(world), service(std::make_unique<ReplayWatching>()), previousLevelBuilding(world.onLevelBuilding),
      previousBeginFrame(world.input.onBeginFrame), previousEndOfFrame(world.onEndOfFrame)
{
	// The service calls back into this object, so the destructor withdraws it from the world.
	service->watch = [this](const std::vector<unsigned char> &bytes) { return Watch(bytes); };
	world.Publish(*service);
	world.onLevelBuilding = [this](int level) { OnLevelBuilding(level); };
	world.input.onBeginFrame = [this](const Input &input) { OnBeginFrame(input); };
	world.onEndOfFrame = [this] { OnEndOfFrame(); };
}

ReplayWatch::~ReplayWatch()
{
	// A store is set here just while a ride is being watched. The world must be back on it before
	// `scratch` is destroyed with this object.
	if(playerStore)
		world.UseStore(*playerStore);
	world.input.Divert(nullptr);
	world.Withdraw(*service);
	world.onLevelBuilding = previousLevelBuilding;
	world.input.onBeginFrame = previousBeginFrame;
	world.onEndOfFrame = previousEndOfFrame;
}

// Checks the replay and marks it due; the ride begins in OnEndOfFrame, so a caller in the middle
// of a frame does not have its level changed under it. Returns an empty string on success and
// otherwise the reason.
std::string ReplayWatch::Watch(const std::vector<unsigned char> &bytes)
{
	if(phase != Phase::Idle)
		return "a replay is being watched";
	// Decoding goes into a local, so a refused replay leaves the stored one untouched.
	Replay read;
	const std::string problem =
	    ReplayFormat::Decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), GameReplayLimits(world), read);
	if(!problem.empty())
		return problem;
	// The ride advances by frames, so a replay made at 30 frames a second would take a different
	// course in a game running at 60.
	if(read.framesPerSecond != static_cast<int>(std::lround(1.f / world.time.frameDuration)))
		return "it was recorded at " + std::to_string(read.framesPerSecond) + " frames a second";
	replay = std::move(read);
	phase = Phase::Due;
	return {};
}

// Refreshes what the game keeps in memory from its store. It must follow each swap of stores, or
// the old store's values stay in use.
void ReplayWatch::ReadStore()
{
	if(DataManager *data = world.Service<DataManager>())
	{
		data->GetDataFromStorage();
		data->GetCalibrateValuesFromStorage();
	}
	if(GameCentreManager *achievements = world.FindObjectOfType<GameCentreManager>())
		achievements->RestoreAllAchievementsData();
	ControlBindings::Load(world.prefs(), world.input);
}

void ReplayWatch::Begin()
{
	GameManager *game = world.Service<GameManager>();
	UIManager *ui = world.Service<UIManager>();
	if(!game || !ui)
	{
		phase = Phase::Idle;
		return;
	}
	scratch = std::make_unique<MemoryPrefStore>();
	// A key the player has not saved is not copied, so the game's own default applies during the
	// ride too.
	for(const char *key : PRESENTATION_KEYS)
		for(const auto &[name, value] : world.prefs().All())
			if(name == key)
			{
				if(value.type == PrefType::Int)
					scratch->SetInt(name, value.intValue);
				else if(value.type == PrefType::Float)
					scratch->SetFloat(name, value.floatValue);
				else
					scratch->SetString(name, value.stringValue);
			}
	PrepareReplayStore(replay, GameReplayLimits(world), *scratch);
	// The player's own store is kept for Finish and the destructor to put back. Changes saved
	// during the ride land in `scratch` and disappear with it.
	playerStore = &world.UseStore(*scratch);
	ReadStore();
	player = std::make_unique<Input>();
	for(int action = 0; action < INPUT_ACTION_COUNT; ++action)
		player->SetBinding(static_cast<InputAction>(action),
		                   world.input.Binding(static_cast<InputAction>(action)));
	// From here the player's real input goes to `player`, apart from what the replay feeds to the
	// ride.
	world.input.Divert(player.get());
	// The object serves one watched ride after another, so the counters start afresh each time.
	isFeeding = false;
	builds = 0;
	next = 0;
	tick = 0;

	ChooseRecordedRide(world, *game, *ui, replay);
	if(ui->panelLeaderBoard)
		ui->panelLeaderBoard->SetActive(false);
	ui->LoadCurrentEnvironment(replay.environment, replay.isCityNight);
	phase = replay.isRestart ? Phase::Restarting : Phase::Starting;
	Log::Info("watching a replay of " + std::to_string(replay.tickCount) + " frames");
}

void ReplayWatch::Leave()
{
	isFeeding = false;
	// Leaving may come while the ride has time slowed or stopped, so the scale is set back before
	// the menu is asked for.
	world.time.timeScale = 1.f;
	if(UIManager *ui = world.Service<UIManager>())
		ui->OnMainMenu();
	phase = Phase::Returning;
}

void ReplayWatch::Finish()
{
	// The diversion ends first, so that Clear empties the world's own input and `player` can be
	// freed with nothing pointing to it.
	world.input.Divert(nullptr);
	world.input.Clear();
	player.reset();
	// The stores are swapped before `scratch` is freed, and ReadStore comes after both so that it
	// reads the player's values.
	world.UseStore(*playerStore);
	playerStore = nullptr;
	scratch.reset();
	ReadStore();
	if(UIManager *ui = world.Service<UIManager>())
	{
		// The menu comes up on its home panel; the player is taken to the leader board instead, at
		// the mode of the ride just watched.
		if(ui->panelHome)
			ui->panelHome->SetActive(false);
		if(ui->panelLeaderBoard)
		{
			ui->panelLeaderBoard->SetActive(true);
			if(LeaderBoardView *view = ui->panelLeaderBoard->GetComponent<LeaderBoardView>())
				view->ShowMode(replay.mode);
		}
	}
	phase = Phase::Idle;
}

void ReplayWatch::OnLevelBuilding(int level)
{
	if(previousLevelBuilding)
		previousLevelBuilding(level);
	// Counts builds as PlayReplay does, but just while a ride is starting, so loading the menu or
	// building the level later does not restore anything.
	if((phase != Phase::Starting && phase != Phase::Restarting) || level != replay.environment ||
	   ++builds != (replay.isRestart ? 2 : 1))
		return;
	world.random.Restore({replay.randomState, replay.randomIncrement});
	world.time.Restore({replay.gameClock, replay.fixedTime, replay.unscaledTime, replay.fixedAccumulator,
	                    replay.frameCount});
	// The diversion is lifted around the clearing so that the ride's input is emptied and not the
	// player's.
	world.input.Divert(nullptr);
	world.input.Clear();
	world.input.Divert(player.get());
	isFeeding = true;
	phase = Phase::Riding;
}

void ReplayWatch::OnBeginFrame(const Input &input)
{
	// Once the way back to the menu has begun, further presses are ignored, so Leave is not run
	// twice for one ride.
	if(player && phase != Phase::Returning)
	{
		// The player's own input: only leaving is read from it.
		player->BeginFrame();
		if(player->GetKeyDown("Escape") || player->GetActionDown(InputAction::Back) ||
		   player->GetButtonDown(ControllerButton::B) || player->GetButtonDown(ControllerButton::Start))
			Leave();
	}
	// Tested after the player's input, so a ride left in this frame gets no more events.
	if(isFeeding)
	{
		world.input.Divert(nullptr);
		for(; next < replay.events.size() && replay.events[next].tick == tick; ++next)
			InputTape::Feed(world.input, replay.events[next]);
		world.input.Divert(player.get());
		++tick;
	}
	if(previousBeginFrame)
		previousBeginFrame(input);
}

void ReplayWatch::OnEndOfFrame()
{
	if(previousEndOfFrame)
		previousEndOfFrame();
	switch(phase)
	{
	case Phase::Due:
		Begin();
		break;
	case Phase::Restarting:
		// One build means the first ride's level is up, and isGameStart that its countdown is
		// over; that is the moment to restart into the recorded ride.
		if(const GameManager *game = world.Service<GameManager>(); game && game->isGameStart && builds == 1)
			if(UIManager *ui = world.Service<UIManager>())
				ui->OnRestart();
		break;
	// The phase stays Riding after the feeding stops. The player's own leaving, read in
	// OnBeginFrame, is what moves it on.
	case Phase::Riding:
		// The summary stays as the ride left it; nothing more is fed.
		if(isFeeding && (IsSummaryShown(world) || tick > replay.tickCount + GRACE_TICKS))
			isFeeding = false;
		break;
	case Phase::Returning:
		// Finish works on the menu's panels, so it waits until that level has completely loaded.
		if(world.LevelIndex() == Levels::MENU && !world.IsLoadingLevel())
			Finish();
		break;
	case Phase::Starting:
	case Phase::Idle:
		break;
	}
}
