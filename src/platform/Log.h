// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The game's log: informational lines, warnings and errors. Lines go to stderr
// ("[info] ...", "[warning] ...", "[error] ...") and are kept in a short history so
// tests and the script driver can read what was said. Process-wide; World teardown
// clears the history.
class Log {
public:
	enum class Level { Info, Warning, Error };
	struct Line {
		Level level;
		std::string text;
	};

	static void Info(std::string_view text);
	static void Warning(std::string_view text);
	static void Error(std::string_view text);
	static void Write(Level level, std::string_view text);

	// The most recent lines, oldest first (at most HISTORY_LIMIT of them).
	static const std::vector<Line> &History();
	// True if any kept line contains the given text.
	static bool Contains(std::string_view text);
	static void ClearHistory();
	// When false, lines are kept in the history but not printed (unit tests that expect errors).
	static void SetEcho(bool echo);
	// Lines below this level are not printed (still kept). Default: Info.
	static void SetEchoLevel(Level level);

	static constexpr size_t HISTORY_LIMIT = 256;
};
