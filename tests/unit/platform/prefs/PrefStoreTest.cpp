// SPDX-License-Identifier: MIT
// The contract of every preference store, run against the in-memory store and the SQLite
// store alike. For the SQLite store each check is repeated after a reopen, so what a frame
// reads is also what the next launch reads.
#include "platform/Log.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/prefs/SqlitePrefStore.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {
	// Writes preferences through the PrefStore interface and checks what comes back, once from a
	// store in memory and once from a SQLite file in a temporary directory. A maker creates the
	// store, and CheckEverywhere runs one read check three times: on unsaved writes, after Commit,
	// and on the store that Reopen hands back. A contract test therefore writes first and puts its
	// reads in the check. The last test uses the memory store directly, because it switches commit
	// failures on and counts lines in the global log history.
	class TempDir {
	public:
		TempDir()
		{
			// mkdtemp replaces the X's in place, so the pattern must be a writable string;
			// afterwards it holds the new directory's name. On failure path stays empty.
			std::string pattern =
			    (std::filesystem::temp_directory_path() / "slipstream-prefs-XXXXXX").string();
			path = ::mkdtemp(pattern.data()) ? pattern : std::string();
		}
		~TempDir()
		{
			std::error_code ignored;
			std::filesystem::remove_all(path, ignored);
		}
		std::string path;
	};

	// Makes the store under test and reopens it as the next launch would.
	struct MemoryStoreMaker {
		std::unique_ptr<PrefStore> Make() { return std::make_unique<MemoryPrefStore>(); }
		// Memory keeps nothing across launches, so "reopening" keeps the same store.
		std::unique_ptr<PrefStore> Reopen(std::unique_ptr<PrefStore> store) { return store; }
	};

	struct SqliteStoreMaker {
		// Each Make opens the same file in this directory, which is how a reopened store finds
		// what the one before it saved.
		TempDir dir;
		std::unique_ptr<PrefStore> Make()
		{
			SqlitePrefStore::OpenResult result = SqlitePrefStore::Open(dir.path + "/prefs.db");
			// ASSERT cannot be used in a function that returns a value, so a failed open is
			// recorded here and a null store is caught after Make.
			EXPECT_EQ(result.status, SqlitePrefStore::OpenStatus::Opened) << result.message;
			return std::move(result.store);
		}
		std::unique_ptr<PrefStore> Reopen(std::unique_ptr<PrefStore> store)
		{
			// The old store must close the file first, so that the new one has to load its values
			// from disk.
			store.reset();
			return Make();
		}
	};

	// Lets floats be compared bit by bit, because == calls -0.f equal to 0.f. memcpy avoids the
	// undefined behaviour of a pointer cast.
	uint32_t Bits(float value)
	{
		uint32_t bits;
		std::memcpy(&bits, &value, sizeof(bits));
		return bits;
	}

	int CountLines(Log::Level level)
	{
		int count = 0;
		for(const Log::Line &line : Log::History())
			count += line.level == level;
		return count;
	}
} // namespace

template <class Maker> class PrefStoreContract : public testing::Test {
protected:
	void SetUp() override
	{
		store = maker.Make();
		ASSERT_NE(store, nullptr);
	}

	// Runs check now, after a commit, and after a reopen.
	void CheckEverywhere(const std::function<void(const PrefStore &)> &check)
	{
		{
			SCOPED_TRACE("before commit");
			check(*store);
		}
		ASSERT_TRUE(store->Commit());
		{
			SCOPED_TRACE("after commit");
			check(*store);
		}
		// Ownership passes through Reopen: the SQLite maker destroys this store and returns
		// another, so no reference into the old one may outlive this line.
		store = maker.Reopen(std::move(store));
		ASSERT_NE(store, nullptr);
		SCOPED_TRACE("after reopen");
		check(*store);
	}

	// Declared before store and so destroyed after it: the SQLite file is closed before its
	// directory is removed.
	Maker maker;
	std::unique_ptr<PrefStore> store;
};

using StoreMakers = testing::Types<MemoryStoreMaker, SqliteStoreMaker>;
struct StoreMakerNames {
	// Puts Memory or Sqlite into the test names instead of an index. A third maker would need a
	// branch here, or it would be called Sqlite too.
	template <class T> static std::string GetName(int)
	{
		return std::is_same_v<T, MemoryStoreMaker> ? "Memory" : "Sqlite";
	}
};
TYPED_TEST_SUITE(PrefStoreContract, StoreMakers, StoreMakerNames);

