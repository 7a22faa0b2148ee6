// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The game's log: debug lines, informational lines, warnings and errors. Lines go to stderr
// ("[info] ...", "[warning] ...", "[error] ...", "[debug] ..."), to the log file once one is
// open (each line after its UTC time), and are kept in a short history so tests and the script
// driver can read what was said. Debug lines are dropped unless debug lines are switched on
// (--verbose). Process-wide; World teardown clears the history. Lines may be written from any
// thread.
class Log {
public:
	enum class Level { Debug, Info, Warning, Error };
	struct Line {
		Level level;
		std::string text;
	};

	static void Debug(std::string_view text);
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
	// Lines below this level are not printed (still kept and written to the file). Default: Info.
	static void SetEchoLevel(Level level);
	// Whether debug lines are written anywhere at all; off by default.
	static void SetDebug(bool isOn);

	// $XDG_STATE_HOME/slipstream/slipstream.log, else ~/.local/state/slipstream/slipstream.log;
	// empty if neither variable is set.
	static std::string DefaultFilePath();
	// Writes every further line to the file at path as well, after moving the earlier logs
	// along (path.1 becomes path.2, path becomes path.1), so the last ROTATED_LOGS + 1 runs are
	// kept. The folder is made (private, as the XDG state folder is) when missing. Returns an
	// empty string, or the reason the file cannot be written (the game then logs to stderr only).
	static std::string OpenFile(const std::string &path);
	// Stops writing to the file and closes it.
	static void CloseFile();

	static constexpr size_t HISTORY_LIMIT = 256;
	static constexpr int ROTATED_LOGS = 2; // earlier runs kept as .1 and .2
};
