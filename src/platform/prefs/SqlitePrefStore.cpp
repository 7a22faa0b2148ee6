// SPDX-License-Identifier: MIT
#include "platform/prefs/SqlitePrefStore.h"

#include "platform/Log.h"
#include "platform/prefs/StoreFiles.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace {
	// The one table. `value` has no declared type on purpose: a column without one keeps
	// every value in the storage class it was bound with (integer, real, text), where a typed
	// column would convert (a string "12" into an integer, a whole float into an integer).
	// WITHOUT ROWID because rows are only ever found by key.
	constexpr const char *CREATE_TABLE_SQL =
	    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID";
	constexpr const char *WRITE_SQL = "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)";
	constexpr const char *LOAD_SQL = "SELECT key, type, value FROM prefs";
	// The leaderboard's rides have a schema of their own, numbered in ride_schema and migrated
	// by that number when a store is opened, one version at a time. Version 1 is the first; a
	// store from before the leaderboard has neither table (version 0). Version 2 adds the
	// replay of a ride as a BLOB column (NULL for none) with ALTER TABLE, so older rows stay
	// readable.
	constexpr int RIDE_SCHEMA_VERSION = 2;
	constexpr const char *ADD_REPLAYS_SQL = "ALTER TABLE rides ADD COLUMN replay BLOB;"
	                                        "UPDATE ride_schema SET version = 2";
	constexpr const char *CREATE_RIDE_TABLES_SQL =
	    "CREATE TABLE ride_schema (version INTEGER NOT NULL);"
	    "INSERT INTO ride_schema (version) VALUES (1);"
	    "CREATE TABLE rides (number INTEGER PRIMARY KEY, mode INTEGER NOT NULL, score REAL NOT NULL, "
	    "distance REAL NOT NULL, car TEXT NOT NULL, environment TEXT NOT NULL, date TEXT NOT NULL)";
	constexpr const char *CLEAR_RIDES_SQL = "DELETE FROM rides";
	constexpr const char *WRITE_RIDE_SQL =
	    "INSERT INTO rides (number, mode, score, distance, car, "
	    "environment, date, replay) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
	constexpr const char *LOAD_RIDES_SQL =
	    "SELECT number, mode, score, distance, car, environment, date, replay FROM rides";
	constexpr const char *WHAT_TO_DO = "check its permissions or pass --store PATH";
	// The write-ahead log is copied into the store once it holds this many pages (about
	// 130 KB), and then reused from its start. SQLite's own bound (1000 pages, 4 MB) is more
	// than a nearly full disk may have: the log would fill it and every later save would fail.
	constexpr int WAL_CHECKPOINT_PAGES = 32;

	// The names in the `type` column; text so that a person reading the file with the sqlite3
	// tool sees what each row is.
	constexpr const char *INT_NAME = "int";
	constexpr const char *FLOAT_NAME = "float";
	constexpr const char *STRING_NAME = "string";

	const char *TypeName(PrefType type)
	{
		switch(type)
		{
		case PrefType::Int:
			return INT_NAME;
		case PrefType::Float:
			return FLOAT_NAME;
		case PrefType::String:
			return STRING_NAME;
		}
		return INT_NAME;
	}

	// Errors that blame the file's content. Anything else (I/O errors, permissions, a busy
	// file) blames the surroundings, and then the file is left where it is.
	bool IsContentError(int rc)
	{
		const int primary = rc & 0xff;
		return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
	}

	// "file:" URI of path with immutable=1; the characters a URI gives a meaning are escaped.
	std::string ImmutableUri(const std::string &path)
	{
		// An absolute path follows an empty authority ("file:///..."), so one starting with
		// two slashes is not read as a host name.
		std::string uri = path.starts_with('/') ? "file://" : "file:";
		for(const char c : path)
		{
			if(c == '%' || c == '?' || c == '#')
			{
				static constexpr char HEX[] = "0123456789ABCDEF";
				uri += '%';
				uri += HEX[static_cast<unsigned char>(c) >> 4];
				uri += HEX[static_cast<unsigned char>(c) & 0xf];
			}
			else
				uri += c;
		}
		return uri + "?immutable=1";
	}

	std::string ColumnText(sqlite3_stmt *statement, int column)
	{
		const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
		return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
		            : std::string();
	}

	// Reads one row into value; false if the row does not hold what its type says.
	// Reads one ride row; false if a column does not hold what the schema says.
	bool ReadRide(sqlite3_stmt *statement, RideRecord &ride)
	{
		const auto isNumber = [&](int column) {
			const int storage = sqlite3_column_type(statement, column);
			return storage == SQLITE_FLOAT || storage == SQLITE_INTEGER;
		};
		if(sqlite3_column_type(statement, 0) != SQLITE_INTEGER ||
		   sqlite3_column_type(statement, 1) != SQLITE_INTEGER || !isNumber(2) || !isNumber(3))
			return false;
		for(int column = 4; column <= 6; ++column)
			if(sqlite3_column_type(statement, column) != SQLITE_TEXT)
				return false;
		const sqlite3_int64 mode = sqlite3_column_int64(statement, 1);
		const double score = sqlite3_column_double(statement, 2);
		const double distance = sqlite3_column_double(statement, 3);
		if(mode < INT_MIN || mode > INT_MAX || !std::isfinite(score) || !std::isfinite(distance))
			return false;
		ride.number = sqlite3_column_int64(statement, 0);
		ride.mode = static_cast<int>(mode);
		ride.score = static_cast<float>(score);
		ride.distance = static_cast<float>(distance);
		ride.car = ColumnText(statement, 4);
		ride.environment = ColumnText(statement, 5);
		ride.date = ColumnText(statement, 6);
		// A replay that is not a BLOB, or longer than a replay can be, is left out; the ride stays.
		ride.replay.clear();
		if(sqlite3_column_type(statement, 7) == SQLITE_BLOB)
		{
			const int size = sqlite3_column_bytes(statement, 7);
			const auto *bytes = static_cast<const unsigned char *>(sqlite3_column_blob(statement, 7));
			if(bytes && size > 0 && static_cast<size_t>(size) <= RideTable::MAX_REPLAY_BYTES)
				ride.replay.assign(bytes, bytes + size);
		}
		return true;
	}

	bool ReadValue(sqlite3_stmt *statement, PrefValue &value)
	{
		const std::string type = ColumnText(statement, 1);
		const int storage = sqlite3_column_type(statement, 2);
		if(type == INT_NAME && storage == SQLITE_INTEGER)
		{
			const sqlite3_int64 number = sqlite3_column_int64(statement, 2);
			if(number < INT_MIN || number > INT_MAX)
				return false;
			value = PrefValue{PrefType::Int, static_cast<int>(number)};
			return true;
		}
		if(type == FLOAT_NAME && (storage == SQLITE_FLOAT || storage == SQLITE_NULL))
		{
			// SQLite stores a bound NaN as NULL, so a float row holding NULL was a NaN.
			value = PrefValue{PrefType::Float};
			value.floatValue = storage == SQLITE_NULL
			                       ? std::numeric_limits<float>::quiet_NaN()
			                       : static_cast<float>(sqlite3_column_double(statement, 2));
			return true;
		}
		if(type == STRING_NAME && storage == SQLITE_TEXT)
		{
			value = PrefValue{PrefType::String};
			value.stringValue = ColumnText(statement, 2);
			return true;
		}
		return false;
	}
} // namespace

