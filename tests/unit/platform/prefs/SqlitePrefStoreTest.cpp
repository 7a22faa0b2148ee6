// SPDX-License-Identifier: MIT
// The SQLite store's handling of its file: what is on disk, unreadable files, a second
// process, unusable folders and a full disk. A process killed while it writes is in
// SqlitePrefStoreCrashTest.cpp.
#include "platform/prefs/SqlitePrefStore.h"

#include "platform/Log.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using OpenStatus = SqlitePrefStore::OpenStatus;

namespace {
	// A fixed moment for files moved aside, so their names are known in advance.
	const auto MOVE_TIME = std::chrono::system_clock::time_point(std::chrono::seconds(1798020000));
	// 1798020000 seconds after the epoch is 10:00:00 on 23 December 2026 in UTC. Tests build the
	// expected name as path + "." + this stamp, so the two constants must change together.
	constexpr const char *MOVE_STAMP = "2026-12-23T10-00-00";

	class TempDir {
	public:
		TempDir()
		{
			std::string pattern = (fs::temp_directory_path() / "slipstream-prefs-XXXXXX").string();
			// mkdtemp overwrites the six X characters in place, so it needs a writable buffer; on
			// failure path is left empty.
			path = ::mkdtemp(pattern.data()) ? pattern : std::string();
		}
		~TempDir()
		{
			// The error_code overloads keep a failed cleanup from throwing out of the destructor.
			std::error_code ignored;
			fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
			fs::remove_all(path, ignored);
		}
		std::string path;
	};

