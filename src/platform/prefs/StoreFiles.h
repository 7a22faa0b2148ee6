// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>

// The files around the preference store's database: its folder, its lock file, and moving an
// unreadable store aside under a time stamp. Plain file-system work with no SQLite in it; used
// by SqlitePrefStore when it opens.

// Size in bytes, or -1 if the file does not exist.
long long StoreFileSize(const std::string &path);

// True if the file starts with the 16-byte header of every SQLite database (or cannot be read,
// which SQLite then reports itself).
bool HasDatabaseHeader(const std::string &path);

// Creates the folder of the store at path if missing (mkdir -p) and checks that path can be a
// file. Returns false with one line for the player in message otherwise.
bool PrepareStoreFolder(const std::string &path, std::string &message);

enum class StoreLock { Taken, HeldElsewhere, Failed };
// Takes an exclusive, non-blocking flock on "<path>.lock" and returns its descriptor in lockFd
// (closing it releases the lock). On HeldElsewhere or Failed, message says so in one line.
StoreLock LockStore(const std::string &path, int &lockFd, std::string &message);

// Renames path and its -wal and -shm files (those present) to "<path>.<UTC stamp of now>", or
// "<stamp>.<n>" with the first counter whose names are all free, and returns that name in
// movedTo. Never overwrites a file. On failure nothing stays moved and error says why.
bool MoveStoreAside(const std::string &path, std::chrono::system_clock::time_point now, std::string &movedTo,
                    std::string &error);