SqlitePrefStore::OpenResult SqlitePrefStore::Open(const std::string &path)
{
	return Open(path, std::chrono::system_clock::now());
}

SqlitePrefStore::OpenResult SqlitePrefStore::Open(const std::string &path,
                                                  std::chrono::system_clock::time_point now)
{
	OpenResult result;
	if(!PrepareStoreFolder(path, result.message))
		return result;
	int lockFd = -1;
	const StoreLock lock = LockStore(path, lockFd, result.message);
	if(lock != StoreLock::Taken)
	{
		if(lock == StoreLock::HeldElsewhere)
			result.status = OpenStatus::Locked;
		return result;
	}

	std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore(path, lockFd));
	std::string problem;
	Attempt attempt = store->OpenDatabase(problem);
	if(attempt == Attempt::Opened)
	{
		result.status = OpenStatus::Opened;
		result.store = std::move(store);
		return result;
	}
	if(attempt == Attempt::Failed)
	{
		result.message = std::move(problem);
		return result;
	}

	std::string moveError;
	if(!MoveStoreAside(path, now, result.movedTo, moveError))
	{
		result.message = "could not read store " + path + " (" + problem + ") and could not move it aside (" +
		                 moveError + "); move it away yourself or pass --store PATH";
		return result;
	}
	std::string freshProblem;
	if(store->OpenDatabase(freshProblem) != Attempt::Opened)
	{
		result.message = "moved the unreadable store " + path + " (" + problem + ") to " + result.movedTo +
		                 ", but " + freshProblem;
		return result;
	}
	result.status = OpenStatus::MovedAside;
	result.message = "could not read store " + path + " (" + problem + "); moved it to " + result.movedTo +
	                 " and started with defaults";
	Log::Warning(result.message);
	result.store = std::move(store);
	return result;
}

