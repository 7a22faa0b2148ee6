// SPDX-License-Identifier: MIT
// The replay file as untrusted input: what is written reads back the same, and a damaged,
// cut, oversized, wrong-version or out-of-range file is refused with its reason.
#include "core/Replay.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {
	// Encodes a known ride, damages either its fields or its bytes, and checks what Decode makes
	// of it. Decode returns an empty string on success and otherwise the reason, so the tests
	// search that text for the part that matters. Limits() supplies the ranges of the cars and
	// environments that a ride is checked against. Changes to the bytes need Reseal() when the
	// checksum is not what is being tested, as Decode would otherwise answer "damaged".
	ReplayLimits Limits()
	{
		ReplayLimits limits;
		// One row per car. Ride() uses the second, whose top speed level is 3 and whose other
		// entries are 2, so colours run from 0 to 1.
		limits.cars = {{5, 5, 5, 3, 4}, {3, 2, 2, 2, 2}};
		limits.environmentCount = 4;
		return limits;
	}

	// A ride with one change of every kind.
	Replay Ride()
	{
		// Every field lies inside Limits(), some at the top of their range, so a refusal row needs
		// to change only one thing to be refused.
		Replay ride;
		ride.mode = 2;
		ride.environment = 3;
		ride.isSingleWay = false;
		ride.car = 1;
		ride.speedLevel = 3;
		ride.handlingLevel = 2;
		ride.wheelSet = 1;
		ride.color = 1;
		ride.trafficDensity = 0.5f;
		ride.steering = 2;
		ride.acceleration = 1;
		ride.bindings[0] = {{"Left", "A"}, 15};
		ride.bindings[6] = {{"Return", ""}, 1};
		ride.isRestart = true;
		// All eight bytes differ, so a lost or swapped byte shows on reading back. The increment
		// below must be odd.
		ride.randomState = 0x0123456789ABCDEFull;
		ride.randomIncrement = 0xFEDCBA9876543211ull;
		ride.gameClock = 12.5;
		ride.fixedTime = 12.48;
		ride.unscaledTime = 12.5;
		ride.fixedAccumulator = 0.02;
		ride.frameCount = 750;
		ride.score = 1234.5f;
		ride.distance = 2.25f;
		ride.payout = 321;
		ride.tickCount = 70000;
		// Ordered by tick, with the last at 69999, one below the tick count. The step from 601 to
		// 69999 is wider than 16 bits can hold. The refusal table addresses entries 0, 7 and 9 by
		// index as a key, a controller button and a stick, so their places must not move.
		ride.events = {
		    {0, ReplayEventKind::KeyDown, "Up"},
		    {0, ReplayEventKind::PointerMove, {}, 0, {640.f, 360.f, 0.f}},
		    {3, ReplayEventKind::ButtonDown, {}, 1},
		    {3, ReplayEventKind::ButtonUp, {}, 1},
		    {200, ReplayEventKind::TouchDown, {}, 2, {10.f, 20.f, 0.f}},
		    {201, ReplayEventKind::TouchMove, {}, 2, {12.f, 20.f, 0.f}},
		    {202, ReplayEventKind::TouchUp, {}, 2, {12.f, 21.f, 0.f}},
		    {300, ReplayEventKind::PadDown, {}, 11},
		    {301, ReplayEventKind::PadUp, {}, 11},
		    {400, ReplayEventKind::Stick, {}, 0, {-0.75f, 0.f, 0.f}},
		    {500, ReplayEventKind::Triggers, {}, 0, {0.f, 1.f, 0.f}},
		    {600, ReplayEventKind::Acceleration, {}, 0, {0.3f, 0.f, -1.f}},
		    {601, ReplayEventKind::AccelerationX, {}, 0, {0.35f, 0.f, 0.f}},
		    {69999, ReplayEventKind::Motion, {}, 0, {-0.2f, 0.1f, -0.9f}},
		    {69999, ReplayEventKind::MotionX, {}, 0, {-0.25f, 0.f, 0.f}},
		    {69999, ReplayEventKind::KeyUp, "Up"},
		};
		ride.trackInterval = 10;
		ride.track = {{{0.f, 0.5f, 10.f}, 0.f}, {{1.5f, 0.5f, 14.25f}, -6.5f}, {{3.5f, 0.5f, 19.f}, 359.f}};
		return ride;
	}

	// Writes a fresh checksum over bytes changed after encoding, so only the change is wrong.
	void Reseal(std::vector<uint8_t> &bytes)
	{
		// Standard CRC-32 over everything but the last four bytes, which hold the result with the
		// lowest byte first. The buffer must have at least those four bytes.
		uint32_t crc = 0xFFFFFFFFu;
		for(size_t i = 0; i + 4 < bytes.size(); ++i)
		{
			crc ^= bytes[i];
			// 0u - (crc & 1u) is all ones when the low bit is set and 0 otherwise, so the
			// polynomial is applied without a branch.
			for(int bit = 0; bit < 8; ++bit)
				crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
		}
		crc = ~crc;
		for(int i = 0; i < 4; ++i)
			bytes[bytes.size() - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
	}

	// Returns an empty string if the bytes are accepted; the decoded ride is thrown away.
	std::string Refusal(const std::vector<uint8_t> &bytes)
	{
		Replay out;
		return ReplayFormat::Decode(bytes, Limits(), out);
	}
} // namespace

