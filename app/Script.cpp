// SPDX-License-Identifier: MIT
#include "Script.h"

#include "platform/Input.h"
#include "platform/NumberFormat.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
	// Carries only the reason for a bad line. The helpers below throw it without knowing where
	// they are in the script; ParseInto catches it for each line and adds the file and line number
	// to make a ScriptError.
	struct ParseFailure {
		std::string reason;
	};

	// Splits a line into words; double quotes group words ("120 km/h") and a '#' outside
	// quotes starts a comment.
	std::vector<std::string> Tokenize(std::string_view line, std::string &withoutComment)
	{
		std::vector<std::string> words;
		std::string current;
		bool inQuotes = false;
		// Kept apart from current being non-empty, so that a pair of quotes with nothing between
		// them still counts as a word: tap "" gives two words, the second empty.
		bool hasWord = false;
		size_t end = line.size();
		for(size_t i = 0; i < line.size(); ++i)
		{
			const char c = line[i];
			if(inQuotes)
			{
				// A closing quote ends the quoting but not the word, so ab"c d"e is the single
				// word abc de. There is no escape, so a word cannot contain a double quote.
				if(c == '"')
					inQuotes = false;
				else
					current += c;
				continue;
			}
			if(c == '#')
			{
				// A '#' ends the line even in the middle of a word: in tap Play#x the word Play is
				// still pending and is added after the loop.
				end = i;
				break;
			}
			if(c == '"')
			{
				inQuotes = true;
				hasWord = true;
				continue;
			}
			// '\r' counts as a blank because ParseInto splits at '\n' only; without it, the last
			// word of each line in a file with Windows line ends would carry a '\r'.
			if(c == ' ' || c == '\t' || c == '\r')
			{
				if(hasWord)
					words.push_back(current);
				current.clear();
				hasWord = false;
				continue;
			}
			current += c;
			hasWord = true;
		}
		if(inQuotes)
			throw ParseFailure{"a quoted text is not closed"};
		if(hasWord)
			words.push_back(current);
		// The text for messages is cut from the raw line, so unlike the words it keeps its quotes
		// and inner spacing; only the blanks at its ends are trimmed.
		withoutComment = std::string(line.substr(0, end));
		while(!withoutComment.empty() && (withoutComment.back() == ' ' || withoutComment.back() == '\t' ||
		                                  withoutComment.back() == '\r'))
			withoutComment.pop_back();
		while(!withoutComment.empty() && (withoutComment.front() == ' ' || withoutComment.front() == '\t'))
			withoutComment.erase(withoutComment.begin());
		return words;
	}

	// Reads the whole word as a finite number. std::from_chars ignores the locale, so the decimal
	// separator is a point on every system.
	double Number(const std::string &word, const char *what)
	{
		double value = 0.0;
		const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
		// from_chars stops at the first character it cannot use, so the end check is what refuses
		// "12abc". It also accepts "inf" and "nan", which the finite check refuses; the range
		// checks of the callers rely on that, since a NaN compares false with both limits.
		if(error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
			throw ParseFailure{std::string(what) + " must be a number, not '" + word + "'"};
		return value;
	}

	// The ranges of the numeric arguments. The longest `wait` or `until` timeout stays below
	// INT_MAX frames at the highest frame rate (--fps 1000); a clock step stays well inside the
	// years the clock can write; sensor readings are those of a phone's or controller's sensor.
	constexpr double MAX_SCRIPT_SECONDS = 1e6;
	constexpr double MAX_CLOCK_STEP_SECONDS = 1e10;
	constexpr double MAX_SENSOR_G = 16.0;
	constexpr double CANVAS_WIDTH = 1280.0, CANVAS_HEIGHT = 720.0;
	constexpr double MAX_LANE_X = 10.0;

	// Only for messages: the limit is narrowed to float here, while the checks themselves compare
	// doubles.
	std::string RangeText(double value)
	{
		return NumberFormat::General(static_cast<float>(value));
	}

	// Accepts 0 and max themselves. The two limits have separate messages, so a negative value is
	// not answered with the upper limit.
	double NonNegative(const std::string &word, const char *what, double max)
	{
		const double value = Number(word, what);
		if(value < 0.0)
			throw ParseFailure{std::string(what) + " must not be negative, not '" + word + "'"};
		if(value > max)
			throw ParseFailure{std::string(what) + " must not be more than " + RangeText(max) + ", not '" +
			                   word + "'"};
		return value;
	}

	// Refuses "1.5", where parsing stops at the point, and a number too large for an int, which
	// from_chars reports as an error. Negative values pass, so a caller that cannot take them must
	// check for itself, as 'frames' does.
	int Integer(const std::string &word, const char *what)
	{
		int value = 0;
		const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
		if(error != std::errc() || end != word.data() + word.size())
			throw ParseFailure{std::string(what) + " must be a whole number, not '" + word + "'"};
		return value;
	}

	// A number that must lie in [min, max].
	double InRangeDouble(const std::string &word, const std::string &what, double min, double max)
	{
		const double value = Number(word, what.c_str());
		if(value < min || value > max)
			throw ParseFailure{what + " must lie between " + RangeText(min) + " and " + RangeText(max) +
			                   ", not '" + word + "'"};
		return value;
	}

	// The range is checked on the double before narrowing, so 1.00000000001 is refused for a limit
	// of 1 instead of being rounded to 1 and accepted.
	float InRange(const std::string &word, const std::string &what, double min, double max)
	{
		return static_cast<float>(InRangeDouble(word, what, min, max));
	}

	// The controller's buttons by the names scripts use, in the order of ControllerButton.
	constexpr const char *BUTTON_NAMES[CONTROLLER_BUTTON_COUNT] = {
	    "A",      "B",        "X",        "Y",         "Back", "Start", "LeftShoulder", "RightShoulder",
	    "DPadUp", "DPadDown", "DPadLeft", "DPadRight",
	};

	// The index in BUTTON_NAMES becomes the enum value, so the table must stay in step with
	// ControllerButton. The names passed over are gathered on the way; when nothing matches, the
	// list is complete and goes into the message.
	ControllerButton ButtonNamed(const std::string &word)
	{
		std::string names;
		for(int i = 0; i < CONTROLLER_BUTTON_COUNT; ++i)
		{
			if(IsSameInputName(word, BUTTON_NAMES[i]))
				return static_cast<ControllerButton>(i);
			names += std::string(i ? ", " : "") + BUTTON_NAMES[i];
		}
		throw ParseFailure{"'" + word + "' is not a controller button; use one of " + names};
	}

	// The counts include the command word itself, so 'wait SECONDS' expects 2. It has to run
	// before a branch reads words[1] or later, as those reads are not checked.
	void ExpectCount(const std::vector<std::string> &words, size_t min, size_t max, const char *usage)
	{
		if(words.size() < min || words.size() > max)
			throw ParseFailure{std::string("expected: ") + usage};
	}

	// Chooses the JSON type that the condition compares with: 120 becomes a number, "120" in
	// quotes a string, and true, false and null their JSON values. Quotes are therefore the way to
	// compare with the text true.
	nlohmann::json ConditionValue(const std::string &word, bool quoted)
	{
		if(quoted)
			return word;
		if(word == "true")
			return true;
		if(word == "false")
			return false;
		if(word == "null")
			return nullptr;
		double number = 0.0;
		const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
		// Catches words that have the form of a number but no finite value, such as 1e999 or nan.
		// Without this, 1e999 would fall through to the last return and be compared as text.
		if(end == word.data() + word.size() &&
		   (error == std::errc::result_out_of_range || !std::isfinite(number)))
			throw ParseFailure{"the value '" + word + "' is not a finite number; quote it to compare a text"};
		if(error == std::errc() && end == word.data() + word.size())
			return number;
		// Anything else is text without needing quotes, including words that only begin as a
		// number, such as 5km.
		return word;
	}

	// Parses a condition from words[first...]; returns the index after it.
	size_t ParseCondition(const std::vector<std::string> &words, const std::vector<bool> &quoted,
	                      size_t first, ScriptCondition &condition)
	{
		if(first >= words.size())
			throw ParseFailure{"expected a condition: 'screen NAME' or 'FIELD OP VALUE'"};
		// The word screen in first place selects this form whatever follows. 'expect screen ==
		// Home' thus takes "==" as the screen name, and the caller then refuses the leftover Home.
		if(words[first] == "screen")
		{
			if(first + 1 >= words.size())
				throw ParseFailure{"expected a screen name after 'screen'"};
			condition.kind = ScriptCondition::Kind::Screen;
			condition.field = words[first + 1];
			condition.text = "screen " + condition.field;
			return first + 2;
		}
		if(first + 2 >= words.size())
			throw ParseFailure{"expected a condition: 'screen NAME' or 'FIELD OP VALUE'"};
		static const std::pair<const char *, ScriptCondition::Op> ops[] = {
		    {"==", ScriptCondition::Op::Equal},  {"!=", ScriptCondition::Op::NotEqual},
		    {"<", ScriptCondition::Op::Less},    {"<=", ScriptCondition::Op::LessEqual},
		    {">", ScriptCondition::Op::Greater}, {">=", ScriptCondition::Op::GreaterEqual},
		};
		bool found = false;
		// Symbols are compared as whole words, so "<" does not match "<=", and the operator needs
		// blanks around it: speed>=5 is one word and does not make a condition.
		for(const auto &[symbol, op] : ops)
			if(words[first + 1] == symbol)
			{
				condition.op = op;
				found = true;
			}
		if(!found)
			throw ParseFailure{"unknown comparison '" + words[first + 1] + "'; use one of == != < <= > >="};
		condition.kind = ScriptCondition::Kind::Compare;
		condition.field = words[first];
		condition.value = ConditionValue(words[first + 2], quoted[first + 2]);
		// Rebuilt from the words with single blanks. The quotes are put back so that a message
		// shows whether the value was the text "120" or the number 120.
		condition.text = words[first] + " " + words[first + 1] + " " +
		                 (quoted[first + 2] ? "\"" + words[first + 2] + "\"" : words[first + 2]);
		return first + 3;
	}

	// Which words were quoted: re-scan cheaply by looking at the raw line.
	std::vector<bool> QuotedWords(std::string_view line, size_t count)
	{
		// Has to split exactly as Tokenize does, with the same blanks, quotes and '#', so that
		// entry i describes word i. One quoted part marks the whole word: expect speed == "120"
		// gives false, false, false, true. An unclosed quote needs no check, because Tokenize has
		// already refused such a line.
		std::vector<bool> quoted;
		bool inQuotes = false, inWord = false, wordQuoted = false;
		for(char c : line)
		{
			if(!inQuotes && c == '#')
				break;
			if(inQuotes)
			{
				if(c == '"')
					inQuotes = false;
				continue;
			}
			if(c == '"')
			{
				inQuotes = true;
				inWord = true;
				wordQuoted = true;
				continue;
			}
			if(c == ' ' || c == '\t' || c == '\r')
			{
				if(inWord)
					quoted.push_back(wordQuoted);
				inWord = wordQuoted = false;
				continue;
			}
			inWord = true;
		}
		if(inWord)
			quoted.push_back(wordQuoted);
		// Gives the list the length of the word list, so ParseCondition can index both with the
		// same number.
		quoted.resize(count, false);
		return quoted;
	}

	// Turns the words of one line into a command; words must not be empty. Each branch checks its
	// word count before reading arguments and sets kind plus the fields that kind uses, leaving
	// the others at their defaults. File, line and text are filled in by ParseInto.
	ScriptCommand ParseLine(const std::vector<std::string> &words, const std::vector<bool> &quoted)
	{
		ScriptCommand command;
		const std::string &verb = words[0];
		using Kind = ScriptCommand::Kind;
		if(verb == "wait")
		{
			ExpectCount(words, 2, 2, "wait SECONDS");
			command.kind = Kind::Wait;
			command.seconds = NonNegative(words[1], "the seconds of 'wait'", MAX_SCRIPT_SECONDS);
		}
		else if(verb == "frames")
		{
			ExpectCount(words, 2, 2, "frames N");
			command.kind = Kind::Frames;
			command.frames = Integer(words[1], "the frame count");
			// Integer lets negative numbers through, so they are refused here; 0 frames is
			// accepted.
			if(command.frames < 0)
				throw ParseFailure{"the frame count must not be negative"};
		}
		else if(verb == "tap" || verb == "press" || verb == "release")
		{
			ExpectCount(words, 2, 2, (verb + " BUTTON_NAME").c_str());
			command.kind = verb == "tap" ? Kind::Tap : verb == "press" ? Kind::Press : Kind::Release;
			// The name is stored as written. Whether such a button exists is not checked at this
			// point, so a misspelt name is not a parse error.
			command.name = words[1];
		}
		else if(verb == "key")
		{
			ExpectCount(words, 3, 3, "key down|up|press KEY");
			if(words[1] == "down")
				command.kind = Kind::KeyDown;
			else if(words[1] == "up")
				command.kind = Kind::KeyUp;
			else if(words[1] == "press")
				command.kind = Kind::KeyPress;
			else
				throw ParseFailure{"expected 'key down KEY', 'key up KEY' or 'key press KEY', not 'key " +
				                   words[1] + "'"};
			command.name = words[2];
		}
		else if(verb == "button")
		{
			ExpectCount(words, 3, 3, "button down|up|press BUTTON");
			if(words[1] == "down")
				command.kind = Kind::ButtonDown;
			else if(words[1] == "up")
				command.kind = Kind::ButtonUp;
			else if(words[1] == "press")
				command.kind = Kind::ButtonPress;
			else
				throw ParseFailure{"expected 'button down BUTTON', 'button up BUTTON' or 'button press "
				                   "BUTTON', not 'button " +
				                   words[1] + "'"};
			command.button = ButtonNamed(words[2]);
			// Stores the spelling of the table in place of the script's, so the name is the same
			// however the line wrote it.
			command.name = BUTTON_NAMES[static_cast<int>(command.button)];
		}
		else if(verb == "stick")
		{
			ExpectCount(words, 2, 2, "stick X");
			command.kind = Kind::Stick;
			command.value = InRange(words[1], "the stick position", -1.0, 1.0);
		}
		else if(verb == "trigger")
		{
			ExpectCount(words, 3, 3, "trigger left|right VALUE");
			if(words[1] == "left")
				command.triggerSide = ScriptCommand::TriggerSide::Left;
			else if(words[1] == "right")
				command.triggerSide = ScriptCommand::TriggerSide::Right;
			else
				throw ParseFailure{"the trigger must be left or right, not '" + words[1] + "'"};
			command.kind = Kind::Trigger;
			command.value = InRange(words[2], "the trigger value", 0.0, 1.0);
		}
		else if(verb == "tilt" || verb == "motion")
		{
			// The phone's accelerometer, or a controller's motion sensor: the same axes.
			if(words.size() != 2 && words.size() != 4)
				throw ParseFailure{"expected: " + verb + " X [Y Z]"};
			command.kind = verb == "tilt" ? Kind::Tilt : Kind::Motion;
			// With X alone, y and z keep 0 and -1: 'tilt 0.3' gives (0.3, 0, -1). Y and Z can only
			// be given together, since three words are refused above.
			command.vector = {InRange(words[1], "the " + verb + " x", -MAX_SENSOR_G, MAX_SENSOR_G), 0.f,
			                  -1.f};
			if(words.size() == 4)
			{
				command.vector.y = InRange(words[2], "the " + verb + " y", -MAX_SENSOR_G, MAX_SENSOR_G);
				command.vector.z = InRange(words[3], "the " + verb + " z", -MAX_SENSOR_G, MAX_SENSOR_G);
			}
		}
		else if(verb == "controller")
		{
			if(words.size() != 2 || words[1] != "disconnect")
				throw ParseFailure{"expected: controller disconnect"};
			command.kind = Kind::ControllerDisconnect;
		}
		else if(verb == "touch")
		{
			// All three phases take a position, so 'touch up' needs X and Y as well.
			ExpectCount(words, 5, 5, "touch down|move|up ID X Y");
			command.kind = Kind::Touch;
			if(words[1] == "down")
				command.touchPhase = ScriptCommand::TouchPhase::Down;
			else if(words[1] == "move")
				command.touchPhase = ScriptCommand::TouchPhase::Move;
			else if(words[1] == "up")
				command.touchPhase = ScriptCommand::TouchPhase::Up;
			else
				throw ParseFailure{"the touch phase must be down, move or up, not '" + words[1] + "'"};
			command.touchId = Integer(words[2], "the touch id");
			command.position = {InRange(words[3], "the touch x", 0.0, CANVAS_WIDTH),
			                    InRange(words[4], "the touch y", 0.0, CANVAS_HEIGHT)};
		}
		else if(verb == "slider")
		{
			ExpectCount(words, 3, 3, "slider NAME VALUE");
			command.kind = Kind::Slider;
			command.name = words[1];
			command.value = InRange(words[2], "the slider value", 0.0, 1.0);
		}
		else if(verb == "utc")
		{
			ExpectCount(words, 3, 3, "utc set ISO-TIME | utc advance SECONDS");
			if(words[1] == "set")
			{
				const std::optional<UtcTime> time = UtcClock::Parse(words[2]);
				if(!time)
					throw ParseFailure{"'" + words[2] + "' is not a UTC time like 2026-12-23T10:00:00Z"};
				command.kind = Kind::UtcSet;
				command.utc = *time;
			}
			else if(words[1] == "advance")
			{
				command.kind = Kind::UtcAdvance;
				// A negative step is allowed and means backwards. The value stays a double because
				// near the limit of 1e10 neighbouring floats lie 1024 seconds apart.
				command.seconds = InRangeDouble(words[2], "the seconds of 'utc advance'",
				                                -MAX_CLOCK_STEP_SECONDS, MAX_CLOCK_STEP_SECONDS);
			}
			else
				throw ParseFailure{"expected 'utc set ISO-TIME' or 'utc advance SECONDS'"};
		}
		else if(verb == "autopilot")
		{
			ExpectCount(words, 2, 3, "autopilot off | autopilot avoid | autopilot lane X");
			// ExpectCount lets two or three words through for all the forms, so each form checks
			// its own count: 'autopilot off 3' and 'autopilot lane' both end in the error below.
			if(words[1] == "off" && words.size() == 2)
				command.kind = Kind::AutopilotOff;
			else if(words[1] == "avoid" && words.size() == 2)
				command.kind = Kind::AutopilotAvoid;
			else if(words[1] == "lane" && words.size() == 3)
			{
				command.kind = Kind::AutopilotLane;
				command.value = InRange(words[2], "the lane x", -MAX_LANE_X, MAX_LANE_X);
			}
			else
				throw ParseFailure{"expected: autopilot off | autopilot avoid | autopilot lane X"};
		}
		else if(verb == "until" || verb == "expect")
		{
			command.kind = verb == "until" ? Kind::Until : Kind::Expect;
			// The condition starts after the command word; next is the index of the first word it
			// did not use.
			size_t next = ParseCondition(words, quoted, 1, command.condition);
			command.seconds = DEFAULT_UNTIL_TIMEOUT;
			if(verb == "until" && next < words.size())
			{
				// Exactly two words may follow the condition. In 'until score > 5 timeout 10'
				// there are six words and next is 4, so 4 + 2 matches; a missing number or an
				// extra word does not.
				if(words[next] != "timeout" || next + 2 != words.size())
					throw ParseFailure{"expected 'until CONDITION [timeout SECONDS]'"};
				command.seconds = NonNegative(words[next + 1], "the timeout", MAX_SCRIPT_SECONDS);
				next += 2;
			}
			// Catches what is left after an 'expect', which takes no timeout; leftovers of an
			// 'until' were refused above.
			if(next != words.size())
				throw ParseFailure{"unexpected '" + words[next] + "' after the condition"};
		}
		else if(verb == "snapshot" || verb == "screenshot")
		{
			ExpectCount(words, 2, 2, (verb + " FILE").c_str());
			command.kind = verb == "snapshot" ? Kind::Snapshot : Kind::Screenshot;
			command.name = words[1];
		}
		else
			throw ParseFailure{"unknown command '" + verb + "'"};
		return command;
	}
} // namespace

