// SPDX-License-Identifier: MIT
// The leaderboard's ride table: ranking and ties in the store's cache, and the table in the
// SQLite file (kept across a reopen, added to a store from before the leaderboard, a newer
// schema left alone).
#include "platform/Log.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/prefs/SqlitePrefStore.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <sqlite3.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
	// Checks how rides are ranked, numbered, kept and stored. A ride goes in through AddRide,
	// which answers its rank, or 0 when the ride is not kept; RideTable::OfMode then gives one
	// mode's rides, best first. The file tests write through a SqlitePrefStore in an inner scope,
	// so that it has closed before the file is looked at again. Exec and QueryText use connections
	// of their own, which lets them build files of another schema and read what was really
	// written, not what a store has cached.
	class TempDir {
	public:
		TempDir()
		{
			std::string pattern = (fs::temp_directory_path() / "slipstream-rides-XXXXXX").string();
			path = ::mkdtemp(pattern.data()) ? pattern : std::string();
		}
		~TempDir()
		{
			std::error_code ignored;
			fs::remove_all(path, ignored);
		}
		std::string path;
	};

	// Rides differ in mode, score and car, and in a distance that follows from the score: 250
	// gives 2.5. The number and the replay keep their initial values, so a comparison with a
	// stored ride must fill in its number.
	RideRecord Ride(int mode, float score, std::string car = "City Hatch")
	{
		RideRecord ride;
		ride.mode = mode;
		ride.score = score;
		ride.distance = score / 100.f;
		ride.car = std::move(car);
		ride.environment = "Suburb";
		ride.date = "2026-12-23T10:00:00Z";
		return ride;
	}

	std::vector<float> Scores(const std::vector<RideRecord> &rides)
	{
		std::vector<float> scores;
		for(const RideRecord &ride : rides)
			scores.push_back(ride.score);
		return scores;
	}

	// sqlite3_open creates a missing file, which is how the tests lay down an old store. One call
	// may hold several statements, separated by semicolons.
	void Exec(const std::string &path, const char *sql)
	{
		sqlite3 *db = nullptr;
		ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
		char *error = nullptr;
		EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
		sqlite3_free(error);
		sqlite3_close(db);
	}

	// Gives the first column of the first row as text. A statement that fails to prepare reads as
	// "<no row>", like an empty result, and an SQL NULL reads as "<null>", so neither passes for
	// an expected value.
	std::string QueryText(const std::string &path, const char *sql)
	{
		sqlite3 *db = nullptr;
		sqlite3_open(path.c_str(), &db);
		sqlite3_stmt *statement = nullptr;
		std::string text = "<no row>";
		if(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
		   sqlite3_step(statement) == SQLITE_ROW)
		{
			// The pointer belongs to the statement and is invalid after sqlite3_finalize, so the
			// text is copied into a string before that.
			const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
			text = value ? value : "<null>";
		}
		sqlite3_finalize(statement);
		sqlite3_close(db);
		return text;
	}
} // namespace

