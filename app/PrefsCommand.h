// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// `slipstream prefs dump | get KEY | set KEY TYPE VALUE`: reads and edits the saves.
// Returns the process exit status: 0 done, 1 failed (message on stderr), 2 bad usage.
int PrefsDump(const std::string &storePath);
int PrefsGet(const std::string &storePath, const std::string &key);
int PrefsSet(const std::string &storePath, const std::string &key, const std::string &type,
             const std::string &value);
