// SPDX-License-Identifier: MIT
// Buses, trucks and police cars sounding as the player car comes near.
#include "audio/TrafficVehicleSounds.h"

#include "SoundFixture.h"
#include "platform/physics/RigidBody.h"

namespace {
	// Places traffic vehicles in front of a player car, runs the world for some frames and checks
	// which source of the sound board is playing. The z given to AddVehicle serves as the distance
	// to the car. A vehicle's component is expected to ask for its sound during RunFrames, and
	// Plays then reads the result from the source. Frames stand for time here, so the counts
	// passed to RunFrames decide what a check means.
	class TrafficVehicleSoundsTest : public SoundFixture {
	protected:
		// The table test calls this directly after Relaunch, so it has to work more than once in a
		// test; car then points at the newest object.
		void SetUp() override
		{
			SoundFixture::SetUp();
			Start(false);
			car = &world->CreateObject("Car(Clone)");
			car->tag = "Car";
		}

		// Name and position are set before the component is attached, so the component does not
		// exist while the vehicle is still at its default place.
		template <class T> T &AddVehicle(const std::string &name, float z)
		{
			GameObject &vehicle = world->CreateObject(name);
			vehicle.transform().localPosition = {0.f, 0.f, z};
			return vehicle.AddComponent<T>();
		}

		// Requests reaching the switchboard: a source that plays after being asked.
		bool Plays(const Ref<AudioSource> &source) { return source && source->IsPlaying(); }

		GameObject *car = nullptr;
	};
} // namespace

TEST_F(TrafficVehicleSoundsTest, EachKindSoundsWithinItsDistanceAndOnlyUnderItsName)
{
	struct Case {
		const char *name;
		float z;
		int kind; // 0 bus, 1 truck, 2 police
		bool sounds;
		const char *why;
	};
	// The 14 and 15 rows pin the limit as exclusive. The two rows at 5 are well within range, so
	// only the name can keep them silent.
	const Case cases[] = {
	    {"OtherBus2(Clone)", 14.f, 0, true, "a bus within 15"},
	    {"OtherBus2(Clone)", 15.f, 0, false, "15 is not below 15"},
	    {"OtherTruck1(Clone)", 19.f, 1, true, "a truck within 20"},
	    {"OtherCar24(Clone)", 59.f, 2, true, "a police car within 60"},
	    {"OtherCar12(Clone)", 61.f, 2, false, "a police car too far away"},
	    {"OtherCar7(Clone)", 5.f, 2, false, "a police sound on an ordinary car stays silent"},
	    {"OtherCar3(Clone)", 5.f, 0, false, "a bus sound on a car stays silent"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// The same kind numbers pick the component here and the source below, so both choices must
		// change together.
		if(c.kind == 0)
			AddVehicle<BusSound>(c.name, c.z);
		else if(c.kind == 1)
			AddVehicle<TruckSound>(c.name, c.z);
		else
			AddVehicle<PoliceCarSound>(c.name, c.z);
		world->RunFrames(3);
		const Ref<AudioSource> &source = c.kind == 0   ? sound->BusSound
		                                 : c.kind == 1 ? sound->TruckSound
		                                               : sound->PoliceSound;
		EXPECT_EQ(Plays(source), c.sounds);
		// Without a reset, the bus at 14 would still be around when the bus at 15 is checked, and
		// could keep the shared source playing.
		Relaunch(false);
		SetUp();
	}
}

TEST_F(TrafficVehicleSoundsTest, PoliceSirenStartsOnceWhilePlaying)
{
	AddVehicle<PoliceCarSound>("OtherCar12(Clone)", 30.f);
	world->RunFrames(3);
	ASSERT_TRUE(Plays(sound->PoliceSound));
	world->RunFrames(20);
	// At about 60 frames a second, 20 frames last 0.33 s. A siren restarted on each frame would
	// still be near 0.
	const float position = sound->PoliceSound->Time();
	EXPECT_GT(position, 0.2f) << "not restarted from the start while it still plays";
}

TEST_F(TrafficVehicleSoundsTest, BusWaitsTwoSecondsAfterItsLastRequest)
{
	AddVehicle<BusSound>("OtherBus1(Clone)", 5.f);
	world->RunFrames(3);
	ASSERT_TRUE(Plays(sound->BusSound));
	world->RunFrames(70); // the one-second clip has ended
	EXPECT_FALSE(Plays(sound->BusSound));
	world->RunFrames(30); // 1.7 s after the request: still not re-armed
	EXPECT_FALSE(Plays(sound->BusSound));
	// This makes 133 frames, about 2.2 s: past the wait, yet too early for a one-second clip
	// restarted at 2 s to have ended.
	world->RunFrames(30);
	EXPECT_TRUE(Plays(sound->BusSound)) << "re-armed 2 s after the request";
}

TEST_F(TrafficVehicleSoundsTest, GameOverScreenSilencesEveryKind)
{
	// This one static flag is expected to silence the truck too. Both vehicles stand at 10, within
	// their limits of 20 and 60, so distance cannot explain the silence.
	PoliceCarSound::GameOverCheck = true;
	AddVehicle<PoliceCarSound>("OtherCar12(Clone)", 10.f);
	AddVehicle<TruckSound>("OtherTruck1(Clone)", 10.f);
	world->RunFrames(10);
	EXPECT_FALSE(Plays(sound->PoliceSound));
	EXPECT_FALSE(Plays(sound->TruckSound));
	// Clearing the static flag also keeps it from leaking into later tests. The checks above are
	// EXPECTs, so a failure there still reaches this line.
	PoliceCarSound::GameOverCheck = false;
	world->RunFrames(3);
	EXPECT_TRUE(Plays(sound->PoliceSound));
}
