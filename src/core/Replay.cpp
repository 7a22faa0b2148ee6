// SPDX-License-Identifier: MIT
#include "core/Replay.h"

#include <cmath>
#include <cstring>
#include <fstream>

namespace {
	// The checksum that ends a file: CRC-32 (the zlib polynomial) of every byte before it.
	uint32_t Crc32(const uint8_t *data, size_t size)
	{
		// Starting from all ones makes leading zero bytes change the result. With the complement
		// at the end, empty input gives 0.
		uint32_t crc = 0xFFFFFFFFu;
		for(size_t i = 0; i < size; ++i)
		{
			crc ^= data[i];
			// One byte goes through lowest bit first. 0u - (crc & 1u) is all ones when the bit
			// shifted out is 1 and zero otherwise, so the polynomial is applied without a branch.
			for(int bit = 0; bit < 8; ++bit)
				crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
		}
		return ~crc;
	}

	// Appends fields to a growing byte list, low byte first on every machine. It checks no ranges:
	// a value too wide for its field loses its high bits, so callers must pass values that fit.
	class Writer {
	public:
		std::vector<uint8_t> bytes;

		void U8(int value) { bytes.push_back(static_cast<uint8_t>(value)); }
		// Writes the low size bytes of value: 0x1234 in 2 bytes becomes 0x34, 0x12.
		void Uint(uint64_t value, int size)
		{
			for(int i = 0; i < size; ++i)
				bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
		}
		void Float(float value)
		{
			// The bit pattern is stored, not a rounded or printed number, so the reader gets back
			// exactly the same float.
			uint32_t bits = 0;
			std::memcpy(&bits, &value, sizeof bits);
			Uint(bits, 4);
		}
		void Double(double value)
		{
			uint64_t bits = 0;
			std::memcpy(&bits, &value, sizeof bits);
			Uint(bits, 8);
		}
		// Writes seven bits per byte, lowest group first, with the top bit set on every byte but
		// the last: 300 becomes 0xAC 0x02, and a value below 128 takes one byte.
		void Varint(uint32_t value)
		{
			while(value >= 0x80u)
			{
				U8(static_cast<int>((value & 0x7Fu) | 0x80u));
				value >>= 7;
			}
			U8(static_cast<int>(value));
		}
		void Text(const std::string &text)
		{
			// The length has one byte, so text must not exceed 255 bytes; Reader::Text accepts at
			// most MAX_KEY_NAME.
			U8(static_cast<int>(text.size()));
			bytes.insert(bytes.end(), text.begin(), text.end());
		}
	};

	// Reads fields in order; the first problem sticks and every later read gives 0.
	class Reader {
	public:
		Reader(const uint8_t *data, size_t size) : data(data), size(size) {}
		std::string problem;