SqlitePrefStore::OpenResult SqlitePrefStore::OpenReadOnly(const std::string &path)
{
	OpenResult result;
	if(StoreFileSize(path) < 0)
	{
		result.status = OpenStatus::Missing;
		result.message = "there is no store at " + path + " (nothing has been saved there yet)";
		return result;
	}
	std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore(path, -1, true));
	std::string problem;
	const Attempt attempt = store->OpenDatabase(problem);
	if(attempt == Attempt::Opened)
	{
		result.status = OpenStatus::Opened;
		result.store = std::move(store);
	}
	else if(attempt == Attempt::Unreadable)
	{
		result.status = OpenStatus::Damaged;
		result.message = "the store " + path + " is damaged (" + problem +
		                 "); it was left as it is, and the game moves it aside when it next starts";
	}
	else
		result.message = std::move(problem);
	return result;
}

SqlitePrefStore::SqlitePrefStore(std::string path, int lockFd, bool isReadOnly)
    : path(std::move(path)), lockFd(lockFd), isReadOnly(isReadOnly)
{
}

SqlitePrefStore::~SqlitePrefStore()
{
	if(db && !isReadOnly && HasPendingWrites())
		Commit();
	CloseDatabase();
	if(lockFd >= 0)
		::close(lockFd);
}

bool SqlitePrefStore::Commit()
{
	if(!HasPendingWrites())
		return true;
	if(isReadOnly)
	{
		if(!IsCommitFailing())
			ReportCommitFailed("the store " + path + " was opened for reading only; nothing is saved");
		return false;
	}
	bool isSaved = CommitOnce();
	// A failed commit may be a disk the log has filled: copying the log into the store and
	// cutting it back frees that room, and the same writes are tried again at once.
	if(!isSaved && CheckpointLog())
		isSaved = CommitOnce();
	if(!isSaved)
	{
		if(!IsCommitFailing())
			ReportCommitFailed("could not save settings to " + path + ": " + failureReason +
			                   "; will retry every frame");
		return false;
	}
	ClearPendingWrites();
	if(IsCommitFailing())
		ReportCommitSucceeded("saving settings to " + path + " works again");
	return true;
}

bool SqlitePrefStore::CheckpointLog()
{
	// TRUNCATE leaves a log of 0 bytes; it gives up (busy) while `prefs get` reads the store.
	int logPages = -1;
	const int rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, &logPages, nullptr);
	return rc == SQLITE_OK;
}

