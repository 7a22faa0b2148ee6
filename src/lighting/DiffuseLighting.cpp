// SPDX-License-Identifier: MIT
#include "lighting/DiffuseLighting.h"

#include "platform/StaticState.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace {
	// Tints one object's material with the light that a night level's lamps throw on it. Start
	// gathers the lamps. In Update, Recompute (on some frames) sums their light at the object and
	// stores the capped sum in ctoadd, CrossFade moves CurrentFadColor toward that goal, and the
	// result plus ShaddedColor goes into the renderer's material.
	constexpr float DIRECTIONAL_SHARE = 1.2f; // of a directional light's colour
	constexpr float NEAR_SHARE = 0.5f;        // of a lamp's colour at half its range
	constexpr float SPOT_EDGE = 6.f;          // degrees cut off the spot's opening
	constexpr float MIN_DISTANCE = 0.01f;     // m: a car standing on a lamp is lit as if this close

	// The lamps taken over so far in this level. The first effect to start switches the tagged
	// objects off; every later one (a car spawned later) shares the list instead of finding none.
	std::vector<Ref<Transform>> takenLights;
	StaticReset resetLights{[] { takenLights.clear(); }};
} // namespace

void DiffuseLighting::Start()
{
	IsNightLevel = world().LevelHasTrait(world().LevelIndex(), NIGHT_TRAIT);
	if(!IsNightLevel)
		return;
	// A random phase lets cars that start together do their shadow tests on different frames.
	framecounter = static_cast<int>(world().random.Value() * static_cast<float>(FrameSaver));
	if(!ObjectToRender)
		ObjectToRender = &transform();
	// Lamps of a level left behind are gone; the tagged lamps of this one are still lit.
	std::erase_if(takenLights, [](const Ref<Transform> &light) { return !light; });
	for(GameObject *lamp : world().FindObjectsWithTag(LightsTag))
	{
		takenLights.push_back(&lamp->transform());
		lamp->SetActive(false);
	}
	Lights = takenLights;
}

void DiffuseLighting::Update()
{
	if(!IsNightLevel)
		return;
	if(!Enabled)
	{
		if(MaterialColor() != UNLIT_COLOR)
			SetMaterialColor(UNLIT_COLOR);
		return;
	}
	// With FrameSaver 3 the counter runs 0, 1, 2, 3, then 4, which becomes -1: the sum is rebuilt
	// at 0, 1 and -1 and kept at 2 and 3.
	++framecounter;
	bool isRecompute = framecounter <= 1;
	if(framecounter > FrameSaver)
	{
		framecounter = -1;
		isRecompute = true;
	}
	if(isRecompute)
		Recompute();
	CrossFade(world().time.DeltaTime());
	if(ObjectToRender && MaterialColor() != CurrentFadColor + ShaddedColor)
		SetMaterialColor(CurrentFadColor + ShaddedColor);
}

glm::vec4 DiffuseLighting::LightSumAt(glm::vec3 position)
{
	layy = PhysicsWorld::ALL_LAYERS;
	// A number outside 0 to 31 excludes no layer; shifting by it would be undefined.
	for(const int ignored : {CollisionLayerIgnore, CollisionLayerIgnore2, CollisionLayerIgnore3})
		if(ignored >= 0 && ignored < 32)
			layy &= ~(1u << ignored);
	glm::vec4 sum(0.f);
	PhysicsWorld &physics = world().physics();
	for(const Ref<Transform> &lightTransform : Lights)
	{
		const Transform *placement = lightTransform.Get();
		const Light *light = placement ? placement->gameObject().GetComponent<Light>() : nullptr;
		if(!light)
			continue;
		const glm::vec4 c = light->color * light->intensity * LightIntensityMultiplier;
		RaycastHit hit;
		if(light->type == LightType::Directional)
		{
			if(!light->hasShadows || !physics.Raycast(position, -placement->Forward(), hit, INFINITY, layy))
				sum += c * DIRECTIONAL_SHARE;
			continue;
		}
		const glm::vec3 toObject = position - placement->Position();
		const float d = glm::length(toObject);
		if(d > light->range)
			continue;
		if(light->type == LightType::Spot && d > 0.f)
		{
			// Rounding can push the dot product just past 1, where acos gives NaN. A 60 degree
			// spot lights up to 27 degrees off its axis: 2 x 27 = 60 - 6.
			const float cosine =
			    std::clamp(glm::dot(glm::normalize(placement->Forward()), toObject / d), -1.f, 1.f);
			if(2.f * glm::degrees(std::acos(cosine)) > light->spotAngle - SPOT_EDGE)
				continue;
		}
		if(light->hasShadows && physics.Linecast(position, placement->Position(), hit, layy))
			continue;
		// This works out as c x 0.5 x (range / d - 1): with range 10 it gives 1.5c at 2.5 m, 0.5c
		// at 5 m and 0 at 10 m, so the light does not jump at the edge of the range.
		const glm::vec4 nearLight = c * NEAR_SHARE;
		sum += nearLight * (light->range / std::max(d, MIN_DISTANCE)) - nearLight;
	}
	return sum;
}

glm::vec4 DiffuseLighting::CapBrightness(glm::vec4 sum) const
{
	const float most = MaxBrightness / 100.f;
	for(int channel = 0; channel < 3; ++channel)
		if(sum[channel] > most)
		{
			// With a limit of 2, (3, 6, 0) becomes (2, 4, 0) at red and (1, 2, 0) at green, which
			// keeps the hue. The factor is taken first, because the lines below change
			// sum[channel] itself.
			const float scale = most / sum[channel];
			sum.x *= scale;
			sum.y *= scale;
			sum.z *= scale;
		}
	return sum;
}

void DiffuseLighting::Recompute()
{
	const Transform *target = ObjectToRender.Get();
	cladd = LightSumAt(target ? target->Position() : transform().Position());
	// The uncapped sums are compared, so a new MaxBrightness shows only once the sum changes.
	if(cladd != Lastctoadd)
	{
		Lastctoadd = cladd;
		ctoadd = CapBrightness(cladd);
	}
}

void DiffuseLighting::CrossFade(float dt)
{
	if(!ObjectToRender || CurrentFadColor == ctoadd + ShaddedColor)
		return;
	const float step = CrossFadeSpeed * dt;
	for(int channel = 0; channel < 3; ++channel)
	{
		float &shown = CurrentFadColor[channel];
		const float goal = ctoadd[channel];
		const float gap = std::fabs(goal - shown);
		// At 8 per second and dt 0.02 the step is 0.16: a gap of 0.1 closes at once, while one of
		// 0.5 shrinks by 0.08. Without this snap the proportional move would only approach the
		// goal.
		if(gap <= step)
			shown = goal;
		else
			shown += (goal > shown ? 1.f : -1.f) * CrossFadeSpeed * gap * dt;
	}
}

void DiffuseLighting::SetMaterialColor(const glm::vec4 &color) const
{
	if(const Transform *target = ObjectToRender.Get())
		if(MeshRenderer *renderer = target->gameObject().GetComponent<MeshRenderer>())
			renderer->material.color = color;
}

glm::vec4 DiffuseLighting::MaterialColor() const
{
	if(const Transform *target = ObjectToRender.Get())
		if(const MeshRenderer *renderer = target->gameObject().GetComponent<MeshRenderer>())
			return renderer->material.color;
	return glm::vec4(0.f);
}
