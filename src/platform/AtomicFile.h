// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// Writes files whole or not at all: the bytes go to a private temporary file in the same
// folder, which is synced and then renamed over path. A process killed or a disk filling up
// during the write leaves the earlier file (or none) and at worst a stray temporary file
// named ".<name>.XXXXXX" beside it, never a short or empty file under path. Snapshots and
// screenshots are written this way.

// Returns an empty string when path holds bytes, else one line saying what went wrong (the
// file under path is then as it was). The folder must exist. The new file gets the usual
// permissions of a new file (0666 less the umask).
std::string WriteFileAtomically(const std::string &path, std::string_view bytes);