bool SqlitePrefStore::CommitOnce()
{
	int rc = Run(beginStatement);
	for(const CacheSlot *slot : PendingWrites())
	{
		if(rc != SQLITE_DONE)
			break;
		rc = WriteRow(*slot);
	}
	// The rides are few (ten a mode): a change rewrites them all, in the same transaction.
	if(rc == SQLITE_DONE && AreRidesPending() && rideSchema == RIDE_SCHEMA_VERSION)
	{
		rc = Run(clearRidesStatement);
		for(const RideRecord &ride : Rides())
		{
			if(rc != SQLITE_DONE)
				break;
			rc = WriteRide(ride);
		}
	}
	if(rc == SQLITE_DONE)
		rc = Run(commitStatement);
	if(rc != SQLITE_DONE)
	{
		// SQLite rolls some failures back by itself (a full disk, an I/O error during COMMIT);
		// a transaction still open is rolled back here so the next frame starts clean.
		if(!sqlite3_get_autocommit(db))
		{
			sqlite3_step(rollbackStatement);
			sqlite3_reset(rollbackStatement);
		}
		return false;
	}
	return true;
}

SqlitePrefStore::Attempt SqlitePrefStore::OpenDatabase(std::string &problem)
{
	// Two cases SQLite itself would get wrong are caught before it sees the file. It takes a
	// one-byte file for an empty database and writes over it, and it deletes a WAL that sits
	// next to an empty main file. Checking the header here also keeps SQLite from rebuilding
	// the -shm of a file that is no database at all.
	const long long size = StoreFileSize(path);
	if(size > 0 && !HasDatabaseHeader(path))
	{
		problem = "file is not a database";
		return Attempt::Unreadable;
	}
	if(size == 0 && StoreFileSize(path + "-wal") > 0)
	{
		problem = "empty file with a leftover write-ahead log";
		return Attempt::Unreadable;
	}

	// Read only, a store without a write-ahead log is opened as immutable: SQLite then makes no
	// -shm or -wal beside it and needs no write access anywhere. With a log (a game running, or
	// one that was killed) SQLite reads it through its index, so the last commits are seen.
	const bool isImmutable = isReadOnly && StoreFileSize(path + "-wal") <= 0;
	const std::string name = isImmutable ? ImmutableUri(path) : path;
	const int flags =
	    isReadOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
	const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
	if(rc != SQLITE_OK)
	{
		problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
		CloseDatabase();
		if(IsContentError(rc))
			return Attempt::Unreadable;
		problem = "could not open the store " + path + " (" + problem + "); " + WHAT_TO_DO;
		return Attempt::Failed;
	}
	// Until the file has passed its checks, closing it must not checkpoint into it.
	sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
	if(!isReadOnly && sqlite3_db_readonly(db, "main") == 1)
	{
		problem = "the store " + path + " is read-only; " + WHAT_TO_DO;
		CloseDatabase();
		return Attempt::Failed;
	}

	bool isFresh = false;
	Attempt attempt = CheckIntegrity(problem);
	if(attempt == Attempt::Opened)
		attempt = CheckSchema(isFresh, problem);
	if(attempt == Attempt::Opened)
		attempt = isReadOnly ? LoadRows(problem) : PrepareAndLoad(isFresh, problem);
	if(attempt != Attempt::Opened)
	{
		CloseDatabase();
		return attempt;
	}
	sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
	return Attempt::Opened;
}

SqlitePrefStore::Attempt SqlitePrefStore::CheckIntegrity(std::string &problem)
{
	sqlite3_stmt *check = nullptr;
	int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
	std::string verdict;
	if(rc == SQLITE_OK)
	{
		rc = sqlite3_step(check);
		if(rc == SQLITE_ROW)
			verdict = ColumnText(check, 0);
	}
	if(rc != SQLITE_ROW)
		problem = sqlite3_errmsg(db);
	sqlite3_finalize(check);
	if(rc != SQLITE_ROW)
	{
		if(IsContentError(rc))
			return Attempt::Unreadable;
		problem = "could not open the store " + path + " (" + problem + "); " + WHAT_TO_DO;
		return Attempt::Failed;
	}
	if(verdict != "ok")
	{
		// The first finding reads "*** in database main ***\nPage 2: ..."; the log wants one line.
		constexpr std::string_view BANNER = "*** in database main ***\n";
		if(verdict.starts_with(BANNER))
			verdict.erase(0, BANNER.size());
		std::replace(verdict.begin(), verdict.end(), '\n', ' ');
		problem = "quick check failed: " + verdict;
		return Attempt::Unreadable;
	}
	return Attempt::Opened;
}

