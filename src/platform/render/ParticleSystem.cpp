// SPDX-License-Identifier: MIT
#include "platform/render/ParticleSystem.h"

#include "platform/StaticState.h"
#include "platform/Transform.h"
#include "platform/World.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace {
	Registry<ParticleSystem> enabledSystems;
	StaticReset resetSystems{[] { enabledSystems.Clear(); }};

	// A particle lives at least this long, so a lifetime variation as large as the
	// lifetime itself never makes particles that die before they are drawn once.
	constexpr float SHORTEST_LIFETIME = .02f; // s
} // namespace

ParticleSystem::~ParticleSystem()
{
	enabledSystems.Remove(registrySlot);
}

void ParticleSystem::Play()
{
	// The system's own generator, restarted from its seed: an effect looks the same every
	// time it plays and never draws from the game's stream, which the rides replay from.
	generator.Seed(seed);
	isEmitting = true;
	playTime = 0.f;
	emitted = 0.f;
	for(int i = 0; i < burstCount; ++i)
		Emit();
}

void ParticleSystem::Stop()
{
	isEmitting = false;
}

void ParticleSystem::Clear()
{
	isEmitting = false;
	particles.clear();
}

glm::vec3 ParticleSystem::WorldPosition(const Particle &particle) const
{
	return simulationSpace == ParticleSpace::World ? particle.position
	                                               : transform().TransformPoint(particle.position);
}

void ParticleSystem::Emit()
{
	if(static_cast<int>(particles.size()) >= maxParticles)
		return;
	// A direction inside the cone: the cosine of the angle off the axis uniform between the
	// cone's edge and the axis spreads the particles evenly over the cone's cap.
	const float halfAngle = glm::radians(std::clamp(spreadAngle, 0.f, 360.f) * .5f);
	const float cosTheta = generator.Range(std::cos(halfAngle), 1.f);
	const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
	const float phi = generator.Range(0.f, glm::two_pi<float>());
	const glm::vec3 local(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);

	Particle particle;
	if(simulationSpace == ParticleSpace::World)
	{
		particle.position = transform().Position();
		particle.velocity = transform().Rotation() * local * startSpeed;
	}
	else
		particle.velocity = local * startSpeed;
	particle.lifetime =
	    std::max(SHORTEST_LIFETIME, lifetime + generator.Range(-lifetimeVariation, lifetimeVariation));
	particle.size = startSize;
	particle.color = startColor;
	particles.push_back(particle);
}

void ParticleSystem::Simulate(float dt)
{
	if(!(dt > 0.f))
		return;
	const glm::vec3 fall =
	    simulationSpace == ParticleSpace::World ? gravity : glm::inverse(transform().Rotation()) * gravity;
	const float keep = std::max(0.f, 1.f - drag * dt);
	for(Particle &particle : particles)
	{
		particle.age += dt;
		particle.velocity = particle.velocity * keep + fall * dt;
		particle.position += particle.velocity * dt;
		const float t = std::clamp(particle.age / particle.lifetime, 0.f, 1.f);
		particle.size = startSize + (endSize - startSize) * t;
		particle.color = startColor + (endColor - startColor) * t;
	}
	// Stable removal keeps the drawing order of the survivors, so smoke never flickers.
	particles.erase(
	    std::remove_if(particles.begin(), particles.end(),
	                   [](const Particle &particle) { return particle.age >= particle.lifetime; }),
	    particles.end());

	if(!isEmitting)
		return;
	float emitting = dt;
	if(!isLooping)
	{
		emitting = std::min(dt, std::max(0.f, duration - playTime));
		playTime += dt;
	}
	emitted += std::max(0.f, emissionRate) * emitting;
	while(emitted >= 1.f)
	{
		emitted -= 1.f;
		Emit();
	}
	// While the system is full the rate owes nothing: it resumes at its rate, not in a rush.
	if(static_cast<int>(particles.size()) >= maxParticles)
		emitted = std::min(emitted, 1.f);
	if(!isLooping && playTime >= duration)
		isEmitting = false;
}

const std::vector<ParticleSystem *> &ParticleSystem::Enabled()
{
	return enabledSystems.Items();
}

void ParticleSystem::Awake()
{
	if(isPlayingOnAwake)
		Play();
}

void ParticleSystem::OnEnable()
{
	enabledSystems.Add(*this, registrySlot);
}

void ParticleSystem::OnDisable()
{
	enabledSystems.Remove(registrySlot);
}

void ParticleSystem::Update()
{
	Simulate(world().time.DeltaTime());
}
