// SPDX-License-Identifier: MIT
// Whole rides recorded through the wave writer: what a player hears, with the store's sound
// settings as a player left them. Each test runs in a process of its own and in real time.
#include "Autopilot.h"
#include "GameSession.h"
#include "ScriptRunner.h"
#include "WavFile.h"
#include "audio/SoundBank.h"
#include "core/PrefKeys.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/prefs/PrefStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {
	constexpr const char *TO_THE_RIDE = "tap Play\n"
	                                    "until screen carSelectionObject timeout 6\n"
	                                    "tap StartGame\n"
	                                    "tap Mode_Btn_OneWay\n"
	                                    "tap EnvSuburb\n"
	                                    "until game.isGameStart == true timeout 15\n";

	class RideRecordingTest : public ::testing::Test {
	protected:
		void SetUp() override
		{
			path = std::filesystem::temp_directory_path() /
			       ("slipstream-ride-" + std::to_string(getpid()) + ".wav");
			storePath = path.string() + ".db";
		}
		void TearDown() override
		{
			session.reset();
			std::filesystem::remove(path);
			for(const char *suffix : {"", "-wal", "-shm", ".lock"})
				std::filesystem::remove(storePath + suffix);
		}

		// Starts the game recording into the WAV file, with these settings in the store.
		void Start(int canPlayMusic, int canPlaySound)
		{
			std::string error;
			{
				auto seed = GameSession::Start({storePath, 3, 60, "null"}, error);
				ASSERT_TRUE(seed) << error;
				PrefStore &prefs = seed->world->prefs();
				prefs.SetInt(PrefKeys::CanPlayMusic, canPlayMusic);
				prefs.SetInt(PrefKeys::CanPlaySound, canPlaySound);
				prefs.SetInt(PrefKeys::IsForTheFirstTime, 1);
			}
			session = GameSession::Start({storePath, 3, 60, "wave:" + path.string(), true}, error);
			ASSERT_TRUE(session) << error;
		}

		void Run(const std::string &text)
		{
			auto parsed = ParseScript("recording.script", text);
			ASSERT_TRUE(std::holds_alternative<Script>(parsed)) << std::get<ScriptError>(parsed).Message();
			script = std::get<Script>(std::move(parsed));
			ScriptRunner runner(*session->world, script);
			runner.autopilot = &DriveAutopilot;
			ASSERT_EQ(runner.Run(), 0) << runner.Failure();
		}

		// Seconds of game frames so far: the run is paced to real time from its first frame.
		double Now() const { return static_cast<double>(session->world->time.FrameCount()) / 60.0; }

		// Closes the recording and reads it. The recording began when the device opened, before
		// the sound bank's start and the first frame, so it runs ahead of Now() by lead, which
		// grows on a busy machine: a frame's time t is at t + lead in the recording.
		WavFile Stop()
		{
			const double frames = Now();
			session.reset(); // closing the device finishes the file
			std::string error;
			std::optional<WavFile> wav = WavFile::Read(path.string(), error);
			EXPECT_TRUE(wav) << error;
			if(!wav)
				return {};
			lead = std::max(0.0, wav->Seconds() - frames);
			return *wav;
		}
		double lead = 0.0; // s, set by Stop

		std::filesystem::path path;
		std::string storePath;
		std::unique_ptr<GameSession> session;
		Script script;
	};
} // namespace

TEST_F(RideRecordingTest, EngineIsHeardAndItsPitchRisesWithTheSpeed)
{
	Start(0, 1); // effects only, so the engine is what the recording holds
	ASSERT_NO_FATAL_FAILURE(Run(TO_THE_RIDE));
	const double go = Now();
	// The pitch follows the speed from 80 km/h on (at the lowest pitch below); the automatic
	// throttle passes 95 km/h within the ride's first 12 s.
	ASSERT_NO_FATAL_FAILURE(Run("autopilot avoid\nwait 12\nexpect player.forwardSpeed > 0.95\n"));
	const WavFile wav = Stop();
	const double at = go + lead;
	ASSERT_GT(wav.Seconds(), at + 11.9);
	const double slow = wav.CrossingRate(at + 1.5, at + 2.5);
	const double fast = wav.CrossingRate(at + 10.8, at + 11.8);
	EXPECT_GT(wav.Rms(at + 1.0, at + 11.8), 0.01) << "the engine is heard";
	// From the lowest pitch, 0.4, to above 0.48 (half the speed).
	EXPECT_GT(fast, slow * 1.15) << "slow " << slow << " fast " << fast;
}

TEST_F(RideRecordingTest, SoundAndMusicSwitchedOffInTheStoreIsSilent)
{
	Start(0, 0);
	ASSERT_NO_FATAL_FAILURE(Run(std::string("wait 1\n") + TO_THE_RIDE + "autopilot lane 2\nwait 3\n"));
	const WavFile wav = Stop();
	ASSERT_GT(wav.Seconds(), 5.0);
	EXPECT_LT(wav.Rms(0.0, wav.Seconds()), 1e-4);
}