// The line is 0 when the script file itself could not be read, so such a message reads
// "a.script:0: ...".
std::string ScriptError::Message() const
{
	return file + ":" + std::to_string(line) + ": " + reason;
}

namespace {
	// Reads a whole script file; a folder opens as a stream on Linux and reads as nothing, so
	// it would run as an empty script.
	std::optional<std::string> ReadScriptFile(const std::string &path, std::string &reason)
	{
		// The error_code overload does not throw. If the check itself fails it returns false, and
		// opening the file below then gives the reason.
		std::error_code error;
		if(std::filesystem::is_directory(path, error))
		{
			reason = "is a folder, not a script file";
			return std::nullopt;
		}
		// Binary mode keeps the bytes as they are on every platform; Tokenize deals with any '\r'.
		std::ifstream in(path, std::ios::binary);
		if(!in)
		{
			reason = std::string("cannot read the script file: ") + std::strerror(errno);
			return std::nullopt;
		}
		std::ostringstream text;
		// An empty file sets the fail bit on text, not on in, so it comes back as empty text and
		// not as an error.
		text << in.rdbuf();
		if(in.bad())
		{
			reason = "cannot read the script file: the read failed";
			return std::nullopt;
		}
		return text.str();
	}

	// The same file however it was reached ("routes/../routes/a.script"), for finding cycles.
	std::string FileIdentity(const std::string &path)
	{
		std::error_code error;
		// The weak form also accepts a path that does not exist, which matters because ParseScript
		// can be given text under any name. If resolving fails, the path is only tidied as text.
		// The result serves comparison alone; messages keep the path as it was given.
		const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
		return error ? std::filesystem::path(path).lexically_normal().string() : canonical.string();
	}

