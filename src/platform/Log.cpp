// SPDX-License-Identifier: MIT
#include "platform/Log.h"

#include <cstdio>

namespace {
	std::vector<Log::Line> history;
	bool echo = true;
	Log::Level echoLevel = Log::Level::Info;

	const char *Prefix(Log::Level level)
	{
		switch(level)
		{
		case Log::Level::Info:
			return "[info] ";
		case Log::Level::Warning:
			return "[warning] ";
		case Log::Level::Error:
			return "[error] ";
		}
		return "";
	}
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
	if(echo && level >= echoLevel)
		std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
	if(history.size() >= HISTORY_LIMIT)
		history.erase(history.begin());
	history.push_back({level, std::string(text)});
}

const std::vector<Log::Line> &Log::History()
{
	return history;
}

bool Log::Contains(std::string_view text)
{
	for(const Line &line : history)
		if(line.text.find(text) != std::string::npos)
			return true;
	return false;
}

void Log::ClearHistory()
{
	history.clear();
}

void Log::SetEcho(bool on)
{
	echo = on;
}

void Log::SetEchoLevel(Level level)
{
	echoLevel = level;
}