TEST_F(RideRecordingTest, MusicOnlyPlaysTheMusicAndNoEffectFromMenuToRide)
{
	Start(1, 0);
	ASSERT_NO_FATAL_FAILURE(Run("wait 1\ntap Play\nuntil screen carSelectionObject timeout 6\n"));
	const double garage = Now();
	ASSERT_NO_FATAL_FAILURE(Run("tap StartGame\ntap Mode_Btn_OneWay\ntap EnvSuburb\nframes 1\n"));
	const double chosen = Now();
	ASSERT_NO_FATAL_FAILURE(Run("until game.isGameStart == true timeout 15\n"));
	const double go = Now();
	ASSERT_NO_FATAL_FAILURE(Run("autopilot avoid\nwait 2.5\nexpect player.forwardSpeed > 0.3\n"));
	const std::shared_ptr<const AudioClip> menu = session->soundBank->Clip("menu_music");
	const std::shared_ptr<const AudioClip> ride = session->soundBank->Clip("ride_music_suburb");
	const std::shared_ptr<const AudioClip> engine = session->soundBank->Clip("engine_loop");
	ASSERT_TRUE(menu && ride && engine);
	WavFile wav = Stop();
	ASSERT_GT(wav.Seconds(), go + lead + 2.4);

	// Where each theme starts in the recording is known roughly; the match finds it. The menu
	// theme starts when the sound bank's worker has made it, a few frames into the menu (later
	// on a busy machine), and nothing sounds before it; the ride's at "Go!!", which a busy
	// machine may run late and then catch up.
	const std::optional<double> firstSound = wav.Onset(1e-3f);
	ASSERT_TRUE(firstSound) << "nothing was heard";
	const double menuStart = *firstSound;
	const double rideStart = go + lead;
	struct Case {
		const std::shared_ptr<const AudioClip> &clip;
		double from, to, earliest, latest;
		const char *why;
	};
	const Case cases[] = {
	    {menu, menuStart + 0.1, garage + lead + 0.3, menuStart - 0.3, menuStart + 0.05,
	     "the menu theme over the Play tap and no click"},
	    {menu, garage + lead - 0.1, chosen + lead + 1.3, menuStart - 0.3, menuStart + 0.05,
	     "the garage with the start, mode and environment taps: no click, no start jingle"},
	    {ride, rideStart + 0.9, rideStart + 2.4, rideStart - 0.15, rideStart + 0.6,
	     "the ride: its theme, and no engine, swoosh or horn"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		const WavFile::ClipMatch match = wav.MatchClip(*c.clip, c.from, c.to, c.earliest, c.latest);
		EXPECT_GT(wav.Rms(c.from, c.to), 0.01) << "the music is heard";
		EXPECT_NEAR(match.gain, 1.0, 0.1) << "at the full music volume; starts at " << match.start;
		EXPECT_LT(match.residualShare, 1e-3) << "something besides the music sounds";
	}
	// Between the level's arrival (the menu theme pauses) and "Go!!" nothing sounds: no
	// countdown beeps.
	EXPECT_LT(wav.Rms(rideStart - 1.2, rideStart - 0.6), 1e-4) << "the countdown is silent with sound off";

	// The measure would hear the engine: the same ride with the engine clip at the sound
	// volume added to it leaves most of the engine unexplained.
	const WavFile::ClipMatch clean =
	    wav.MatchClip(*ride, rideStart + 0.9, rideStart + 2.4, rideStart - 0.15, rideStart + 0.6);
	for(size_t frame = 0; frame < wav.Frames(); ++frame)
		for(int c = 0; c < 2; ++c)
			wav.samples[frame * 2 + static_cast<size_t>(c)] +=
			    engine->Sample(frame % (engine->samples.size()));
	const WavFile::ClipMatch withEngine =
	    wav.MatchClip(*ride, rideStart + 0.9, rideStart + 2.4, clean.start, clean.start);
	EXPECT_GT(withEngine.residualShare, 0.1) << "an engine at full volume would show";
}

TEST_F(RideRecordingTest, ACrashIsHeard)
{
	Start(0, 1);
	ASSERT_NO_FATAL_FAILURE(Run(std::string(TO_THE_RIDE) +
	                            "autopilot lane -6\n"
	                            "until game.totalPriceEarningPerRide > 0 timeout 120\n"));
	const double crash = Now(); // the ride was paid out on the frame after the fatal hit
	ASSERT_NO_FATAL_FAILURE(Run("wait 1.5\n"));
	const WavFile wav = Stop();
	ASSERT_GT(wav.Seconds(), crash + lead + 1.0);
	const double at = crash + lead;
	// The ride's median level: the middle of the levels of its quarter seconds (engine, music,
	// traffic and swooshes) over the eight seconds before the hit.
	std::vector<double> ride;
	for(double from = std::max(lead, at - 8.5); from + 0.25 <= at - 0.5; from += 0.25)
		ride.push_back(wav.Rms(from, from + 0.25));
	ASSERT_GE(ride.size(), 8u);
	std::nth_element(ride.begin(), ride.begin() + static_cast<long>(ride.size() / 2), ride.end());
	const double median = ride[ride.size() / 2];
	// The loudest 0.4 s from just before the frame on: a busy machine may run it a little late.
	double hit = 0.0;
	for(int step = 0; step <= 14; ++step)
		hit = std::max(hit, wav.Rms(at - 0.1 + 0.05 * step, at + 0.3 + 0.05 * step));
	// A hit that is heard over the ride: at least 12 dB, four times its level.
	EXPECT_GT(20.0 * std::log10(hit / median), 12.0) << "ride median " << median << " crash " << hit;
}
