// SPDX-License-Identifier: MIT
#include "platform/DiskCache.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
	// Checks DiskCache, which keeps named entries of a key, a small description and a payload as
	// files in one folder, and the Hash64 function. The tests store entries in a scratch folder,
	// load them back, and overwrite the files with damaged bytes to see what is refused. A refusal
	// comes back as false with a text in why, which stays empty when the entry does not exist. The
	// last two tests need no scratch folder: one sets the environment variables that decide the
	// default cache folder, the other varies the input of Hash64.
	struct Info {
		uint32_t rate = 0;
		uint32_t channels = 0;
	};

	class DiskCacheTest : public ::testing::Test {
	protected:
		void SetUp() override
		{
			std::string pattern = (fs::temp_directory_path() / "slipstream-cache-XXXXXX").string();
			ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
			root = pattern;
		}
		void TearDown() override { fs::remove_all(root); }

		static std::vector<std::byte> Payload(size_t bytes)
		{
			std::vector<std::byte> payload(bytes);
			// The pattern is the same on each call, so loaded bytes can be compared with a second
			// copy. It begins 7, 138, 13 and repeats only after 256 bytes, so shifted data shows.
			for(size_t i = 0; i < bytes; ++i)
				payload[i] = static_cast<std::byte>((i * 131 + 7) & 0xff);
			return payload;
		}

		// Loads name into info and a payload; the reason for a refusal goes to why.
		static bool LoadInto(const DiskCache &cache, const char *name, uint64_t key, Info &info,
		                     std::vector<std::byte> &payload, std::string &why)
		{
			return cache.Load(
			    name, key, std::as_writable_bytes(std::span(&info, 1)),
			    [&](size_t bytes) {
				    // Resized before the pointer is taken, since resizing may move the vector's
				    // memory and leave an earlier pointer dangling.
				    payload.resize(bytes);
				    return payload.data();
			    },
			    why);
		}

		fs::path root;
	};

	std::vector<char> ReadFile(const fs::path &path)
	{
		std::ifstream file(path, std::ios::binary);
		return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
	}

	void WriteFile(const fs::path &path, const std::vector<char> &bytes)
	{
		std::ofstream(path, std::ios::binary | std::ios::trunc)
		    .write(bytes.data(), static_cast<long>(bytes.size()));
	}
} // namespace

TEST_F(DiskCacheTest, AnEntryComesBackAsStoredInAPrivateFolder)
{
	const DiskCache cache(root / "slipstream");
	const Info stored{22050, 2};
	// An odd length, so a payload handled only in whole words or blocks would come back wrong at
	// its tail.
	const std::vector<std::byte> payload = Payload(100003);
	std::string why;
	ASSERT_TRUE(cache.Store("sound-engine", 42, std::as_bytes(std::span(&stored, 1)), payload, why)) << why;
	EXPECT_TRUE(cache.Has("sound-engine", 42, sizeof(Info)));

	Info info;
	std::vector<std::byte> loaded;
	ASSERT_TRUE(LoadInto(cache, "sound-engine", 42, info, loaded, why)) << why;
	EXPECT_EQ(info.rate, 22050u);
	EXPECT_EQ(info.channels, 2u);
	EXPECT_EQ(loaded, payload);

	// Sounds and atlases are nobody else's business: the folder and the file are the user's.
	struct stat status {};
	// SetUp made only root, so this folder and its mode come from the cache.
	ASSERT_EQ(::stat((root / "slipstream").c_str(), &status), 0);
	EXPECT_EQ(status.st_mode & 0777, 0700u);
	ASSERT_EQ(::stat(cache.PathOf("sound-engine").c_str(), &status), 0);
	EXPECT_EQ(status.st_mode & 0777, 0600u);
	// Written through a temporary file renamed into place: nothing else is left in the folder.
	std::set<std::string> files;
	for(const auto &entry : fs::directory_iterator(root / "slipstream"))
		files.insert(entry.path().filename().string());
	EXPECT_EQ(files, std::set<std::string>{"sound-engine.cache"});

	// A new entry under the name replaces the old one whole.
	const std::vector<std::byte> shorter = Payload(10);
	// An entry is found by its name and then checked against its key, so storing key 43 under the
	// same name drops key 42. None of the 100003 earlier bytes may remain behind the new 10.
	ASSERT_TRUE(cache.Store("sound-engine", 43, std::as_bytes(std::span(&stored, 1)), shorter, why)) << why;
	EXPECT_FALSE(LoadInto(cache, "sound-engine", 42, info, loaded, why)) << "the old key is gone";
	ASSERT_TRUE(LoadInto(cache, "sound-engine", 43, info, loaded, why)) << why;
	EXPECT_EQ(loaded, shorter);
}

