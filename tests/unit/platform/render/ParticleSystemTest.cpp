// SPDX-License-Identifier: MIT
// Particles simulated in game time: emission at the rate, lifetimes, stopping, freezing at
// time scale 0, and a generator of their own that leaves the game's stream alone.
#include "platform/render/ParticleSystem.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/World.h"

#include <gtest/gtest.h>

namespace {
	// Gives each test a fresh world with no particle systems in it. Tests set up a system, start
	// it and then step the world by frames, so 60 frames stand for one second of game time.
	class ParticleWorld : public ::testing::Test {
	protected:
		// The values are chosen for easy counting: 30 a second is one particle every other frame,
		// none dies before 2 s, and without speed they stay where they were born. Tests change
		// what they need before Play. The world holds the system.
		ParticleSystem &AddSystem(const glm::vec3 &position = glm::vec3(0.f))
		{
			GameObject &object = world.CreateObject("Smoke");
			object.transform().localPosition = position;
			ParticleSystem &system = object.AddComponent<ParticleSystem>();
			system.emissionRate = 30.f;
			system.lifetime = 2.f;
			system.startSpeed = 0.f;
			return system;
		}
		World world; // 60 frames per second
	};
} // namespace

TEST_F(ParticleWorld, EmitsAtItsRateAndRetiresParticlesAtTheirLifetime)
{
	ParticleSystem &system = AddSystem();
	system.lifetime = .5f;
	system.Play();
	world.RunFrames(30);
	// The margin of one allows for a particle born or retired right on the last frame.
	EXPECT_NEAR(system.ParticleCount(), 15, 1) << "30 per second for half a second";
	world.RunFrames(60);
	EXPECT_NEAR(system.ParticleCount(), 15, 1) << "as many die as are born once the first have lived out";
	for(const ParticleSystem::Particle &particle : system.Particles())
		EXPECT_LT(particle.age, .5f);
}

TEST_F(ParticleWorld, StopEndsEmissionButLetsParticlesLiveOut)
{
	ParticleSystem &system = AddSystem();
	system.Play();
	world.RunFrames(30);
	system.Stop();
	const int out = system.ParticleCount();
	EXPECT_FALSE(system.IsPlaying());
	EXPECT_TRUE(system.IsAlive());
	// One second more makes the oldest particle at most 1.5 s old, short of its 2 s.
	world.RunFrames(60);
	EXPECT_EQ(system.ParticleCount(), out) << "nothing new after Stop, nothing old gone before 2 s";
	// Together with the 60 before, 121 frames have passed since Stop, one more than the 2 s the
	// youngest particle has to live.
	world.RunFrames(61);
	EXPECT_EQ(system.ParticleCount(), 0);
	EXPECT_FALSE(system.IsAlive());
	system.Play();
	system.Clear();
	EXPECT_FALSE(system.IsPlaying());
}

TEST_F(ParticleWorld, FreezesWhileTheGameIsPaused)
{
	ParticleSystem &system = AddSystem();
	system.startSpeed = 2.f;
	system.Play();
	world.RunFrames(20);
	// A copy, since the comparison needs the values from before the pause.
	const std::vector<ParticleSystem::Particle> before = system.Particles();
	world.time.timeScale = 0.f;
	world.RunFrames(120);
	ASSERT_EQ(system.ParticleCount(), static_cast<int>(before.size())) << "time scale 0 emits nothing";
	for(size_t i = 0; i < before.size(); ++i)
	{
		EXPECT_EQ(system.Particles()[i].position, before[i].position)
		    << "particle " << i << " moved while paused";
		EXPECT_EQ(system.Particles()[i].age, before[i].age);
	}
	world.time.timeScale = 1.f;
	world.RunFrames(1);
	// The first particle is still the same one, because after 21 frames none has reached its
	// lifetime.
	EXPECT_GT(system.Particles()[0].age, before[0].age);
}

