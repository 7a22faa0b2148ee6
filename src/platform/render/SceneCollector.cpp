// SPDX-License-Identifier: MIT
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/render/Animator.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneFrame.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace {
	// The runtime's left-handed view (looking along +z) to OpenGL's (looking along -z).
	const glm::mat4 FLIP_Z = glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f));
	// Blob shadows fade out as their object rises, gone at this height above the ground.
	// A renderer whose bounds would cover less than this radius on screen is left out: at a
	// pixel or less it shows as a speck at most, and a hundred far wheels and lamps cost the
	// vertex stage of a software renderer as much as the buildings next to the road.
	constexpr float MIN_SCREEN_RADIUS = 1.f; // pixels
	// An unlit part (a wheel, a window row, a lamp post) must cover this much more: a few
	// pixels of a dark wheel under a far car read as the car's own shadow, while a lit lamp
	// stays a point of light down to a pixel.
	constexpr float UNLIT_SPECK_SHARE = 2.f;
	constexpr float SHADOW_FADE_HEIGHT = 3.f; // m
	// A blob is a little larger than the bounds it lies under, so its soft edge shows.
	constexpr float SHADOW_SPREAD = 1.15f;
	// Lifted off the ground to stay in front of it in the depth buffer at a distance.
	constexpr float SHADOW_LIFT = .02f; // m
	// A spot light's edge fades in over the outer fifth of its half angle.
	constexpr float SPOT_SOFT_SHARE = .8f;

	glm::vec3 Rgb(const glm::vec4 &color)
	{
		return glm::vec3(color);
	}

	// The settings used when a level has none: a default-made component, never destroyed,
	// so that process exit never runs its destructor after the registry it touches is gone.
	const RenderSettings &DefaultSettings()
	{
		static const RenderSettings *defaults = new RenderSettings();
		return *defaults;
	}

	void FrustumPlanes(const glm::mat4 &m, glm::vec4 (&planes)[6])
	{
		const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
		const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
		const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
		const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
		planes[0] = row3 + row0;
		planes[1] = row3 - row0;
		planes[2] = row3 + row1;
		planes[3] = row3 - row1;
		planes[4] = row3 + row2;
		planes[5] = row3 - row2;
		for(glm::vec4 &plane : planes)
			plane /= glm::length(glm::vec3(plane));
	}

	bool BoxInFrustum(const Bounds &bounds, const glm::vec4 (&planes)[6])
	{
		for(const glm::vec4 &plane : planes)
		{
			const glm::vec3 far(plane.x > 0.f ? bounds.max.x : bounds.min.x,
			                    plane.y > 0.f ? bounds.max.y : bounds.min.y,
			                    plane.z > 0.f ? bounds.max.z : bounds.min.z);
			if(glm::dot(glm::vec3(plane), far) + plane.w < 0.f)
				return false;
		}
		return true;
	}

	bool SphereInFrustum(const glm::vec3 &center, float radius, const glm::vec4 (&planes)[6])
	{
		for(const glm::vec4 &plane : planes)
			if(glm::dot(glm::vec3(plane), center) + plane.w < -radius)
				return false;
		return true;
	}

	float DistanceToBox(const glm::vec3 &point, const Bounds &bounds)
	{
		return glm::distance(point, glm::clamp(point, bounds.min, bounds.max));
	}

	constexpr uint64_t BOUNDS_PRUNE_FRAMES = 600;

	bool SameTexture(const std::string *batchTexture, const std::string &textureName)
	{
		return batchTexture ? *batchTexture == textureName : textureName.empty();
	}

	glm::mat4 LocalMatrix(const Transform &t)
	{
		return glm::translate(glm::mat4(1.f), t.localPosition) * glm::mat4_cast(t.localRotation) *
		       glm::scale(glm::mat4(1.f), t.localScale);
	}
} // namespace

void SceneFrame::Clear()
{
	lights.clear();
	instances.clear();
	batches.clear();
	shadows.clear();
	particles.clear();
	additiveStart = 0;
	occluders.clear();
}

const Bounds &SceneCollector::LocalBounds(const std::shared_ptr<const Mesh> &mesh)
{
	BoundsEntry &entry = boundsCache[mesh.get()];
	// A freed mesh's address can come back for a new one: the weak pointer tells them apart.
	if(entry.mesh.lock() != mesh || entry.version != mesh->version)
	{
		entry.mesh = mesh;
		entry.version = mesh->version;
		entry.bounds = {};
		if(mesh->IsValid())
			entry.bounds = mesh->LocalBounds();
		else
			Log::Error(
			    "a mesh with " + std::to_string(mesh->positions.size()) +
			    " vertices has attribute lists of other lengths or an index past its end; it is not drawn");
	}
	return entry.bounds;
}