SqlitePrefStore::Attempt SqlitePrefStore::CheckSchema(bool &isFresh, std::string &problem)
{
	// A usable file is either new (no tables at all) or has the prefs table with exactly our
	// columns. Anything else is another program's database, and adding a table to it or
	// reading rows of another shape would be a guess.
	sqlite3_stmt *tables = nullptr;
	sqlite3_prepare_v2(db,
	                   "SELECT count(*), count(CASE WHEN name = 'prefs' THEN 1 END) FROM sqlite_master "
	                   "WHERE type = 'table'",
	                   -1, &tables, nullptr);
	int rc = sqlite3_step(tables);
	const int tableCount = sqlite3_column_int(tables, 0);
	const bool hasPrefs = sqlite3_column_int(tables, 1) > 0;
	sqlite3_finalize(tables);
	if(rc != SQLITE_ROW)
	{
		problem = sqlite3_errmsg(db);
		if(IsContentError(rc))
			return Attempt::Unreadable;
		problem = "could not read the tables of the store " + path + " (" + problem + "); " + WHAT_TO_DO;
		return Attempt::Failed;
	}
	isFresh = tableCount == 0;
	if(isFresh)
		return Attempt::Opened;
	if(!hasPrefs)
	{
		problem = "it is a database without a prefs table";
		return Attempt::Unreadable;
	}

	static constexpr const char *EXPECTED_COLUMNS[] = {"key", "type", "value"};
	sqlite3_stmt *columns = nullptr;
	sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1, &columns,
	                   nullptr);
	size_t count = 0;
	bool isExpected = true;
	while((rc = sqlite3_step(columns)) == SQLITE_ROW)
	{
		const std::string name = ColumnText(columns, 0);
		const bool isKey = sqlite3_column_int(columns, 1) != 0;
		if(count >= std::size(EXPECTED_COLUMNS) || name != EXPECTED_COLUMNS[count] || isKey != (count == 0))
			isExpected = false;
		++count;
	}
	sqlite3_finalize(columns);
	if(rc != SQLITE_DONE)
	{
		problem = sqlite3_errmsg(db);
		if(IsContentError(rc))
			return Attempt::Unreadable;
		problem = "could not read the columns of the store " + path + " (" + problem + "); " + WHAT_TO_DO;
		return Attempt::Failed;
	}
	if(!isExpected || count != std::size(EXPECTED_COLUMNS))
	{
		problem = "its prefs table does not have the columns key, type, value";
		return Attempt::Unreadable;
	}
	return Attempt::Opened;
}