	// A file that cannot be opened reads as an empty string, so a missing file and an empty one
	// look the same. The tests use this for stores that have no -wal file.
	std::string ReadFile(const std::string &path)
	{
		std::ifstream in(path, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	// Replaces whatever the file held. The stream is a temporary that closes at the end of the
	// statement, so the bytes are readable by the next line.
	void WriteFile(const std::string &path, const std::string &bytes)
	{
		std::ofstream(path, std::ios::binary) << bytes;
	}

	// Runs sql on a connection of its own, outside the store; returns the first column of the
	// first row, or "error: ..." if it failed.
	std::string Query(const std::string &dbPath, const std::string &sql)
	{
		sqlite3 *db = nullptr;
		// CREATE lets a test case build a database from nothing with a single call.
		sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
		std::string answer;
		sqlite3_stmt *statement = nullptr;
		// Only the first statement in sql is compiled; text after its semicolon is not run.
		int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
		// Steps to the end even though only one value is returned, so that a writing statement
		// completes. An INSERT gives SQLITE_DONE at the first step and leaves the answer empty,
		// which is why callers compare with "" for success.
		while(rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW)
		{
			// A NULL column comes back as a null pointer, which must not be assigned to a
			// std::string.
			if(answer.empty() && sqlite3_column_text(statement, 0))
				answer = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
			rc = SQLITE_OK;
		}
		if(rc != SQLITE_DONE)
			answer = std::string("error: ") + sqlite3_errmsg(db);
		// The statement goes first, because sqlite3_close refuses to close a connection that still
		// has one. The error text was read before this, while it still belonged to the failed
		// call.
		sqlite3_finalize(statement);
		sqlite3_close(db);
		return answer;
	}

	std::vector<std::string> LinesAt(Log::Level level)
	{
		std::vector<std::string> lines;
		for(const Log::Line &line : Log::History())
			if(line.level == level)
				lines.push_back(line.text);
		return lines;
	}

	class SqlitePrefStoreTest : public testing::Test {
	protected:
		void SetUp() override
		{
			// Lines still reach the history with the echo off, and the history is what the tests
			// read. It outlives a single test, so it is cleared here to make the line counts start
			// from zero.
			Log::SetEcho(false);
			Log::ClearHistory();
			path = dir.path + "/prefs.db";
		}
		void TearDown() override { Log::SetEcho(true); }

		// A wrong status is reported without stopping the test, and the returned store may then be
		// null. Tests that want to end cleanly in that case follow with ASSERT_NE. The fixed time
		// makes the name of any file moved aside predictable.
		std::unique_ptr<SqlitePrefStore> OpenOrFail(OpenStatus expected = OpenStatus::Opened)
		{
			SqlitePrefStore::OpenResult result = SqlitePrefStore::Open(path, MOVE_TIME);
			EXPECT_EQ(result.status, expected) << result.message;
			return std::move(result.store);
		}

		// Lives as long as the fixture, so stores local to a test body are closed before their
		// folder is deleted.
		TempDir dir;
		std::string path;
	};
} // namespace

TEST_F(SqlitePrefStoreTest, CreatesItsFolderAndKeepsEachTypeInItsStorageClass)
{
	// Neither deep nor er exists yet, so Open has to create two levels.
	path = dir.path + "/deep/er/prefs.db";
	auto store = OpenOrFail();
	ASSERT_NE(store, nullptr);
	store->SetInt("currentCar", 2);
	store->SetFloat("MusicVolume", 0.5f);
	store->SetString("DailyRewardTimer", "12");
	ASSERT_TRUE(store->Commit());

	// The journal mode is recorded in the database file, so this separate connection sees what the
	// store chose.
	EXPECT_EQ(Query(path, "PRAGMA journal_mode"), "wal");
	// Keys sort by byte value, which puts capitals before small letters: D, M, then c. The
	// subquery fixes that order before the rows are joined.
	EXPECT_EQ(Query(path, "SELECT group_concat(key || ':' || type || ':' || typeof(value), ' ') FROM "
	                      "(SELECT * FROM prefs ORDER BY key)"),
	          "DailyRewardTimer:string:text MusicVolume:float:real currentCar:int:integer")
	    << "a string of digits must stay text and a float must stay real";
	EXPECT_TRUE(fs::exists(path + ".lock"));
	EXPECT_TRUE(Log::History().empty()) << "a normal open says nothing";
}

TEST_F(SqlitePrefStoreTest, SkipsRowsOfUnknownShapeButKeepsThemInTheFile)
{
	{
		// The end of this block closes the store, which saves the value and lets the second
		// OpenOrFail below take the lock.
		auto store = OpenOrFail();
		store->SetInt("currentCar", 1);
	}
	// Rows a person or another version might have written by hand.
	ASSERT_EQ(Query(path,
	                "INSERT INTO prefs VALUES ('Text', 'int', 'seven'), ('Huge', 'int', 1099511627776), "
	                "('Flag', 'bool', 1)"),
	          "");

	auto store = OpenOrFail();
	ASSERT_NE(store, nullptr);
	EXPECT_EQ(store->GetInt("currentCar"), 1) << "good rows still load";
	// Text holds letters under the type int, Huge is 2 to the power 40 and does not fit a 32-bit
	// int, and Flag has a type name the store does not load.
	for(const char *key : {"Text", "Huge", "Flag"})
		EXPECT_FALSE(store->HasKey(key)) << key;
	const std::vector<std::string> warnings = LinesAt(Log::Level::Warning);
	ASSERT_EQ(warnings.size(), 1u);
	// The three skipped rows share one warning that gives their number.
	EXPECT_NE(warnings[0].find("3 value"), std::string::npos) << warnings[0];
	store.reset();
	// One good row and three skipped ones make four.
	EXPECT_EQ(Query(path, "SELECT count(*) FROM prefs"), "4") << "nothing is deleted";
}

TEST_F(SqlitePrefStoreTest, DestructorSavesWhatWasNotCommitted)
{
	{
		auto store = OpenOrFail();
		store->SetInt("isForTheFirstTime", 1);
		// Shows that the value is still unsaved here, so the second open can find it only if the
		// destructor wrote it.
		ASSERT_TRUE(store->HasPendingWrites());
	}
	auto store = OpenOrFail();
	EXPECT_EQ(store->GetInt("isForTheFirstTime"), 1);
}

TEST_F(SqlitePrefStoreTest, CommitBlockedByAnotherWriterFailsThenRetries)
{
	auto store = OpenOrFail();
	store->SetFloat("PlayerMoney", 100.f);
	ASSERT_TRUE(store->Commit());

	// Another connection (a person with the sqlite3 tool, say) holds the write lock.
	sqlite3 *other = nullptr;
	ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
	// IMMEDIATE takes the write lock at once. A plain BEGIN would wait until its first write, and
	// the commits below would not be blocked.
	ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

	store->SetFloat("PlayerMoney", 250.f);
	store->SetInt("currentSteering", 2);
	EXPECT_FALSE(store->Commit());
	EXPECT_FALSE(store->Commit()) << "the retry at the next frame fails too while the lock is held";
	EXPECT_TRUE(store->HasPendingWrites());
	const std::vector<std::string> errors = LinesAt(Log::Level::Error);
	ASSERT_EQ(errors.size(), 1u) << "two failed frames, one error line";
	EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
	EXPECT_NE(errors[0].find("retry"), std::string::npos) << errors[0];

	// Ends the transaction and with it the write lock, so the next Commit can go through with the
	// values still pending.
	sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
	sqlite3_close(other);
	EXPECT_TRUE(store->Commit());
	EXPECT_FALSE(store->HasPendingWrites());
	const std::vector<std::string> infos = LinesAt(Log::Level::Info);
	ASSERT_EQ(infos.size(), 1u) << "recovery is said once";
	EXPECT_NE(infos[0].find("works again"), std::string::npos) << infos[0];

	// The old store must be closed before the next line. An assignment alone would run Open while
	// the old store still held the lock, and get Locked.
	store.reset();
	store = OpenOrFail();
	// 250 rather than 100 shows that the value set during the blocked time was kept and written.
	EXPECT_EQ(store->GetFloat("PlayerMoney"), 250.f);
	EXPECT_EQ(store->GetInt("currentSteering"), 2);
}

TEST_F(SqlitePrefStoreTest, MovesAnUnreadableFileAsideAndStartsEmpty)
{
	// Makes a store with a settings table, then damages the file as the case describes.
	auto makeValidStore = [](const std::string &at) {
		auto result = SqlitePrefStore::Open(at);
		for(int i = 0; i < 3; ++i)
			result.store->SetString("key" + std::to_string(i), std::string(300, 'v'));
		result.store.reset(); // closes and checkpoints: everything is in the main file
		// Leaves only the database in the folder, so the open under test has to make its own lock
		// file.
		fs::remove(at + ".lock");
	};
	// One way to spoil the file. name is also the case's folder and picks out the two cases with a
	// WAL, make builds the file at the path it is given, reason must appear in the warning, and
	// why is printed if a check fails.
	struct Case {
		const char *name;
		std::function<void(const std::string &)> make;
		const char *reason;
		const char *why;
	};
	const Case cases[] = {
	    {"garbage", [](const std::string &at) { WriteFile(at, std::string(5000, '\x5a') + "not a store"); },
	     "file is not a database", "random bytes in place of the store"},
	    {"one byte", [](const std::string &at) { WriteFile(at, "\n"); }, "file is not a database",
	     "SQLite alone would take a one-byte file for an empty database and write over it"},
	    {"foreign",
	     [](const std::string &at) { Query(at, "CREATE TABLE scores (name TEXT, points INTEGER)"); },
	     "without a prefs table", "another program's database must not get our table added"},
	    {"foreign wal",
	     [](const std::string &at) {
		     // Another program's database in WAL mode, closed without a checkpoint.
		     sqlite3 *db = nullptr;
		     sqlite3_open(at.c_str(), &db);
		     // sqlite3_exec runs all three statements, where Query would stop after the first. The
		     // connection must also stay open for the setting below.
		     sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t (x); INSERT INTO t VALUES (1)",
		                  nullptr, nullptr, nullptr);
		     // Closing the last connection normally copies the WAL into the main file and deletes
		     // it. With this setting the WAL stays behind, still holding table t, and the check on
		     // originalWal below depends on that.
		     sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
		     sqlite3_close(db);
	     },
	     "without a prefs table", "checking a file must not checkpoint its WAL into it"},
	    {"columns",
	     [](const std::string &at) { Query(at, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value)"); },
	     "columns", "a prefs table of another shape"},
	    {"damaged",
	     [&](const std::string &at) {
		     makeValidStore(at);
		     // Page 2 is the table's root page; 0x00 is no valid b-tree page type.
		     std::fstream file(at, std::ios::in | std::ios::out | std::ios::binary);
		     // With pages of 4096 bytes, page 1 covers bytes 0 to 4095, so this is the first byte
		     // of page 2. Opening with in and out together keeps the rest of the file, where out
		     // alone would empty it.
		     file.seekp(4096);
		     file.put('\0');
	     },
	     "quick check failed: Page 2", "a real store whose table page is damaged fails the quick check"},
	    {"orphan wal",
	     [](const std::string &at) {
		     WriteFile(at, "");
		     WriteFile(at + "-wal", std::string(4128, '\x01'));
	     },
	     "write-ahead log", "SQLite would delete a WAL next to an empty file"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		Log::ClearHistory();
		// Each case has its own folder because all of them use the same MOVE_TIME; in a shared
		// one, the second case would find its moved name taken and get a numbered one.
		const std::string folder = dir.path + "/" + c.name;
		fs::create_directory(folder);
		path = folder + "/prefs.db";
		c.make(path);
		// Both files are read before Open touches them, to compare with the moved copies later.
		const std::string original = ReadFile(path);
		const std::string originalWal = ReadFile(path + "-wal");
		// Checks the setup itself: the WAL must be non-empty in exactly the two cases named here.
		// For "garbage" both comparisons are non-zero, so an empty WAL is expected.
		ASSERT_EQ(originalWal.empty(),
		          std::strcmp(c.name, "foreign wal") != 0 && std::strcmp(c.name, "orphan wal") != 0);

		SqlitePrefStore::OpenResult result = SqlitePrefStore::Open(path, MOVE_TIME);
		ASSERT_EQ(result.status, OpenStatus::MovedAside) << result.message;
		ASSERT_NE(result.store, nullptr);
		const std::string movedTo = path + "." + MOVE_STAMP;
		EXPECT_EQ(result.movedTo, movedTo);
		// Comparing inside EXPECT_TRUE keeps thousands of raw bytes out of the failure message,
		// which EXPECT_EQ would print.
		EXPECT_TRUE(ReadFile(movedTo) == original) << "the unreadable file is kept byte for byte";
		EXPECT_TRUE(ReadFile(movedTo + "-wal") == originalWal) << "and its WAL too";
		EXPECT_TRUE(result.store->All().empty()) << "the game starts with defaults";

		const std::vector<std::string> warnings = LinesAt(Log::Level::Warning);
		ASSERT_EQ(warnings.size(), 1u);
		EXPECT_EQ(warnings[0], result.message);
		// The space after the path matters: the moved name starts with the same path but goes on
		// with a dot, so without the space it alone would satisfy the check.
		EXPECT_NE(warnings[0].find(path + " "), std::string::npos) << warnings[0];
		EXPECT_NE(warnings[0].find(movedTo), std::string::npos) << warnings[0];
		EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << warnings[0];
		EXPECT_EQ(warnings[0].find('\n'), std::string::npos) << "one line: " << warnings[0];
		EXPECT_EQ(Log::History().size(), 1u) << "one line in all";

		// Saved by the reset on the next line, which also frees the lock for the reopening.
		result.store->SetInt("PlayerMoney", 5);
		result.store.reset();
		auto reopened = OpenOrFail();
		ASSERT_NE(reopened, nullptr) << "the fresh file is a good store";
		EXPECT_EQ(reopened->GetInt("PlayerMoney"), 5);
	}
}

TEST_F(SqlitePrefStoreTest, MovesWalAndShmWithTheStoreAndCountsPastTakenNames)
{
	const std::string stamped = path + "." + MOVE_STAMP;
	WriteFile(path, std::string(8192, '\x7f'));
	WriteFile(path + "-wal", "wal bytes");
	WriteFile(path + "-shm", "shm bytes");
	WriteFile(stamped, "an earlier move at the same second");
	// Takes the name ending in .1 although no main file has it. The plain stamped name is taken by
	// the line above, so the first name free for all the files ends in .2.
	WriteFile(stamped + ".1-wal", "a companion left from another move");

	SqlitePrefStore::OpenResult result = SqlitePrefStore::Open(path, MOVE_TIME);
	ASSERT_EQ(result.status, OpenStatus::MovedAside) << result.message;
	const std::string target = stamped + ".2";
	EXPECT_EQ(result.movedTo, target) << "names whose main file or companion exists are skipped";
	EXPECT_TRUE(ReadFile(target) == std::string(8192, '\x7f'));
	EXPECT_EQ(ReadFile(target + "-wal"), "wal bytes");
	EXPECT_EQ(ReadFile(target + "-shm"), "shm bytes");
	EXPECT_EQ(ReadFile(stamped), "an earlier move at the same second")
	    << "an earlier move is never overwritten";
	EXPECT_EQ(ReadFile(stamped + ".1-wal"), "a companion left from another move");
}

TEST_F(SqlitePrefStoreTest, SecondOpenWhileHeldIsLockedAndTouchesNothing)
{
	auto first = OpenOrFail();
	first->SetInt("currentCar", 4);
	ASSERT_TRUE(first->Commit());
	// In WAL mode a commit goes to the -wal file first, so the main file alone would not show a
	// change made by the second open.
	const std::string dbBefore = ReadFile(path);
	const std::string walBefore = ReadFile(path + "-wal");

	// flock belongs to the open file description, so a second open in this process conflicts.
	SqlitePrefStore::OpenResult second = SqlitePrefStore::Open(path);
	EXPECT_EQ(second.status, OpenStatus::Locked);
	EXPECT_EQ(second.store, nullptr);
	EXPECT_EQ(second.message, "another Slipstream process is using the store " + path + "; close it first");

	// And another process: a forked child tries to open the same store.
	const pid_t child = ::fork();
	ASSERT_GE(child, 0);
	// The child hands its status back as the exit code. It must leave by _exit: returning would
	// run the rest of the test and the fixture's cleanup in the child too, and delete the folder
	// the parent is still using.
	if(child == 0)
		::_exit(static_cast<int>(SqlitePrefStore::Open(path).status));
	int status = 0;
	::waitpid(child, &status, 0);
	// The exit code has a meaning only if the child ended normally; one killed by a signal fails
	// here.
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(OpenStatus::Locked));

	EXPECT_TRUE(ReadFile(path) == dbBefore) << "the holder's file is untouched";
	EXPECT_TRUE(ReadFile(path + "-wal") == walBefore);
	EXPECT_EQ(first->GetInt("currentCar"), 4);
	first->SetInt("currentCar", 5);
	EXPECT_TRUE(first->Commit()) << "the holder goes on as before";

	// Must come before the third open, which would otherwise be Locked like the second.
	first.reset();
	auto third = OpenOrFail();
	ASSERT_NE(third, nullptr) << "closing the store releases the lock";
	EXPECT_EQ(third->GetInt("currentCar"), 5);
}

TEST_F(SqlitePrefStoreTest, UnusablePlaceIsUnavailableWithAHint)
{
	// Permission bits do not stop root, so the cases that rely on them are skipped for it.
	const bool isRoot = ::geteuid() == 0;
	WriteFile(dir.path + "/afile", "a regular file");
	fs::create_directory(dir.path + "/folder");
	fs::create_directory(dir.path + "/locked");
	// Without the write bit the folder can be entered and listed, but nothing can be created in
	// it.
	fs::permissions(dir.path + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
	WriteFile(dir.path + "/readonly.db", "");
	// The permission is taken away only after the file has been written, since the fixture could
	// not write it afterwards.
	fs::permissions(dir.path + "/readonly.db", fs::perms::owner_read);

	struct Case {
		std::string path;
		const char *hint;
		bool needsNonRoot;
		const char *why;
	};
	const Case cases[] = {
	    {dir.path + "/afile/prefs.db", "--store PATH", false, "the folder is a file (fails for root too)"},
	    {dir.path + "/afile/deeper/prefs.db", "--store PATH", false, "a file somewhere up the folder chain"},
	    {dir.path + "/folder", "--store PATH", false, "the store path is a folder"},
	    {"", "--store PATH", false, "no path at all"},
	    {dir.path + "/locked/sub/prefs.db", "check its permissions", true,
	     "a folder without write permission"},
	    {dir.path + "/locked/prefs.db", "check its permissions", true, "no room for the lock file"},
	    {dir.path + "/readonly.db", "read-only", true, "a store file without write permission"},
	};
	for(const Case &c : cases)
	{
		if(c.needsNonRoot && isRoot)
			continue;
		SCOPED_TRACE(c.why);
		SqlitePrefStore::OpenResult result = SqlitePrefStore::Open(c.path);
		EXPECT_EQ(result.status, OpenStatus::Unavailable);
		EXPECT_EQ(result.store, nullptr);
		EXPECT_NE(result.message.find(c.path), std::string::npos) << result.message;
		EXPECT_NE(result.message.find(c.hint), std::string::npos) << result.message;
		EXPECT_EQ(result.message.find('\n'), std::string::npos) << "one line";
	}
	EXPECT_EQ(ReadFile(dir.path + "/afile"), "a regular file");
	EXPECT_TRUE(fs::is_empty(dir.path + "/folder"))
	    << "nothing is created inside a folder given as the store";
	// Holds over all the cases together, as the history is not cleared between them.
	EXPECT_TRUE(Log::History().empty()) << "the caller reports it; Open itself stays quiet";
}

// A store on a tiny file system of its own that fills up. Needs root to mount it.
class SqlitePrefStoreFullDiskTest : public SqlitePrefStoreTest {
protected:
	// Size of the file system, and of a file that takes part of it and is removed later to make
	// room again; the WAL index alone takes 32 KiB.
	static constexpr const char *MOUNT_OPTIONS = "size=256k";
	// With this file in place, at most 192 of the 256 KiB are left for the store, or 160 KiB once
	// its WAL index exists.
	static constexpr size_t BALLAST_BYTES = 64 * 1024;

	void SetUp() override
	{
		// Runs first because it sets path, which is pointed into the mount further down, and
		// because TearDown turns the echo back on even for a skipped test.
		SqlitePrefStoreTest::SetUp();
		mountPoint = dir.path + "/small";
		fs::create_directory(mountPoint);
		if(::geteuid() != 0)
			GTEST_SKIP() << "mounting a small tmpfs to fill needs root";
		if(::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, MOUNT_OPTIONS) != 0)
			GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
		// Set only after the mount succeeded. TearDown also runs after GTEST_SKIP, and must not
		// unmount what was never mounted.
		isMounted = true;
		path = mountPoint + "/prefs.db";
	}
	void TearDown() override
	{
		// Unmounting fails while a file there is still open, as after a test that stopped early.
		// MNT_DETACH then takes the mount out of the tree at once and finishes when the last user
		// is gone. Either way it must happen before TempDir deletes the folder.
		if(isMounted && ::umount(mountPoint.c_str()) != 0)
			::umount2(mountPoint.c_str(), MNT_DETACH);
		SqlitePrefStoreTest::TearDown();
	}

	std::string mountPoint;
	bool isMounted = false;
};

TEST_F(SqlitePrefStoreFullDiskTest, FailedCommitKeepsOldValuesAndReportsOnce)
{
	const std::string ballast = mountPoint + "/ballast";
	// Written before the store opens, so that the room it takes is certain to be available again
	// later.
	WriteFile(ballast, std::string(BALLAST_BYTES, 'b'));
	auto store = OpenOrFail();
	ASSERT_NE(store, nullptr);
	store->SetFloat("PlayerMoney", 1234.5f);
	store->SetInt("currentCar", 3);
	ASSERT_TRUE(store->Commit());

	// Each frame stores one more garage record until the disk is full.
	std::vector<std::string> saved;
	std::string failedKey;
	// 100 records of 8000 bytes are 800,000 bytes, far above the 262,144 of the file system, so
	// the limit on frames only stops a test that has gone wrong. The loop ends at the first failed
	// commit and remembers its key.
	for(int frame = 0; frame < 100 && failedKey.empty(); ++frame)
	{
		const std::string key = "record" + std::to_string(frame);
		store->SetString(key, std::string(8000, static_cast<char>('a' + frame % 26)));
		if(store->Commit())
			saved.push_back(key);
		else
			failedKey = key;
	}
	ASSERT_FALSE(failedKey.empty()) << "the disk never filled up";
	EXPECT_FALSE(store->Commit()) << "retrying on a full disk fails again";
	EXPECT_TRUE(store->HasPendingWrites());
	const std::vector<std::string> errors = LinesAt(Log::Level::Error);
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_NE(errors[0].find("could not save settings to " + path), std::string::npos) << errors[0];
	EXPECT_NE(errors[0].find("full"), std::string::npos) << errors[0];

	store.reset(); // its last commit fails as well
	// Must follow the reset above. With room available earlier, the destructor's commit would
	// succeed and save failedKey, which the test expects to be missing.
	fs::remove(ballast);
	store = OpenOrFail();
	ASSERT_NE(store, nullptr);
	EXPECT_EQ(Query(path, "PRAGMA integrity_check"), "ok");
	EXPECT_EQ(store->GetFloat("PlayerMoney"), 1234.5f);
	EXPECT_EQ(store->GetInt("currentCar"), 3);
	for(const std::string &key : saved)
		EXPECT_EQ(store->GetString(key).size(), 8000u) << key;
	EXPECT_FALSE(store->HasKey(failedKey)) << "the write whose commit failed was not saved";

	store->SetString(failedKey, "fits now");
	EXPECT_TRUE(store->Commit()) << "with room again, saving works";
}

// A disk of a given free room, as a SQLite file system that every store file goes through:
// a write that would grow the files past the room fails with SQLITE_FULL, as a full disk
// does; truncating or deleting files gives the room back. Works without privileges.
class SmallDisk {
public:
	// Starts from a copy of the "unix" file system, so everything not replaced below behaves as
	// the real one.
	explicit SmallDisk(long long freeBytes)
	{
		room = freeBytes;
		vfs = *sqlite3_vfs_find("unix");
		vfs.zName = "slipstream-small-disk";
		// SQLite allocates this many bytes for each open file: the wrapper first, then the space
		// the real file needs.
		vfs.szOsFile = static_cast<int>(sizeof(File)) + vfs.szOsFile;
		vfs.xOpen = &Open;
		vfs.xDelete = &Delete;
		// The 1 makes this the default file system, so the store uses it without naming it.
		sqlite3_vfs_register(&vfs, 1);
	}
	// Stores opened through this disk must be closed first. The tests declare the disk before the
	// store, so the store is destroyed before it.
	~SmallDisk() { sqlite3_vfs_unregister(&vfs); }
	// SQLite keeps the address of the vfs member while it is registered, so a copy would not be
	// the registered object.
	SmallDisk(const SmallDisk &) = delete;
	SmallDisk &operator=(const SmallDisk &) = delete;

	// Static because SQLite calls plain functions that have no SmallDisk object at hand. All disks
	// therefore share it, and tests change it directly to fill or free the disk.
	static inline long long room = 0;

private:
	struct File {
		// Must stay the first member: SQLite hands back a pointer to the start of the struct as a
		// sqlite3_file, and Inner casts it to File.
		sqlite3_file base;
		sqlite3_file *inner; // the real file, in the bytes after this struct
	};

	static sqlite3_file *Inner(sqlite3_file *file) { return reinterpret_cast<File *>(file)->inner; }
	static sqlite3_int64 Size(sqlite3_file *file)
	{
		sqlite3_int64 size = 0;
		Inner(file)->pMethods->xFileSize(Inner(file), &size);
		return size;
	}

	static int Write(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
	{
		// Only bytes past the present end count. In a file of 4096 bytes, writing 4096 at offset
		// 4096 grows it by 4096, while the same write at offset 0 grows it by nothing and succeeds
		// even with no room left.
		const sqlite3_int64 growth = std::max<sqlite3_int64>(0, offset + amount - Size(file));
		if(growth > room)
			return SQLITE_FULL;
		room -= growth;
		return Inner(file)->pMethods->xWrite(Inner(file), data, amount, offset);
	}
	static int Truncate(sqlite3_file *file, sqlite3_int64 size)
	{
		const sqlite3_int64 before = Size(file);
		const int rc = Inner(file)->pMethods->xTruncate(Inner(file), size);
		// Cutting a file from 10,000 to 4,000 bytes gives 6,000 back. A failed call or a size that
		// is not smaller gives nothing.
		if(rc == SQLITE_OK && size < before)
			room += before - size;
		return rc;
	}
	static int Close(sqlite3_file *file)
	{
		const int rc = Inner(file)->pMethods->xClose(Inner(file));
		file->pMethods = nullptr;
		return rc;
	}

	static int Open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
	{
		File *wrapped = reinterpret_cast<File *>(file);
		// Points just past the wrapper, into the extra bytes reserved through szOsFile.
		wrapped->inner = reinterpret_cast<sqlite3_file *>(wrapped + 1);
		sqlite3_vfs *inner = sqlite3_vfs_find("unix");
		const int rc = inner->xOpen(inner, name, wrapped->inner, flags, outFlags);
		if(rc != SQLITE_OK || !wrapped->inner->pMethods)
		{
			// A null pMethods tells SQLite that the file is not open, so it will not call xClose
			// on it.
			file->pMethods = nullptr;
			return rc;
		}
		// Every method as the real file has it, but for the ones that change the room.
		static sqlite3_io_methods methods;
		// Copying the real table also keeps its version number, by which SQLite knows which of the
		// later methods it may call.
		methods = *wrapped->inner->pMethods;
		methods.xClose = &Close;
		methods.xWrite = &Write;
		methods.xTruncate = &Truncate;
		// The real methods expect the real file's own struct, so each forwarder swaps the wrapper
		// for Inner(f) before it calls on.
		methods.xRead = [](sqlite3_file *f, void *data, int amount, sqlite3_int64 offset) {
			return Inner(f)->pMethods->xRead(Inner(f), data, amount, offset);
		};
		methods.xSync = [](sqlite3_file *f, int flags) { return Inner(f)->pMethods->xSync(Inner(f), flags); };
		methods.xFileSize = [](sqlite3_file *f, sqlite3_int64 *size) {
			return Inner(f)->pMethods->xFileSize(Inner(f), size);
		};
		methods.xLock = [](sqlite3_file *f, int level) { return Inner(f)->pMethods->xLock(Inner(f), level); };
		methods.xUnlock = [](sqlite3_file *f, int level) {
			return Inner(f)->pMethods->xUnlock(Inner(f), level);
		};
		methods.xCheckReservedLock = [](sqlite3_file *f, int *out) {
			return Inner(f)->pMethods->xCheckReservedLock(Inner(f), out);
		};
		methods.xFileControl = [](sqlite3_file *f, int op, void *arg) {
			return Inner(f)->pMethods->xFileControl(Inner(f), op, arg);
		};
		methods.xSectorSize = [](sqlite3_file *f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); };
		methods.xDeviceCharacteristics = [](sqlite3_file *f) {
			return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f));
		};
		// The WAL index is created and grown by the real file itself and does not pass through
		// Write, so it uses up none of the room.
		methods.xShmMap = [](sqlite3_file *f, int page, int size, int extend, void volatile **out) {
			return Inner(f)->pMethods->xShmMap(Inner(f), page, size, extend, out);
		};
		methods.xShmLock = [](sqlite3_file *f, int offset, int n, int flags) {
			return Inner(f)->pMethods->xShmLock(Inner(f), offset, n, flags);
		};
		methods.xShmBarrier = [](sqlite3_file *f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); };
		methods.xShmUnmap = [](sqlite3_file *f, int deleteFlag) {
			return Inner(f)->pMethods->xShmUnmap(Inner(f), deleteFlag);
		};
		methods.xFetch = [](sqlite3_file *f, sqlite3_int64 offset, int amount, void **out) {
			return Inner(f)->pMethods->xFetch(Inner(f), offset, amount, out);
		};
		methods.xUnfetch = [](sqlite3_file *f, sqlite3_int64 offset, void *at) {
			return Inner(f)->pMethods->xUnfetch(Inner(f), offset, at);
		};
		file->pMethods = &methods;
		return SQLITE_OK;
	}
	static int Delete(sqlite3_vfs *, const char *name, int syncDir)
	{
		sqlite3_vfs *inner = sqlite3_vfs_find("unix");
		// The size must be read before the file is gone. A missing file counts as 0, and the room
		// is given back only if the deletion succeeds.
		const long long size = fs::exists(name) ? static_cast<long long>(fs::file_size(name)) : 0;
		const int rc = inner->xDelete(inner, name, syncDir);
		if(rc == SQLITE_OK)
			room += size;
		return rc;
	}

	sqlite3_vfs vfs{};
};

