// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// Where the game's data lives: the data folder holds content/, the scene values as JSON. An
// installed game keeps it in <prefix>/share/slipstream beside <prefix>/bin; the build tree
// mirrors that layout (build/share/slipstream/content links to the sources' content/, and
// build/tests/share to build/share), so the game, the tests and the benchmarks find it beside
// themselves wherever the tree is.

// What the search for the data folder starts from.
struct DataFolderSearch {
	std::string given;            // --data-dir; empty when not given
	std::string environment;      // SLIPSTREAM_DATA_DIR; empty when not set
	std::string executableFolder; // the folder of the running program

	// The environment variable and the running program's folder, nothing given.
	static DataFolderSearch FromProcess();
};

struct DataFolderResult {
	std::string folder; // the data folder found; empty when none is
	std::string error;  // when none is: one line saying what was looked at and what to do
};

// The data folder, looked for in this order: the given folder, then the environment's, then
// <executable>/../share/slipstream (installed) and <executable>/share/slipstream (the build
// tree). A folder that is given or set in the environment is the only one looked at: when it
// holds no readable content the search fails rather than quietly falling back to another.
DataFolderResult FindDataFolder(const DataFolderSearch &search);

// Empty when folder/content is a folder that can be listed and holds content files (*.json)
// that can all be opened; otherwise the reason, naming the path.
std::string CheckDataFolder(const std::string &folder);

// The content folder in force, "<data folder>/content": every content file is read from here.
// Until SetDataFolder is called it is found once by FindDataFolder(DataFolderSearch::FromProcess())
// (tests and benchmarks); when that fails, the error is logged once and the content folder is
// the one the build tree would have, so each loader then reports the file it cannot open.
const std::string &ContentFolder();
// Sets the data folder for the rest of the process; called at start-up, before any content is read.
void SetDataFolder(const std::string &folder);