TEST(ReplayFormat, ARideReadsBackAsItWasWritten)
{
	const Replay ride = Ride();
	Replay read;
	ASSERT_EQ(ReplayFormat::Decode(ReplayFormat::Encode(ride), Limits(), read), "");
	// Compares the whole ride for equality, floats included, so the format must keep them bit for
	// bit.
	EXPECT_EQ(read, ride);
}

// A file of the first version has no track; it reads as a ride without one.
TEST(ReplayFormat, AFileOfTheFirstVersionReadsWithoutATrack)
{
	Replay ride = Ride();
	ride.track.clear();
	std::vector<uint8_t> bytes = ReplayFormat::Encode(ride);
	// Without its track interval (1) and point count (4), before the checksum.
	bytes.erase(bytes.end() - 9, bytes.end() - 4);
	// The version is the byte at index 8. It is lowered only after the track fields are cut off,
	// so that layout and version agree.
	bytes[8] = 1;
	Reseal(bytes);
	Replay read;
	ASSERT_EQ(ReplayFormat::Decode(bytes, Limits(), read), "");
	EXPECT_EQ(read, ride);
	EXPECT_TRUE(read.track.empty());
}

TEST(ReplayFormat, ATwoMinuteRideOfSteadyDrivingTakesAFewHundredBytes)
{
	Replay ride = Ride();
	ride.events.clear();
	ride.track.clear();
	// 7200 ticks, 60 to the second.
	ride.tickCount = 120 * 60;
	// A lane change every two seconds: a key down and up each.
	for(uint32_t tick = 0; tick + 20 < ride.tickCount; tick += 120)
	{
		ride.events.push_back({tick, ReplayEventKind::KeyDown, "Left"});
		ride.events.push_back({tick + 20, ReplayEventKind::KeyUp, "Left"});
	}
	// The loop makes 60 lane changes, so 120 events; the bound leaves under 10 bytes for each,
	// with the fixed fields included.
	EXPECT_LT(ReplayFormat::Encode(ride).size(), 1200u);
}

