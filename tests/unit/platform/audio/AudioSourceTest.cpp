// SPDX-License-Identifier: MIT
// Audio sources: playback states and positions, the end of a clip, looping, and what the
// backend is asked.
#include "platform/audio/AudioSource.h"

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"

#include <gtest/gtest.h>

namespace {
	// Drives AudioSource components in a World and compares what they report with what reached the
	// NullAudioBackend, which keeps voices and a log of calls that tests can read. Time is handed
	// in, either straight through AudioSystem::Update or by World::RunFrames, so positions can be
	// checked as plain numbers. The fixture gives each test its own World, and its helpers make a
	// source with a clip of a chosen length and find the voice behind it. Later tests replace the
	// backend, or let the system lose and reopen it, and expect the sounding sources to be carried
	// over.
	class AudioSourceTest : public ::testing::Test {
	protected:
		// Some tests provoke warnings on purpose; with the echo off they still reach the history
		// that Log::Contains searches.
		void SetUp() override { Log::SetEcho(false); }
		void TearDown() override
		{
			// The World goes while the echo is still off, so whatever its sources log as they are
			// torn down stays out of the test output.
			world.reset();
			Log::SetEcho(true);
		}

		// The clip has a length but no samples, and its name is the source's name plus "Clip",
		// which tests later look for in the backend ("MusicClip"). Properties such as playOnAwake
		// can only be set after the component has been added, so a test that needs them at waking
		// wraps the call in a World::Batch.
		AudioSource &AddSource(float clipSeconds, bool loop = false, const char *name = "Source")
		{
			auto clip = std::make_shared<AudioClip>();
			clip->name = std::string(name) + "Clip";
			clip->duration = clipSeconds;
			AudioSource &source = world->CreateObject(name).AddComponent<AudioSource>();
			source.clip = clip;
			source.loop = loop;
			return source;
		}
		NullAudioBackend &Backend()
		{
			// The cast is unchecked: it holds only while the current backend is a NullAudioBackend
			// or a class derived from it, as the ones in this suite are.
			return static_cast<NullAudioBackend &>(AudioSystem::Current().Backend());
		}
		const NullAudioBackend::Voice &VoiceOf(const AudioSource &source)
		{
			const NullAudioBackend::Voice *voice = Backend().Find(source.Voice());
			// GoogleTest's ASSERT macros cannot be used in a function that returns a value. The
			// failure is noted instead, and the static blank voice below gives the caller a valid
			// reference to go on with.
			EXPECT_NE(voice, nullptr);
			static const NullAudioBackend::Voice none;
			return voice ? *voice : none;
		}

		std::unique_ptr<World> world = std::make_unique<World>();
	};

	enum class Op { Play, Pause, UnPause, Stop, Advance };
	// `seconds` matters to Advance only; the other operations leave it at 0.
	struct Step {
		Op op;
		float seconds = 0.f;
	};
} // namespace

