// SPDX-License-Identifier: MIT
#pragma once

// The command line of the one game binary: play, run a script, inspect the saves.
// Returns the process exit status: 0 success, 1 failure, 2 bad usage or malformed script.
int RunCommandLine(int argc, char **argv);