		bool Fail(std::string reason)
		{
			// Later reasons are dropped, so the message names the field where reading first went
			// wrong.
			if(problem.empty())
				problem = std::move(reason);
			return false;
		}
		uint64_t Uint(int count, const char *field)
		{
			if(!problem.empty())
				return 0;
			// offset never passes size, so this subtraction cannot wrap below zero.
			if(size - offset < static_cast<size_t>(count))
			{
				Fail(std::string("the file ends inside ") + field);
				return 0;
			}
			uint64_t value = 0;
			// The cast comes before the shift because a byte would otherwise be an int, too narrow
			// for the shifts of up to 56 bits that an 8-byte field needs.
			for(int i = 0; i < count; ++i)
				value |= static_cast<uint64_t>(data[offset + static_cast<size_t>(i)]) << (8 * i);
			offset += static_cast<size_t>(count);
			return value;
		}
		// A whole number from low to high, both included.
		int Int(int count, const char *field, int low, int high)
		{
			// The range is tested on the 64-bit value before narrowing, so 0xFFFFFFFF in a 4-byte
			// field fails instead of turning into -1. Both limits are compared as unsigned and
			// must be 0 or more. After a failure the result is low, so callers can go on and look
			// at problem later.
			const uint64_t raw = Uint(count, field);
			if(!problem.empty())
				return low;
			if(raw < static_cast<uint64_t>(low) || raw > static_cast<uint64_t>(high))
			{
				Fail(std::string(field) + " " + std::to_string(raw) + " is outside " + std::to_string(low) +
				     "-" + std::to_string(high));
				return low;
			}
			return static_cast<int>(raw);
		}
		// A byte other than 0 or 1 is a failure, and a failed read gives false.
		bool Flag(const char *field) { return Int(1, field, 0, 1) == 1; }
		float Float(const char *field, float low, float high)
		{
			const uint32_t bits = static_cast<uint32_t>(Uint(4, field));
			float value = 0.f;
			std::memcpy(&value, &bits, sizeof value);
			if(!problem.empty())
				return low;
			// NaN compares false with both limits and would pass them, so isfinite has to be
			// tested too.
			if(!std::isfinite(value) || value < low || value > high)
			{
				Fail(std::string(field) + " is not a number from " + Shown(low) + " to " + Shown(high));
				return low;
			}
			return value;
		}
		double Double(const char *field, double low, double high)
		{
			const uint64_t bits = Uint(8, field);
			double value = 0.0;
			std::memcpy(&value, &bits, sizeof value);
			if(!problem.empty())
				return low;
			if(!std::isfinite(value) || value < low || value > high)
			{
				Fail(std::string(field) + " is not a number from " + Shown(static_cast<float>(low)) + " to " +
				     Shown(static_cast<float>(high)));
				return low;
			}
			return value;
		}
		uint32_t Varint(const char *field)
		{
			uint32_t value = 0;
			// Five bytes carry 35 bits but the result has 32, so the fifth byte, at shift 28, may
			// use only its low 4 bits. A larger one would lose bits or announce a sixth byte, and
			// is refused.
			for(int shift = 0; shift < 35; shift += 7)
			{
				const uint32_t byte = static_cast<uint32_t>(Uint(1, field));
				if(!problem.empty())
					return 0;
				if(shift == 28 && byte > 0x0Fu)
					break;
				value |= (byte & 0x7Fu) << shift;
				if(!(byte & 0x80u))
					return value;
			}
			Fail(std::string(field) + " is not a valid count");
			return 0;
		}
		// A key name: 1 to MAX_KEY_NAME printable characters (empty allowed where canBeEmpty).
		std::string Text(const char *field, bool canBeEmpty)
		{
			const int length =
			    Int(1, field, canBeEmpty ? 0 : 1, static_cast<int>(ReplayFormat::MAX_KEY_NAME));
			if(!problem.empty())
				return {};
			if(size - offset < static_cast<size_t>(length))
			{
				Fail(std::string("the file ends inside ") + field);
				return {};
			}
			std::string text(reinterpret_cast<const char *>(data + offset), static_cast<size_t>(length));
			offset += static_cast<size_t>(length);
			// Where char is signed, bytes from 0x80 up are negative and fail the first test; where
			// it is unsigned they fail the second.
			for(const char c : text)
				if(c < 0x20 || c > 0x7E)
				{
					Fail(std::string(field) + " has a character that is no key name's");
					return {};
				}
			return text;
		}
		size_t Left() const { return size - offset; }

	private:
		static std::string Shown(float value)
		{
			// to_string gives six decimals: "0.500000" is cut to "0.5", and "1.000000" to "1." and
			// then "1". The point stops the trimming, so the zeros of a whole number such as 360
			// stay.
			std::string text = std::to_string(value);
			text.erase(text.find_last_not_of('0') + 1);
			if(!text.empty() && text.back() == '.')
				text.pop_back();
			return text;
		}
		const uint8_t *data;
		size_t size;
		size_t offset = 0;
	};

	bool HasPosition(ReplayEventKind kind)
	{
		return kind == ReplayEventKind::PointerMove || kind == ReplayEventKind::TouchDown ||
		       kind == ReplayEventKind::TouchMove || kind == ReplayEventKind::TouchUp;
	}
	bool IsTouch(ReplayEventKind kind)
	{
		return kind == ReplayEventKind::TouchDown || kind == ReplayEventKind::TouchMove ||
		       kind == ReplayEventKind::TouchUp;
	}

