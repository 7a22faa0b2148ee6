// SPDX-License-Identifier: MIT
// Linked into every test program: the game's disk caches (sounds, font atlas) go into a folder
// of the build, never into the user's own cache, however the tests are started. Programs the
// tests start (the game binary) inherit it.
#include <cstdlib>

namespace {
	const bool isCacheFolderSet = [] {
		return setenv("XDG_CACHE_HOME", SLIPSTREAM_TEST_CACHE_HOME, 1) == 0;
	}();
}
