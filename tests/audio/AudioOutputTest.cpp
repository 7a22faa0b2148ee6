// SPDX-License-Identifier: MIT
#include "RecordingFixture.h"

#include "platform/Log.h"

TEST(AudioOutputChoice, ReadsTheCommandLineWords)
{
	using Kind = AudioOutputChoice::Kind;
	struct Case {
		const char *option;
		bool isValid;
		Kind kind;
		const char *path;
		const char *why;
	};
	const Case cases[] = {
		{"null", true, Kind::Null, "", "no sound at all"},
		{"default", true, Kind::Device, "", "the machine's sound device"},
		{"wave:ride.wav", true, Kind::Wave, "ride.wav", "a recording"},
		{"wave:/tmp/a b/c$d.wav", true, Kind::Wave, "/tmp/a b/c$d.wav", "spaces and dollars are fine inside"},
		{"wave:", false, Kind::Device, "", "a recording needs a file"},
		{"wave:take#2.wav", false, Kind::Device, "", "OpenAL's configuration cuts a value at #"},
		{"wave: ride.wav", false, Kind::Device, "", "OpenAL trims a leading space"},
		{"wave:ride.wav ", false, Kind::Device, "", "and a trailing one"},
		{"pulse", false, Kind::Device, "", "not an output"},
		{"", false, Kind::Device, "", "nothing"},
		{"NULL", false, Kind::Device, "", "words are lower case"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		std::string error;
		const std::optional<AudioOutputChoice> choice = AudioOutputChoice::Parse(c.option, error);
		ASSERT_EQ(choice.has_value(), c.isValid) << error;
		if(!choice)
		{
			EXPECT_FALSE(error.empty());
			continue;
		}
		EXPECT_EQ(choice->kind, c.kind);
		EXPECT_EQ(choice->wavePath, c.path);
		EXPECT_EQ(AudioOutputRecordsInRealTime(*choice), c.kind == Kind::Wave);
	}
}

TEST(AudioOutput, NullAndMalformedOptionsNeverTouchOpenAl)
{
	const World world;
	std::string error;
	ASSERT_TRUE(StartAudio("null", error)) << error;
	EXPECT_STREQ(AudioSystem::Current().Backend().Name(), "null");
	EXPECT_FALSE(StartAudio("speakers", error));
	EXPECT_NE(error.find("unknown audio output 'speakers'"), std::string::npos) << error;
	EXPECT_STREQ(AudioSystem::Current().Backend().Name(), "null") << "a refused option changes nothing";
}

TEST_F(RecordingFixture, OneProcessRecordsIntoOneFileAndThenHasNoDevice)
{
	START_RECORDING_OR_SKIP();
	StopRecording(0.0);
	std::string error;
	EXPECT_FALSE(StartAudio("wave:" + WavePath() + ".other", error));
	EXPECT_NE(error.find("already records into " + WavePath()), std::string::npos) << error;

	Log::ClearHistory();
	ASSERT_TRUE(StartAudio("default", error)) << "no device is never an error";
	EXPECT_STREQ(AudioSystem::Current().Backend().Name(), "null");
	int warnings = 0;
	for(const Log::Line &line : Log::History())
		warnings += line.level == Log::Level::Warning;
	EXPECT_EQ(warnings, 1) << "one line, not one per attempt";

	ASSERT_TRUE(StartAudio("wave:" + WavePath(), error)) << "the same file may be recorded again: " << error;
	EXPECT_STREQ(AudioSystem::Current().Backend().Name(), "openal");
	StopRecording(0.0);
}

TEST(AudioOutput, RecordingIntoAMissingFolderIsAClearError)
{
	const World world;
	std::string error;
	const std::string path = "/nonexistent-slipstream-folder/take.wav";
	if(StartAudio("wave:" + path, error))
		FAIL() << "recording into a folder that does not exist must fail";
	if(error.find("already records into") != std::string::npos)
		GTEST_SKIP() << "this process already records elsewhere; run the test in a process of its own";
	EXPECT_NE(error.find(path), std::string::npos) << error;
	EXPECT_NE(error.find("folder"), std::string::npos) << error;
	EXPECT_STREQ(AudioSystem::Current().Backend().Name(), "null");
}
