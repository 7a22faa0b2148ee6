// SPDX-License-Identifier: MIT
#pragma once

#include "platform/prefs/PrefStore.h"

#include <chrono>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// The player's preference store on disk: one SQLite file in WAL mode with synchronous=FULL,
// one row per key, and the leaderboard's rides in a table of their own (its schema versioned
// apart and migrated when the store opens). Each Commit() is one transaction, so a killed process or a power
// cut never loses a committed frame and never leaves the file corrupt. The store holds an exclusive lock on
// "<path>.lock" for its lifetime, so a second game process cannot open it. Created by Open().
class SqlitePrefStore : public PrefStore {
public:
	enum class OpenStatus {
		// The store was opened (or created) and its values loaded.
		Opened,
		// The file could not be read as a store: it was renamed to movedTo and a fresh store started.
		MovedAside,
		// Another process holds the store's lock; the store's files were not touched.
		Locked,
		// The store cannot be used here (folder not writable, read-only file, ...); message says
		// what to do. An existing store file is left as it was, unless it was unreadable and
		// already moved to movedTo when starting a fresh one failed.
		Unavailable,
		// OpenReadOnly only: there is no store file at the path.
		Missing,
		// OpenReadOnly only: the file cannot be read as a store; it was left as it is.
		Damaged
	};
	struct OpenResult {
		using Status = OpenStatus;
		std::unique_ptr<SqlitePrefStore> store; // null unless status is Opened or MovedAside
		OpenStatus status = OpenStatus::Unavailable;
		// One line for the player: empty when Opened; for MovedAside the warning that Open()
		// has already logged; for Locked and Unavailable what went wrong and what to do, which
		// Open() does not log (the caller shows it and decides whether to go on).
		std::string message;
		std::string movedTo; // where the unreadable file went (MovedAside only)
	};

	// Opens the store at path, creating its folder (mkdir -p) and the file if missing. Never
	// overwrites or deletes an existing file: one that is not a usable store (not a database,
	// failing its quick check, a schema this game cannot use) is renamed to
	// "<path>.<UTC stamp>" (with its -wal and -shm files) and a fresh store is created.
	static OpenResult Open(const std::string &path);
	// As above; now is the time that names a moved-aside file (tests fix it).
	static OpenResult Open(const std::string &path, std::chrono::system_clock::time_point now);

	// Opens the store at path for reading only (`prefs get`, `prefs dump`), on read-only media
	// too: creates, moves and changes no file and takes no lock of its own (SQLite's read locks
	// keep what it reads whole while a game writes). A missing file is Missing, one that is not
	// a usable store is Damaged, each with message set; the store's Commit() saves nothing.
	static OpenResult OpenReadOnly(const std::string &path);

	// Commits pending writes, closes the database and releases the lock.
	~SqlitePrefStore() override;

	// Writes every pending write in one transaction (BEGIN IMMEDIATE ... COMMIT). On failure
	// (disk full, I/O error) rolls back, checkpoints the write-ahead log (which frees the room
	// it took) and tries once more; if that fails too, keeps the writes pending, logs once and
	// returns false. The log is also checkpointed whenever it grows past a small bound and then
	// reused, so on a nearly full disk it never takes the room the saves need.
	bool Commit() override;

	const std::string &Path() const { return path; }

private:
	enum class Attempt { Opened, Unreadable, Failed };

	SqlitePrefStore(std::string path, int lockFd, bool isReadOnly = false);

	// Opens the database file, checks it and loads its values. Unreadable means the file's
	// content is at fault and it was closed without being written; problem says why.
	Attempt OpenDatabase(std::string &problem);
	Attempt CheckIntegrity(std::string &problem);
	Attempt CheckSchema(bool &isFresh, std::string &problem);
	Attempt PrepareAndLoad(bool isFresh, std::string &problem);
	Attempt LoadRows(std::string &problem);
	void CloseDatabase();
	// Runs a statement kept for the store's lifetime once; on error keeps SQLite's message in
	// failureReason before the reset clears it.
	int Run(sqlite3_stmt *statement);
	// One attempt at the transaction of Commit(); rolled back if it fails.
	bool CommitOnce();
	// Copies the write-ahead log into the store and truncates it; false if SQLite could not.
	bool CheckpointLog();
	int WriteRow(const CacheSlot &slot);
	// Reads the version of the ride tables into rideSchema (0 when the store has none yet);
	// false if SQLite could not, with problem set.
	bool ReadRideSchema(std::string &problem);
	// Loads the rides table's rows (skipping and reporting unreadable ones); SQLite's last code.
	int LoadRideRows();
	int WriteRide(const RideRecord &ride);

	std::string path;
	int lockFd = -1;
	bool isReadOnly = false;
	sqlite3 *db = nullptr;
	sqlite3_stmt *beginStatement = nullptr;
	sqlite3_stmt *commitStatement = nullptr;
	sqlite3_stmt *rollbackStatement = nullptr;
	sqlite3_stmt *writeStatement = nullptr;
	sqlite3_stmt *clearRidesStatement = nullptr;
	sqlite3_stmt *writeRideStatement = nullptr;
	// The version of the store's ride tables; rides are written only at the version this game
	// knows (a newer one is left as it is).
	int rideSchema = 0;
	std::string failureReason;
};
