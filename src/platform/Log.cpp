// SPDX-License-Identifier: MIT
#include "platform/Log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace {
	// Write, Contains, ClearHistory, the setters and CloseFile hold this lock while they touch the
	// state below, so lines from different threads do not mix. It is not recursive: code that
	// holds it must not call any of them.
	std::mutex mutex;
	std::vector<Log::Line> history;
	bool echo = true;
	bool isDebugOn = false;
	Log::Level echoLevel = Log::Level::Info;
	std::FILE *file = nullptr;

	const char *Prefix(Log::Level level)
	{
		switch(level)
		{
		case Log::Level::Debug:
			return "[debug] ";
		case Log::Level::Info:
			return "[info] ";
		case Log::Level::Warning:
			return "[warning] ";
		case Log::Level::Error:
			return "[error] ";
		}
		// Reached only by a value outside the enum; such a line is written without a prefix.
		return "";
	}

	// "2026-12-26T01:02:03.456Z": the wall clock, so a line in a bug report can be matched to
	// what the player saw; the game's own clock may be paused or set by a script.
	std::string Stamp()
	{
		// One reading of the clock feeds both the seconds and the milliseconds, so the two parts
		// belong to the same moment.
		const auto now = std::chrono::system_clock::now();
		const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
		const auto milliseconds =
		    std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
		std::tm utc{};
		gmtime_r(&seconds, &utc);
		char text[64];
		std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
		              utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
		              static_cast<int>(milliseconds));
		return text;
	}

	// Index 0 is the log being written: "a.log" stays "a.log", while index 2 gives "a.log.2".
	std::string Rotated(const std::string &path, int index)
	{
		return index == 0 ? path : path + "." + std::to_string(index);
	}
} // namespace

void Log::Debug(std::string_view text)
{
	Write(Level::Debug, text);
}

void Log::Info(std::string_view text)
{
	Write(Level::Info, text);
}

void Log::Warning(std::string_view text)
{
	Write(Level::Warning, text);
}

void Log::Error(std::string_view text)
{
	Write(Level::Error, text);
}

void Log::Write(Level level, std::string_view text)
{
	std::lock_guard lock(mutex);
	if(level == Level::Debug && !isDebugOn)
		return;
	// A string_view need not end in a zero byte, so the length bounds what "%.*s" reads; printf
	// takes that length as an int.
	const int length = static_cast<int>(text.size());
	// Levels compare in enum order, Debug lowest. With echoLevel at Info, debug lines that are
	// switched on still reach the file and the history, but not stderr.
	if(echo && level >= echoLevel)
		std::fprintf(stderr, "%s%.*s\n", Prefix(level), length, text.data());
	if(file)
		std::fprintf(file, "%s %s%.*s\n", Stamp().c_str(), Prefix(level), length, text.data());
	// The oldest line goes before the new one is added, so the history never exceeds its limit.
	if(history.size() >= HISTORY_LIMIT)
		history.erase(history.begin());
	history.push_back({level, std::string(text)});
}

const std::vector<Log::Line> &Log::History()
{
	return history;
}

// An empty text matches as soon as one line is kept.
bool Log::Contains(std::string_view text)
{
	std::lock_guard lock(mutex);
	for(const Line &line : history)
		if(line.text.find(text) != std::string::npos)
			return true;
	return false;
}

void Log::ClearHistory()
{
	std::lock_guard lock(mutex);
	history.clear();
}

void Log::SetEcho(bool on)
{
	std::lock_guard lock(mutex);
	echo = on;
}

void Log::SetEchoLevel(Level level)
{
	std::lock_guard lock(mutex);
	echoLevel = level;
}

void Log::SetDebug(bool isOn)
{
	std::lock_guard lock(mutex);
	isDebugOn = isOn;
}

// A variable that is set but empty counts as unset.
std::string Log::DefaultFilePath()
{
	if(const char *stateHome = std::getenv("XDG_STATE_HOME"); stateHome && *stateHome)
		return std::string(stateHome) + "/slipstream/slipstream.log";
	if(const char *home = std::getenv("HOME"); home && *home)
		return std::string(home) + "/.local/state/slipstream/slipstream.log";
	return {};
}

std::string Log::OpenFile(const std::string &path)
{
	// Closing comes first, so after a failed return no file is open. CloseFile takes the lock
	// itself and would deadlock if called under the one taken below.
	CloseFile();
	std::error_code error;
	const fs::path folder = fs::path(path).parent_path();
	if(!folder.empty() && !fs::is_directory(folder, error))
	{
		fs::create_directories(folder, error);
		if(error)
			return "cannot make the log folder " + folder.string() + ": " + error.message();
		fs::permissions(folder, fs::perms::owner_all, error);
	}
	// Oldest first, so each move lands on a name that is free; a missing log is no problem.
	fs::remove(Rotated(path, ROTATED_LOGS), error);
	// With ROTATED_LOGS at 2, index 1 moves ".1" to ".2", then index 0 moves the last run's log to
	// ".1". This must precede the fopen, whose "w" mode empties an existing file.
	for(int index = ROTATED_LOGS - 1; index >= 0; --index)
		if(fs::exists(Rotated(path, index), error))
		{
			fs::rename(Rotated(path, index), Rotated(path, index + 1), error);
			if(error)
				return "cannot keep the earlier log " + Rotated(path, index) + ": " + error.message();
		}
	std::FILE *opened = std::fopen(path.c_str(), "w");
	if(!opened)
		return "cannot write the log " + path + ": " + std::generic_category().message(errno);
	// Line by line, so a crash loses nothing that was logged before it.
	std::setvbuf(opened, nullptr, _IOLBF, 0);
	std::lock_guard lock(mutex);
	file = opened;
	return {};
}

void Log::CloseFile()
{
	std::lock_guard lock(mutex);
	if(file)
		std::fclose(file);
	// Null tells Write to skip the file and makes a repeated CloseFile do nothing.
	file = nullptr;
}