	// Decode applies these limits; Encode writes its values without checking them.
	constexpr int MAX_FINGER = 31;
	constexpr double MAX_CLOCK = 1e9; // s: some thirty years of play
	constexpr int MAX_PAD_CONTROL = 16;
	constexpr int MAX_CONTROLLER_BUTTON = 11;
} // namespace

// The order and widths of these writes are the file format. Decode reads the same fields in the
// same order, so a change here needs the matching change there and a new VERSION to tell the
// layouts apart.
std::vector<uint8_t> ReplayFormat::Encode(const Replay &replay)
{
	Writer out;
	out.bytes.insert(out.bytes.end(), std::begin(MAGIC), std::end(MAGIC));
	out.Uint(VERSION, 2);
	out.U8(replay.mode);
	out.U8(replay.environment);
	out.U8(replay.isCityNight);
	out.U8(replay.isSingleWay);
	out.U8(replay.car);
	out.U8(replay.speedLevel);
	out.U8(replay.handlingLevel);
	out.U8(replay.brakeLevel);
	out.U8(replay.wheelSet);
	out.U8(replay.color);
	out.Float(replay.trafficDensity);
	out.U8(replay.steering);
	out.U8(replay.acceleration);
	out.U8(replay.isCalibrated);
	out.Float(replay.calibrateValue);
	out.U8(replay.canHorn);
	out.U8(replay.canLight);
	out.U8(replay.showsInstructions);
	// No count is written. Decode reads as many bindings as a new Replay holds, so changing that
	// number changes the layout.
	for(const ReplayBinding &binding : replay.bindings)
	{
		out.Text(binding.keys[0]);
		out.Text(binding.keys[1]);
		out.U8(binding.pad);
	}
	out.U8(replay.isRestart);
	out.Uint(static_cast<uint64_t>(replay.framesPerSecond), 2);
	out.Uint(replay.randomState, 8);
	out.Uint(replay.randomIncrement, 8);
	out.Double(replay.gameClock);
	out.Double(replay.fixedTime);
	out.Double(replay.unscaledTime);
	out.Double(replay.fixedAccumulator);
	out.Uint(replay.frameCount, 8);
	out.Float(replay.score);
	out.Float(replay.distance);
	out.Uint(static_cast<uint32_t>(replay.payout), 4);
	out.Uint(replay.tickCount, 4);
	out.Uint(replay.events.size(), 4);
	uint32_t tick = 0;
	for(const ReplayEvent &event : replay.events)
	{
		// Stores the distance from the previous event, so events must be in tick order: ticks 100,
		// 103, 103 are written as 100, 3, 0. A step backwards would wrap to a huge unsigned
		// number.
		out.Varint(event.tick - tick);
		tick = event.tick;
		out.U8(static_cast<int>(event.kind));
		// The kind alone tells the reader how many bytes follow, so each case must match its
		// counterpart in Decode.
		switch(event.kind)
		{
		case ReplayEventKind::KeyDown:
		case ReplayEventKind::KeyUp:
			out.Text(event.key);
			break;
		case ReplayEventKind::ButtonDown:
		case ReplayEventKind::ButtonUp:
		case ReplayEventKind::PadDown:
		case ReplayEventKind::PadUp:
			out.U8(event.id);
			break;
		case ReplayEventKind::Stick:
		case ReplayEventKind::AccelerationX:
		case ReplayEventKind::MotionX:
			out.Float(event.value.x);
			break;
		case ReplayEventKind::Triggers:
			out.Float(event.value.x);
			out.Float(event.value.y);
			break;
		case ReplayEventKind::Acceleration:
		case ReplayEventKind::Motion:
			out.Float(event.value.x);
			out.Float(event.value.y);
			out.Float(event.value.z);
			break;
		default:
			// Touches carry a finger number before their position; a pointer move has only the
			// position.
			if(IsTouch(event.kind))
				out.U8(event.id);
			out.Float(event.value.x);
			out.Float(event.value.y);
			break;
		}
	}
	out.U8(replay.trackInterval);
	out.Uint(replay.track.size(), 4);
	for(const ReplayTrackPoint &point : replay.track)
	{
		out.Float(point.position.x);
		out.Float(point.position.y);
		out.Float(point.position.z);
		out.Float(point.yaw);
	}
	// The checksum covers everything so far, magic and version included, so it must be the last
	// field written.
	out.Uint(Crc32(out.bytes.data(), out.bytes.size()), 4);
	return out.bytes;
}