	// Parses text into script.commands, following `include` lines; including lists the files
	// being parsed, outermost first.
	std::optional<ScriptError> ParseInto(const std::string &file, std::string_view text, Script &script,
	                                     std::vector<std::string> &including)
	{
		// Added before the first line is parsed, so that a file including itself is found too.
		including.push_back(FileIdentity(file));
		int lineNumber = 0;
		size_t start = 0;
		// With <=, empty text and the part after a final newline count as one more, empty line,
		// which yields no words and no command. The loop ends at the break below, once no newline
		// is left.
		while(start <= text.size())
		{
			const size_t end = text.find('\n', start);
			const std::string_view line =
			    text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
			++lineNumber;
			try
			{
				std::string withoutComment;
				const std::vector<std::string> words = Tokenize(line, withoutComment);
				// Handled here and not in ParseLine because it yields no command of its own: it
				// needs the current file's path and the list of open files, and adds a whole
				// file's commands.
				if(!words.empty() && words[0] == "include")
				{
					ExpectCount(words, 2, 2, "include FILE");
					// Relative to the including script, wherever the game was started from.
					const std::filesystem::path target =
					    std::filesystem::path(words[1]).is_absolute()
					        ? std::filesystem::path(words[1])
					        : std::filesystem::path(file).parent_path() / words[1];
					// For example, '../b.script' included from routes/a.script becomes b.script.
					// This path is used for opening the file and for its error messages.
					const std::string included = target.lexically_normal().string();
					const std::string identity = FileIdentity(included);
					// Only files still being parsed are compared, so a script may include the same
					// file twice in a row and gets its commands twice.
					for(const std::string &open : including)
						if(open == identity)
							throw ParseFailure{"including '" + words[1] +
							                   "' makes a cycle: the file is already being included"};
					std::string reason;
					const std::optional<std::string> includedText = ReadScriptFile(included, reason);
					if(!includedText)
						throw ParseFailure{"cannot include '" + words[1] + "' (" + included + "): " + reason};
					// The included commands are appended straight to script, which puts them in
					// the place of the include line. An error from inside is returned unchanged
					// and keeps its own file and line, while a failure thrown above is reported at
					// the include line.
					if(std::optional<ScriptError> error =
					       ParseInto(included, *includedText, script, including))
						return error;
				}
				else if(!words.empty())
				{
					// Takes the raw line, since QuotedWords finds the comment itself and must see
					// the same characters as Tokenize.
					ScriptCommand command = ParseLine(words, QuotedWords(line, words.size()));
					command.file = file;
					command.line = lineNumber;
					command.text = withoutComment;
					script.commands.push_back(std::move(command));
				}
			}
			catch(const ParseFailure &failure)
			{
				return ScriptError{file, lineNumber, failure.reason};
			}
			if(end == std::string_view::npos)
				break;
			start = end + 1;
		}
		// Taken off so that later lines of the including script may include this file again. The
		// error returns skip this, but each caller passes the error straight up and the list is
		// not used again.
		including.pop_back();
		return std::nullopt;
	}
} // namespace

// The main text comes from the caller, while included files are read from disk; file gives the
// folder they are relative to and the name used in messages. On the first error the commands
// gathered so far are dropped, so a caller gets a complete script or none.
std::variant<Script, ScriptError> ParseScript(std::string_view file, std::string_view text)
{
	Script script;
	script.file = std::string(file);
	std::vector<std::string> including;
	if(std::optional<ScriptError> error = ParseInto(script.file, text, script, including))
		return *error;
	return script;
}

std::variant<Script, ScriptError> LoadScript(const std::string &path)
{
	std::string reason;
	const std::optional<std::string> text = ReadScriptFile(path, reason);
	if(!text)
		return ScriptError{path, 0, reason};
	return ParseScript(path, *text);
}
