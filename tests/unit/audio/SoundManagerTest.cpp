// SPDX-License-Identifier: MIT
// The sound switchboard: switches and volumes restored from the store, the switch rules of
// every operation, the traffic-horn latch, and the ride music of each road level.
#include "SoundFixture.h"
#include "audio/RideMusic.h"
#include "core/PrefKeys.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "screens/OptionView.h"

#include <algorithm>
#include <functional>

namespace {
	// Runs the real sound manager in a small world and judges it by its effects: tests call its
	// operations or move the option widgets, then read the audio sources, the preference store or
	// the log. The store lives outside the world, so values written before Start() act as settings
	// left by an earlier launch, and Relaunch() swaps the world while keeping or emptying that
	// store. Start() has to run before Source(), because it creates the objects that Source()
	// looks up by path. Ride music belongs to a road level, so tests that need it load the level
	// and run a frame first.
	class SoundManagerTest : public SoundFixture {};

	using Strings = std::vector<std::string>;
} // namespace

TEST_F(SoundManagerTest, FirstStartTurnsEverythingOnAndWritesTheKeys)
{
	SoundManager &sm = Start();
	EXPECT_EQ(World::CurrentService<SoundManager>(), &sm);
	EXPECT_TRUE(sm.CanPlayMusic());
	EXPECT_TRUE(sm.CanPlaySound());
	// The fallback of -1 is neither on nor off, so a key that was never written fails here instead
	// of passing as a default.
	EXPECT_EQ(storage->GetInt(PrefKeys::CanPlayMusic, -1), 1);
	EXPECT_EQ(storage->GetInt(PrefKeys::CanPlaySound, -1), 1);
	EXPECT_EQ(storage->GetFloat(PrefKeys::MusicVolume, -1.f), 1.f);
	EXPECT_EQ(storage->GetFloat(PrefKeys::SoundVolume, -1.f), 1.f);
	EXPECT_EQ(options->musicVolume->Value(), 1.f);
	EXPECT_EQ(options->soundVolume->Value(), 1.f);
	// Comparing the whole list also proves that no other source started along with the theme.
	EXPECT_EQ(PlayingSources(), Strings{"menuMusic"});
	EXPECT_EQ(Source("menuMusic").volume, 1.f) << "the slider's volume replaces the scene's 0.5";
}

