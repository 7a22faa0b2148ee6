// SPDX-License-Identifier: MIT
// Whole-or-nothing file writes: the earlier file survives a write that fails half way.
#include "platform/AtomicFile.h"

#include "unit/FileSizeLimit.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
	// Checks WriteFileAtomically on real files in a scratch folder that the fixture makes and
	// removes for each test. One test replaces a file and looks at content, permissions and
	// leftovers. The other caps the file size so that the write fails, then compares the folder
	// listing and the earlier content with what was there before.
	std::string ReadFile(const fs::path &path)
	{
		std::ifstream in(path, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	std::vector<std::string> Names(const fs::path &folder)
	{
		std::vector<std::string> names;
		for(const auto &entry : fs::directory_iterator(folder))
			names.push_back(entry.path().filename().string());
		// directory_iterator gives no fixed order, so the names are sorted before two listings are
		// compared.
		std::sort(names.begin(), names.end());
		return names;
	}

	class AtomicFileTest : public ::testing::Test {
	protected:
		void SetUp() override
		{
			// mkdtemp overwrites the six X in place, so this must be a writable string; afterwards
			// it holds the real folder name.
			std::string pattern = (fs::temp_directory_path() / "slipstream-atomic-XXXXXX").string();
			ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
			folder = pattern;
		}
		void TearDown() override { fs::remove_all(folder); }
		fs::path folder;
	};
} // namespace

TEST_F(AtomicFileTest, ReplacesTheFileWholeWithTheUsualPermissions)
{
	const fs::path path = folder / "snapshot.json";
	std::ofstream(path) << "old";
	// The umask belongs to the whole process, so it is pinned for this one write and put back at
	// once. An ordinary 0666 file under 022 comes out as 0644, the mode expected below.
	const mode_t mask = ::umask(022);
	const std::string problem = WriteFileAtomically(path.string(), std::string(100000, 'n'));
	::umask(mask);
	EXPECT_EQ(problem, "");
	EXPECT_EQ(ReadFile(path), std::string(100000, 'n'));
	EXPECT_EQ(Names(folder), std::vector<std::string>{"snapshot.json"}) << "no temporary file is left";
	struct stat info {};
	ASSERT_EQ(::stat(path.c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheEarlierFileOrNone)
{
	struct Case {
		const char *why;
		const char *earlier; // null: no file before
		fs::path path;
	};
	const Case cases[] = {
	    {"over an earlier file", "the earlier snapshot", folder / "snapshot.json"},
	    {"a new file", nullptr, folder / "shot.png"},
	    {"into a missing folder", nullptr, folder / "missing" / "shot.png"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		if(c.earlier)
			std::ofstream(c.path) << c.earlier;
		const std::vector<std::string> before = Names(folder);
		std::string problem;
		{
			// The payload of 64 KiB is sixteen times this limit, so the write cannot finish.
			const FileSizeLimit limit(4096); // the disk fills up after 4 KiB
			problem = WriteFileAtomically(c.path.string(), std::string(64 * 1024, 'x'));
		}
		EXPECT_NE(problem.find("cannot write " + c.path.string()), std::string::npos) << problem;
		EXPECT_EQ(Names(folder), before) << "no short file, no temporary file";
		if(c.earlier)
		{
			EXPECT_EQ(ReadFile(c.path), c.earlier);
		}
		// remove only returns false for a path that does not exist, so the cases that left no file
		// pass here too.
		fs::remove(c.path);
	}
}
