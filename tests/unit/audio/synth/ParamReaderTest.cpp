// SPDX-License-Identifier: MIT
#include "audio/synth/ParamReader.h"

#include "platform/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
	// Reads JSON parameters through ParamReader and checks both the values returned and the lines
	// logged. A bad or missing value yields a fallback and a message with its full path, so
	// reading goes on and one pass can report several mistakes. Finish comes after the reads,
	// because it reports the keys that nobody asked for. The log is shared static state, which is
	// why the fixture clears it around each test and mutes its echo meanwhile.
	class ParamReaderTest : public ::testing::Test {
	protected:
		void SetUp() override
		{
			Log::SetEcho(false);
			Log::ClearHistory();
		}
		void TearDown() override
		{
			Log::ClearHistory();
			Log::SetEcho(true);
		}
	};
} // namespace

TEST_F(ParamReaderTest, ReadsGoodValuesAndNamesEveryBadOneWithItsPath)
{
	const nlohmann::json params = nlohmann::json::parse(R"({
		"tone": 440, "gain": 7, "level": "loud", "blasts": [[0, 0.2], [0.3]],
		"inner": {"a": 1, "typo": 2}, "extra": true
	})");
	ParamReader reader(params, "soundbank.json", "clips.horn.params");
	// The arguments are the key, lowest value, highest value and fallback.
	EXPECT_FLOAT_EQ(reader.Number("tone", 20.f, 1000.f, 1.f), 440.f);
	EXPECT_FLOAT_EQ(reader.Number("gain", 0.f, 1.f, 0.5f), 0.5f) << "out of range: the fallback";
	EXPECT_FLOAT_EQ(reader.Number("level", 0.f, 1.f, 0.25f), 0.25f) << "wrong type: the fallback";
	EXPECT_FLOAT_EQ(reader.Number("missing", 0.f, 1.f, 0.75f), 0.75f);
	// The second row has one number instead of two and is dropped. The message still names it by
	// its place in the input, blasts[1].
	EXPECT_EQ(reader.Rows("blasts", 2, 0.f, 10.f).size(), 1u) << "the good row is kept";
	ParamReader inner = reader.Child("inner");
	EXPECT_EQ(inner.Whole("a", 0, 5, 0), 1);
	// A child keeps its own record of keys and needs its own Finish; this call reports inner.typo,
	// while the parent's reports extra.
	inner.Finish();
	reader.Finish();

	struct Case {
		const char *line;
		const char *why;
	};
	const Case cases[] = {
	    {"soundbank.json: clips.horn.params.gain: must lie between 0 and 1, not 7", "range"},
	    {"soundbank.json: clips.horn.params.level: must be a number", "type"},
	    {"soundbank.json: clips.horn.params.missing: missing field", "missing"},
	    {"soundbank.json: clips.horn.params.blasts[1]: must be a row of 2 numbers", "row shape"},
	    {"soundbank.json: clips.horn.params.inner.typo: unknown key", "unknown key in a child"},
	    {"soundbank.json: clips.horn.params.extra: unknown key", "unknown key"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_TRUE(Log::Contains(c.line)) << c.line;
	}
	// Part of a line is enough for a match, so this rules out any message about tone.
	EXPECT_FALSE(Log::Contains("params.tone")) << "a good value says nothing";
}

TEST_F(ParamReaderTest, CleanReaderReportsNothing)
{
	const nlohmann::json params =
	    nlohmann::json::parse(R"({"points": [[0, 1], [0.5, 2]], "name": "saw", "on": true})");
	ParamReader reader(params, "f.json", "p");
	EXPECT_EQ(reader.Points("points", 0.f, 5.f).size(), 2u);
	EXPECT_EQ(reader.Text("name", ""), "saw");
	EXPECT_TRUE(reader.Flag("on", false));
	reader.Finish();
	// This has to come before the second reader, which logs a message on purpose.
	EXPECT_TRUE(Log::History().empty());

	const nlohmann::json backwards = nlohmann::json::parse(R"({"points": [[0.5, 1], [0, 2]]})");
	ParamReader late(backwards, "f.json", "p");
	// The second point goes back from 0.5 to 0 and is dropped; the first is kept.
	EXPECT_EQ(late.Points("points", 0.f, 5.f).size(), 1u);
	EXPECT_TRUE(Log::Contains("f.json: p.points[1]: times must not go backwards"));
}