// Each case changes a written ride (or its bytes) and names the reason it must be refused.
TEST(ReplayFormat, AFileThatIsNotASoundReplayIsRefusedWithItsReason)
{
	struct Case {
		const char *name;
		std::function<std::vector<uint8_t>()> bytes;
		const char *reason;
	};
	// Builds the bytes only when the row is run. Encode writes the bad value as it is and seals it
	// with a matching checksum, so the refusal has to come from the check of that field.
	const auto written = [](const std::function<void(Replay &)> &change) {
		return [change] {
			Replay ride = Ride();
			change(ride);
			return ReplayFormat::Encode(ride);
		};
	};
	const std::vector<uint8_t> good = ReplayFormat::Encode(Ride());
	// The expected reasons also fix the order of the checks: wrong version and oversized are not
	// resealed, yet must be reported as such and not as damaged.
	const Case cases[] = {
	    {"empty", [] { return std::vector<uint8_t>(); }, "not a replay file"},
	    {"another file", [] { return std::vector<uint8_t>{'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}; },
	     "not a replay file"},
	    {"wrong version",
	     [good] {
		     std::vector<uint8_t> bytes = good;
		     bytes[8] = 7;
		     return bytes;
	     },
	     "version 7 is not one this game reads"},
	    {"truncated",
	     [good] {
		     // After the cut the last four bytes are ride data and not a checksum, so the two no
		     // longer match.
		     return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
	     },
	     "damaged"},
	    {"only the header", [good] { return std::vector<uint8_t>(good.begin(), good.begin() + 11); },
	     "ends before its fields"},
	    {"a changed byte",
	     [good] {
		     std::vector<uint8_t> bytes = good;
		     // Flips a single bit in the middle and leaves the checksum alone.
		     bytes[bytes.size() / 2] ^= 0x40;
		     return bytes;
	     },
	     "damaged"},
	    {"oversized",
	     [good] {
		     std::vector<uint8_t> bytes = good;
		     bytes.resize(ReplayFormat::MAX_BYTES + 1);
		     return bytes;
	     },
	     "larger than a replay can be"},
	    {"unknown car", written([](Replay &r) { r.car = 9; }), "car 9 is outside 0-1"},
	    {"unknown mode", written([](Replay &r) { r.mode = 0; }), "mode 0 is outside 1-5"},
	    {"unknown environment", written([](Replay &r) { r.environment = 5; }),
	     "environment 5 is outside 1-4"},
	    {"upgrade past the car's top", written([](Replay &r) { r.speedLevel = 4; }),
	     "speed level 4 is outside 1-3"},
	    {"no such colour", written([](Replay &r) { r.color = 2; }), "colour 2 is outside 0-1"},
	    {"density out of range", written([](Replay &r) { r.trafficDensity = 2.f; }), "traffic density"},
	    {"density not a number", written([](Replay &r) { r.trafficDensity = std::nanf(""); }),
	     "traffic density"},
	    {"no ticks", written([](Replay &r) { r.tickCount = 0; }), "tick count 0"},
	    {"too many ticks", written([](Replay &r) { r.tickCount = ReplayFormat::MAX_TICKS + 1; }),
	     "tick count"},
	    {"an event after the end", written([](Replay &r) {
		     // The ticks count from 0, so an event at tickCount is the first that lies too late.
		     r.events.push_back({r.tickCount, ReplayEventKind::KeyUp, "A"});
	     }),
	     "comes after the ride's last tick"},
	    {"a key name with a control character",
	     written([](Replay &r) { r.events[0].key = std::string("U\np"); }), "no key name's"},
	    {"a stick past its travel", written([](Replay &r) { r.events[9].value.x = 1.5f; }),
	     "an event's stick"},
	    {"a controller button that is none", written([](Replay &r) { r.events[7].id = 12; }),
	     "controller button 12"},
	    {"an even stream", written([](Replay &r) { r.randomIncrement = 2; }), "not odd"},
	    {"no track interval", written([](Replay &r) { r.trackInterval = 0; }), "track interval 0"},
	    {"more track points than the ride has frames", written([](Replay &r) {
		     // 20 ticks at an interval of 10 allow points at 0, 10 and 20, so three at most. The
		     // events must go, because those after tick 20 would be refused for their own reason.
		     r.tickCount = 20;
		     r.events.clear();
		     r.track.resize(4);
	     }),
	     "track point count 4 is outside 0-3"},
	    {"a track point off the road's scale",
	     written([](Replay &r) { r.track[1].position.z = std::nanf(""); }), "a track point's position"},
	    {"a heading past a turn", written([](Replay &r) { r.track[2].yaw = 720.f; }),
	     "a track point's heading"},
	};
	for(const Case &c : cases)
	{
		// Only a part of the text has to match, so a row can leave out the rest of the message.
		const std::string reason = Refusal(c.bytes());
		EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
	}
}

TEST(ReplayFormat, AnEventCountTheFileCannotHoldIsRefusedBeforeAnythingIsReserved)
{
	Replay ride = Ride();
	ride.events.clear();
	ride.track.clear();
	std::vector<uint8_t> bytes = ReplayFormat::Encode(ride);
	// The event count comes just before the empty track's interval (1) and count (4) and the
	// checksum; a million events in no bytes.
	const size_t at = bytes.size() - 13;
	// Lowest byte first, this is 0x00100000, or 1048576 events.
	bytes[at] = 0x00;
	bytes[at + 1] = 0x00;
	bytes[at + 2] = 0x10;
	bytes[at + 3] = 0x00;
	// Needed so that the count is what gets refused and not the checksum.
	Reseal(bytes);
	EXPECT_NE(Refusal(bytes).find("more than the file holds"), std::string::npos) << Refusal(bytes);
}

TEST(ReplayFormat, ReadingAFileStopsAtTheSizeBound)
{
	const std::filesystem::path path =
	    std::filesystem::temp_directory_path() / "slipstream-replay-big.ssreplay";
	{
		// The file starts with a sound replay, so its opening bytes give no cause for refusal and
		// only its length is wrong. The block closes the stream, which puts all bytes on disk
		// before the file is read.
		std::ofstream file(path, std::ios::binary);
		const std::vector<uint8_t> good = ReplayFormat::Encode(Ride());
		file.write(reinterpret_cast<const char *>(good.data()), static_cast<std::streamsize>(good.size()));
		const std::string filler(1 << 20, 'x');
		// Adds 1 MiB at a time until the filler alone exceeds MAX_BYTES.
		for(size_t written = 0; written <= ReplayFormat::MAX_BYTES; written += filler.size())
			file << filler;
	}
	Replay out;
	const std::string reason = ReplayFormat::ReadFile(path.string(), Limits(), out);
	// Removed before the expectations, so a failure leaves no large file behind.
	std::filesystem::remove(path);
	EXPECT_NE(reason.find("larger than a replay can be"), std::string::npos) << reason;
	// A path that cannot be opened is reported as a reason in the same way, not thrown.
	EXPECT_NE(ReplayFormat::ReadFile("/nonexistent/ride.ssreplay", Limits(), out).find("cannot open"),
	          std::string::npos);
}
