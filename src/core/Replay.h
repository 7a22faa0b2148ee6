// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

// A ride's replay: what the ride started from (the generator's state as its level was built,
// the car with its upgrades and looks, the environment, the mode, the control settings) and
// the player's input, tick by tick, as the changes the input saw. Played into the same input
// under the same fixed tick it drives the same ride again, frame for frame. Kept in a ride's
// row of the store and in `.ssreplay` files (docs/replays.md has the layout).

// One change of the input, at the tick whose start applied it. The kinds mirror the input's
// own feeding calls; the numbers are stored, so they never change.
enum class ReplayEventKind : uint8_t {
	KeyDown = 0,       // key
	KeyUp = 1,         // key
	PointerMove = 2,   // value.xy: canvas units
	ButtonDown = 3,    // id: mouse button 0-2
	ButtonUp = 4,      // id
	TouchDown = 5,     // id: finger, value.xy
	TouchMove = 6,     // id, value.xy
	TouchUp = 7,       // id, value.xy
	PadDown = 8,       // id: ControllerButton
	PadUp = 9,         // id
	Stick = 10,        // value.x: -1 to 1
	Triggers = 11,     // value.x left, value.y right: 0 to 1
	Acceleration = 12, // value: g (a phone's or a script's accelerometer)
	Motion = 13,       // value: g (a controller's motion sensor)
	// As the two above when only x changed: value.x, with y and z those of the reading before.
	AccelerationX = 14,
	MotionX = 15,
};
constexpr int REPLAY_EVENT_KIND_COUNT = 16;

struct ReplayEvent {
	uint32_t tick = 0; // 0 is the first frame after the ride's level was built
	ReplayEventKind kind = ReplayEventKind::KeyDown;
	std::string key;
	int id = 0;
	glm::vec3 value{0.f};
	bool operator==(const ReplayEvent &) const = default;
};

// Where the player car was on one frame of the ride's track: the car's position and the
// heading of its body (degrees about the up axis, 0 along +z).
struct ReplayTrackPoint {
	glm::vec3 position{0.f};
	float yaw = 0.f;
	bool operator==(const ReplayTrackPoint &) const = default;
};

// One action's keys and controller input, as the controls page binds them.
struct ReplayBinding {
	std::array<std::string, 2> keys;
	int pad = 0; // a PadControl number
	bool operator==(const ReplayBinding &) const = default;
};

struct Replay {
	static constexpr int ACTION_COUNT = 7; // the bindable actions, in InputAction order

	// What the ride started from.
	int mode = 1;        // a GameMode number, 1-5
	int environment = 1; // the road level, 1 up to the environment count
	bool isCityNight = false;
	bool isSingleWay = true; // the road's traffic all goes one way (the mode choice's)
	int car = 0;             // car id
	int speedLevel = 1, handlingLevel = 1, brakeLevel = 1;
	int wheelSet = 0, color = 0;
	float trafficDensity = 0.f; // the FreeRide density slider, 0-1
	int steering = 0;           // 0 "Tilt", 1 "Touch", 2 "Analog"
	int acceleration = 0;       // 0 "Auto", 1 "Manual"
	bool isCalibrated = false;
	float calibrateValue = 0.2f;
	bool canHorn = true, canLight = true;
	bool showsInstructions = false; // the first ride's hints were on (no ride had shown them yet)
	std::array<ReplayBinding, ACTION_COUNT> bindings;
	bool isRestart = false; // the level was reloaded from a ride (Restart), not from the menu
	int framesPerSecond = 60;
	uint64_t randomState = 0, randomIncrement = 1;
	// The game's clocks as the level was built (s; frames): timers that run on the game clock
	// carry their phase into the ride.
	double gameClock = 0.0, fixedTime = 0.0, unscaledTime = 0.0, fixedAccumulator = 0.0;
	uint64_t frameCount = 0;

	// How the ride ended, as its summary showed it.
	float score = 0.f;
	float distance = 0.f; // game kilometres
	int payout = 0;

	uint32_t tickCount = 0;          // frames from the level's build to the summary
	std::vector<ReplayEvent> events; // in tick order

	// The player car's path, for the time trial's ghost: a point every trackInterval frames
	// of the ride's running time (frames with the ride started and not paused), the first on
	// its first running frame. Empty for a replay of the first version.
	int trackInterval = 10;
	std::vector<ReplayTrackPoint> track;

	bool operator==(const Replay &) const = default;
};

// What a replay may name on this machine: its cars (with their upgrade steps, wheel sets and
// colours) and environments.
struct ReplayLimits {
	struct Car {
		int maxSpeedLevel = 1, maxHandlingLevel = 1, maxBrakeLevel = 1;
		int wheelSetCount = 1, colorCount = 1;
	};
	std::vector<Car> cars;
	int environmentCount = 4;
};

namespace ReplayFormat {
	constexpr char MAGIC[8] = {'S', 'S', 'R', 'E', 'P', 'L', 'A', 'Y'};
	constexpr uint16_t VERSION = 2;                      // what Encode writes
	constexpr uint16_t OLDEST_VERSION = 1;               // the oldest one Decode reads (no track)
	constexpr size_t MAX_BYTES = 4u << 20;               // a file above this is refused unread
	constexpr uint32_t MAX_TICKS = 60u * 60u * 60u * 4u; // four hours at 60 frames a second
	constexpr uint32_t MAX_EVENTS = 1u << 20;
	constexpr size_t MAX_KEY_NAME = 32;
	constexpr float MAX_POSITION = 100000.f;   // canvas units, either way
	constexpr float MAX_G = 16.f;              // accelerometer components, either way
	constexpr int MAX_TRACK_INTERVAL = 60;     // frames between two points of the track
	constexpr float MAX_TRACK_POSITION = 1e7f; // world units, either way
	constexpr const char *EXTENSION = ".ssreplay";

	std::vector<uint8_t> Encode(const Replay &replay);
	// Reads bytes into out. Empty on success, else the reason, naming the field that is wrong
	// ("not a replay file", "version 7 is not one this game reads", "car 9 is not a known car").
	std::string Decode(const std::vector<uint8_t> &bytes, const ReplayLimits &limits, Replay &out);
	// Reads a file (at most MAX_BYTES of it): empty on success, else the reason.
	std::string ReadFile(const std::string &path, const ReplayLimits &limits, Replay &out);
} // namespace ReplayFormat