void SceneCollector::CollectAnimated()
{
	animated.clear();
	for(const Animator *animator : Animator::Enabled())
		if(animator->IsPlaying())
			animated.push_back(&animator->transform());
}

glm::mat4 SceneCollector::RenderMatrix(const Transform &transform) const
{
	bool isAffected = false;
	for(const Transform *moving : animated)
		if(moving == &transform || transform.IsChildOf(*moving))
		{
			isAffected = true;
			break;
		}
	if(!isAffected)
		return transform.LocalToWorldMatrix();
	glm::mat4 local = LocalMatrix(transform);
	if(std::find(animated.begin(), animated.end(), &transform) != animated.end())
		if(const Animator *animator = transform.gameObject().GetComponent<Animator>())
			local = local * animator->PoseOffset();
	return transform.Parent() ? RenderMatrix(*transform.Parent()) * local : local;
}

void SceneCollector::CollectLights(const glm::vec4 (&planes)[6], SceneFrame &frame)
{
	scratch.clear();
	const std::vector<Light *> &all = Light::Enabled();
	for(size_t i = 0; i < all.size(); ++i)
	{
		const Light &light = *all[i];
		if(light.type == LightType::Directional || !(light.range > 0.f) || !(light.intensity > 0.f))
			continue;
		const glm::vec3 position = light.transform().Position();
		if(!SphereInFrustum(position, light.range, planes))
			continue;
		scratch.push_back({glm::distance(position, frame.cameraPosition), static_cast<int>(i)});
	}
	// More lights in view than the shaders take: the nearest ones light the scene, since
	// those light what the player looks at most closely.
	if(scratch.size() > MAX_SCENE_LIGHTS)
	{
		std::nth_element(scratch.begin(), scratch.begin() + MAX_SCENE_LIGHTS, scratch.end());
		scratch.resize(MAX_SCENE_LIGHTS);
	}
	std::sort(scratch.begin(), scratch.end());
	for(const auto &[distance, index] : scratch)
	{
		const Light &light = *all[static_cast<size_t>(index)];
		SceneLight scene;
		scene.positionRange = glm::vec4(light.transform().Position(), light.range);
		const float halfAngle = glm::radians(std::clamp(light.spotAngle, 1.f, 179.f) * .5f);
		scene.radianceCone =
		    glm::vec4(light.Radiance(), light.type == LightType::Spot ? std::cos(halfAngle) : -2.f);
		scene.directionSoft = glm::vec4(light.transform().Forward(), std::cos(halfAngle * SPOT_SOFT_SHARE));
		frame.lights.push_back(scene);
	}
}

void SceneCollector::AssignLights(const Bounds &bounds, MeshInstance &instance) const
{
	nearest.clear();
	for(size_t i = 0; i < frameLights->size(); ++i)
	{
		const SceneLight &light = (*frameLights)[i];
		const float range = light.positionRange.w;
		const float distance = DistanceToBox(glm::vec3(light.positionRange), bounds);
		if(distance >= range)
			continue;
		const glm::vec3 radiance(light.radianceCone);
		const float strength = std::max({radiance.x, radiance.y, radiance.z}) * (1.f - distance / range);
		nearest.push_back({-strength, static_cast<uint8_t>(i)});
	}
	if(nearest.size() > MAX_LIGHTS_PER_OBJECT)
	{
		std::nth_element(nearest.begin(), nearest.begin() + MAX_LIGHTS_PER_OBJECT, nearest.end());
		nearest.resize(MAX_LIGHTS_PER_OBJECT);
	}
	instance.lights[0] = instance.lights[1] = 0xFFFFFFFFu;
	for(size_t i = 0; i < nearest.size(); ++i)
	{
		const uint32_t shift = static_cast<uint32_t>(i % 4) * 8;
		uint32_t &word = instance.lights[i / 4];
		word = (word & ~(0xFFu << shift)) | (static_cast<uint32_t>(nearest[i].second) << shift);
	}
	instance.lightCount = static_cast<float>(nearest.size());
}

void SceneCollector::CollectParticles(SceneFrame &frame) const
{
	for(int pass = 0; pass < 2; ++pass)
	{
		if(pass == 1)
			frame.additiveStart = frame.particles.size();
		for(const ParticleSystem *system : ParticleSystem::Enabled())
		{
			if(system->isAdditive != (pass == 1))
				continue;
			for(const ParticleSystem::Particle &particle : system->Particles())
				frame.particles.push_back({system->WorldPosition(particle), particle.size, particle.color});
		}
	}
}