TEST_F(SqlitePrefStoreTest, KeepsSavingOnANearlyFullDisk)
{
	// The room left once the store exists; the write-ahead log takes a page (4 KB) a commit.
	// The first is the room the log's own bound would not fit into before its checkpoint; the
	// second is less than that bound, so only a checkpoint after a failed commit saves it.
	for(const long long room : {240 * 1024LL, 60 * 1024LL})
	{
		SCOPED_TRACE(std::to_string(room) + " bytes free");
		Log::ClearHistory();
		fs::remove(path);
		// 1 GiB at first, so that creating the store is not limited; the tight room is set after
		// its first commit.
		const SmallDisk disk(1 << 30);
		auto store = OpenOrFail();
		ASSERT_NE(store, nullptr);
		store->SetFloat("PlayerMoney", 0.f);
		ASSERT_TRUE(store->Commit());
		SmallDisk::room = room;
		int failed = 0;
		// At a page per commit, 1000 commits would need about 4 MB of log. The rooms hold only 60
		// and 15 pages of 4 KiB, so the log has to be reused many times for every commit to
		// succeed.
		for(int frame = 1; frame <= 1000; ++frame)
		{
			store->SetFloat("PlayerMoney", static_cast<float>(frame));
			failed += store->Commit() ? 0 : 1;
		}
		EXPECT_EQ(failed, 0) << "commits failed on a disk with room for the values";
		EXPECT_TRUE(LinesAt(Log::Level::Error).empty());
		store.reset();
		store = OpenOrFail();
		ASSERT_NE(store, nullptr);
		EXPECT_EQ(store->GetFloat("PlayerMoney"), 1000.f);
		store.reset();
	}
}

