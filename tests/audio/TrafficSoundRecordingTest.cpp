// SPDX-License-Identifier: MIT
// A police car in the traffic passing the player, recorded through the wave writer with the
// game's own sound manager, sound content and siren: what the player hears as it goes by.
#include "RecordingFixture.h"
#include "audio/SoundManager.h"
#include "audio/TrafficVehicleSounds.h"
#include "core/PrefKeys.h"
#include "platform/prefs/PrefStore.h"
#include "scenes/SoundScene.h"

namespace {
	constexpr double SIREN_LENGTH = 4.0; // s, the police_siren clip of content/soundbank.json
	// The siren's wail sweeps between these (Hz), so its energy lies in this band.
	constexpr double SWEEP_LOW = 560.0;
	constexpr double SWEEP_HIGH = 1450.0;
	constexpr float HEARD = 0.01f;

	class TrafficSoundRecordingTest : public RecordingFixture {
	protected:
		// The game's sound manager from content/sound.json under a kept root, music off so
		// that the effects are all that is heard, and the player car at the origin.
		void BuildRide()
		{
			world->prefs().SetInt(PrefKeys::CanPlayMusic, 0);
			World::Batch batch(*world);
			GameObject &root = world->CreateObject("MainParent");
			world->DontDestroyOnLoad(root);
			BuildSoundManager(*world, root.transform(), LoadSoundContent());
			player = &world->CreateObject("Car(Clone)");
			player->tag = "Car";
		}

		GameObject *player = nullptr;
	};
} // namespace

TEST_F(TrafficSoundRecordingTest, APassingPoliceCarSoundsItsSirenOnceAndItIsNotRestarted)
{
	START_RECORDING_OR_SKIP("police_siren");
	ASSERT_NO_FATAL_FAILURE(BuildRide());
	GameObject &police = world->CreateObject("OtherCar12(Clone)");
	police.AddComponent<PoliceCarSound>();
	// Oncoming from 100 units ahead at 60 units a second: within 60 units from 0.67 s to
	// 2.67 s, so for half the siren's length; it keeps asking while the siren plays.
	constexpr int FRAMES = 330; // 5.5 s
	int firstNear = -1;
	int lastNear = -1;
	RunRealFrames(FRAMES, [&](int frame) {
		const float z = 100.f - 60.f * static_cast<float>(frame) * static_cast<float>(FRAME);
		police.transform().localPosition = {-2.f, 0.f, z};
		if(std::abs(z) < 60.f)
		{
			firstNear = firstNear < 0 ? frame : firstNear;
			lastNear = frame;
		}
	});
	ASSERT_NE(World::CurrentService<SoundManager>(), nullptr);
	EXPECT_FALSE(World::CurrentService<SoundManager>()->PoliceSound->IsPlaying())
	    << "the one-shot siren has ended";
	const WavFile wav = StopRecording(5.0);

	const std::optional<double> onset = wav.Onset(HEARD);
	ASSERT_TRUE(onset) << "the siren was not heard";
	const double t = *onset;
	// The recording began a little before the first frame, and a busy machine may run a frame
	// late, so the siren is heard from the frame the car came within 60 units, a little later.
	EXPECT_GT(t, firstNear * FRAME - 0.05) << "not before the car comes within 60 units";
	EXPECT_LT(t, firstNear * FRAME + 0.6) << "as the car comes within 60 units";
	ASSERT_GT(wav.Seconds(), t + SIREN_LENGTH + 0.5);
	ASSERT_LT((lastNear - firstNear) * FRAME, SIREN_LENGTH - 1.0)
	    << "the car must leave while the siren plays";

	// The wail: low as it starts, high 0.9 s in, and nearly all of it in the sweep's band.
	const WavFile::Band rising = wav.BandOf(t + 0.15, t + 0.35, SWEEP_LOW, SWEEP_HIGH);
	const WavFile::Band top = wav.BandOf(t + 0.95, t + 1.05, SWEEP_LOW, SWEEP_HIGH);
	const WavFile::Band falling = wav.BandOf(t + 1.6, t + 1.75, SWEEP_LOW, SWEEP_HIGH);
	EXPECT_GT(rising.share, 0.6) << "siren energy in its band";
	EXPECT_GT(top.share, 0.6);
	EXPECT_LT(rising.peakFrequency, 1000.0);
	EXPECT_NEAR(top.peakFrequency, 1380.0, 60.0) << "the top of the sweep";
	EXPECT_LT(falling.peakFrequency, top.peakFrequency - 200.0) << "and down again";
	EXPECT_GT(wav.Rms(t + 2.0, t + 3.0), 0.02) << "still wailing after the car has gone by";

	// Heard once: a restart while the car was near would still sound past the clip's end.
	EXPECT_LT(wav.Rms(t + SIREN_LENGTH + 0.05, wav.Seconds()), 1e-4) << "the siren sounded again";
}

TEST_F(TrafficSoundRecordingTest, AnOrdinaryCarWithThePoliceSoundStaysSilent)
{
	START_RECORDING_OR_SKIP("police_siren");
	ASSERT_NO_FATAL_FAILURE(BuildRide());
	GameObject &car = world->CreateObject("OtherCar7(Clone)");
	car.AddComponent<PoliceCarSound>();
	car.transform().localPosition = {2.f, 0.f, 10.f};
	RunRealFrames(60);
	const WavFile wav = StopRecording(0.9);
	EXPECT_LT(wav.Peak(0.0, wav.Seconds()), 1e-4) << "only police cars sound the siren";
}
