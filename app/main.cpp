// SPDX-License-Identifier: MIT
#include "CommandLine.h"
#include "GameSession.h"

#include <cstdlib> // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char **argv)
{
#if defined(__GLIBC__)
	// Every thread allocates from the one heap. glibc would give each thread that allocates
	// (the worker building the menu level at start, the sound bank's, the graphics driver's)
	// a heap of its own, and memory freed into one is not reused by the others: the menu
	// level's, freed when a ride loads, would stay in the worker's heap, 1.3 to 1.5 MiB more
	// at the drawn ride's peak. The threads' own caches serve small allocations without
	// taking the heap's lock.
	mallopt(M_ARENA_MAX, 1);
#endif
	GameSession::EndWithProcess();
	return RunCommandLine(argc, argv);
}