TEST_F(SqlitePrefStoreTest, FullDiskKeepsTheUnsavedValuesAndSavesThemOnceThereIsRoom)
{
	const SmallDisk disk(1 << 30);
	auto store = OpenOrFail();
	ASSERT_NE(store, nullptr);
	store->SetFloat("PlayerMoney", 10.f);
	ASSERT_TRUE(store->Commit());
	// From here a write that makes a file longer fails, while writing over existing bytes still
	// works.
	SmallDisk::room = 0;
	store->SetFloat("PlayerMoney", 20.f);
	// 20,000 bytes take five pages of 4 KiB, so this commit cannot get by on space the files
	// already have.
	store->SetString("PlayerCarUpgrades", std::string(20000, 'u'));
	for(int frame = 0; frame < 3; ++frame)
		EXPECT_FALSE(store->Commit()) << "nothing fits on a full disk";
	// The keys come in the order they were set; sorted by name, PlayerCarUpgrades would be first.
	EXPECT_EQ(store->PendingKeys(), (std::vector<std::string>{"PlayerMoney", "PlayerCarUpgrades"}));
	EXPECT_TRUE(store->IsSaveFailing());
	EXPECT_EQ(store->GetFloat("PlayerMoney"), 20.f) << "the game goes on with the unsaved value";
	EXPECT_EQ(LinesAt(Log::Level::Error).size(), 1u);

	// 1 MiB is ample for both values. Nothing is set again before the Commit, so what it saves is
	// what the failed commits left pending.
	SmallDisk::room = 1 << 20;
	EXPECT_TRUE(store->Commit()) << "the next frame's retry saves them";
	EXPECT_TRUE(store->PendingKeys().empty());
	EXPECT_FALSE(store->IsSaveFailing());
	store.reset();
	store = OpenOrFail();
	ASSERT_NE(store, nullptr);
	EXPECT_EQ(store->GetFloat("PlayerMoney"), 20.f);
	EXPECT_EQ(store->GetString("PlayerCarUpgrades").size(), 20000u);
}
