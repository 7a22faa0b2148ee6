// SPDX-License-Identifier: MIT
// Where the game looks for its content, in which order, and what counts as no content.
#include "platform/DataFolder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
	// A scratch tree with an installed layout (prefix/bin, prefix/share/slipstream), a build
	// tree (build/share/slipstream) and two loose data folders; each gets content when asked.
	class DataFolders : public ::testing::Test {
	protected:
		// Makes only the empty folders of the two layouts. Content comes later through AddContent,
		// so each case decides which places can serve as data folders.
		void SetUp() override
		{
			// mkdtemp replaces the six X in this buffer, which gives each test a tree of its own
			// and keeps runs side by side apart.
			std::string pattern = (fs::temp_directory_path() / "slipstream-data-XXXXXX").string();
			ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
			root = pattern;
			for(const char *folder : {"prefix/bin", "build"})
				fs::create_directories(root / folder);
		}
		void TearDown() override { fs::remove_all(root); }

		// Expected paths are in normal form, so the search has to return the installed folder as
		// prefix/share/slipstream and not as prefix/bin/../share/slipstream.
		std::string At(const char *relative) const { return (root / relative).lexically_normal().string(); }
		// folder/content with one content file.
		void AddContent(const char *folder)
		{
			// Makes missing parents too, so given and env need not exist before, and a folder
			// already there is no error.
			fs::create_directories(root / folder / "content");
			std::ofstream(root / folder / "content" / "cars.json") << "{}";
		}

		fs::path root;
	};
} // namespace

namespace {
	struct SearchOrderCase {
		// Folders below root that get a content file before the search.
		std::vector<const char *> withContent;
		// This and the next two are relative to root as well; an empty string leaves that field of
		// the search empty.
		const char *given;
		const char *environment;
		const char *executable;
		const char *found; // nullptr: the search fails
		const char *why;
	};
	// Named in the test list and in failures by what it shows.
	void PrintTo(const SearchOrderCase &c, std::ostream *os)
	{
		*os << c.why;
	}
	const SearchOrderCase SEARCH_ORDER_CASES[] = {
	    {{"given", "env", "prefix/share/slipstream"},
	     "given",
	     "env",
	     "prefix/bin",
	     "given",
	     "--data-dir beats all"},
	    {{"given", "env", "prefix/share/slipstream"},
	     "",
	     "env",
	     "prefix/bin",
	     "env",
	     "the environment beats the install"},
	    {{"prefix/share/slipstream", "prefix/bin/share/slipstream"},
	     "",
	     "",
	     "prefix/bin",
	     "prefix/share/slipstream",
	     "an installed game reads ../share/slipstream beside its bin/"},
	    {{"build/share/slipstream"},
	     "",
	     "",
	     "build",
	     "build/share/slipstream",
	     "the build tree's game at its top"},
	    {{"build/share/slipstream"},
	     "",
	     "",
	     "build/tests",
	     "build/share/slipstream",
	     "the build tree's tests one down"},
	    {{"env", "prefix/share/slipstream"},
	     "given",
	     "env",
	     "prefix/bin",
	     nullptr,
	     "a given folder without content fails, never falls back"},
	    {{"prefix/share/slipstream"}, "", "env", "prefix/bin", nullptr, "so does the environment's"},
	    {{}, "", "", "prefix/bin", nullptr, "nothing anywhere"},
	    {{"prefix/share/slipstream"}, "", "", "", nullptr, "the program's folder unknown"},
	};
	// Each case on a fresh fixture.
	class SearchOrderIsGivenThenEnvironmentThenInstalledThenBuildTree
	    : public DataFolders,
	      public ::testing::WithParamInterface<SearchOrderCase> {};
} // namespace