TYPED_TEST(PrefStoreContract, ReadsAValueOnlyAsTheTypeItWasWritten)
{
	// Defaults used on every read, chosen to differ from every stored value.
	constexpr int INT_DEFAULT = 7;
	constexpr float FLOAT_DEFAULT = 1.5f;
	const std::string STRING_DEFAULT = "default";
	// One row: what write does, then what each getter must answer for key. A getter of another
	// type than the stored one gives its default, so the row that stores the int 42 expects 42,
	// 1.5 and "default".
	struct Case {
		const char *key;
		std::function<void(PrefStore &)> write;
		bool hasKey;
		int intValue;
		float floatValue;
		std::string stringValue;
		const char *why;
	};
	const Case cases[] = {
	    {"Absent", [](PrefStore &) {}, false, INT_DEFAULT, FLOAT_DEFAULT, STRING_DEFAULT,
	     "an absent key reads as every default"},
	    {"PlayerCoins", [](PrefStore &s) { s.SetInt("PlayerCoins", 42); }, true, 42, FLOAT_DEFAULT,
	     STRING_DEFAULT, "an int is read as an int only"},
	    {"PlayerMoney", [](PrefStore &s) { s.SetFloat("PlayerMoney", 2000.5f); }, true, INT_DEFAULT, 2000.5f,
	     STRING_DEFAULT, "a float is never truncated into an int"},
	    {"Digits", [](PrefStore &s) { s.SetString("Digits", "12"); }, true, INT_DEFAULT, FLOAT_DEFAULT, "12",
	     "a string of digits is not parsed as a number"},
	    {"Zero", [](PrefStore &s) { s.SetInt("Zero", 0); }, true, 0, FLOAT_DEFAULT, STRING_DEFAULT,
	     "a stored 0 is a value, not an absent key (money 0 must not load as the default)"},
	    {"Empty", [](PrefStore &s) { s.SetString("Empty", ""); }, true, INT_DEFAULT, FLOAT_DEFAULT, "",
	     "a stored empty string is not the default"},
	    {"Retyped",
	     [](PrefStore &s) {
		     s.SetInt("Retyped", 5);
		     s.SetString("Retyped", "five");
	     },
	     true, INT_DEFAULT, FLOAT_DEFAULT, "five", "a later write of another type replaces the earlier one"},
	    {"Back",
	     [](PrefStore &s) {
		     // Three types in a row, ending with the int: neither the text nor -3 may show
		     // through, so GetString and GetFloat give their defaults.
		     s.SetString("Back", "long text that leaves a buffer behind");
		     s.SetFloat("Back", -3.f);
		     s.SetInt("Back", 9);
	     },
	     true, 9, FLOAT_DEFAULT, STRING_DEFAULT, "only the last of several writes in a frame counts"},
	    {"currentCar", [](PrefStore &s) { s.SetInt("CurrentCar", 3); }, false, INT_DEFAULT, FLOAT_DEFAULT,
	     STRING_DEFAULT, "keys are case-sensitive"},
	    {"", [](PrefStore &s) { s.SetInt("", -1); }, true, -1, FLOAT_DEFAULT, STRING_DEFAULT,
	     "the empty key is a key"},
	};
	// The rows share one store, so a key must belong to one row alone; this also shows that writes
	// to different keys leave each other untouched.
	for(const Case &c : cases)
		c.write(*this->store);

	this->CheckEverywhere([&](const PrefStore &s) {
		for(const Case &c : cases)
		{
			SCOPED_TRACE(c.why);
			// HasKey tells a missing key from one that holds another type, since the getters
			// answer both with the default.
			EXPECT_EQ(s.HasKey(c.key), c.hasKey);
			EXPECT_EQ(s.GetInt(c.key, INT_DEFAULT), c.intValue);
			EXPECT_EQ(s.GetFloat(c.key, FLOAT_DEFAULT), c.floatValue);
			EXPECT_EQ(s.GetString(c.key, STRING_DEFAULT), c.stringValue);
		}
		EXPECT_EQ(s.GetInt("Absent"), 0) << "the default default is 0";
		EXPECT_EQ(s.GetString("Absent"), "") << "the default default is the empty string";
	});
}

