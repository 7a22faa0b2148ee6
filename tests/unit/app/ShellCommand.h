// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

// What a shell command said (stdout and stderr together, when the command joins them) and its
// exit status (-1 when it did not exit normally or could not start).
struct ShellOutcome {
	int status = -1;
	std::string output;
};

// Runs command through the shell and waits for it: the tests that drive the game's binary.
inline ShellOutcome RunShellCommand(const std::string &command)
{
	ShellOutcome outcome;
	FILE *pipe = ::popen(command.c_str(), "r");
	if(!pipe)
		return outcome;
	std::array<char, 4096> buffer;
	for(size_t read; (read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
		outcome.output.append(buffer.data(), read);
	const int status = ::pclose(pipe);
	outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return outcome;
}