void SceneCollector::Collect(const Camera &camera, SceneFrame &frame)
{
	frame.Clear();
	CollectAnimated();

	// The camera, with its own animation pose (a jolt) but never its scale.
	const glm::mat4 placement = RenderMatrix(camera.transform());
	const glm::vec3 position(placement[3]);
	glm::mat4 rigid(1.f);
	for(int axis = 0; axis < 3; ++axis)
		rigid[axis] = glm::vec4(glm::normalize(glm::vec3(placement[axis])), 0.f);
	rigid[3] = glm::vec4(position, 1.f);
	frame.view = FLIP_Z * glm::inverse(rigid);
	frame.projection = camera.ProjectionMatrix();
	frame.cameraPosition = position;
	frame.clear = camera.clearFlags;
	frame.clearColor = camera.clearColor;

	const RenderSettings *active = RenderSettings::Active();
	const RenderSettings &settings = active ? *active : DefaultSettings();
	frame.skyTop = Rgb(settings.skyTopColor);
	frame.skyHorizon = Rgb(settings.skyHorizonColor);
	frame.skyPower = std::max(.01f, settings.skyGradientPower);
	frame.isFogEnabled = settings.isFogEnabled && settings.fogEnd > settings.fogStart;
	frame.fogColor = Rgb(settings.fogColor);
	frame.fogStart = settings.fogStart;
	frame.fogEnd = settings.fogEnd;
	frame.ambient = Rgb(settings.ambientColor);
	frame.shadowColor = settings.shadowColor;
	if(active == nullptr && frame.clear == CameraClear::Sky)
		frame.clear = CameraClear::SolidColor;

	const Light *sun = settings.sun.Get();
	if(!sun || !sun->IsActiveAndEnabled() || sun->type != LightType::Directional)
	{
		sun = nullptr;
		float brightest = -1.f;
		for(const Light *light : Light::Enabled())
			if(light->type == LightType::Directional)
			{
				const glm::vec3 radiance = light->Radiance();
				const float strength = std::max({radiance.x, radiance.y, radiance.z});
				if(strength > brightest)
					brightest = strength, sun = light;
			}
	}
	frame.sunRadiance = sun ? sun->Radiance() : glm::vec3(0.f);
	frame.sunDirection = sun ? -glm::normalize(sun->transform().Forward()) : glm::vec3(0.f, 1.f, 0.f);

	glm::vec4 planes[6];
	FrustumPlanes(frame.projection * frame.view, planes);
	// Past the end of the fog everything is fog colour, which the sky shows at the horizon
	// too, so nothing there needs drawing.
	if(frame.isFogEnabled)
	{
		const glm::vec3 forward = glm::normalize(glm::vec3(rigid[2]));
		if(frame.fogEnd < camera.farClipPlane)
			planes[5] = glm::vec4(-forward, glm::dot(forward, position) + frame.fogEnd);
	}
	CollectLights(planes, frame);
	frameLights = &frame.lights;

	// Pixels on screen per metre of radius at one metre from the camera.
	const float pixelsPerRadian = frame.projection[1][1] * .5f * static_cast<float>(camera.PixelSize().y);
	candidates.clear();
	const std::vector<MeshRenderer *> &renderers = MeshRenderer::Enabled();
	candidateCount = renderers.size();
	for(const MeshRenderer *renderer : renderers)
	{
		if(!renderer->isVisible || !renderer->mesh || renderer->mesh->indices.empty())
			continue;
		const Bounds &local = LocalBounds(renderer->mesh);
		if(local.isEmpty)
			continue;
		// An object with draw steps (a wheel's spin) has them run before its placement is read
		// when it was drawn in the frame before, since it is most likely drawn again; any other
		// has them run once it is found to be drawn, and its placement read again.
		GameObject &object = renderer->gameObject();
		const bool hasDrawSteps = object.HasDrawSteps();
		const bool isSteppedFirst = hasDrawSteps && object.DrawnInFrame() != 0 &&
		                            object.DrawnInFrame() + 1 >= object.world().time.FrameCount();
		if(isSteppedFirst)
			object.WillBeDrawn();
		Candidate candidate;
		candidate.renderer = renderer;
		candidate.model = RenderMatrix(renderer->transform());
		candidate.worldBounds = local.Transformed(candidate.model);
		if(!BoxInFrustum(candidate.worldBounds, planes))
			continue;
		candidate.distance = glm::distance(candidate.worldBounds.Center(), position);
		if(renderer->maxDistance > 0.f && candidate.distance > renderer->maxDistance)
			continue;
		const bool isFar = renderer->farMesh && !renderer->farMesh->indices.empty() &&
		                   renderer->farDistance > 0.f && candidate.distance > renderer->farDistance;
		candidate.mesh = isFar ? &renderer->farMesh : &renderer->mesh;
		const float radius = glm::length(candidate.worldBounds.Size()) * .5f;
		const float minRadius =
		    renderer->material.isEmissive ? MIN_SCREEN_RADIUS : MIN_SCREEN_RADIUS * UNLIT_SPECK_SHARE;
		if(candidate.distance > radius && radius * pixelsPerRadian < minRadius * candidate.distance)
			continue;
		// The tests above took the placement as last drawn, which a draw step turns about the
		// object's own centre, moving its bounds by a hair at most.
		if(hasDrawSteps && !isSteppedFirst)
		{
			object.WillBeDrawn();
			candidate.model = RenderMatrix(renderer->transform());
			candidate.worldBounds = local.Transformed(candidate.model);
		}
		candidates.push_back(candidate);
	}
	drawnCount = candidates.size();
	// Now and then forget the bounds of meshes nobody holds any more.
	if(++framesCollected % BOUNDS_PRUNE_FRAMES == 0)
		std::erase_if(boundsCache, [](const auto &entry) { return entry.second.mesh.expired(); });

	// Opaque renderers grouped by mesh and texture (one draw each), then the transparent
	// ones from far to near so that each blends over what lies behind it.
	std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
		const Material &ma = a.renderer->material;
		const Material &mb = b.renderer->material;
		if(ma.isTransparent != mb.isTransparent)
			return !ma.isTransparent;
		if(ma.isTransparent)
			return a.distance > b.distance;
		if(a.mesh->get() != b.mesh->get())
			return a.mesh->get() < b.mesh->get();
		if(ma.textureName != mb.textureName)
			return ma.textureName < mb.textureName;
		// Near to far within a batch, so the depth test spares the pixels hidden behind.
		return a.distance < b.distance;
	});
	for(const Candidate &candidate : candidates)
	{
		const MeshRenderer &renderer = *candidate.renderer;
		const Material &material = renderer.material;
		MeshInstance instance;
		instance.model = candidate.model;
		instance.color = material.color;
		instance.isEmissive = material.isEmissive ? 1.f : 0.f;
		if(!material.isEmissive)
			AssignLights(candidate.worldBounds, instance);
		const std::string *texture = material.textureName.empty() ? nullptr : &material.textureName;
		MeshBatch *last = frame.batches.empty() ? nullptr : &frame.batches.back();
		if(!last || last->mesh.get() != candidate.mesh->get() ||
		   last->isTransparent != material.isTransparent ||
		   !SameTexture(last->textureName, material.textureName))
		{
			frame.batches.push_back({*candidate.mesh, texture, material.isTransparent,
			                         static_cast<uint32_t>(frame.instances.size()), 0});
			last = &frame.batches.back();
		}
		++last->instanceCount;
		frame.instances.push_back(instance);
		if(frame.clear == CameraClear::Sky && !material.isTransparent)
			for(const std::array<glm::vec3, 4> &occluder : (*candidate.mesh)->occluders)
				frame.occluders.push_back({glm::vec3(candidate.model * glm::vec4(occluder[0], 1.f)),
				                           glm::vec3(candidate.model * glm::vec4(occluder[1], 1.f)),
				                           glm::vec3(candidate.model * glm::vec4(occluder[2], 1.f)),
				                           glm::vec3(candidate.model * glm::vec4(occluder[3], 1.f))});

		if(renderer.isCastingShadow)
		{
			const Bounds &local = LocalBounds(renderer.mesh);
			const glm::vec3 center(candidate.model * glm::vec4(local.Center(), 1.f));
			const glm::vec3 right(candidate.model * glm::vec4(local.Size().x * .5f, 0.f, 0.f, 0.f));
			const glm::vec3 forward(candidate.model * glm::vec4(0.f, 0.f, local.Size().z * .5f, 0.f));
			const float height = candidate.worldBounds.min.y - settings.groundHeight;
			ShadowBlob blob;
			blob.center = {center.x, settings.groundHeight + SHADOW_LIFT, center.z};
			blob.alpha = std::clamp(1.f - height / SHADOW_FADE_HEIGHT, 0.f, 1.f);
			blob.axisX = glm::vec2(right.x, right.z) * SHADOW_SPREAD;
			blob.axisZ = glm::vec2(forward.x, forward.z) * SHADOW_SPREAD;
			if(blob.alpha > 0.f)
				frame.shadows.push_back(blob);
		}
	}
	CollectParticles(frame);
	frameLights = nullptr;
}