TEST_F(SoundManagerTest, RestoresSwitchesOnlyForAStoredOne)
{
	struct Case {
		int stored; // -1: no key
		bool isOn;
		const char *why;
	};
	const Case cases[] = {
	    {-1, true, "absent means on"},
	    {1, true, "1 is on"},
	    {0, false, "0 is off"},
	    {2, false, "any other value is off, and is rewritten as 0"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Must come before the keys are set, because it replaces the store itself. Without the
		// empty store, the 1 or 0 written by the previous case would still be there.
		Relaunch(false);
		// For -1 nothing is written, which leaves the keys absent as on a first launch.
		if(c.stored >= 0)
		{
			storage->SetInt(PrefKeys::CanPlayMusic, c.stored);
			storage->SetInt(PrefKeys::CanPlaySound, c.stored);
		}
		SoundManager &sm = Start();
		EXPECT_EQ(sm.CanPlayMusic(), c.isOn);
		EXPECT_EQ(sm.CanPlaySound(), c.isOn);
		// The key is read back as well as the switch: a stored 2 must come back as 0, not merely
		// be treated as off.
		EXPECT_EQ(storage->GetInt(PrefKeys::CanPlayMusic, -1), c.isOn ? 1 : 0);
		EXPECT_EQ(storage->GetInt(PrefKeys::CanPlaySound, -1), c.isOn ? 1 : 0);
		EXPECT_EQ(Source("menuMusic").IsPlaying(), c.isOn) << "the menu music starts only with music on";
	}
}

TEST_F(SoundManagerTest, RestoresVolumesIntoTheSlidersAndTheSources)
{
	// No sound manager exists until Start(), so these values are in place when it restores its
	// volumes.
	storage->SetFloat(PrefKeys::MusicVolume, 0.3f);
	storage->SetFloat(PrefKeys::SoundVolume, 0.6f);
	Start();
	EXPECT_FLOAT_EQ(options->musicVolume->Value(), 0.3f);
	EXPECT_FLOAT_EQ(options->soundVolume->Value(), 0.6f);
	EXPECT_FLOAT_EQ(Source("menuMusic").volume, 0.3f);
	// SmallContent gives the engine 0.5, so 0.6 can only have come from the store.
	EXPECT_FLOAT_EQ(Source("engineSound").volume, 0.6f);
	EXPECT_FLOAT_EQ(Source("carSwooshL").volume, 0.5f) << "a swoosh keeps its scene volume";

	// Without an options screen the stored values still apply.
	Relaunch();
	// Relaunch() kept the store, so 0.3 and 0.6 are still in it, while optionViewObject is now
	// null and there are no sliders to carry them.
	Start(false);
	EXPECT_FLOAT_EQ(Source("menuMusic").volume, 0.3f);
	EXPECT_FLOAT_EQ(Source("carBreak").volume, 0.6f);
}

TEST_F(SoundManagerTest, SwitchesOffSilenceEveryOperation)
{
	SoundManager &sm = Start();
	// A road level gives PlayInGamePlayMusic(true) real ride music to refuse; in the menu it would
	// be silent anyway.
	world->LoadLevelNow(2);
	world->RunFrames(1);
	// Start() left the theme playing. It is paused while music is still on, so the final list
	// shows only what the operations below start.
	sm.PlayMenuMusic(false);
	sm.SetCanPlayMusic(false);
	sm.SetCanPlaySound(false);
	EXPECT_EQ(storage->GetInt(PrefKeys::CanPlayMusic, -1), 0);
	EXPECT_EQ(storage->GetInt(PrefKeys::CanPlaySound, -1), 0);

	// Operations that take a flag get true, the request to start, since false would leave silence
	// whatever the switches say.
	const std::function<void(SoundManager &)> operations[] = {
	    [](SoundManager &s) { s.PlayMenuMusic(true); },
	    [](SoundManager &s) { s.PlayInGamePlayMusic(true); },
	    [](SoundManager &s) { s.PlayEngineSound(true); },
	    [](SoundManager &s) { s.PlayBUSSound(true); },
	    [](SoundManager &s) { s.PlayTruckSound(true); },
	    [](SoundManager &s) { s.PlayPoliceSound(true); },
	    [](SoundManager &s) { s.PlayCarHorn(true); },
	    [](SoundManager &s) { s.PlayAmbulanceSiren(true); },
	    [](SoundManager &s) { s.PlayTyreSkidSound(true); },
	    [](SoundManager &s) { s.PlayCountDownSound(true); },
	    [](SoundManager &s) { s.PlayOtherCarHorn(true); },
	    [](SoundManager &s) { s.CrashSound(); },
	    [](SoundManager &s) { s.PlayCollideCarSound(); },
	    [](SoundManager &s) { s.ChangeCarSound(-1.f); },
	    [](SoundManager &s) { s.ChangeCarSound(1.f); },
	    [](SoundManager &s) { s.CarBreakSound(); },
	    [](SoundManager &s) { s.PlayButtonSound(); },
	    [](SoundManager &s) { s.BackButtonSound(); },
	    [](SoundManager &s) { s.OtherButtonsSound(); },
	    [](SoundManager &s) { s.PlayGameStartSound(); },
	    [](SoundManager &s) { s.PlayCountDownStart(); },
	    [](SoundManager &s) { s.PlayCountDownFinal(); },
	};
	for(const auto &operation : operations)
		operation(sm);
	EXPECT_EQ(PlayingSources(), Strings{});
}

TEST_F(SoundManagerTest, EachOperationPlaysItsOwnSource)
{
	struct Case {
		// A lambda without captures converts to this plain pointer. The manager comes in as an
		// argument because each case builds a new one.
		void (*operation)(SoundManager &);
		const char *source;
		const char *why;
	};
	// CrashSound and PlayOtherCarHorn are not in the table because they choose among several
	// sources, so no single name could be expected; they have tests of their own.
	const Case cases[] = {
	    {[](SoundManager &s) { s.PlayEngineSound(true); }, "engineSound", "engine"},
	    {[](SoundManager &s) { s.PlayBUSSound(true); }, "BusSound", "bus"},
	    {[](SoundManager &s) { s.PlayTruckSound(true); }, "TruckSound", "truck"},
	    {[](SoundManager &s) { s.PlayPoliceSound(true); }, "PoliceSound", "police"},
	    {[](SoundManager &s) { s.PlayCarHorn(true); }, "carHornSound", "player horn"},
	    {[](SoundManager &s) { s.PlayAmbulanceSiren(true); }, "ambulanceSiren", "siren"},
	    {[](SoundManager &s) { s.PlayTyreSkidSound(true); }, "tyreSkid", "skid"},
	    {[](SoundManager &s) { s.PlayCountDownSound(true); }, "countDownSound", "countdown"},
	    {[](SoundManager &s) { s.PlayCollideCarSound(); }, "carCrash2", "contact is the second crash"},
	    {[](SoundManager &s) { s.ChangeCarSound(-1.f); }, "carSwooshL", "below 0 swooshes left"},
	    {[](SoundManager &s) { s.ChangeCarSound(0.f); }, "carSwooshR", "0 swooshes right"},
	    {[](SoundManager &s) { s.ChangeCarSound(1.f); }, "carSwooshR", "above 0 swooshes right"},
	    {[](SoundManager &s) { s.CarBreakSound(); }, "carBreak", "brake"},
	    {[](SoundManager &s) { s.PlayButtonSound(); }, "playButtonSound", "forward button"},
	    {[](SoundManager &s) { s.BackButtonSound(); }, "backButtonSound", "back button"},
	    {[](SoundManager &s) { s.OtherButtonsSound(); }, "otherButtonSound", "other buttons"},
	    {[](SoundManager &s) { s.PlayGameStartSound(); }, "gameStartSound", "start"},
	    {[](SoundManager &s) { s.PlayCountDownStart(); }, "countDownStart", "number beep"},
	    {[](SoundManager &s) { s.PlayCountDownFinal(); }, "countDownFinal", "Go!! beep"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// A new world for each case keeps a source left playing by one operation out of the next
		// case's list.
		Relaunch(false);
		SoundManager &sm = Start();
		// The theme starts with the manager and would otherwise add menuMusic to every list
		// compared below.
		sm.PlayMenuMusic(false);
		c.operation(sm);
		EXPECT_EQ(PlayingSources(), Strings{c.source});
	}
}

TEST_F(SoundManagerTest, OffFlagPausesOrStopsAsEachSourceRequires)
{
	struct Case {
		void (*operation)(SoundManager &, bool);
		const char *source;
		bool pauses; // false: stops (rewinds)
		const char *why;
	};
	const Case cases[] = {
	    {[](SoundManager &s, bool f) { s.PlayMenuMusic(f); }, "menuMusic", true, "menu music pauses"},
	    {[](SoundManager &s, bool f) { s.PlayEngineSound(f); }, "engineSound", true, "engine pauses"},
	    {[](SoundManager &s, bool f) { s.PlayBUSSound(f); }, "BusSound", true, "bus pauses"},
	    {[](SoundManager &s, bool f) { s.PlayTruckSound(f); }, "TruckSound", true, "truck pauses"},
	    {[](SoundManager &s, bool f) { s.PlayPoliceSound(f); }, "PoliceSound", true, "police pauses"},
	    {[](SoundManager &s, bool f) { s.PlayCarHorn(f); }, "carHornSound", false, "horn stops"},
	    {[](SoundManager &s, bool f) { s.PlayAmbulanceSiren(f); }, "ambulanceSiren", false, "siren stops"},
	    {[](SoundManager &s, bool f) { s.PlayTyreSkidSound(f); }, "tyreSkid", false, "skid stops"},
	    {[](SoundManager &s, bool f) { s.PlayCountDownSound(f); }, "countDownSound", false,
	     "countdown stops"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		Relaunch(false);
		SoundManager &sm = Start();
		// Looked up again in each pass, since Relaunch() destroys the previous world together with
		// its sources.
		AudioSource &source = Source(c.source);
		c.operation(sm, true);
		// Moves playback on by a quarter of a second, well inside the one-second effects, so none
		// ends by itself. A paused source then stays at 0.25, while a stopped one returns to 0.
		AudioSystem::Current().Update(0.25f);
		c.operation(sm, false);
		EXPECT_FALSE(source.IsPlaying());
		EXPECT_EQ(source.IsPaused(), c.pauses);
		EXPECT_NEAR(source.Time(), c.pauses ? 0.25 : 0.0, 1e-6);
	}
}

TEST_F(SoundManagerTest, SoundOffStopsOnlyTheSirenSkidAndTrafficHorn)
{
	SoundManager &sm = Start();
	// Played directly on the sources, so that they are already sounding when the switch goes off.
	for(const char *name : {"engineSound", "ambulanceSiren", "tyreSkid", "BusSound"})
		Source(name).Play();
	sm.PlayOtherCarHorn(true);
	// The manager chooses the horn, so randomNum is the way to learn which one. The pointer is
	// taken now so that the same horn is checked after the later request.
	AudioSource *horn = sm.otherCarHorn[static_cast<size_t>(sm.randomNum)];
	// Without a sounding horn, the check at the end that it has stopped would prove nothing, so
	// the test ends here.
	ASSERT_TRUE(horn->IsPlaying());
	sm.SetCanPlaySound(false);

	// The flags are the reverse of the expected results: false would normally pause the engine and
	// bus, and true would normally start the siren and skid. With the switch off, neither flag has
	// its usual effect.
	sm.PlayEngineSound(false);
	sm.PlayBUSSound(false);
	sm.PlayAmbulanceSiren(true);
	sm.PlayTyreSkidSound(true);
	sm.PlayOtherCarHorn(true);
	EXPECT_TRUE(Source("engineSound").IsPlaying())
	    << "an operation whose switch is off leaves its source alone";
	EXPECT_TRUE(Source("BusSound").IsPlaying());
	EXPECT_FALSE(Source("ambulanceSiren").IsPlaying()) << "the siren stops whatever the flag";
	EXPECT_FALSE(Source("tyreSkid").IsPlaying());
	EXPECT_FALSE(horn->IsPlaying()) << "the horn last started stops";
	// Starting the horn closed the latch. With sound on, the second request would have opened it
	// again, as the latch test shows.
	EXPECT_FALSE(sm.canPlayHorn) << "the latch is not touched while sound is off";
}

TEST_F(SoundManagerTest, MusicOffStopsTheMenuMusicAndLeavesTheRideMusic)
{
	SoundManager &sm = Start();
	world->LoadLevelNow(1);
	world->RunFrames(1);
	sm.PlayInGamePlayMusic(true);
	// RideMusicOf gives null for a level that is not loaded, so this dereference depends on level
	// 1 having been loaded above.
	AudioSource &ride = *sm.RideMusicOf(1);
	// Puts the ride music at 1 second of its 10, so that a rewind or restart would show in its
	// position.
	AudioSystem::Current().Update(1.f);
	sm.SetCanPlayMusic(false);

	sm.PlayMenuMusic(true);
	// With music on, this call would silence the ride music; with it off, the track must keep
	// playing from where it was.
	sm.PlayInGamePlayMusic(false);
	EXPECT_FALSE(Source("menuMusic").IsPlaying());
	EXPECT_FALSE(Source("menuMusic").IsPaused()) << "stopped, not paused";
	EXPECT_TRUE(ride.IsPlaying());
	EXPECT_NEAR(ride.Time(), 1.0, 1e-6);
}

TEST_F(SoundManagerTest, TrafficHornLatchAlternatesStartAndStop)
{
	SoundManager &sm = Start();
	sm.PlayMenuMusic(false);
	// Counts the sounding horns instead of naming one, because the choice is random.
	auto playingHorns = [&] {
		return std::count_if(sm.otherCarHorn.begin(), sm.otherCarHorn.end(),
		                     [](const Ref<AudioSource> &h) { return h->IsPlaying(); });
	};

	sm.PlayOtherCarHorn(true);
	EXPECT_EQ(playingHorns(), 1);
	EXPECT_TRUE(sm.otherCarHorn[static_cast<size_t>(sm.randomNum)]->IsPlaying())
	    << "randomNum names the horn";
	EXPECT_FALSE(sm.canPlayHorn);

	sm.PlayOtherCarHorn(true);
	EXPECT_EQ(playingHorns(), 0) << "a second request while latched stops the horn";
	EXPECT_TRUE(sm.canPlayHorn);

	sm.PlayOtherCarHorn(true);
	EXPECT_EQ(playingHorns(), 1) << "the next request starts a fresh horn";
	sm.PlayOtherCarHorn(false);
	EXPECT_EQ(playingHorns(), 0);
	EXPECT_TRUE(sm.canPlayHorn);

	// Over many starts every horn of the list is picked.
	std::vector<bool> picked(sm.otherCarHorn.size());
	// With an even draw among three horns, the chance that 60 starts miss one of them is about 3 *
	// (2/3)^60, less than one in a billion.
	for(int i = 0; i < 60; ++i)
	{
		sm.PlayOtherCarHorn(true);
		picked[static_cast<size_t>(sm.randomNum)] = true;
		// Stops the horn and reopens the latch. Without it, every second request would stop a horn
		// instead of picking one.
		sm.PlayOtherCarHorn(false);
	}
	EXPECT_EQ(std::count(picked.begin(), picked.end(), true), 3);
}

TEST_F(SoundManagerTest, CrashSoundPicksEitherCrash)
{
	SoundManager &sm = Start();
	int first = 0;
	int second = 0;
	for(int i = 0; i < 60; ++i)
	{
		sm.CrashSound();
		first += Source("carCrash1").IsPlaying();
		second += Source("carCrash2").IsPlaying();
		// Both are stopped before the next round; no time passes in this loop, so a crash left
		// playing would be counted again.
		Source("carCrash1").Stop();
		Source("carCrash2").Stop();
	}
	EXPECT_EQ(first + second, 60) << "exactly one crash each time";
	// An even choice gives about 30 of each with a standard deviation near 4, so a limit of 10
	// leaves wide room for chance.
	EXPECT_GT(first, 10);
	EXPECT_GT(second, 10);
}

TEST_F(SoundManagerTest, RideMusicFollowsTheLoadedLevel)
{
	SoundManager &sm = Start();
	// Level 0 is the menu, whose builder adds nothing, so the first pass expects silence and no
	// ride music for levels 1 to 4.
	for(int level = 0; level <= 4; ++level)
	{
		SCOPED_TRACE("level " + std::to_string(level));
		world->LoadLevelNow(level);
		world->RunFrames(1);
		sm.PlayMenuMusic(false);
		sm.PlayInGamePlayMusic(true);
		const Strings expected = level == 0 ? Strings{} : Strings{"InGamePlayMusic" + std::to_string(level)};
		EXPECT_EQ(PlayingSources(), expected);
		for(int other = 1; other <= 4; ++other)
			EXPECT_EQ(sm.RideMusicOf(other) != nullptr, other == level)
			    << "the music of a level that is not loaded is gone with it";
		sm.PlayInGamePlayMusic(false);
		EXPECT_EQ(PlayingSources(), Strings{});
	}
}

TEST_F(SoundManagerTest, MusicVolumeReachesTheMenuAndTheLoadedRideMusic)
{
	SoundManager &sm = Start();
	// SetValue reaches the manager through the onChange handler wired by the fixture, even though
	// the options screen is still hidden.
	options->musicVolume->SetValue(0.4f);
	EXPECT_FLOAT_EQ(Source("menuMusic").volume, 0.4f);
	EXPECT_FLOAT_EQ(storage->GetFloat(PrefKeys::MusicVolume), 0.4f);

	world->LoadLevelNow(3);
	world->RunFrames(1);
	// Ends the test on null, because the next line dereferences the result.
	ASSERT_TRUE(sm.RideMusicOf(3));
	// The content gives ride music 0.6, so 0.4 shows that the volume chosen before the level was
	// loaded has replaced it.
	EXPECT_FLOAT_EQ(sm.RideMusicOf(3)->volume, 0.4f) << "a level's music arrives at the current volume";
	options->musicVolume->SetValue(0.8f);
	EXPECT_FLOAT_EQ(sm.RideMusicOf(3)->volume, 0.8f);
	EXPECT_FLOAT_EQ(Source("menuMusic").volume, 0.8f);
	EXPECT_FLOAT_EQ(Source("engineSound").volume, 1.f) << "effects keep the sound volume";
}

TEST_F(SoundManagerTest, SoundVolumeReachesTheListedEffectsOnly)
{
	Start();
	options->soundVolume->SetValue(0.3f);
	// Rows at 0.3 follow the slider. Those at 0.5, and the traffic horn at 0.7, keep the volumes
	// from SmallContent, while the menu music stays at the default music volume of 1.
	const std::pair<const char *, float> expected[] = {
	    {"engineSound", 0.3f},      {"carCrash1", 0.3f},       {"carCrash2", 0.3f},
	    {"carBreak", 0.3f},         {"playButtonSound", 0.3f}, {"backButtonSound", 0.3f},
	    {"otherButtonSound", 0.3f}, {"gameStartSound", 0.3f},  {"countDownSound", 0.3f},
	    {"ambulanceSiren", 0.3f},   {"TruckSound", 0.3f},      {"BusSound", 0.3f},
	    {"PoliceSound", 0.3f},      {"carSwooshL", 0.5f},      {"carSwooshR", 0.5f},
	    {"carHornSound", 0.5f},     {"countDownStart", 0.5f},  {"countDownFinal", 0.5f},
	    {"tyreSkid", 0.5f},         {"otherCarHorn0", 0.7f},   {"menuMusic", 1.f},
	};
	for(const auto &[name, volume] : expected)
		EXPECT_FLOAT_EQ(Source(name).volume, volume) << name;
	EXPECT_FLOAT_EQ(storage->GetFloat(PrefKeys::SoundVolume), 0.3f);
}

TEST_F(SoundManagerTest, SlidersAndSwitchesReachWhatIsPlayingWithinTheFrame)
{
	SoundManager &sm = Start();
	sm.PlayEngineSound(true);
	world->RunFrames(1);
	// The cast is unchecked, so this test relies on the audio system running on the null backend.
	auto &backend = static_cast<NullAudioBackend &>(AudioSystem::Current().Backend());
	// Reads the volume from the backend's voice, not from the source, to show that the change got
	// as far as the device. A missing voice is reported and gives -1, which matches no expected
	// volume.
	auto heard = [&](const char *field) {
		const NullAudioBackend::Voice *voice = backend.Find(Source(field).Voice());
		EXPECT_NE(voice, nullptr) << field;
		return voice ? voice->volume : -1.f;
	};
	ASSERT_TRUE(Source("menuMusic").IsPlaying());
	options->musicVolume->SetValue(0.4f);
	options->soundVolume->SetValue(0.6f);
	world->RunFrames(1);
	EXPECT_FLOAT_EQ(heard("menuMusic"), 0.4f) << "the device plays the music at the new volume";
	EXPECT_FLOAT_EQ(heard("engineSound"), 0.6f) << "and the engine";

	// Switching the music off stops the playing theme in the same frame; switching the sound
	// off refuses the next effect at once.
	options->gameObject().SetActive(true);
	// No frame runs from here to the end, so every check below sees the direct effect of a click
	// or call.
	options->music->Click();
	EXPECT_FALSE(Source("menuMusic").IsPlaying());
	EXPECT_EQ(backend.Find(Source("menuMusic").Voice())->state, NullAudioBackend::VoiceState::Stopped);
	options->sound->Click();
	sm.CarBreakSound();
	EXPECT_FALSE(Source("carBreak").IsPlaying());
	options->music->Click();
	EXPECT_TRUE(Source("menuMusic").IsPlaying()) << "music back on starts the theme again";
}

TEST_F(SoundManagerTest, UnpublishesItselfWhenDestroyed)
{
	SoundManager &sm = Start();
	// The check waits for a frame after Destroy(). From then on sm and the fixture's sound pointer
	// must not be used, so only the service lookup is read.
	world->Destroy(sm.gameObject());
	world->RunFrames(1);
	EXPECT_EQ(World::CurrentService<SoundManager>(), nullptr);
}

TEST_F(SoundManagerTest, RideMusicBuiltBeforeItsSoundManagerStillRegisters)
{
	// Loaded before Start(), so the ride music exists while there is no manager to register with.
	world->LoadLevelNow(4);
	GameObject *music = world->Find("InGamePlayMusic4");
	ASSERT_NE(music, nullptr);
	EXPECT_FALSE(music->GetComponent<RideMusic>()->IsRegistered());
	SoundManager &sm = Start();
	// Gives the waiting ride music a frame in which to find the manager that has since appeared.
	world->RunFrames(1);
	EXPECT_TRUE(music->GetComponent<RideMusic>()->IsRegistered());
	EXPECT_EQ(sm.RideMusicOf(4), music->GetComponent<AudioSource>());

	// Refused indexes name the problem.
	sm.RegisterRideMusic(0, *music->GetComponent<AudioSource>());
	// The call returns normally when it refuses a level, so the log line is what shows the
	// refusal.
	EXPECT_TRUE(Log::Contains("only the road levels, 1 and up, have ride music"));
}