// Returns empty text on success, else the reason for the refusal. Fields go into a local Replay
// that is moved to out at the very end, so a failure leaves out as it was.
std::string ReplayFormat::Decode(const std::vector<uint8_t> &bytes, const ReplayLimits &limits, Replay &out)
{
	if(bytes.size() > MAX_BYTES)
		return "the file is larger than a replay can be (" + std::to_string(bytes.size()) +
		       " bytes, at most " + std::to_string(MAX_BYTES) + ")";
	if(bytes.size() < sizeof MAGIC || std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0)
		return "not a replay file (it does not start with SSREPLAY)";
	// The version is judged before the checksum, so a file of an unsupported version is reported
	// as that and not as damaged.
	Reader header(bytes.data() + sizeof MAGIC, bytes.size() - sizeof MAGIC);
	const uint64_t version = header.Uint(2, "the version");
	if(!header.problem.empty())
		return header.problem;
	if(version < OLDEST_VERSION || version > VERSION)
		return "version " + std::to_string(version) + " is not one this game reads (it reads versions " +
		       std::to_string(OLDEST_VERSION) + " to " + std::to_string(VERSION) + ")";
	// Room for magic, version and checksum is needed here, or the size subtractions below would
	// wrap.
	if(bytes.size() < sizeof MAGIC + 2 + 4)
		return "the file ends before its fields";
	const size_t checked = bytes.size() - 4;
	const uint32_t stored =
	    static_cast<uint32_t>(bytes[checked]) | static_cast<uint32_t>(bytes[checked + 1]) << 8 |
	    static_cast<uint32_t>(bytes[checked + 2]) << 16 | static_cast<uint32_t>(bytes[checked + 3]) << 24;
	if(stored != Crc32(bytes.data(), checked))
		return "the file is damaged (its checksum does not match): it may be cut short or changed";

	// This reader spans only the bytes between the version and the checksum, so the checksum
	// cannot be read as a field and Left() reaches 0 exactly at the end of the data.
	Reader in(bytes.data() + sizeof MAGIC + 2, checked - sizeof MAGIC - 2);
	Replay replay;
	replay.mode = in.Int(1, "mode", 1, 5);
	replay.environment = in.Int(1, "environment", 1, limits.environmentCount);
	replay.isCityNight = in.Flag("city night");
	replay.isSingleWay = in.Flag("single way");
	// The lookup below runs even when an earlier read failed. Int then gives 0, which is a valid
	// index only if the list has an entry.
	if(limits.cars.empty())
		return "no cars are known to check the replay's car against";
	replay.car = in.Int(1, "car", 0, static_cast<int>(limits.cars.size()) - 1);
	const ReplayLimits::Car &car = limits.cars[static_cast<size_t>(replay.car)];
	replay.speedLevel = in.Int(1, "speed level", 1, car.maxSpeedLevel);
	replay.handlingLevel = in.Int(1, "handling level", 1, car.maxHandlingLevel);
	replay.brakeLevel = in.Int(1, "brake level", 1, car.maxBrakeLevel);
	replay.wheelSet = in.Int(1, "wheel set", 0, car.wheelSetCount - 1);
	replay.color = in.Int(1, "colour", 0, car.colorCount - 1);
	replay.trafficDensity = in.Float("traffic density", 0.f, 1.f);
	replay.steering = in.Int(1, "steering", 0, 2);
	replay.acceleration = in.Int(1, "throttle", 0, 1);
	replay.isCalibrated = in.Flag("calibrated");
	replay.calibrateValue = in.Float("calibration", -2.f, 2.f);
	replay.canHorn = in.Flag("horn");
	replay.canLight = in.Flag("light");
	replay.showsInstructions = in.Flag("instructions");
	for(ReplayBinding &binding : replay.bindings)
	{
		binding.keys[0] = in.Text("a binding's key", true);
		binding.keys[1] = in.Text("a binding's key", true);
		binding.pad = in.Int(1, "a binding's controller input", 0, MAX_PAD_CONTROL);
	}
	replay.isRestart = in.Flag("restart");
	replay.framesPerSecond = in.Int(2, "frames per second", 1, 1000);
	replay.randomState = in.Uint(8, "the seed");
	replay.randomIncrement = in.Uint(8, "the seed");
	// An even increment is refused. The problem test comes first because a failed read gives 0,
	// which is even too.
	if(in.problem.empty() && !(replay.randomIncrement & 1u))
		in.Fail("the seed's stream is not odd");
	replay.gameClock = in.Double("the game clock", 0.0, MAX_CLOCK);
	replay.fixedTime = in.Double("the physics clock", 0.0, MAX_CLOCK);
	replay.unscaledTime = in.Double("the real-time clock", 0.0, MAX_CLOCK);
	replay.fixedAccumulator = in.Double("the physics step's remainder", -1.0, 1.0);
	replay.frameCount = in.Uint(8, "the frame count");
	// The bound is 1000 frames for each second of MAX_CLOCK, 1e12 in all.
	if(in.problem.empty() && replay.frameCount > static_cast<uint64_t>(MAX_CLOCK) * 1000u)
		in.Fail("the frame count is more than the clock allows");
	replay.score = in.Float("score", 0.f, 1e12f);
	replay.distance = in.Float("distance", 0.f, 1e9f);
	replay.payout = in.Int(4, "payout", 0, 2000000000);
	replay.tickCount = static_cast<uint32_t>(in.Int(4, "tick count", 1, static_cast<int>(MAX_TICKS)));
	const int eventCount = in.Int(4, "event count", 0, static_cast<int>(MAX_EVENTS));
	// Reading stops here on any failure, so the counts used below for memory and loops have passed
	// their ranges.
	if(!in.problem.empty())
		return in.problem;
	// Every event takes at least two bytes: a count the file cannot hold is refused before
	// anything is reserved for it.
	if(static_cast<size_t>(eventCount) > in.Left() / 2)
		return "event count " + std::to_string(eventCount) + " is more than the file holds";
	replay.events.reserve(static_cast<size_t>(eventCount));
	// The sum is kept in 64 bits so that large steps cannot wrap around to a small tick and pass
	// the test against tickCount.
	uint64_t tick = 0;
	for(int i = 0; i < eventCount && in.problem.empty(); ++i)
	{
		ReplayEvent event;
		tick += in.Varint("an event's tick");
		event.kind =
		    static_cast<ReplayEventKind>(in.Int(1, "an event's kind", 0, REPLAY_EVENT_KIND_COUNT - 1));
		// Ticks count from 0, so with a tickCount of 100 the last tick an event may have is 99.
		if(in.problem.empty() && tick >= replay.tickCount)
			in.Fail("an event at tick " + std::to_string(tick) + " comes after the ride's last tick");
		event.tick = static_cast<uint32_t>(tick);
		switch(event.kind)
		{
		case ReplayEventKind::KeyDown:
		case ReplayEventKind::KeyUp:
			event.key = in.Text("an event's key", false);
			break;
		case ReplayEventKind::ButtonDown:
		case ReplayEventKind::ButtonUp:
			event.id = in.Int(1, "an event's mouse button", 0, 2);
			break;
		case ReplayEventKind::PadDown:
		case ReplayEventKind::PadUp:
			event.id = in.Int(1, "an event's controller button", 0, MAX_CONTROLLER_BUTTON);
			break;
		case ReplayEventKind::Stick:
			event.value.x = in.Float("an event's stick", -1.f, 1.f);
			break;
		case ReplayEventKind::Triggers:
			event.value.x = in.Float("an event's trigger", 0.f, 1.f);
			event.value.y = in.Float("an event's trigger", 0.f, 1.f);
			break;
		case ReplayEventKind::AccelerationX:
		case ReplayEventKind::MotionX:
			event.value.x = in.Float("an event's acceleration", -MAX_G, MAX_G);
			break;
		case ReplayEventKind::Acceleration:
		case ReplayEventKind::Motion:
			for(int axis = 0; axis < 3; ++axis)
				event.value[axis] = in.Float("an event's acceleration", -MAX_G, MAX_G);
			break;
		default:
			// The finger must be read before the position, in the order Encode writes them.
			if(IsTouch(event.kind))
				event.id = in.Int(1, "an event's finger", 0, MAX_FINGER);
			if(HasPosition(event.kind))
			{
				event.value.x = in.Float("an event's position", -MAX_POSITION, MAX_POSITION);
				event.value.y = in.Float("an event's position", -MAX_POSITION, MAX_POSITION);
			}
			break;
		}
		replay.events.push_back(std::move(event));
	}
	if(!in.problem.empty())
		return in.problem;
	// Version 1 files end after the events; their replay keeps the track members of a new Replay.
	if(version >= 2)
	{
		replay.trackInterval = in.Int(1, "track interval", 1, MAX_TRACK_INTERVAL);
		// Allows one point per interval plus one for the start: 100 ticks at an interval of 30
		// give at most 100 / 30 + 1 = 4. A failed interval read gives 1, so the division is never
		// by zero.
		const int pointCount =
		    in.Int(4, "track point count", 0,
		           static_cast<int>(replay.tickCount / static_cast<uint32_t>(replay.trackInterval)) + 1);
		if(!in.problem.empty())
			return in.problem;
		// A point is four floats, 16 bytes, so a count the file cannot hold is refused before the
		// track is resized.
		if(static_cast<size_t>(pointCount) > in.Left() / 16)
			return "track point count " + std::to_string(pointCount) + " is more than the file holds";
		replay.track.resize(static_cast<size_t>(pointCount));
		for(ReplayTrackPoint &point : replay.track)
		{
			for(int axis = 0; axis < 3; ++axis)
				point.position[axis] =
				    in.Float("a track point's position", -MAX_TRACK_POSITION, MAX_TRACK_POSITION);
			point.yaw = in.Float("a track point's heading", -360.f, 360.f);
		}
		if(!in.problem.empty())
			return in.problem;
	}
	// Leftover bytes mean that the counts and the data disagree, so the file is refused even
	// though its checksum matched.
	if(in.Left() != 0)
		return std::to_string(in.Left()) + " bytes follow the " + (version >= 2 ? "track" : "last event");
	out = std::move(replay);
	return {};
}

std::string ReplayFormat::ReadFile(const std::string &path, const ReplayLimits &limits, Replay &out)
{
	std::ifstream file(path, std::ios::binary);
	if(!file)
		return "cannot open " + path + ": " + std::strerror(errno);
	std::vector<uint8_t> bytes;
	char chunk[65536];
	// The last, short chunk makes read fail while gcount is still above 0; without the second test
	// those bytes would be lost.
	while(file.read(chunk, sizeof chunk) || file.gcount() > 0)
	{
		bytes.insert(bytes.end(), chunk, chunk + file.gcount());
		// Checked after each chunk, so an oversized or endless input is held in memory only up to
		// MAX_BYTES plus one chunk.
		if(bytes.size() > MAX_BYTES)
			return "the file is larger than a replay can be (more than " + std::to_string(MAX_BYTES) +
			       " bytes)";
	}
	// Reaching the end of the file also stops the loop, but only a real read error sets bad.
	if(file.bad())
		return "cannot read " + path;
	return Decode(bytes, limits, out);
}