TEST(RideTable, RanksByScoreAndEarlierRideOnTies)
{
	struct Case {
		const char *name;
		std::vector<float> scores;      // added in this order, all of mode 1
		// The rank at the moment of adding, which later rides may push down; 0 means the ride was
		// not kept.
		std::vector<int> ranks;         // what AddRide answered for each
		std::vector<float> board;       // the mode's rows afterwards, best first
		std::vector<long long> numbers; // their ride numbers
	};
	// Each case gets a new store, so numbers begin at 1. In the third, 500 and 100 take ranks 1
	// and 2, then the second 500 goes below the first and above the 100: rank 2, and numbers 1, 3,
	// 2. In the last, 1.5 beats the tenth score, 1, and enters at rank 10 as ride 11, while ride 1
	// drops out.
	const Case cases[] = {
	    {"better rides rank higher", {100, 300, 200}, {1, 1, 2}, {300, 200, 100}, {2, 3, 1}},
	    {"a tie keeps the earlier ride above", {200, 200, 200}, {1, 2, 3}, {200, 200, 200}, {1, 2, 3}},
	    {"a tie with the best ranks second", {500, 100, 500}, {1, 2, 2}, {500, 500, 100}, {1, 3, 2}},
	    {"eleven rides keep the ten best",
	     {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 5},
	     {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
	     {100, 90, 80, 70, 60, 50, 40, 30, 20, 10},
	     {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
	    {"a ride tying the tenth does not pass it",
	     {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10},
	     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0},
	     {10, 10, 10, 10, 10, 10, 10, 10, 10, 10},
	     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
	    {"a ride beating the tenth drops it",
	     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1.5f},
	     {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 10},
	     {10, 9, 8, 7, 6, 5, 4, 3, 2, 1.5f},
	     {10, 9, 8, 7, 6, 5, 4, 3, 2, 11}},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		MemoryPrefStore store;
		std::vector<int> ranks;
		for(const float score : c.scores)
			ranks.push_back(store.AddRide(Ride(1, score)));
		EXPECT_EQ(ranks, c.ranks);
		const std::vector<RideRecord> board = RideTable::OfMode(store.Rides(), 1);
		EXPECT_EQ(Scores(board), c.board);
		std::vector<long long> numbers;
		for(const RideRecord &ride : board)
			numbers.push_back(ride.number);
		EXPECT_EQ(numbers, c.numbers);
	}
}

TEST(RideTable, ModesRankApartAndUnrankableRidesAreRefused)
{
	MemoryPrefStore store;
	// Fills mode 1 with the scores 1000 to 1009. If the modes shared the limit of ten, the 1 in
	// mode 2 would find no place.
	for(int i = 0; i < 10; ++i)
		store.AddRide(Ride(1, 1000.f + static_cast<float>(i)));
	// Ten better rides of one mode push no ride of another out.
	EXPECT_EQ(store.AddRide(Ride(2, 1.f)), 1);
	EXPECT_EQ(RideTable::OfMode(store.Rides(), 2).size(), 1u);
	EXPECT_EQ(RideTable::OfMode(store.Rides(), 1).size(), 10u);

	EXPECT_EQ(store.AddRide(Ride(3, std::numeric_limits<float>::quiet_NaN())), 0);
	// Its score of 50 could be ranked; the infinite distance alone gets this ride refused.
	RideRecord endless = Ride(3, 50.f);
	endless.distance = std::numeric_limits<float>::infinity();
	EXPECT_EQ(store.AddRide(endless), 0);
	EXPECT_TRUE(RideTable::OfMode(store.Rides(), 3).empty());
	EXPECT_TRUE(store.HasPendingWrites());
	EXPECT_TRUE(store.Commit());
	EXPECT_FALSE(store.HasPendingWrites());
}

TEST(RideTable, RidesCommitWithTheFrameAndComeBackAfterAReopen)
{
	Log::SetEcho(false);
	TempDir dir;
	const std::string path = dir.path + "/prefs.db";
	{
		auto opened = SqlitePrefStore::Open(path);
		ASSERT_NE(opened.store, nullptr) << opened.message;
		opened.store->SetInt("frame", 1);
		opened.store->AddRide(Ride(1, 250.f, "Street \"Racer\"'s"));
		opened.store->AddRide(Ride(1, 900.f));
		opened.store->AddRide(Ride(3, 40.f));
		ASSERT_TRUE(opened.store->Commit());
		// Left pending: the store's destructor commits it.
		opened.store->AddRide(Ride(1, 100.f));
	} // the destructor commits what is pending
	auto reopened = SqlitePrefStore::Open(path);
	ASSERT_EQ(reopened.status, SqlitePrefStore::OpenStatus::Opened) << reopened.message;
	const std::vector<RideRecord> oneWay = RideTable::OfMode(reopened.store->Rides(), 1);
	// No explicit Commit followed the ride of 100, so its presence here proves the commit in the
	// destructor.
	ASSERT_EQ(Scores(oneWay), (std::vector<float>{900.f, 250.f, 100.f}));
	// The first ride added, now ranked second. Ride leaves the number unset, so the lambda fills
	// in 1 before the whole records are compared.
	EXPECT_EQ(oneWay[1], [] {
		RideRecord ride = Ride(1, 250.f, "Street \"Racer\"'s");
		ride.number = 1;
		return ride;
	}());
	EXPECT_EQ(RideTable::OfMode(reopened.store->Rides(), 3).size(), 1u);
	// The next ride numbers on from the stored ones.
	EXPECT_EQ(reopened.store->AddRide(Ride(1, 900.f)), 2);
	// The four stored rides hold the numbers 1 to 4 across both modes, so this one gets 5. It
	// stands last in Rides() as the newest, while its tie with the older 900 gave it rank 2.
	EXPECT_EQ(reopened.store->Rides().back().number, 5);
	// Closing commits the new ride and releases the file, so the read-only store below must find
	// 900 twice.
	reopened.store.reset();

	auto readOnly = SqlitePrefStore::OpenReadOnly(path);
	ASSERT_NE(readOnly.store, nullptr) << readOnly.message;
	EXPECT_EQ(Scores(RideTable::OfMode(readOnly.store->Rides(), 1)),
	          (std::vector<float>{900.f, 900.f, 250.f, 100.f}));
	Log::SetEcho(true);
}

TEST(RideTable, AStoreFromBeforeTheLeaderboardGainsTheTableAndKeepsItsValues)
{
	Log::SetEcho(false);
	TempDir dir;
	const std::string path = dir.path + "/prefs.db";
	// The file as the game wrote it before it kept rides: the prefs table only.
	Exec(path, "PRAGMA journal_mode=WAL;"
	           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
	           "INSERT INTO prefs VALUES ('PlayerMoney', 'float', 12345.5), ('currentCar', 'int', 2)");
	{
		auto opened = SqlitePrefStore::Open(path);
		ASSERT_EQ(opened.status, SqlitePrefStore::OpenStatus::Opened) << opened.message;
		EXPECT_EQ(opened.store->GetFloat("PlayerMoney"), 12345.5f);
		EXPECT_EQ(opened.store->GetInt("currentCar"), 2);
		EXPECT_TRUE(opened.store->Rides().empty());
		EXPECT_FALSE(opened.store->HasPendingWrites()) << "the migration is no pending frame";
		opened.store->AddRide(Ride(2, 77.f));
		ASSERT_TRUE(opened.store->Commit());
	}
	EXPECT_EQ(QueryText(path, "SELECT version FROM ride_schema"), "2");
	// The ".0" shows that the score is stored as a REAL; an integer would read as 77.
	EXPECT_EQ(QueryText(path, "SELECT car || '/' || score FROM rides"), "City Hatch/77.0");
	auto reopened = SqlitePrefStore::Open(path);
	ASSERT_EQ(reopened.status, SqlitePrefStore::OpenStatus::Opened) << reopened.message;
	EXPECT_EQ(reopened.store->GetFloat("PlayerMoney"), 12345.5f);
	EXPECT_EQ(Scores(reopened.store->Rides()), (std::vector<float>{77.f}));
	Log::SetEcho(true);
}

TEST(RideTable, RidesOfANewerSchemaAreLeftAsTheyAre)
{
	Log::SetEcho(false);
	TempDir dir;
	const std::string path = dir.path + "/prefs.db";
	// The temporary store lives until the end of this statement: it creates the current tables and
	// closes the file before Exec alters them.
	ASSERT_NE(SqlitePrefStore::Open(path).store, nullptr);
	// A later game added a column and moved the version on.
	Exec(path, "ALTER TABLE rides ADD COLUMN ghost BLOB; UPDATE ride_schema SET version = 3;"
	           "INSERT INTO rides VALUES (1, 1, 500.0, 5.0, 'City Hatch', 'Desert', '2026-12-20T08:00:00Z', "
	           "NULL, x'0102')");
	{
		auto opened = SqlitePrefStore::Open(path);
		ASSERT_EQ(opened.status, SqlitePrefStore::OpenStatus::Opened) << opened.message;
		EXPECT_TRUE(opened.store->Rides().empty());
		opened.store->SetInt("frame", 3);
		opened.store->AddRide(Ride(1, 600.f));
		EXPECT_EQ(RideTable::OfMode(opened.store->Rides(), 1).size(), 1u) << "this run's rides still show";
		// The commit succeeds although it writes the preference and leaves the new ride out of the
		// file.
		ASSERT_TRUE(opened.store->Commit());
		EXPECT_EQ(opened.store->GetInt("frame"), 3);
	}
	// One row with its ghost bytes intact: the 600 was not inserted, and the 500 was neither
	// dropped nor rewritten without the added column.
	EXPECT_EQ(QueryText(path, "SELECT count(*) || '/' || hex(ghost) FROM rides"), "1/0102");
	EXPECT_EQ(QueryText(path, "SELECT value FROM prefs WHERE key = 'frame'"), "3");
	Log::SetEcho(true);
}

TEST(RideTable, AStoreOfTheFirstRideSchemaGainsTheReplayColumnAndKeepsItsRides)
{
	Log::SetEcho(false);
	TempDir dir;
	const std::string path = dir.path + "/prefs.db";
	// The ride tables as the first leaderboard wrote them, with one ride.
	Exec(path, "PRAGMA journal_mode=WAL;"
	           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
	           "CREATE TABLE ride_schema (version INTEGER NOT NULL); INSERT INTO ride_schema VALUES (1);"
	           "CREATE TABLE rides (number INTEGER PRIMARY KEY, mode INTEGER NOT NULL, score REAL NOT NULL, "
	           "distance REAL NOT NULL, car TEXT NOT NULL, environment TEXT NOT NULL, date TEXT NOT NULL);"
	           "INSERT INTO rides VALUES (1, 3, 500.0, 5.0, 'City Hatch', 'Desert', '2026-12-20T08:00:00Z')");
	{
		auto opened = SqlitePrefStore::Open(path);
		ASSERT_EQ(opened.status, SqlitePrefStore::OpenStatus::Opened) << opened.message;
		EXPECT_EQ(Scores(opened.store->Rides()), (std::vector<float>{500.f}));
		EXPECT_TRUE(opened.store->Rides().front().replay.empty());
		// A better ride keeps its replay; one that ranks second keeps none.
		EXPECT_EQ(opened.store->AddRide(Ride(3, 900.f)), 1);
		// TakeLastRide hands out the ride just added, and does so once. KeepRideReplay accepts the
		// 900 as the mode's best and refuses the 700 behind it; a further take with no new ride
		// gives 0.
		EXPECT_TRUE(opened.store->KeepRideReplay(opened.store->TakeLastRide(), {1, 2, 3}));
		EXPECT_EQ(opened.store->AddRide(Ride(3, 700.f)), 2);
		EXPECT_FALSE(opened.store->KeepRideReplay(opened.store->TakeLastRide(), {4, 5}));
		EXPECT_EQ(opened.store->TakeLastRide(), 0);
		ASSERT_TRUE(opened.store->Commit());
	}
	EXPECT_EQ(QueryText(path, "SELECT version FROM ride_schema"), "2");
	// Joining text with NULL gives NULL, which group_concat skips, so the CASE prints '-' to keep
	// rides without a replay in the list. The inner ORDER BY puts the best score first.
	EXPECT_EQ(QueryText(path, "SELECT group_concat(score || ':' || CASE WHEN replay IS NULL THEN '-' ELSE "
	                          "hex(replay) END, ' ') FROM "
	                          "(SELECT * FROM rides ORDER BY score DESC)"),
	          "900.0:010203 700.0:- 500.0:-");
	auto reopened = SqlitePrefStore::Open(path);
	ASSERT_EQ(reopened.status, SqlitePrefStore::OpenStatus::Opened) << reopened.message;
	const std::vector<RideRecord> rides = RideTable::OfMode(reopened.store->Rides(), 3);
	ASSERT_EQ(rides.size(), 3u);
	EXPECT_EQ(rides[0].replay, (std::vector<unsigned char>{1, 2, 3}));
	EXPECT_TRUE(rides[1].replay.empty());
	Log::SetEcho(true);
}
