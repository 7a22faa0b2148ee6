// SPDX-License-Identifier: MIT
// `prefs get` and `prefs dump` read the store and leave every file as it was: a missing or
// damaged store is reported, a store in use or on read-only media is read.
#include "PrefsCommand.h"

#include "platform/Log.h"
#include "platform/prefs/SqlitePrefStore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
	std::string ReadFile(const fs::path &path)
	{
		std::ifstream in(path, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	// Every file under folder with its bytes. SQLite's shared-memory index (-shm) is left out:
	// a reader marks its place in it while a game has the store open.
	std::map<std::string, std::string> Files(const fs::path &folder)
	{
		std::map<std::string, std::string> files;
		// Folders are entered with empty contents, so a newly made folder shows up as a difference
		// just like a new file.
		for(const auto &entry : fs::recursive_directory_iterator(folder))
			if(!entry.path().string().ends_with("-shm"))
				files[fs::relative(entry.path(), folder).string()] =
				    entry.is_regular_file() ? ReadFile(entry.path()) : "";
		return files;
	}

	struct Outcome {
		int status;
		std::string out, err;
	};

	// Runs command with stdout and stderr redirected. GoogleTest allows one capture of each stream
	// at a time, so calls must not be nested.
	Outcome Capture(const std::function<int()> &command)
	{
		::testing::internal::CaptureStdout();
		::testing::internal::CaptureStderr();
		const int status = command();
		return {status, ::testing::internal::GetCapturedStdout(), ::testing::internal::GetCapturedStderr()};
	}

	class PrefsReadingTest : public ::testing::Test {
	protected:
		void SetUp() override
		{
			Log::SetEcho(false);
			std::string pattern = (fs::temp_directory_path() / "slipstream-prefs-cmd-XXXXXX").string();
			// mkdtemp replaces the X's inside the string itself, so the folder's real name can be
			// read from pattern only after this call.
			ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
			folder = pattern;
			path = (folder / "prefs.db").string();
		}
		void TearDown() override
		{
			// The mount has to go first, because a folder that is still a mount point cannot be
			// removed. MNT_DETACH lets the unmount succeed even if something in it is still open.
			if(isMounted)
				::umount2(folder.c_str(), MNT_DETACH);
			fs::remove_all(folder);
			Log::SetEcho(true);
		}

		// The opened store is local and is let go on return, so callers go on with a store nobody
		// holds. A failed ASSERT here leaves only this helper, not the calling test.
		void SaveMoney(float money)
		{
			SqlitePrefStore::OpenResult opened = SqlitePrefStore::Open(path);
			ASSERT_NE(opened.store, nullptr) << opened.message;
			opened.store->SetFloat("PlayerMoney", money);
			ASSERT_TRUE(opened.store->Commit());
		}

		fs::path folder;
		std::string path;
		bool isMounted = false;
	};
} // namespace

TEST_F(PrefsReadingTest, MissingOrDamagedStoreIsReportedAndLeftAsItIs)
{
	struct Case {
		const char *why;
		std::string store;
		std::function<void(const std::string &)> make; // null: nothing there
		const char *said;
	};
	const Case cases[] = {
	    {"a missing store in a missing folder", (folder / "typo" / "x.db").string(), nullptr, "no store at"},
	    {"a missing store", path, nullptr, "no store at"},
	    {"a text file", path, [](const std::string &p) { std::ofstream(p) << "not a database at all"; },
	     "damaged"},
	    {"a database header and garbage", path,
	     [](const std::string &p) {
		     // The explicit length 16 keeps the terminating zero byte that belongs to the header;
		     // with 4080 filler bytes the file comes to 4096.
		     std::ofstream(p, std::ios::binary)
		         << std::string("SQLite format 3\0", 16) << std::string(4080, 'x');
	     },
	     "damaged"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Three rows share the same path, so each starts from an empty folder, without the file
		// the row before it made.
		fs::remove_all(folder);
		fs::create_directory(folder);
		if(c.make)
			c.make(c.store);
		// Taken once before both commands, so the comparison at the end covers dump and get
		// together.
		const auto before = Files(folder);
		const Outcome dump = Capture([&] { return PrefsDump(c.store); });
		const Outcome get = Capture([&] { return PrefsGet(c.store, "PlayerMoney"); });
		for(const Outcome &outcome : {dump, get})
		{
			EXPECT_EQ(outcome.status, 1);
			EXPECT_EQ(outcome.out, "");
			EXPECT_NE(outcome.err.find(c.said), std::string::npos) << outcome.err;
			EXPECT_NE(outcome.err.find(c.store), std::string::npos) << outcome.err;
		}
		EXPECT_EQ(Files(folder), before) << "no file was created, moved or changed";
	}
}

TEST_F(PrefsReadingTest, ReadsAStoreInUseWithoutTouchingItsFiles)
{
	// The amounts used in these tests are exact in binary floating point, so the printed text can
	// be compared literally.
	SaveMoney(1234.5f);
	const auto closed = Files(folder);
	EXPECT_EQ(Capture([&] { return PrefsGet(path, "PlayerMoney"); }).out, "1234.5\n");
	const Outcome dump = Capture([&] { return PrefsDump(path); });
	EXPECT_EQ(dump.status, 0) << dump.err;
	EXPECT_NE(dump.out.find("\"PlayerMoney\""), std::string::npos) << dump.out;
	EXPECT_EQ(Files(folder), closed) << "reading a closed store made or changed files";

	// A running game holds the store and has committed a newer value into its log.
	SqlitePrefStore::OpenResult game = SqlitePrefStore::Open(path);
	ASSERT_NE(game.store, nullptr) << game.message;
	game.store->SetFloat("PlayerMoney", 99.5f);
	ASSERT_TRUE(game.store->Commit());
	// Taken after the commit, with the game's store still open, so the snapshot includes its log;
	// a read that folded the log into the database would change these files.
	const auto running = Files(folder);
	const Outcome get = Capture([&] { return PrefsGet(path, "PlayerMoney"); });
	EXPECT_EQ(get.status, 0) << get.err;
	EXPECT_EQ(get.out, "99.5\n") << "the last commit is read";
	EXPECT_EQ(Files(folder), running);
	// A lock left behind by the reader would make this commit fail.
	game.store->SetFloat("PlayerMoney", 98.f);
	EXPECT_TRUE(game.store->Commit()) << "the game still saves after the read";
}

TEST_F(PrefsReadingTest, ReadsAStoreOnReadOnlyMedia)
{
	if(::geteuid() != 0)
		GTEST_SKIP() << "mounting a read-only file system needs root";
	ASSERT_EQ(::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m"), 0);
	// Set as soon as the mount succeeds, so TearDown unmounts even when a later ASSERT ends the
	// test early.
	isMounted = true;
	SaveMoney(777.25f);
	// The remount changes the flags and keeps the contents, so the value has to be saved
	// beforehand. It would be refused as busy if a file were still open for writing.
	ASSERT_EQ(::mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m"), 0);
	const Outcome get = Capture([&] { return PrefsGet(path, "PlayerMoney"); });
	EXPECT_EQ(get.status, 0) << get.err;
	EXPECT_EQ(get.out, "777.25\n");
	const Outcome dump = Capture([&] { return PrefsDump(path); });
	EXPECT_EQ(dump.status, 0) << dump.err;
	EXPECT_NE(dump.out.find("777.25"), std::string::npos) << dump.out;
}

TEST_F(PrefsReadingTest, SetWarnsWhenTheGameReadsTheKeyOtherwise)
{
	struct Case {
		const char *key, *type, *value;
		const char *warning; // null: none
	};
	const Case cases[] = {
	    {"PlayerMoney", "int", "50000", "the game keeps 'PlayerMoney' as float, not int"},
	    {"currentSteering", "string", "Tilt", "the game keeps 'currentSteering' as int, not string"},
	    {"MusicVolume", "float", "5", "accepts 'MusicVolume' from 0 to 1 only"},
	    {"PlayerMoney", "float", "50000", nullptr},
	    {"Environment3", "int", "0", nullptr},
	    {"SomethingElse", "string", "x", nullptr},
	};
	// The rows write to one store in turn, so PlayerMoney is first stored as an int and later
	// replaced by a float.
	for(const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.key) + " " + c.type + " " + c.value);
		const Outcome set = Capture([&] { return PrefsSet(path, c.key, c.type, c.value); });
		// A warning does not stop the write: the status is 0 even for MusicVolume at 5, outside
		// its range of 0 to 1.
		EXPECT_EQ(set.status, 0) << "stored as asked: " << set.err;
		if(c.warning)
		{
			EXPECT_NE(set.err.find(c.warning), std::string::npos) << set.err;
		}
		else
		{
			// A row without a warning demands complete silence on stderr, which also covers a key
			// the game does not know.
			EXPECT_EQ(set.err, "");
		}
		EXPECT_EQ(Capture([&] { return PrefsGet(path, c.key); }).status, 0);
	}
}
