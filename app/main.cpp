// SPDX-License-Identifier: MIT
#include "CommandLine.h"

int main(int argc, char **argv)
{
	return RunCommandLine(argc, argv);
}