TYPED_TEST(PrefStoreContract, KeepsExtremeValuesExactly)
{
	// Values that rounding would change: 0.1f and 1/3 have no exact binary form, so their last
	// bits matter, -0.f differs from 0 in the sign bit alone, and 16777215 is 2^24 - 1, which
	// fills a float's 24 bits of precision.
	const float floats[] = {0.1f,
	                        1.f / 3.f,
	                        -0.f,
	                        std::numeric_limits<float>::denorm_min(),
	                        std::numeric_limits<float>::max(),
	                        std::numeric_limits<float>::lowest(),
	                        std::numeric_limits<float>::infinity(),
	                        -std::numeric_limits<float>::infinity(),
	                        16777215.f};
	const int ints[] = {INT_MIN, INT_MAX, -1};
	// SQL and quotes that must stay plain data, UTF-8 characters of two to four bytes, and an
	// embedded NUL. That string states its length, 3 + 1 + 6 = 10, because one built from a bare
	// literal would end at the NUL.
	const std::string strings[] = {"'; DROP TABLE prefs; --", "gr\xc3\xbcn \xe2\x80\x94 \xf0\x9f\x9a\x97",
	                               std::string("nul\0inside", 10), std::string(100000, 'x'),
	                               "{\"cars\":[{\"isCarLocked\":false,\"carSpeed\":3}]}"};
	for(size_t i = 0; i < std::size(floats); ++i)
		this->store->SetFloat("float" + std::to_string(i), floats[i]);
	for(size_t i = 0; i < std::size(ints); ++i)
		this->store->SetInt("int" + std::to_string(i), ints[i]);
	for(size_t i = 0; i < std::size(strings); ++i)
		this->store->SetString("string" + std::to_string(i), strings[i]);
	// Kept out of the table because SQLite turns a bound NaN into NULL: the check asks that it is
	// still NaN, not for the same bits.
	this->store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
	this->store->SetInt(std::string("key\0with nul", 12), 1);

	this->CheckEverywhere([&](const PrefStore &s) {
		for(size_t i = 0; i < std::size(floats); ++i)
			EXPECT_EQ(Bits(s.GetFloat("float" + std::to_string(i))), Bits(floats[i]))
			    << "float " << floats[i];
		for(size_t i = 0; i < std::size(ints); ++i)
			EXPECT_EQ(s.GetInt("int" + std::to_string(i)), ints[i]);
		for(size_t i = 0; i < std::size(strings); ++i)
			EXPECT_EQ(s.GetString("string" + std::to_string(i)), strings[i]) << "string " << i;
		EXPECT_TRUE(std::isnan(s.GetFloat("nan", 0.f))) << "NaN comes back as NaN, not as a default";
		EXPECT_EQ(s.GetInt(std::string("key\0with nul", 12)), 1);
		EXPECT_FALSE(s.HasKey("key")) << "a key is not cut at a NUL";
	});
}

TYPED_TEST(PrefStoreContract, ListsAllKeysSortedByKey)
{
	this->store->SetString("currentCar", "x");
	this->store->SetFloat("PlayerMoney", 10.f);
	this->store->SetInt("Environment2", 1);
	this->store->SetInt("currentCar", 2); // replaces the string written above
	this->store->SetString("CarTyresAndMaterials", "{}");

	const std::vector<std::pair<std::string, PrefValue>> expected = {
	    {"CarTyresAndMaterials", PrefValue{PrefType::String, 0, 0.f, "{}"}},
	    {"Environment2", PrefValue{PrefType::Int, 1}},
	    {"PlayerMoney", PrefValue{PrefType::Float, 0, 10.f}},
	    {"currentCar", PrefValue{PrefType::Int, 2}}, // byte order: lower case after upper case
	};
	this->CheckEverywhere([&](const PrefStore &s) { EXPECT_EQ(s.All(), expected); });
}

TYPED_TEST(PrefStoreContract, CommitEmptiesTheQueueOfPendingWrites)
{
	EXPECT_FALSE(this->store->HasPendingWrites()) << "a new store has nothing to save";
	for(int i = 0; i < 1000; ++i)
		this->store->SetInt("frame", i);
	EXPECT_TRUE(this->store->HasPendingWrites());
	EXPECT_TRUE(this->store->Commit());
	EXPECT_FALSE(this->store->HasPendingWrites());
	EXPECT_TRUE(this->store->Commit()) << "a commit with nothing to write succeeds";
	this->store = this->maker.Reopen(std::move(this->store));
	EXPECT_EQ(this->store->GetInt("frame"), 999);
	EXPECT_FALSE(this->store->HasPendingWrites()) << "values loaded at open are not pending";
}

TEST(MemoryPrefStore, FailedCommitKeepsWritesAndLogsOncePerOutage)
{
	Log::SetEcho(false);
	// The history is global, so lines left by earlier tests would spoil the counts below.
	Log::ClearHistory();
	MemoryPrefStore store;
	store.SetInt("currentSteering", 1);
	ASSERT_TRUE(store.Commit());

	store.FailCommits(true);
	store.SetInt("currentSteering", 2);
	for(int frame = 0; frame < 3; ++frame)
		EXPECT_FALSE(store.Commit()) << "a failed commit is never reported as saved";
	EXPECT_TRUE(store.HasPendingWrites());
	EXPECT_EQ(store.GetInt("currentSteering"), 2) << "reads still see the unsaved write";
	EXPECT_EQ(CountLines(Log::Level::Error), 1) << "three failed frames, one error line";

	store.FailCommits(false);
	EXPECT_TRUE(store.Commit());
	EXPECT_FALSE(store.HasPendingWrites());
	EXPECT_EQ(CountLines(Log::Level::Info), 1) << "recovery is said once";
	// Failed commits do not count: the first commit and the recovery make 2, and the three
	// failures add nothing.
	EXPECT_EQ(store.CommitCount(), 2);

	store.FailCommits(true);
	store.SetInt("currentSteering", 0);
	EXPECT_FALSE(store.Commit());
	EXPECT_EQ(CountLines(Log::Level::Error), 2) << "a new outage after a recovery is reported again";
	Log::SetEcho(true);
}
