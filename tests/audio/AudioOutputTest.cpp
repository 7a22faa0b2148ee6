// SPDX-License-Identifier: MIT
#include "RecordingFixture.h"
#include "platform/Log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Checks how an audio output option is parsed and which backend StartAudio leaves installed, for
// accepted and refused options alike. The parser is tested alone, without a World; the other tests
// go through StartAudio, then look at the error text and at the backend AudioSystem holds. What
// OpenAL was set up with lasts as long as the process, so an earlier recording can change a later
// result. Two of the tests recognise that from the error text and skip.
TEST(AudioOutputChoice, ReadsTheCommandLineWords)
{
	using Kind = AudioOutputChoice::Kind;
	// Refused rows carry Device and an empty path only as filler: kind and path are compared for
	// valid rows alone.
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
		// An assertion, because a valid row goes on to dereference choice; a mismatch ends the
		// whole test, with the remaining rows untried.
		ASSERT_EQ(choice.has_value(), c.isValid) << error;
		if(!choice)
		{
			EXPECT_FALSE(error.empty());
			continue;
		}
		EXPECT_EQ(choice->kind, c.kind);
		EXPECT_EQ(choice->wavePath, c.path);
		EXPECT_EQ(AudioOutputPlaysInRealTime(*choice), c.kind != Kind::Null)
		    << "the device and the recorder take sound in real time";
	}
}

TEST(AudioOutput, NullAndMalformedOptionsNeverTouchOpenAl)
{
	const World world;
	std::string error;
	// The accepted option comes first, so there is a known backend to compare with after the
	// refused one.
	ASSERT_TRUE(StartAudio("null", error)) << error;
	EXPECT_STREQ(AudioSystem::Current().Backend().Name(), "null");
	EXPECT_FALSE(StartAudio("speakers", error));
	EXPECT_NE(error.find("unknown audio output 'speakers'"), std::string::npos) << error;
	EXPECT_STREQ(AudioSystem::Current().Backend().Name(), "null") << "a refused option changes nothing";
}

TEST_F(RecordingFixture, OneProcessRecordsIntoOneFileAndThenHasNoDevice)
{
	START_RECORDING_OR_SKIP();
	// Nothing was played, so any length will do, but the file must still be readable. The device
	// is closed by now: the refusal below comes from the process being tied to its file, not from
	// a device still open.
	StopRecording(0.0);
	std::string error;
	EXPECT_FALSE(StartAudio("wave:" + WavePath() + ".other", error));
	EXPECT_NE(error.find("already records into " + WavePath()), std::string::npos) << error;

	// Cleared here so that the count below covers only the fallback from the default device.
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
	// This must come before the text checks: a process tied to another file is refused for that
	// reason, and the error then says nothing about the folder.
	if(error.find("already records into") != std::string::npos)
		GTEST_SKIP() << "this process already records elsewhere; run the test in a process of its own";
	EXPECT_NE(error.find(path), std::string::npos) << error;
	EXPECT_NE(error.find("folder"), std::string::npos) << error;
	EXPECT_STREQ(AudioSystem::Current().Backend().Name(), "null");
}

TEST(AudioOutput, TheRecordersSettingsNeverWriteThroughAPlantedLink)
{
	// Another user of the shared temporary folder plants a link where a predictable
	// configuration file would go; the file it points at must stay as it is.
	namespace fs = std::filesystem;
	const fs::path folder = fs::temp_directory_path() / ("slipstream-planted-" + std::to_string(getpid()));
	fs::remove_all(folder);
	fs::create_directories(folder);
	const fs::path victim = folder / "victim.txt";
	std::ofstream(victim) << "precious";
	const fs::path planted = folder / ("slipstream-alsoft-" + std::to_string(getpid()) + ".conf");
	fs::create_symlink(victim, planted);
	const char *savedTmp = std::getenv("TMPDIR");
	// Copied before setenv, which may invalidate the pointer getenv returned. Afterwards savedTmp
	// is only tested for null, which tells an unset variable from an empty one.
	const std::string restore = savedTmp ? savedTmp : "";
	setenv("TMPDIR", folder.c_str(), 1);

	const World world;
	std::string error;
	const bool isStarted = StartAudio("wave:" + (folder / "take.wav").string(), error);
	// Put back before the first early exit, because the fixture's WavePath reads TMPDIR too and a
	// skip would otherwise leave later tests with the changed folder.
	if(savedTmp)
		setenv("TMPDIR", restore.c_str(), 1);
	else
		unsetenv("TMPDIR");
	if(!isStarted && error.find("already") != std::string::npos)
		GTEST_SKIP() << "this process already set OpenAL up; run the test in a process of its own";
	AudioSystem::Current().SetBackend(nullptr);

	std::ifstream in(victim);
	const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	EXPECT_EQ(text, "precious");
	std::vector<std::string> left;
	for(const fs::directory_entry &entry : fs::directory_iterator(folder))
		left.push_back(entry.path().filename().string());
	// A directory is listed in no particular order; the expected names below are written in sorted
	// order already.
	std::sort(left.begin(), left.end());
	const std::vector<std::string> expected = {planted.filename().string(), "take.wav", "victim.txt"};
	std::vector<std::string> withoutTake = expected;
	// A recorder that did not start is expected to leave no take.wav, while the other two names
	// must be there either way.
	if(!isStarted)
		std::erase(withoutTake, "take.wav");
	EXPECT_EQ(left, withoutTake) << "the settings file and its folder are gone once OpenAL has read them";
	fs::remove_all(folder);
}