SqlitePrefStore::Attempt SqlitePrefStore::PrepareAndLoad(bool isFresh, std::string &problem)
{
	auto fail = [&](const char *what) {
		problem = std::string("could not ") + what + " the store " + path + " (" + sqlite3_errmsg(db) +
		          "); " + WHAT_TO_DO;
		return Attempt::Failed;
	};

	// journal_mode answers with the mode in force, which stays "delete" where WAL cannot work.
	sqlite3_stmt *mode = nullptr;
	sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
	const bool isWal = sqlite3_step(mode) == SQLITE_ROW && ColumnText(mode, 0) == "wal";
	sqlite3_finalize(mode);
	if(!isWal)
		return fail("switch to write-ahead logging");
	if(sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
		return fail("set up");
	// Past the bound each commit copies the log into the store, and the next one writes the
	// log again from its start: the file stays at the bound's size and is reused, which keeps
	// a frame's commit an overwrite in place (cutting it to 0 each time would make every
	// commit grow a file, several times slower to sync).
	sqlite3_wal_autocheckpoint(db, WAL_CHECKPOINT_PAGES);
	if(isFresh && sqlite3_exec(db, CREATE_TABLE_SQL, nullptr, nullptr, nullptr) != SQLITE_OK)
		return fail("create the table of");
	if(!ReadRideSchema(problem))
		return Attempt::Failed;
	// Each step takes the ride tables from one version to the next, in a transaction of its own.
	const struct {
		const char *sql;
		const char *what;
	} migrations[RIDE_SCHEMA_VERSION] = {
	    {CREATE_RIDE_TABLES_SQL, "add the ride tables to"}, // a store from before the leaderboard
	    {ADD_REPLAYS_SQL, "add the ride replays to"},       // 1 to 2: the rides gain their replay
	};
	for(; rideSchema < RIDE_SCHEMA_VERSION; ++rideSchema)
	{
		const auto &step = migrations[rideSchema];
		if(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
			return fail(step.what);
		if(sqlite3_exec(db, step.sql, nullptr, nullptr, nullptr) != SQLITE_OK ||
		   sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
		{
			const Attempt failed = fail(step.what);
			sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
			return failed;
		}
	}

	// Statements are prepared once and kept, so a frame's commit only binds and steps.
	const struct {
		const char *sql;
		sqlite3_stmt **statement;
	} statements[] = {
	    {"BEGIN IMMEDIATE", &beginStatement},    {"COMMIT", &commitStatement},
	    {"ROLLBACK", &rollbackStatement},        {WRITE_SQL, &writeStatement},
	    {CLEAR_RIDES_SQL, &clearRidesStatement}, {WRITE_RIDE_SQL, &writeRideStatement},
	};
	for(const auto &statement : statements)
		if(sqlite3_prepare_v3(db, statement.sql, -1, SQLITE_PREPARE_PERSISTENT, statement.statement,
		                      nullptr) != SQLITE_OK)
			return fail("prepare");

	return LoadRows(problem);
}

SqlitePrefStore::Attempt SqlitePrefStore::LoadRows(std::string &problem)
{
	// A fresh file read only has no table yet: it holds no values.
	if(isReadOnly && sqlite3_table_column_metadata(db, "main", "prefs", nullptr, nullptr, nullptr, nullptr,
	                                               nullptr, nullptr) != SQLITE_OK)
		return Attempt::Opened;
	sqlite3_stmt *load = nullptr;
	sqlite3_prepare_v2(db, LOAD_SQL, -1, &load, nullptr);
	int rc;
	int skipped = 0;
	std::string firstSkipped;
	while((rc = sqlite3_step(load)) == SQLITE_ROW)
	{
		PrefValue value{PrefType::Int};
		if(ReadValue(load, value))
			LoadValue(ColumnText(load, 0), std::move(value));
		else if(skipped++ == 0)
			firstSkipped = ColumnText(load, 0);
	}
	sqlite3_finalize(load);
	if(rc == SQLITE_DONE && isReadOnly && !ReadRideSchema(problem))
		return Attempt::Failed;
	if(rc == SQLITE_DONE && rideSchema == RIDE_SCHEMA_VERSION)
		rc = LoadRideRows();
	if(rc != SQLITE_DONE)
	{
		if(IsContentError(rc))
		{
			problem = sqlite3_errmsg(db);
			return Attempt::Unreadable;
		}
		problem = "could not read the store " + path + " (" + sqlite3_errmsg(db) + "); " + WHAT_TO_DO;
		return Attempt::Failed;
	}
	// The log left by the last run (or the new table) goes into the store now, while there is
	// room: a checkpoint on a full disk later then only rewrites pages the store already has.
	if(!isReadOnly)
		CheckpointLog();
	if(skipped > 0)
		Log::Warning("store " + path + ": ignored " + std::to_string(skipped) +
		             " value(s) whose type could not be read (first key \"" + firstSkipped +
		             "\"); they stay in the file until the game writes those keys again");
	return Attempt::Opened;
}

void SqlitePrefStore::CloseDatabase()
{
	for(sqlite3_stmt **statement : {&beginStatement, &commitStatement, &rollbackStatement, &writeStatement,
	                                &clearRidesStatement, &writeRideStatement})
	{
		sqlite3_finalize(*statement);
		*statement = nullptr;
	}
	if(db)
		sqlite3_close(db);
	db = nullptr;
}

int SqlitePrefStore::Run(sqlite3_stmt *statement)
{
	const int rc = sqlite3_step(statement);
	if(rc != SQLITE_DONE && !IsCommitFailing())
		failureReason = sqlite3_errmsg(db);
	sqlite3_reset(statement);
	return rc;
}

int SqlitePrefStore::WriteRow(const CacheSlot &slot)
{
	const std::string &key = slot.first;
	const PrefValue &value = slot.second.value;
	// SQLITE_STATIC: the key and text live in the cache until the step below is done, so
	// SQLite need not copy them.
	sqlite3_bind_text(writeStatement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
	sqlite3_bind_text(writeStatement, 2, TypeName(value.type), -1, SQLITE_STATIC);
	switch(value.type)
	{
	case PrefType::Int:
		sqlite3_bind_int(writeStatement, 3, value.intValue);
		break;
	case PrefType::Float:
		sqlite3_bind_double(writeStatement, 3, value.floatValue);
		break;
	case PrefType::String:
		sqlite3_bind_text(writeStatement, 3, value.stringValue.data(),
		                  static_cast<int>(value.stringValue.size()), SQLITE_STATIC);
		break;
	}
	return Run(writeStatement);
}

bool SqlitePrefStore::ReadRideSchema(std::string &problem)
{
	rideSchema = 0;
	if(sqlite3_table_column_metadata(db, "main", "ride_schema", "version", nullptr, nullptr, nullptr, nullptr,
	                                 nullptr) != SQLITE_OK)
		return true;
	sqlite3_stmt *version = nullptr;
	int rc = sqlite3_prepare_v2(db, "SELECT max(version) FROM ride_schema", -1, &version, nullptr);
	if(rc == SQLITE_OK)
		rc = sqlite3_step(version);
	if(rc == SQLITE_ROW)
		rideSchema = sqlite3_column_int(version, 0);
	sqlite3_finalize(version);
	if(rc != SQLITE_ROW)
	{
		problem = "could not read the ride tables of the store " + path + " (" + sqlite3_errmsg(db) + "); " +
		          WHAT_TO_DO;
		return false;
	}
	if(rideSchema > RIDE_SCHEMA_VERSION)
		Log::Warning("store " + path +
		             ": its rides were written by a newer version of the game (ride schema " +
		             std::to_string(rideSchema) + "); the leaderboard shows and keeps only this run's rides");
	return true;
}

int SqlitePrefStore::LoadRideRows()
{
	sqlite3_stmt *load = nullptr;
	int rc = sqlite3_prepare_v2(db, LOAD_RIDES_SQL, -1, &load, nullptr);
	if(rc != SQLITE_OK)
	{
		sqlite3_finalize(load);
		return rc;
	}
	int skipped = 0;
	while((rc = sqlite3_step(load)) == SQLITE_ROW)
	{
		RideRecord ride;
		if(ReadRide(load, ride))
			LoadRide(std::move(ride));
		else
			++skipped;
	}
	sqlite3_finalize(load);
	if(skipped > 0)
		Log::Warning("store " + path + ": ignored " + std::to_string(skipped) +
		             " ride(s) that could not be read; the next ride rewrites the table without them");
	return rc;
}

int SqlitePrefStore::WriteRide(const RideRecord &ride)
{
	sqlite3_bind_int64(writeRideStatement, 1, ride.number);
	sqlite3_bind_int(writeRideStatement, 2, ride.mode);
	sqlite3_bind_double(writeRideStatement, 3, ride.score);
	sqlite3_bind_double(writeRideStatement, 4, ride.distance);
	sqlite3_bind_text(writeRideStatement, 5, ride.car.data(), static_cast<int>(ride.car.size()),
	                  SQLITE_STATIC);
	sqlite3_bind_text(writeRideStatement, 6, ride.environment.data(),
	                  static_cast<int>(ride.environment.size()), SQLITE_STATIC);
	if(ride.replay.empty())
		sqlite3_bind_null(writeRideStatement, 8);
	else
		sqlite3_bind_blob(writeRideStatement, 8, ride.replay.data(), static_cast<int>(ride.replay.size()),
		                  SQLITE_STATIC);
	sqlite3_bind_text(writeRideStatement, 7, ride.date.data(), static_cast<int>(ride.date.size()),
	                  SQLITE_STATIC);
	return Run(writeRideStatement);
}