TEST_F(ParticleWorld, MovesParticlesByTheirSpeedGravityAndDrag)
{
	ParticleSystem &system = AddSystem({0.f, 1.f, 0.f});
	system.spreadAngle = 0.f;
	system.startSpeed = 3.f;
	// No steady emission, so the burst's single particle is the only one to follow.
	system.emissionRate = 0.f;
	system.burstCount = 1;
	system.gravity = {0.f, -10.f, 0.f};
	system.startSize = 1.f;
	system.endSize = 3.f;
	system.Play();
	ASSERT_EQ(system.ParticleCount(), 1) << "the burst comes with Play";
	// One second is half the 2 s lifetime. Forward travel is 3 x 1 = 3, and the fall is 10 / 2 = 5
	// from a height of 1, about -4; the check at -3 leaves room for stepping in frames.
	world.RunFrames(60);
	const ParticleSystem::Particle &particle = system.Particles()[0];
	EXPECT_NEAR(particle.position.z, 3.f, .05f) << "along the emitter's forward axis";
	EXPECT_LT(particle.position.y, 1.f - 4.f) << "and falling";
	EXPECT_NEAR(particle.size, 2.f, .02f) << "half way through its life, half way to its end size";
	EXPECT_NEAR(particle.color.w, .5f, .02f);
}

TEST_F(ParticleWorld, EndsEmissionAfterItsDurationWhenNotLooping)
{
	ParticleSystem &system = AddSystem();
	system.isLooping = false;
	system.duration = .5f;
	system.Play();
	world.RunFrames(60);
	EXPECT_FALSE(system.IsPlaying());
	// Emission ended at .5 s with about 15 born, and at 1 s they are all still within their
	// lifetime.
	EXPECT_NEAR(system.ParticleCount(), 15, 1);
}

TEST_F(ParticleWorld, NeverExceedsItsMaximum)
{
	ParticleSystem &system = AddSystem();
	system.emissionRate = 1000.f;
	system.maxParticles = 25;
	system.Play();
	// Half a second at this rate asks for 500 particles and none dies in that time, so the count
	// must sit exactly at the limit.
	world.RunFrames(30);
	EXPECT_EQ(system.ParticleCount(), 25);
}

TEST_F(ParticleWorld, RepeatsItselfFromItsSeedWithoutTouchingTheGameStream)
{
	// Neither system is given a seed, so equal velocities need both to start from the same
	// default.
	ParticleSystem &first = AddSystem();
	ParticleSystem &second = AddSystem();
	for(ParticleSystem *system : {&first, &second})
	{
		system->startSpeed = 5.f;
		system->spreadAngle = 90.f;
		system->Play();
	}
	// An untouched world shows what the game's generator gives first. The comparison relies on new
	// worlds starting from the same seed.
	World reference;
	const int expected = reference.random.Range(0, 1000000);
	world.RunFrames(30);
	ASSERT_EQ(first.ParticleCount(), second.ParticleCount());
	for(int i = 0; i < first.ParticleCount(); ++i)
		EXPECT_EQ(first.Particles()[static_cast<size_t>(i)].velocity,
		          second.Particles()[static_cast<size_t>(i)].velocity);
	EXPECT_NE(first.Particles()[0].velocity, first.Particles()[1].velocity) << "spread within the cone";
	EXPECT_EQ(world.random.Range(0, 1000000), expected) << "emission drew from the game's generator";
}

TEST_F(ParticleWorld, PlaysOnAwakeWhenAsked)
{
	GameObject &object = world.CreateTemplate("Sparks");
	ParticleSystem &system = object.AddComponent<ParticleSystem>();
	// Set on the template, so the copy has to take the flag over and act on it when it wakes.
	system.isPlayingOnAwake = true;
	GameObject &copy = world.Instantiate(object);
	EXPECT_TRUE(copy.GetComponent<ParticleSystem>()->IsPlaying());
	EXPECT_FALSE(system.IsPlaying()) << "the template itself never plays";
}
