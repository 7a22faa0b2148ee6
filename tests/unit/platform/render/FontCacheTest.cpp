// SPDX-License-Identifier: MIT
// The font atlas kept in the disk cache: read back as it was baked, baked again when the
// entry is damaged, stale or made from other font files.
#include "platform/DiskCache.h"
#include "platform/Log.h"
#include "platform/render/Font.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
	class FontCacheTest : public ::testing::Test {
	protected:
		void SetUp() override
		{
			Log::SetEcho(false);
			Log::ClearHistory();
			std::string pattern = (fs::temp_directory_path() / "slipstream-font-XXXXXX").string();
			ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
			folder = pattern;
		}
		void TearDown() override
		{
			fs::remove_all(folder);
			Log::ClearHistory();
			Log::SetEcho(true);
		}

		std::unique_ptr<Font> Load(const char *regular = Font::REGULAR_PATH,
		                           const char *bold = Font::BOLD_PATH) const
		{
			std::string error;
			std::unique_ptr<Font> font = Font::Load(regular, bold, DiskCache(folder), error);
			EXPECT_NE(font, nullptr) << error;
			return font;
		}

		fs::path folder;
	};

	// The two fonts set the same text alike: the same atlas and the same glyph boxes.
	void ExpectSameFont(const Font &a, const Font &b)
	{
		ASSERT_EQ(a.AtlasSize(), b.AtlasSize());
		EXPECT_TRUE(a.AtlasPixels() == b.AtlasPixels());
		EXPECT_EQ(a.LineHeight(), b.LineHeight());
		EXPECT_EQ(a.BaselineFromTop(), b.BaselineFromTop());
		for(bool bold : {false, true})
			for(uint32_t c : {uint32_t('A'), uint32_t('g'), uint32_t(' '), uint32_t(0xE9), uint32_t(0x20AC),
			                  uint32_t(0x4E2D)})
			{
				SCOPED_TRACE(std::to_string(c) + (bold ? " bold" : ""));
				const Glyph &x = a.Find(c, bold);
				const Glyph &y = b.Find(c, bold);
				EXPECT_EQ(x.uvTopLeft, y.uvTopLeft);
				EXPECT_EQ(x.uvBottomRight, y.uvBottomRight);
				EXPECT_EQ(x.offset, y.offset);
				EXPECT_EQ(x.size, y.size);
				EXPECT_EQ(x.advance, y.advance);
				EXPECT_EQ(x.index, y.index);
				EXPECT_EQ(a.Kerning(x, a.Find('V', bold), bold), b.Kerning(y, b.Find('V', bold), bold));
			}
	}
} // namespace

TEST_F(FontCacheTest, TheSecondLoadReadsTheAtlasTheFirstBaked)
{
	const std::unique_ptr<Font> baked = Load();
	ASSERT_TRUE(baked);
	EXPECT_FALSE(baked->IsFromCache());
	const std::unique_ptr<Font> read = Load();
	ASSERT_TRUE(read);
	EXPECT_TRUE(read->IsFromCache());
	ExpectSameFont(*baked, *read);

	// Other font files are another atlas: the bold face as the regular one is baked anew.
	const std::unique_ptr<Font> swapped = Load(Font::BOLD_PATH, Font::REGULAR_PATH);
	ASSERT_TRUE(swapped);
	EXPECT_FALSE(swapped->IsFromCache());
	EXPECT_EQ(swapped->Find('A', false).advance, baked->Find('A', true).advance);
}

TEST_F(FontCacheTest, ADamagedEntryIsBakedAgainAndReplaced)
{
	const std::unique_ptr<Font> baked = Load();
	ASSERT_TRUE(baked);
	const fs::path entry = DiskCache(folder).PathOf("font-atlas");
	ASSERT_TRUE(fs::exists(entry));
	// Rewrites the entry, whole and with a good checksum, after change has been made to its
	// description and payload: damage a checksum cannot see, as a broken build would write.
	const auto rewrite = [&](const std::function<void(std::vector<uint32_t> &, std::vector<std::byte> &)>
	                             &change) {
		uint64_t key = 0;
		std::ifstream(entry, std::ios::binary).seekg(16).read(reinterpret_cast<char *>(&key), sizeof(key));
		const DiskCache cache(folder);
		std::vector<uint32_t> info(4);
		std::vector<std::byte> payload;
		std::string why;
		ASSERT_TRUE(cache.Load(
		    "font-atlas", key, std::as_writable_bytes(std::span(info)),
		    [&](size_t bytes) {
			    payload.resize(bytes);
			    return payload.data();
		    },
		    why))
		    << why;
		change(info, payload);
		ASSERT_TRUE(cache.Store("font-atlas", key, std::as_bytes(std::span(info)), payload, why)) << why;
	};
	struct Case {
		const char *why;
		std::function<void()> damage;
		const char *line;
	};
	const Case cases[] = {
	    {"a pixel changed",
	     [&] {
		     std::fstream file(entry, std::ios::in | std::ios::out | std::ios::binary);
		     file.seekp(-100, std::ios::end);
		     file.put('\x01');
	     },
	     "checksum"},
	    {"cut short", [&] { fs::resize_file(entry, fs::file_size(entry) / 2); }, "wrong size"},
	    {"a glyph placed outside the atlas",
	     [&] {
		     rewrite([](std::vector<uint32_t> &, std::vector<std::byte> &payload) {
			     const float outside = 3.f;
			     std::memcpy(payload.data() + 8, &outside, sizeof(outside)); // the first glyph's u
		     });
	     },
	     "outside its atlas"},
	    {"an atlas taller than its pixels",
	     [&] { rewrite([](std::vector<uint32_t> &info, std::vector<std::byte> &) { info[1] *= 2; }); },
	     "cannot use"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		Log::ClearHistory();
		c.damage();
		const std::unique_ptr<Font> again = Load();
		ASSERT_TRUE(again);
		EXPECT_FALSE(again->IsFromCache());
		EXPECT_TRUE(Log::Contains(c.line)) << "the log says why the atlas was baked again";
		ExpectSameFont(*baked, *again);
		const std::unique_ptr<Font> next = Load();
		EXPECT_TRUE(next->IsFromCache()) << "the bake replaced the bad entry";
	}
}