TEST_P(SearchOrderIsGivenThenEnvironmentThenInstalledThenBuildTree, Case)
{
	const SearchOrderCase &c = GetParam();
	SCOPED_TRACE(c.why);
	for(const char *folder : c.withContent)
		AddContent(folder);
	DataFolderSearch search;
	// The first character decides: an empty string stays empty, whereas At would turn it into the
	// path of root itself and the search would have a given folder.
	search.given = *c.given ? At(c.given) : "";
	search.environment = *c.environment ? At(c.environment) : "";
	// Handed over with a trailing slash, so the search must find ../share/slipstream from
	// prefix/bin/ in that form.
	search.executableFolder = *c.executable ? At(c.executable) + "/" : "";
	// One of the two fields is filled: a hit leaves the error empty, and a failure leaves the
	// folder empty and mentions the option to use.
	const DataFolderResult result = FindDataFolder(search);
	if(c.found)
	{
		EXPECT_EQ(result.folder, At(c.found));
		EXPECT_EQ(result.error, "");
	}
	else
	{
		EXPECT_EQ(result.folder, "");
		EXPECT_NE(result.error.find("--data-dir DIR"), std::string::npos) << result.error;
	}
}
// TEST_P alone runs nothing. This supplies the cases, each of which becomes a test with its own
// SetUp and TearDown.
INSTANTIATE_TEST_SUITE_P(DataFolders, SearchOrderIsGivenThenEnvironmentThenInstalledThenBuildTree,
                         ::testing::ValuesIn(SEARCH_ORDER_CASES));

namespace {
	struct ContentCheckCase {
		// Gets a path that does not exist yet, though its parent does, so a case can put a folder,
		// a file or nothing there.
		std::function<void(const fs::path &content)> make;
		const char *reason; // nullptr: accepted
	};
	// Named in the test list and in failures by what it shows.
	void PrintTo(const ContentCheckCase &c, std::ostream *os)
	{
		*os << (c.reason ? c.reason : "accepted");
	}
	// The cases get further step by step: nothing there, a file in place of the folder, an empty
	// folder, one without a content file, one whose content file cannot be read, and one that is
	// accepted.
	const ContentCheckCase CONTENT_CHECK_CASES[] = {
	    {[](const fs::path &) {}, "no content/ folder in"},
	    {[](const fs::path &content) { std::ofstream(content) << "not a folder"; }, "no content/ folder in"},
	    {[](const fs::path &content) { fs::create_directory(content); }, "holds no content files"},
	    {[](const fs::path &content) {
		     fs::create_directory(content);
		     // A file of this name does not count as content, so the reason is the same as for an
		     // empty folder.
		     std::ofstream(content / "notes.txt") << "x";
	     },
	     "holds no content files"},
	    {[](const fs::path &content) {
		     fs::create_directory(content);
		     // A directory has the right name but cannot be read as a file. Unlike a file without
		     // read permission, it also fails when the tests run as root.
		     fs::create_directory(content / "cars.json");
	     },
	     "cannot read"},
	    {[](const fs::path &content) {
		     fs::create_directory(content);
		     std::ofstream(content / "cars.json") << "{}";
	     },
	     nullptr},
	};
	// Each case on a fresh fixture.
	class ContentMustBeAFolderOfReadableContentFiles
	    : public DataFolders,
	      public ::testing::WithParamInterface<ContentCheckCase> {};
} // namespace

TEST_P(ContentMustBeAFolderOfReadableContentFiles, Case)
{
	const ContentCheckCase &c = GetParam();
	SCOPED_TRACE(c.reason ? c.reason : "accepted");
	fs::create_directories(root / "data");
	c.make(root / "data" / "content");
	const std::string problem = CheckDataFolder(At("data"));
	if(c.reason)
		EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
	else
		EXPECT_EQ(problem, "");
}
INSTANTIATE_TEST_SUITE_P(DataFolders, ContentMustBeAFolderOfReadableContentFiles,
                         ::testing::ValuesIn(CONTENT_CHECK_CASES));

TEST(DataFolder, TheContentFolderInForceHoldsTheShippedContent)
{
	// There is no scratch tree here: ContentFolder answers for the running test program itself.
	EXPECT_TRUE(fs::exists(fs::path(ContentFolder()) / "cars.json")) << ContentFolder();
}