TEST_F(DiskCacheTest, ADamagedOrStaleEntryIsRefusedWithItsReason)
{
	const DiskCache cache(root);
	const Info stored{44100, 1};
	const std::vector<std::byte> payload = Payload(4096);
	std::string why;
	ASSERT_TRUE(cache.Store("clip", 7, std::as_bytes(std::span(&stored, 1)), payload, why)) << why;
	const fs::path path = cache.PathOf("clip");
	// Each case starts from this copy of the sound file, so the damages do not add up.
	const std::vector<char> good = ReadFile(path);
	// Has to match the layout that Store writes. Info takes 8 bytes, so the flip at HEADER +
	// sizeof(Info) + 1000 hits offset 1048, which is byte 1000 of the payload.
	constexpr size_t HEADER = 40; // bytes before the description

	struct Case {
		const char *why;
		std::function<void(std::vector<char> &)> damage;
		// The key to ask for: 7 as stored, except in the case where the key itself is what
		// differs.
		uint64_t key;
		const char *reason;
	};
	// The sound file has 40 bytes of header, 8 of description and 4096 of payload. One byte more
	// or less contradicts the sizes in the header, and 12 bytes or none do not even fill it. A
	// flipped bit in the description or payload leaves the size right, so only the checksum can
	// tell.
	const Case cases[] = {
	    {"cut short", [](std::vector<char> &f) { f.pop_back(); }, 7, "wrong size"},
	    {"a byte too many", [](std::vector<char> &f) { f.push_back(0); }, 7, "wrong size"},
	    {"shorter than a header", [](std::vector<char> &f) { f.resize(12); }, 7, "shorter than its header"},
	    {"empty", [](std::vector<char> &f) { f.clear(); }, 7, "shorter than its header"},
	    {"a payload byte flipped", [](std::vector<char> &f) { f[HEADER + sizeof(Info) + 1000] ^= 0x10; }, 7,
	     "checksum"},
	    {"the last byte flipped", [](std::vector<char> &f) { f.back() ^= 1; }, 7, "checksum"},
	    {"a description byte flipped", [](std::vector<char> &f) { f[HEADER] ^= 1; }, 7, "checksum"},
	    {"not one of ours", [](std::vector<char> &f) { f[0] = 'X'; }, 7, "not a cache file"},
	    {"another layout", [](std::vector<char> &f) { f[8] ^= 0x40; }, 7, "another version"},
	    {"made from other content", [](std::vector<char> &) {}, 8, "other content"},
	    {"a payload size far beyond any file",
	     [](std::vector<char> &f) {
		     // The header keeps the payload size at offset 24. With 2 to the power of 40 written
		     // there, Load must compare the size with the real file before it asks for memory.
		     const uint64_t huge = uint64_t(1) << 40;
		     std::memcpy(f.data() + 24, &huge, sizeof(huge));
	     },
	     7, "wrong size"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		std::vector<char> bytes = good;
		c.damage(bytes);
		WriteFile(path, bytes);
		Info info;
		std::vector<std::byte> loaded;
		// Tells whether Load got as far as asking the callback for memory.
		bool allocated = false;
		const bool isLoaded = cache.Load(
		    "clip", c.key, std::as_writable_bytes(std::span(&info, 1)),
		    [&](size_t size) {
			    allocated = true;
			    loaded.resize(size);
			    return loaded.data();
		    },
		    why);
		EXPECT_FALSE(isLoaded);
		EXPECT_NE(why.find(c.reason), std::string::npos) << why;
		// The payload has to be in memory before its checksum can be judged, so the callback may
		// have run in those cases. In the others the header, the size or the key settles it
		// earlier.
		if(std::strcmp(c.reason, "checksum") != 0)
		{
			EXPECT_FALSE(allocated) << "no memory is taken for an entry whose header is already wrong";
		}
	}

	// A description of another size is another kind of entry; a missing file has no reason.
	WriteFile(path, good);
	// Sixteen bytes of description where the entry holds eight; name and key are right, so the
	// size is all that differs.
	uint64_t wide[2] = {};
	EXPECT_FALSE(cache.Load(
	    "clip", 7, std::as_writable_bytes(std::span(wide)),
	    [](size_t) { return static_cast<std::byte *>(nullptr); }, why));
	EXPECT_NE(why.find("wrong size"), std::string::npos) << why;
	Info info;
	std::vector<std::byte> loaded;
	EXPECT_FALSE(LoadInto(cache, "absent", 7, info, loaded, why));
	// why still held the text of the refusal above, so Load must clear it. That lets a caller tell
	// an entry that is absent from one that was refused.
	EXPECT_EQ(why, "");
	EXPECT_FALSE(cache.Has("absent", 7, sizeof(Info)));
	// The caller may refuse what the description says before any payload is read.
	EXPECT_FALSE(cache.Load(
	    "clip", 7, std::as_writable_bytes(std::span(&info, 1)),
	    [](size_t) { return static_cast<std::byte *>(nullptr); }, why));
	// A null from the callback is the caller's own refusal, and it is reported with its own
	// reason.
	EXPECT_NE(why.find("cannot use"), std::string::npos) << why;
}

TEST_F(DiskCacheTest, NamesStayInsideTheFolderAndAMissingFolderStoresNothing)
{
	const DiskCache cache(root / "cache");
	const Info info;
	std::string why;
	// Separators, a leading dot, blanks, control characters and the empty name are refused. PathOf
	// then answers with an empty path, and Store with a reason.
	for(const char *name : {"../escape", "a/b", ".hidden", "", "with space", "tab\tname"})
	{
		SCOPED_TRACE(name);
		EXPECT_TRUE(cache.PathOf(name).empty());
		EXPECT_FALSE(cache.Store(name, 1, std::as_bytes(std::span(&info, 1)), {}, why));
		EXPECT_NE(why.find("cannot be a cache file name"), std::string::npos) << why;
	}
	// From the folder root/cache, the name ../escape would have landed here.
	EXPECT_FALSE(fs::exists(root / "escape.cache"));
	// Dots and hyphens inside a name are allowed, and .cache is appended; replacing the extension
	// would lose the .v2.
	EXPECT_EQ(cache.PathOf("font-atlas.v2"), root / "cache" / "font-atlas.v2.cache");

	// A cache without a folder is switched off: Store refuses and says why.
	const DiskCache none({});
	EXPECT_FALSE(none.IsEnabled());
	EXPECT_FALSE(none.Store("clip", 1, std::as_bytes(std::span(&info, 1)), {}, why));
	EXPECT_NE(why.find("no cache folder"), std::string::npos) << why;

	// A folder that cannot be made is a reason, not a crash.
	WriteFile(root / "file", {'x'});
	// A regular file sits where a parent folder is needed, so making the folder fails whatever
	// rights the user has.
	const DiskCache blocked(root / "file" / "slipstream");
	EXPECT_FALSE(blocked.Store("clip", 1, std::as_bytes(std::span(&info, 1)), {}, why));
	EXPECT_FALSE(why.empty());
}

TEST_F(DiskCacheTest, ClearRemovesTheEntriesAndNothingElse)
{
	const DiskCache cache(root);
	const Info info;
	std::string why;
	ASSERT_TRUE(cache.Store("a", 1, std::as_bytes(std::span(&info, 1)), {}, why)) << why;
	ASSERT_TRUE(cache.Store("b", 2, std::as_bytes(std::span(&info, 1)), {}, why)) << why;
	WriteFile(root / "a.cache.tmpQ1w2e3", {'x'}); // left over by a run that was killed
	WriteFile(root / "notes.txt", {'x'});
	// Two entries and the left-over temporary file make three; notes.txt is neither counted nor
	// removed.
	EXPECT_EQ(cache.Clear(), 3u);
	EXPECT_FALSE(fs::exists(cache.PathOf("a")));
	EXPECT_FALSE(fs::exists(root / "a.cache.tmpQ1w2e3"));
	EXPECT_TRUE(fs::exists(root / "notes.txt"));
}

TEST(DiskCacheFolderTest, FollowsTheCacheHomeThenTheHomeFolder)
{
	const char *cacheHome = std::getenv("XDG_CACHE_HOME");
	const char *home = std::getenv("HOME");
	// getenv points into the environment, which the calls below change, so the values are copied
	// first. Later the pointers are only compared with null, to tell a variable that was unset
	// from an empty one.
	const std::string savedCacheHome = cacheHome ? cacheHome : "";
	const std::string savedHome = home ? home : "";
	struct Case {
		const char *cacheHome; // null: unset
		const char *home;
		const char *folder;
	};
	// An empty cache home counts as unset, and with no home folder either the result is an empty
	// path.
	const Case cases[] = {
	    {"/x/cache", "/home/p", "/x/cache/slipstream"},
	    {"", "/home/p", "/home/p/.cache/slipstream"},
	    {nullptr, "/home/p", "/home/p/.cache/slipstream"},
	    {nullptr, nullptr, ""},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.folder);
		// The 1 makes setenv replace a value that is already there; with 0 an earlier value would
		// stay in force.
		c.cacheHome ? setenv("XDG_CACHE_HOME", c.cacheHome, 1) : unsetenv("XDG_CACHE_HOME");
		c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
		EXPECT_EQ(DiskCache::DefaultFolder(), fs::path(c.folder));
	}
	// The environment is shared by the whole process, so both variables are put back, and one that
	// was unset is unset again.
	cacheHome ? setenv("XDG_CACHE_HOME", savedCacheHome.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
	home ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

TEST(Hash64Test, EveryBitOfTheInputMattersAndTheSeedToo)
{
	// Lengths across the 32-byte stripes, the 8-byte words and the tail bytes.
	for(size_t length : {size_t(1), size_t(7), size_t(8), size_t(31), size_t(32), size_t(33), size_t(70)})
	{
		SCOPED_TRACE(length);
		std::vector<unsigned char> data(length, 0x5a);
		const uint64_t base = Hash64(data.data(), data.size());
		// insert reports false for a hash already in the set, so each changed input must differ
		// from the base and from the other changes as well.
		std::set<uint64_t> seen{base};
		for(size_t byte = 0; byte < length; ++byte)
			for(int bit = 0; bit < 8; bit += 3)
			{
				// Flips bit 0, 3 or 6 of one byte, so a length of 70 gives 210 inputs, each one
				// bit away from the base.
				data[byte] ^= static_cast<unsigned char>(1 << bit);
				EXPECT_TRUE(seen.insert(Hash64(data.data(), data.size())).second)
				    << "byte " << byte << " bit " << bit;
				// The same XOR again restores the byte, so changes do not pile up.
				data[byte] ^= static_cast<unsigned char>(1 << bit);
			}
		EXPECT_EQ(Hash64(data.data(), data.size()), base) << "the same bytes, the same hash";
		EXPECT_NE(Hash64(data.data(), data.size(), 1), base);
		EXPECT_NE(Hash64(data.data(), data.size() - 1), base) << "the length counts";
	}
	// The explicit length keeps the zero byte. Built from the literal alone, the view would end at
	// that zero and equal the empty one on the left.
	EXPECT_NE(Hash64(""), Hash64(std::string_view("\0", 1)));
}
