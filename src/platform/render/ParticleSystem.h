// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Random.h"
#include "platform/render/Registry.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

enum class ParticleSpace {
	World, // particles stay where they were emitted: smoke left behind a moving car
	Local, // particles move with the emitter's object
};

// An emitter of short-lived billboard particles (tyre smoke, sparks, exhaust), simulated in
// game time in its own Update: time scale 0 freezes it, like every other game motion.
// Particles leave from the object's position along its forward axis within a cone, slow
// down by drag, fall by gravity, and blend from their start to their end size and colour
// over their lifetime. The renderer draws the particles of every enabled system as
// camera-facing discs. Emission draws on the system's own generator (seeded by `seed`), so
// effects never change the game's random stream and a seed still replays the same ride.
class ParticleSystem : public Component {
public:
	struct Particle {
		glm::vec3 position{0.f}; // m, in world space (or the object's space for Local)
		glm::vec3 velocity{0.f}; // m/s, in the same space
		float age = 0.f;         // s since emission
		float lifetime = 1.f;    // s it lives
		float size = 1.f;        // m across, at this age
		glm::vec4 color{1.f};    // at this age
	};

	~ParticleSystem() override;

	bool isPlayingOnAwake = false;
	bool isLooping = true;         // emit until Stop; false: for `duration` s after each Play
	float duration = 1.f;          // s of emission per Play when not looping
	float emissionRate = 20.f;     // particles per s of game time while emitting
	int burstCount = 0;            // particles emitted at once by each Play
	float lifetime = 1.f;          // s each particle lives
	float lifetimeVariation = 0.f; // s: each lifetime is lifetime +/- up to this
	float startSpeed = 1.f;        // m/s along the object's forward axis
	float spreadAngle = 25.f;      // degrees, the whole opening of the emission cone
	float startSize = .4f;         // m across at emission
	float endSize = 1.2f;          // m across at the end of the lifetime
	glm::vec4 startColor{1.f};
	glm::vec4 endColor{1.f, 1.f, 1.f, 0.f};
	glm::vec3 gravity{0.f}; // m/s², world axes
	float drag = 0.f;       // 1/s: the share of speed lost per second
	int maxParticles = 200; // emission pauses while this many live
	ParticleSpace simulationSpace = ParticleSpace::World;
	bool isAdditive = false; // adds light instead of covering (sparks, glows)
	uint32_t seed = 1;       // of the system's own generator; restarts with each Play

	// Starts emitting (and fires the burst); particles still alive keep flying.
	void Play();
	// Stops emitting; the particles already out live their lifetime.
	void Stop();
	// Stops emitting and removes every particle at once.
	void Clear();

	// Emitting: between Play and Stop (or the end of `duration` when not looping).
	bool IsPlaying() const { return isEmitting; }
	// Emitting, or particles still alive.
	bool IsAlive() const { return isEmitting || !particles.empty(); }
	int ParticleCount() const { return static_cast<int>(particles.size()); }
	const std::vector<Particle> &Particles() const { return particles; }
	// A particle's position in world space, whatever the simulation space.
	glm::vec3 WorldPosition(const Particle &particle) const;

	// Advances the simulation by dt s of game time: ages and moves the particles, removes the
	// expired, emits new ones. Update calls it with the frame's game time.
	void Simulate(float dt);

	// Every system enabled on an active object, in no particular order.
	static const std::vector<ParticleSystem *> &Enabled();

protected:
	void Awake() override;
	void OnEnable() final;
	void OnDisable() final;
	void Update() override;

private:
	void Emit();

	std::vector<Particle> particles;
	Random generator;
	bool isEmitting = false;
	float emitted = 0.f;  // particles owed by the emission rate, fractional
	float playTime = 0.f; // s of emission since the last Play
	RegistrySlot registrySlot;
};