TEST_F(AudioSourceTest, KeepsPositionThroughPlayPauseStopAndClipEnd)
{
	struct Case {
		std::vector<Step> steps;
		bool loop;
		float pitch;
		double time;
		bool playing;
		bool paused;
		const char *why;
	};
	// The clip lasts 2 s in each row. So 2.5 s ends a one-shot but leaves a loop at 2.5 - 2 = 0.5,
	// and half a second at pitch 2 covers 1 s of the clip.
	const Case cases[] = {
	    {{{Op::Play}, {Op::Advance, 0.5f}},
	     false,
	     1.f,
	     0.5,
	     true,
	     false,
	     "playing moves with the time given"},
	    {{{Op::Play}, {Op::Advance, 0.5f}, {Op::Pause}, {Op::Advance, 0.7f}},
	     false,
	     1.f,
	     0.5,
	     false,
	     true,
	     "pause holds the position"},
	    {{{Op::Play}, {Op::Advance, 0.5f}, {Op::Pause}, {Op::Play}, {Op::Advance, 0.25f}},
	     false,
	     1.f,
	     0.75,
	     true,
	     false,
	     "play on a paused source resumes"},
	    {{{Op::Play}, {Op::Advance, 0.5f}, {Op::Pause}, {Op::UnPause}, {Op::Advance, 0.25f}},
	     false,
	     1.f,
	     0.75,
	     true,
	     false,
	     "unpause resumes"},
	    {{{Op::Play}, {Op::Advance, 0.5f}, {Op::Play}, {Op::Advance, 0.25f}},
	     false,
	     1.f,
	     0.25,
	     true,
	     false,
	     "play on a playing source restarts"},
	    {{{Op::Play}, {Op::Advance, 0.5f}, {Op::Stop}}, false, 1.f, 0.0, false, false, "stop rewinds"},
	    {{{Op::Play}, {Op::Advance, 0.5f}, {Op::Pause}, {Op::Stop}, {Op::UnPause}},
	     false,
	     1.f,
	     0.0,
	     false,
	     false,
	     "a stopped source does not unpause"},
	    {{{Op::Play}, {Op::Advance, 0.5f}, {Op::UnPause}, {Op::Advance, 0.25f}},
	     false,
	     1.f,
	     0.75,
	     true,
	     false,
	     "unpause never restarts a playing source"},
	    {{{Op::Play}, {Op::Advance, 2.5f}},
	     false,
	     1.f,
	     0.0,
	     false,
	     false,
	     "a one-shot stops, rewound, at its end"},
	    {{{Op::Play}, {Op::Advance, 1.f}, {Op::Advance, 1.f}},
	     false,
	     1.f,
	     0.0,
	     false,
	     false,
	     "reaching the end exactly ends it"},
	    {{{Op::Play}, {Op::Advance, 2.5f}}, true, 1.f, 0.5, true, false, "a loop wraps round"},
	    {{{Op::Play}, {Op::Advance, 0.5f}}, false, 2.f, 1.0, true, false, "pitch 2 plays twice as fast"},
	    {{{Op::Play}, {Op::Advance, 0.5f}}, false, 0.f, 0.0, true, false, "pitch 0 holds the position"},
	    {{{Op::Pause}, {Op::Advance, 0.5f}},
	     false,
	     1.f,
	     0.0,
	     false,
	     false,
	     "pausing a stopped source does nothing"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// The old World is destroyed before the next one is built. Assigning the new one directly
		// would build it while the old one still lived, with two worlds around for a moment.
		world.reset();
		world = std::make_unique<World>();
		AudioSource &source = AddSource(2.f, c.loop);
		source.pitch = c.pitch;
		for(const Step &step : c.steps)
			switch(step.op)
			{
			case Op::Play:
				source.Play();
				break;
			case Op::Pause:
				source.Pause();
				break;
			case Op::UnPause:
				source.UnPause();
				break;
			case Op::Stop:
				source.Stop();
				break;
			case Op::Advance:
				// Moves the audio alone, without running a World frame, so the time passed is just
				// what the row says.
				AudioSystem::Current().Update(step.seconds);
				break;
			}
		EXPECT_NEAR(source.Time(), c.time, 1e-6);
		EXPECT_EQ(source.IsPlaying(), c.playing);
		EXPECT_EQ(source.IsPaused(), c.paused);
		// Voice id 0 means the source has no voice. The row that only pauses never plays, so it
		// may have nothing to compare.
		if(source.Voice())
		{
			const NullAudioBackend::VoiceState expected = c.playing  ? NullAudioBackend::VoiceState::Playing
			                                              : c.paused ? NullAudioBackend::VoiceState::Paused
			                                                         : NullAudioBackend::VoiceState::Stopped;
			EXPECT_EQ(VoiceOf(source).state, expected) << "the backend follows the source";
		}
	}
}

TEST_F(AudioSourceTest, WorldAdvancesSoundsWithUnscaledTimeOncePerFrame)
{
	// Two listeners, because one that advanced the sounds itself would show up as extra time: 30
	// frames of 1/60 s are 0.5 s, and a second helping would make it 1 s.
	world->CreateObject("Ears").AddComponent<AudioListener>();
	world->CreateObject("MoreEars").AddComponent<AudioListener>();
	AudioSource &music = AddSource(100.f, true);
	music.Play();
	world->time.timeScale = 0.f; // the pause screen: game time stands still, music goes on
	world->RunFrames(30);
	EXPECT_NEAR(music.Time(), 0.5, 1e-4) << "listeners must not add to the World's own pace";
}

TEST_F(AudioSourceTest, SendsSettingsToTheBackendOnlyWhenTheyChange)
{
	AudioSource &engine = AddSource(1.f, true);
	engine.volume = 0.5f;
	engine.Play();
	const NullAudioBackend::Voice &voice = VoiceOf(engine);
	EXPECT_EQ(voice.clip, "SourceClip");
	EXPECT_FLOAT_EQ(voice.volume, 0.5f);
	EXPECT_TRUE(voice.loop);

	// CallCount() is a running total, so the difference from this value is the number of calls
	// made since.
	const size_t before = Backend().CallCount();
	AudioSystem::Current().Update(0.1f);
	AudioSystem::Current().Update(0.1f);
	EXPECT_EQ(Backend().CallCount(), before) << "nothing changed, nothing sent";

	engine.pitch = 1.4f;
	engine.volume = 3.f;
	AudioSystem::Current().Update(0.1f);
	EXPECT_FLOAT_EQ(VoiceOf(engine).pitch, 1.4f);
	EXPECT_FLOAT_EQ(VoiceOf(engine).volume, 1.f) << "volumes are clamped to 0-1";
	// One call for the pitch and one for the volume; the loop flag stayed the same and is not sent
	// again.
	EXPECT_EQ(Backend().CallCount(), before + 2);
}

TEST_F(AudioSourceTest, RefusesToPlayWithoutClipOrWhileSwitchedOff)
{
	// Added by hand because AddSource always supplies a clip.
	AudioSource &silent = world->CreateObject("Silent").AddComponent<AudioSource>();
	silent.Play();
	EXPECT_FALSE(silent.IsPlaying());
	EXPECT_TRUE(Log::Contains("has no clip"));

	// This source has a clip, so being switched off is the only reason left for refusing.
	AudioSource &hidden = AddSource(1.f);
	hidden.gameObject().SetActive(false);
	hidden.Play();
	EXPECT_FALSE(hidden.IsPlaying());
	EXPECT_TRUE(Log::Contains("while it is switched off"));
	EXPECT_EQ(Backend().LiveVoices(), 0u) << "a refused play makes no voice";
}

TEST_F(AudioSourceTest, SwitchingOffStopsAndPlayOnAwakePlaysAgain)
{
	AudioSource *made = nullptr;
	{
		// The batch holds back waking until its scope closes. By then the clip and playOnAwake are
		// set; without it the source would wake before either was.
		World::Batch batch(*world);
		made = &AddSource(10.f);
		made->playOnAwake = true;
	}
	AudioSource &source = *made;
	ASSERT_TRUE(source.IsPlaying()) << "it woke switched on";
	// Moves the position off zero, so that the zero found after switching off shows a rewind and
	// not a sound that had never moved.
	AudioSystem::Current().Update(1.f);

	source.gameObject().SetActive(false);
	EXPECT_FALSE(source.IsPlaying());
	EXPECT_EQ(source.Time(), 0.0);

	// playOnAwake acts at each switching on, not only the first, and the sound begins again from
	// the start.
	source.gameObject().SetActive(true);
	EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, CopiesTakeSettingsNotPlaybackAndDestroyReleasesVoices)
{
	AudioSource &original = AddSource(5.f, true);
	original.volume = 0.3f;
	original.Play();
	AudioSystem::Current().Update(1.f);

	AudioSource &copy = *world->Instantiate(original.gameObject()).GetComponent<AudioSource>();
	// Compares the shared pointers: the copy refers to the same clip and does not get one of its
	// own.
	EXPECT_EQ(copy.clip, original.clip);
	EXPECT_TRUE(copy.loop);
	EXPECT_FLOAT_EQ(copy.volume, 0.3f);
	EXPECT_FALSE(copy.IsPlaying());
	EXPECT_EQ(copy.Time(), 0.0);
	// A voice belongs to one source. Were the id copied along with the settings, stopping or
	// destroying either source would silence the other.
	EXPECT_EQ(copy.Voice(), 0u);

	copy.Play();
	EXPECT_NE(copy.Voice(), original.Voice());
	EXPECT_EQ(Backend().LiveVoices(), 2u);
	world->Destroy(copy.gameObject());
	world->Destroy(original.gameObject());
	// Destroy() waits for the end of the frame, so one frame has to run before the voices and the
	// list of sources are counted.
	world->RunFrames(1);
	EXPECT_EQ(Backend().LiveVoices(), 0u);
	EXPECT_TRUE(AudioSystem::Current().Sources().empty());
}

TEST_F(AudioSourceTest, ChangingTheClipMakesANewVoice)
{
	AudioSource &source = AddSource(5.f);
	source.Play();
	const VoiceId first = source.Voice();
	auto other = std::make_shared<AudioClip>();
	other->name = "Other";
	other->duration = 1.f;
	source.clip = other;
	source.Play();
	EXPECT_NE(source.Voice(), first);
	// A voice stays tied to the clip it was created for, so playing a different clip releases the
	// old voice rather than leaving it behind in the backend.
	EXPECT_EQ(Backend().Find(first), nullptr);
	EXPECT_EQ(VoiceOf(source).clip, "Other");
	// 1.5 s lies past the new clip's 1 s but well short of the old one's 5 s, so only the new
	// length can have ended it.
	AudioSystem::Current().Update(1.5f);
	EXPECT_FALSE(source.IsPlaying()) << "the new clip's length ends it";
}

TEST_F(AudioSourceTest, NewBackendTakesOverTheSoundingSources)
{
	AudioSource &music = AddSource(60.f, true, "Music");
	AudioSource &paused = AddSource(60.f, true, "Paused");
	AudioSource &idle = AddSource(1.f, false, "Idle");
	music.Play();
	paused.Play();
	paused.Pause();
	idle.Play();
	idle.Stop();
	AudioSystem::Current().Update(2.f);

	auto replacement = std::make_unique<NullAudioBackend>();
	// The reference is taken before the move: the AudioSystem then owns the backend, and `next`
	// stays good for as long as that one is installed.
	NullAudioBackend &next = *replacement;
	AudioSystem::Current().SetBackend(std::move(replacement));
	ASSERT_EQ(&AudioSystem::Current().Backend(), &next);
	ASSERT_NE(next.Find(music.Voice()), nullptr);
	EXPECT_EQ(next.Find(music.Voice())->state, NullAudioBackend::VoiceState::Playing);
	ASSERT_NE(next.Find(paused.Voice()), nullptr);
	EXPECT_EQ(next.Find(paused.Voice())->state, NullAudioBackend::VoiceState::Paused);
	EXPECT_EQ(idle.Voice(), 0u) << "a stopped source gets a voice when it next plays";
	EXPECT_EQ(next.LiveVoices(), 2u);
	// The change of backend does not rewind: the position lives on in the source through the loss
	// of its old voice.
	EXPECT_NEAR(music.Time(), 2.0, 1e-6);
}

TEST_F(AudioSourceTest, SilentStandInGivesWayToTheClipMadeLater)
{
	// Three sources set up on stand-ins (clips without samples, as the sound scene makes them
	// while the sound bank is still at work): one playing, one paused, one never played.
	AudioSource &playing = AddSource(96.f, true, "Music");
	AudioSource &paused = AddSource(4.f, false, "Siren");
	AudioSource &idle = AddSource(1.f, false, "Click");
	for(AudioSource *source : {&playing, &paused, &idle})
		AudioSystem::Current().AddClip(source->clip);
	playing.Play();
	paused.Play();
	// Six frames are 0.1 s, enough to bring both sources off zero so that the later checks for a
	// start from 0 mean something.
	world->RunFrames(6);
	paused.Pause();
	const std::shared_ptr<const AudioClip> pausedStandIn = paused.clip;

	auto madeLike = [](const AudioSource &source) {
		auto clip = std::make_shared<AudioClip>(*source.clip);
		clip->samples.assign(64, int16_t{1000});
		return clip;
	};
	const std::shared_ptr<const AudioClip> music = madeLike(playing);
	const std::shared_ptr<const AudioClip> click = madeLike(idle);
	AudioSystem::Current().AddClip(music);
	EXPECT_EQ(playing.clip, music) << "a playing source switches at once";
	EXPECT_TRUE(playing.IsPlaying());
	EXPECT_DOUBLE_EQ(playing.Time(), 0.0) << "from the made clip's start";
	EXPECT_EQ(VoiceOf(playing).clip, "MusicClip");
	EXPECT_EQ(VoiceOf(playing).state, NullAudioBackend::VoiceState::Playing);
	EXPECT_EQ(paused.clip, pausedStandIn) << "another clip's arrival leaves it alone";

	AudioSystem::Current().AddClip(click);
	EXPECT_NE(idle.clip, click) << "a stopped source keeps its stand-in until it plays";
	// The stopped source looks for the finished clip when it plays, so its voice is made for that
	// clip and not for the silent one.
	idle.Play();
	EXPECT_EQ(idle.clip, click);
	EXPECT_EQ(VoiceOf(idle).state, NullAudioBackend::VoiceState::Playing);

	// A clip made over one that has samples leaves the sources holding the old one as they are.
	const std::shared_ptr<const AudioClip> remade = madeLike(playing);
	// `playing` already holds `music`, which has samples, so this further clip of the same name
	// must not interrupt it.
	AudioSystem::Current().AddClip(remade);
	EXPECT_EQ(playing.clip, music);

	// The paused one stays paused on its new clip, at its start.
	const std::shared_ptr<const AudioClip> siren = madeLike(paused);
	AudioSystem::Current().AddClip(siren);
	EXPECT_EQ(paused.clip, siren);
	EXPECT_TRUE(paused.IsPaused());
	EXPECT_DOUBLE_EQ(paused.Time(), 0.0);
	paused.UnPause();
	EXPECT_EQ(VoiceOf(paused).state, NullAudioBackend::VoiceState::Playing);
}

TEST(NullAudioBackend, KeepsOnlyTheRecentCalls)
{
	NullAudioBackend backend;
	AudioClip clip;
	clip.name = "Engine";
	const VoiceId voice = backend.CreateVoice(clip);
	// Together with CreateVoice this makes CALL_LOG_LIMIT + 11 calls. The log keeps the last
	// CALL_LOG_LIMIT, so the create call and pitches 0 to 9 fall out and the oldest entry left is
	// pitch 10.
	for(size_t i = 0; i < NullAudioBackend::CALL_LOG_LIMIT + 10; ++i)
		backend.SetPitch(voice, static_cast<float>(i));
	const std::vector<NullAudioBackend::Call> calls = backend.Calls();
	ASSERT_EQ(calls.size(), NullAudioBackend::CALL_LOG_LIMIT);
	// The count goes on past the log's limit, so comparing it before and after a step stays valid
	// even once old entries are dropped.
	EXPECT_EQ(backend.CallCount(), NullAudioBackend::CALL_LOG_LIMIT + 11);
	for(size_t i = 0; i < calls.size(); ++i)
		ASSERT_EQ(calls[i].value, static_cast<float>(i + 10)) << "oldest first, the eleven oldest dropped";
	EXPECT_EQ(calls.front().kind, NullAudioBackend::CallKind::Pitch) << "the create call went first";
}

namespace {
	// A device backend that can be unplugged: it reports itself lost while `isGone` is set.
	class UnpluggableBackend : public NullAudioBackend {
	public:
		// Keeps a reference to the test's flag, not a copy, so the test can unplug the device
		// after the backend has been handed to the AudioSystem.
		explicit UnpluggableBackend(const bool &gone) : isGone(gone) {}
		const char *Name() const override { return "device"; }
		bool IsLost() override { return isGone; }

	private:
		const bool &isGone;
	};
} // namespace

TEST_F(AudioSourceTest, ALostDeviceComesBackWithTheSoundWhereItShouldBeNow)
{
	bool isGone = false;
	bool isThere = true; // whether reopening finds the device
	int reopenings = 0;
	UnpluggableBackend *device = nullptr;
	// Stands for opening the device: counts each try, returns null while it is absent, and
	// otherwise points `device` at the newest backend so the test can recognise it once installed.
	const auto reopen = [&]() -> std::unique_ptr<AudioBackend> {
		++reopenings;
		if(!isThere)
			return nullptr;
		auto next = std::make_unique<UnpluggableBackend>(isGone);
		device = next.get();
		return next;
	};
	AudioSystem &audio = AudioSystem::Current();
	auto first = std::make_unique<UnpluggableBackend>(isGone);
	device = first.get();
	audio.SetBackend(std::move(first));
	// The flag says whether the device is missing already, and 3.0 is the time in seconds between
	// tries to reopen it.
	audio.KeepDevice(reopen, false, 3.0);

	AudioSource &music = AddSource(60.f, true, "Music");
	AudioSource &engine = AddSource(2.f, true, "Engine");
	AudioSource &paused = AddSource(60.f, false, "Paused");
	music.volume = .4f;
	engine.pitch = 1.5f;
	music.Play();
	engine.Play();
	paused.Play();
	audio.Update(1.f);
	// Paused after 1 s while the other two run on, so its position must still be 1.0 when the
	// device returns.
	paused.Pause();
	audio.Update(1.f);

	// Drops what was logged during setup, so the count below holds only warnings from the loss
	// onwards.
	Log::ClearHistory();
	isGone = true;
	isThere = false;
	audio.Update(.5f);
	EXPECT_STREQ(audio.Backend().Name(), "null") << "silent, not stuck on a dead device";
	EXPECT_TRUE(audio.IsDeviceMissing());
	for(int i = 0; i < 4 * 60; ++i)
		audio.Update(1.f / 60.f); // 4 s without the device
	EXPECT_EQ(reopenings, 1) << "tried again after 3 s, not every frame";
	int warnings = 0;
	for(const Log::Line &line : Log::History())
		warnings += line.level == Log::Level::Warning;
	EXPECT_EQ(warnings, 1) << "the loss is told once";

	isGone = false;
	isThere = true;
	// With the 4 s above this makes 6 s, when the second try falls due. The extra frame covers a
	// sum of 1/60 s steps that ends just short of it.
	for(int i = 0; i < 2 * 60 + 1; ++i)
		audio.Update(1.f / 60.f);
	EXPECT_EQ(reopenings, 2);
	ASSERT_EQ(&audio.Backend(), device) << "the device that came back plays again";
	EXPECT_FALSE(audio.IsDeviceMissing());
	// 2 s before the loss, 0.5 s at it, 4 s and about 2 s without the device: the music went on.
	EXPECT_NEAR(music.Time(), 8.5, 0.05);
	const NullAudioBackend::Voice *musicVoice = device->Find(music.Voice());
	ASSERT_NE(musicVoice, nullptr);
	EXPECT_EQ(musicVoice->state, NullAudioBackend::VoiceState::Playing);
	EXPECT_NEAR(musicVoice->position, 8.5, 0.05) << "from where the music is now, not from its start";
	EXPECT_FLOAT_EQ(musicVoice->volume, .4f);
	EXPECT_TRUE(musicVoice->loop);
	const NullAudioBackend::Voice *engineVoice = device->Find(engine.Voice());
	ASSERT_NE(engineVoice, nullptr);
	EXPECT_EQ(engineVoice->state, NullAudioBackend::VoiceState::Playing);
	EXPECT_TRUE(engineVoice->loop);
	EXPECT_FLOAT_EQ(engineVoice->pitch, 1.5f);
	// The engine covers about 8.5 * 1.5 = 12.75 s of sound; in a 2 s loop that wraps to roughly
	// 0.75, a position the new voice can start from.
	EXPECT_LT(engineVoice->position, 2.0) << "a looping clip goes on within its length";
	const NullAudioBackend::Voice *pausedVoice = device->Find(paused.Voice());
	ASSERT_NE(pausedVoice, nullptr);
	EXPECT_EQ(pausedVoice->state, NullAudioBackend::VoiceState::Paused);
	EXPECT_NEAR(pausedVoice->position, 1.0, 1e-6);
}

TEST_F(AudioSourceTest, ADeviceMissingAtStartIsLookedForUntilItAppears)
{
	bool isThere = false;
	const bool isGone = false;
	AudioSystem &audio = AudioSystem::Current();
	// Passing true starts the watch with the device already missing: the system plays on its null
	// backend and looks for a device at intervals.
	audio.KeepDevice(
	    [&]() -> std::unique_ptr<AudioBackend> {
		    return isThere ? std::make_unique<UnpluggableBackend>(isGone) : nullptr;
	    },
	    true, 3.0);
	AudioSource &music = AddSource(60.f, true, "Music");
	music.Play();
	// Long enough for one try, which finds nothing and must leave the null backend in place.
	audio.Update(3.5f);
	EXPECT_STREQ(audio.Backend().Name(), "null");
	isThere = true;
	// Another full interval, so the next try is due and now succeeds; the music that began in
	// silence gets a playing voice on the device.
	audio.Update(3.f);
	ASSERT_STREQ(audio.Backend().Name(), "device");
	EXPECT_EQ(static_cast<NullAudioBackend &>(audio.Backend()).Find(music.Voice())->state,
	          NullAudioBackend::VoiceState::Playing);

	audio.KeepDevice({}, false);
	isThere = false;
	EXPECT_FALSE(audio.IsDeviceMissing()) << "an empty reopen stops the watch";
}
