// SPDX-License-Identifier: MIT
// The meshes of the rides: vehicle bodies fitted to their colliders, and each road level's
// segment of road, ground, rails and scenery (built once and shared by every segment, so the
// renderer draws all segments of a kind in one batch).
#include "camera/CamFollow.h"
#include "lighting/DiffuseLighting.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Label.h"
#include "scenes/RoadScene.h"
#include "scenes/art/Art.h"
#include "screens/Disable.h"
#include "vehicle/Rotaion.h"
#include "vehicle/WarningLights.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <span>
#include <vector>

namespace {
	// Proportions of the parts of a body, as shares of the body's size, and small gaps in m.
	constexpr float BUMPER_DEPTH = .12f;        // m, at both ends
	constexpr float BUMPER_HEIGHT_SHARE = .35f; // of the lower body
	constexpr float LAMP_DEPTH = .05f;          // m, how far a lamp stands out of the body
	constexpr float BODY_LIFT = .25f;           // m: a body starts no lower than this above the road
	constexpr float ROOF_SHARE = .07f;          // of the height: the painted roof slab
	constexpr float TOP_FEATURE_SHARE = .1f;    // of the height: taxi sign, light bar
	constexpr float CABIN_WIDTH_SHARE = .92f;   // of the width
	constexpr float BEVEL = .08f;               // m
	constexpr float WINDOW_BAND_LOW = .5f;      // bus: window band, shares of the height
	constexpr float WINDOW_BAND_HIGH = .85f;
	constexpr float TRUCK_CAB_SHARE = .2f;     // of the length
	constexpr float TRAILER_GAP = .25f;        // m between cab and trailer
	constexpr float WARNING_BAR_HEIGHT = .18f; // m
	// The night level's light probing toggle text, canvas units (1280 x 720, origin bottom-left).
	constexpr float TOGGLE_TEXT_X = 640.f;
	constexpr float TOGGLE_TEXT_Y = 14.f;
	constexpr float TOGGLE_TEXT_WIDTH = 600.f;
	constexpr float TOGGLE_FONT_SIZE = 16.f;
	constexpr float LIGHT_POOL_SHARE = .45f; // of a street lamp's range: the radius of its pool on the road
	constexpr float GROUND_DROP = .02f;      // m: ground just below the road surface
	constexpr float LINE_LIFT = .015f;       // m: painted lines just above it
	constexpr float POST_WIDTH = .12f;       // m: guard rail posts, square
	constexpr int SEGMENT_SLICES = 3;        // a road segment's art is drawn in slices of 100 m
	// m from the camera to a slice's middle beyond which it is drawn without its rail posts:
	// its nearest posts are then 100 m away, where a post is under a pixel wide.
	constexpr float POST_DETAIL_DISTANCE = 150.f;
	// Likewise for the street lamps' pools of light: beyond it, plain ones (AddLightPool).
	constexpr float POOL_DETAIL_DISTANCE = 150.f;
	// m from the camera within which traffic wheels are drawn: a wheel there is about five
	// pixels high and its spin no longer shows; beyond, the axle slab stands in for it.
	constexpr float WHEEL_DETAIL_DISTANCE = 80.f;
	// Beyond this (m), where a wheel is under a dozen pixels high, it is drawn with this many
	// sides: a corner then stands out of the round by under a pixel.
	constexpr float WHEEL_PLAIN_DISTANCE = 40.f;
	constexpr int PLAIN_WHEEL_SIDES = 6;
	// m from the camera beyond which a traffic body is drawn plain (BodyDetail::Plain): its
	// bevels there are under a pixel wide, its lamps' depth a fraction of one.
	constexpr float BODY_DETAIL_DISTANCE = 60.f;
	constexpr float AXLE_SLAB_SHARE =
	    .6f; // of the wheel radius: half the slab's depth, and its top above the axle
	constexpr float AXLE_SLAB_LIFT = .02f; // m above the road
	constexpr float GROUND_CELL = 20.f;    // m: lighting cells across the ground
	constexpr float PARAPET_HEIGHT = .6f;  // m: a city building's parapet above its roof
	constexpr float PARAPET_INSET_SHARE =
	    .05f; // of a building's width and depth: the parapet set back from its walls
	constexpr float WINDOW_DARKENING = .75f; // a house's windows: its secondary colour this much darker

	// Art placement draws from its own generator seeded per environment, never the game's
	// random service: the look must not change a replayed ride.
	class Scatter {
	public:
		explicit Scatter(int seed) : state(static_cast<uint32_t>(seed) * 2654435761u + 1u) {}
		float Next()
		{
			state = state * 1664525u + 1013904223u;
			return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
		}
		float Range(float low, float high) { return low + (high - low) * Next(); }
		size_t Pick(size_t count)
		{
			return std::min(count - 1, static_cast<size_t>(Next() * static_cast<float>(count)));
		}

	private:
		uint32_t state;
	};

	glm::vec4 Mix(const glm::vec4 &a, const glm::vec4 &b, float t)
	{
		return a + (b - a) * t;
	}

	MeshRenderer &AddRenderer(GameObject &object, std::shared_ptr<const Mesh> mesh, bool isEmissive,
	                          bool isCastingShadow)
	{
		MeshRenderer &renderer = object.AddComponent<MeshRenderer>();
		renderer.mesh = std::move(mesh);
		renderer.material.isEmissive = isEmissive;
		renderer.isCastingShadow = isCastingShadow;
		return renderer;
	}

	GameObject &Child(World &world, Transform &parent, const char *name, const glm::vec3 &position)
	{
		GameObject &child = world.CreateObject(name, &parent);
		child.transform().localPosition = position;
		return child;
	}

	// A quad of the plane x = side * u or z = const given in (u, y, z) corners, turned to face
	// normal (the rider's side of it). The world is left-handed: seen from the front, a face's
	// corners run clockwise about the right-handed cross product of its edges.
	void FacingQuad(MeshBuilder &mesh, float side, const glm::vec3 (&corners)[4], const glm::vec3 &normal,
	                const glm::vec4 &color)
	{
		glm::vec3 c[4];
		for(int i = 0; i < 4; ++i)
			c[i] = {side * corners[i].x, corners[i].y, corners[i].z};
		if(glm::dot(glm::cross(c[1] - c[0], c[2] - c[0]), normal) > 0.f)
			std::swap(c[1], c[3]);
		mesh.Quad(c[0], c[1], c[2], c[3], color);
	}

	// How much of a vehicle body is built: all of it, or the plain body drawn far away, with
	// square edges and its bumpers and lamps as faces on its ends instead of parts standing out:
	// the same outline seen from ahead or behind in under half the triangles.
	enum class BodyDetail { Full, Plain };

	// A vehicle body filling the box (center, size) of its collider.
	std::shared_ptr<const Mesh> BodyMesh(const BodyShape &shape, const glm::vec4 &paint, const LampArt &lamps,
	                                     const glm::vec3 &center, const glm::vec3 &size,
	                                     BodyDetail detail = BodyDetail::Full)
	{
		MeshBuilder mesh;
		const bool isPlain = detail == BodyDetail::Plain;
		const auto roundedBox = [&](const glm::vec3 &c, const glm::vec3 &s, const glm::vec4 &color) {
			if(isPlain)
				mesh.Box(c, s, color);
			else
				mesh.BevelledBox(c, s, BEVEL, color);
		};
		// A face across an end of the body at z, facing out (+z at the front, -z at the back).
		const auto endFace = [&](const glm::vec3 &c, const glm::vec2 &s, float outwards,
		                         const glm::vec4 &color) {
			const float x0 = c.x - s.x * .5f, x1 = c.x + s.x * .5f, y0 = c.y - s.y * .5f,
			            y1 = c.y + s.y * .5f;
			FacingQuad(mesh, 1.f, {{x0, y0, c.z}, {x1, y0, c.z}, {x1, y1, c.z}, {x0, y1, c.z}},
			           {0.f, 0.f, outwards}, color);
		};
		const float w = size.x, l = size.z;
		const float top = center.y + size.y * .5f;
		const float bottom = std::min(std::max(center.y - size.y * .5f, BODY_LIFT), top - .2f);
		const float h = top - bottom;
		const float cz = center.z;
		const float front = cz + l * .5f, rear = cz - l * .5f;
		const glm::vec4 light = Mix(paint, glm::vec4(1.f), .75f);

		float lowerH = h * shape.lowerShare;
		float bodyTop = top;
		if(shape.feature == "taxiSign" || shape.feature == "lightBar")
			bodyTop -= h * TOP_FEATURE_SHARE;
		if(shape.feature == "warningLights")
			bodyTop -= WARNING_BAR_HEIGHT;
		if(shape.feature == "bus")
			lowerH = bodyTop - bottom;

		if(shape.feature == "trailer")
		{
			// A cab at the front, a long box trailer behind it, on a dark chassis.
			const float cabL = l * TRUCK_CAB_SHARE;
			const float cabZ = front - cabL * .5f;
			const float cabH = h * shape.lowerShare;
			mesh.Box({0.f, bottom + h * .08f, cz}, {w * .8f, h * .16f, l}, lamps.trimColor);
			roundedBox({0.f, bottom + cabH * .5f, cabZ - LAMP_DEPTH * .5f}, {w, cabH, cabL - LAMP_DEPTH},
			           paint);
			mesh.TaperedBox({0.f, bottom + cabH + (bodyTop - bottom - cabH) * .5f, cabZ - cabL * .1f},
			                {w * CABIN_WIDTH_SHARE, bodyTop - bottom - cabH, cabL * .7f},
			                {w * CABIN_WIDTH_SHARE * .9f, cabL * .55f}, lamps.glassColor);
			const float trailerL = l - cabL - TRAILER_GAP;
			mesh.Box({0.f, bottom + h * .18f + (bodyTop - bottom - h * .18f) * .5f, rear + trailerL * .5f},
			         {w, bodyTop - bottom - h * .18f, trailerL}, light);
			mesh.Box({0.f, bottom + h * .19f + (bodyTop - bottom - h * .2f) * .5f, rear + trailerL * .5f},
			         {w * 1.f, h * .08f, trailerL * .98f}, paint);
		}
		else
		{
			const float bodyL = l - 2.f * BUMPER_DEPTH + .02f;
			roundedBox({0.f, bottom + lowerH * .5f, cz},
			           {shape.feature == "bus" ? w - .06f : w, lowerH, bodyL}, paint);
			const float bumperH = std::min(lowerH, h * shape.lowerShare) * BUMPER_HEIGHT_SHARE;
			for(const float end : {front - BUMPER_DEPTH * .5f, rear + BUMPER_DEPTH * .5f})
				if(isPlain)
				{
					const float outwards = end > cz ? 1.f : -1.f;
					endFace({0.f, bottom + bumperH * .5f, end + outwards * BUMPER_DEPTH * .5f},
					        {w * .96f, bumperH}, outwards, lamps.trimColor);
				}
				else
					mesh.Box({0.f, bottom + bumperH * .5f, end}, {w * .96f, bumperH, BUMPER_DEPTH},
					         lamps.trimColor);
			if(shape.feature == "bus")
			{
				mesh.Box({0.f, bottom + h * (WINDOW_BAND_LOW + WINDOW_BAND_HIGH) * .5f, cz},
				         {w, h * (WINDOW_BAND_HIGH - WINDOW_BAND_LOW), bodyL - .3f}, lamps.glassColor);
				mesh.Box({0.f, bottom + h * WINDOW_BAND_LOW - .1f, cz}, {w, .12f, bodyL - .3f}, light);
			}
			else if(shape.feature == "open")
			{
				// No roof: a raked windscreen and two seats in the open cabin.
				const float cabinZ = cz + l * shape.cabinOffset;
				const float cl = l * shape.cabinLength;
				const float screenH = (bodyTop - bottom - lowerH) * .8f;
				mesh.TaperedBox({0.f, bottom + lowerH + screenH * .5f, cabinZ + cl * .4f},
				                {w * .85f, screenH, .3f}, {w * .8f, .06f}, lamps.glassColor);
				for(const float side : {-1.f, 1.f})
					mesh.Box({side * w * .22f, bottom + lowerH + screenH * .3f, cabinZ - cl * .1f},
					         {w * .3f, screenH * .6f, cl * .35f}, lamps.trimColor);
			}
			else
			{
				const float cabinZ = cz + l * shape.cabinOffset;
				const float cl = l * shape.cabinLength;
				const float cabinBottom = bottom + lowerH;
				const float roofH = h * ROOF_SHARE;
				const float glassH = std::max(bodyTop - cabinBottom - roofH, .05f);
				const glm::vec2 roofSize(w * CABIN_WIDTH_SHARE * shape.cabinTopShare,
				                         cl * shape.cabinTopShare);
				mesh.TaperedBox({0.f, cabinBottom + glassH * .5f, cabinZ},
				                {w * CABIN_WIDTH_SHARE, glassH, cl}, roofSize, lamps.glassColor);
				mesh.Box({0.f, cabinBottom + glassH + roofH * .5f, cabinZ}, {roofSize.x, roofH, roofSize.y},
				         paint);
				if(shape.feature == "taxiSign")
					mesh.Box({0.f, bodyTop + h * TOP_FEATURE_SHARE * .5f, cabinZ},
					         {w * .35f, h * TOP_FEATURE_SHARE, .35f}, lamps.headColor);
				if(shape.feature == "pickupBed")
				{
					// The load bed behind the cab: two side walls and a tailgate.
					const float bedFront = cabinZ - cl * .5f;
					const float bedL = bedFront - rear - BUMPER_DEPTH;
					const float wallH = h * .18f;
					for(const float side : {-1.f, 1.f})
						mesh.Box({side * (w * .5f - .06f), cabinBottom + wallH * .5f,
						          rear + BUMPER_DEPTH + bedL * .5f},
						         {.12f, wallH, bedL}, paint);
					mesh.Box({0.f, cabinBottom + wallH * .5f, rear + BUMPER_DEPTH + .06f}, {w, wallH, .12f},
					         paint);
					mesh.Box({0.f, cabinBottom + .01f, rear + BUMPER_DEPTH + bedL * .5f},
					         {w - .24f, .02f, bedL}, lamps.trimColor);
				}
				if(shape.feature == "spoiler")
				{
					const float wingY = std::min(cabinBottom + h * .12f, top - .04f);
					mesh.Box({0.f, wingY, rear + BUMPER_DEPTH + .2f}, {w * .9f, .06f, .35f}, lamps.trimColor);
					for(const float side : {-1.f, 1.f})
						mesh.Box({side * w * .3f, (cabinBottom + wingY) * .5f, rear + BUMPER_DEPTH + .2f},
						         {.06f, wingY - cabinBottom, .15f}, lamps.trimColor);
				}
			}
		}
		// Unlit lamps on the faces; the emissive ones on the lamp objects cover them when lit.
		const float lampY = bottom + h * shape.lowerShare * .65f;
		const glm::vec3 lampSize(w * .18f, std::min(lamps.size, h * .15f), LAMP_DEPTH);
		for(const float side : {-1.f, 1.f})
		{
			if(isPlain)
			{
				endFace({side * w * .34f, lampY, front - BUMPER_DEPTH + LAMP_DEPTH}, lampSize, 1.f,
				        lamps.headColor);
				endFace({side * w * .34f, lampY, rear + BUMPER_DEPTH - LAMP_DEPTH}, lampSize, -1.f,
				        lamps.tailColor);
				continue;
			}
			mesh.Box({side * w * .34f, lampY, front - BUMPER_DEPTH + LAMP_DEPTH * .5f}, lampSize,
			         lamps.headColor);
			mesh.Box({side * w * .34f, lampY, rear + BUMPER_DEPTH - LAMP_DEPTH * .5f}, lampSize,
			         lamps.tailColor);
		}
		return mesh.BuildShared();
	}

	std::shared_ptr<const Mesh> WheelMesh(const WheelArt &wheel, const glm::vec4 &rim, int sides)
	{
		MeshBuilder mesh;
		mesh.Wheel(glm::vec3(0.f), wheel.radius, wheel.width, sides, wheel.tyreColor, rim);
		return mesh.BuildShared();
	}

	std::shared_ptr<const Mesh> WheelMesh(const WheelArt &wheel, const glm::vec4 &rim)
	{
		return WheelMesh(wheel, rim, wheel.sides);
	}

	// The wheel meshes every traffic model shares while any holds them: one mesh means one draw
	// for all traffic wheels in view, where a mesh per model cost a draw per model (some two
	// dozen). The plain one has fewer sides, for wheels a few pixels high.
	struct SharedWheel {
		float radius = 0.f, width = 0.f;
		int sides = 0;
		glm::vec4 tyre{0.f}, rim{0.f};
		std::weak_ptr<const Mesh> mesh, plain;
	};
	SharedWheel trafficWheel;
	StaticReset resetTrafficWheel{[] { trafficWheel = SharedWheel{}; }};

	std::pair<std::shared_ptr<const Mesh>, std::shared_ptr<const Mesh>>
	TrafficWheelMeshes(const WheelArt &wheel, const glm::vec4 &rim)
	{
		std::shared_ptr<const Mesh> mesh = trafficWheel.mesh.lock(), plain = trafficWheel.plain.lock();
		if(mesh && plain && trafficWheel.radius == wheel.radius && trafficWheel.width == wheel.width &&
		   trafficWheel.sides == wheel.sides && trafficWheel.tyre == wheel.tyreColor &&
		   trafficWheel.rim == rim)
			return {mesh, plain};
		mesh = WheelMesh(wheel, rim);
		plain = WheelMesh(wheel, rim, std::min(wheel.sides, PLAIN_WHEEL_SIDES));
		trafficWheel = {wheel.radius, wheel.width, wheel.sides, wheel.tyreColor, rim, mesh, plain};
		return {mesh, plain};
	}

	// Boxes of a lamp colour at the given centres, in the lamp object's coordinates.
	std::shared_ptr<const Mesh> LampMesh(const std::vector<glm::vec3> &centers, const glm::vec3 &size,
	                                     const glm::vec4 &color)
	{
		MeshBuilder mesh;
		for(const glm::vec3 &c : centers)
			mesh.Box(c, size, color);
		return mesh.BuildShared();
	}

	// One half of a red and blue bar (its top at the object's origin): side -1 the left, red
	// half, +1 the right, blue one.
	std::shared_ptr<const Mesh> WarningLampMesh(float width, float height, float side, const LampArt &lamps)
	{
		MeshBuilder mesh;
		mesh.Box({side * width * .25f, -height * .5f, 0.f}, {width * .5f, height, .3f},
		         side < 0.f ? lamps.warningColorA : lamps.warningColorB);
		return mesh.BuildShared();
	}

	// A light bar on bar: a dark base and two emissive halves that take turns (WarningLights).
	void AddWarningBar(World &world, GameObject &bar, float width, float height, const LampArt &lamps)
	{
		MeshBuilder base;
		base.Box({0.f, -height * .5f, 0.f}, {width * 1.02f, height * .4f, .32f}, lamps.trimColor);
		AddRenderer(bar, base.BuildShared(), false, false);
		WarningLights &flash = bar.AddComponent<WarningLights>();
		flash.flashSeconds = lamps.warningFlashSeconds;
		for(const float side : {-1.f, 1.f})
		{
			GameObject &lamp = Child(world, bar.transform(), side < 0.f ? "LampA" : "LampB", glm::vec3(0.f));
			flash.lamps.push_back(
			    &AddRenderer(lamp, WarningLampMesh(width, height, side, lamps), true, false));
		}
	}

	// The night level's lamp light on a car body (the effect does nothing in other levels).
	void AddNightLighting(GameObject &owner, Transform &painted, const LampArt &lamps)
	{
		DiffuseLighting &lighting = owner.AddComponent<DiffuseLighting>();
		lighting.ObjectToRender = &painted;
		lighting.ShaddedColor = lamps.nightShadedColor;
	}

	// Tyre smoke: a looping emitter that puffs upward while its object is shown, left behind in
	// the world as the car drives on.
	void AddTyreSmoke(GameObject &emitter, const EffectsArt &effects, uint32_t seed)
	{
		emitter.transform().localRotation = Transform::FromEuler({-90.f, 0.f, 0.f});
		ParticleSystem &smoke = emitter.AddComponent<ParticleSystem>();
		smoke.isPlayingOnAwake = true;
		smoke.isLooping = true;
		smoke.emissionRate = effects.smokeRate;
		smoke.lifetime = effects.smokeLifetime;
		smoke.lifetimeVariation = effects.smokeLifetime * .25f;
		smoke.startSpeed = 1.2f;
		smoke.spreadAngle = 70.f;
		smoke.startSize = effects.smokeStartSize;
		smoke.endSize = effects.smokeEndSize;
		smoke.startColor = effects.smokeColor;
		smoke.endColor = glm::vec4(glm::vec3(effects.smokeColor), 0.f);
		smoke.gravity = {0.f, .6f, 0.f};
		smoke.drag = 1.5f;
		smoke.seed = seed;
	}

	// The crash sparks: one burst when the object is first shown, up and back over the car,
	// toward the camera behind it; and the wreck's smoke.
	void AddCrashSparks(World &world, GameObject &emitter, const EffectsArt &effects)
	{
		emitter.transform().localRotation = Transform::FromEuler({-120.f, 0.f, 0.f});
		ParticleSystem &sparks = emitter.AddComponent<ParticleSystem>();
		sparks.isPlayingOnAwake = true;
		sparks.isLooping = false;
		sparks.duration = .05f;
		sparks.emissionRate = 0.f;
		sparks.burstCount = effects.sparkCount;
		sparks.maxParticles = std::max(effects.sparkCount, 1);
		sparks.lifetime = effects.sparkLifetime;
		sparks.lifetimeVariation = effects.sparkLifetime * .4f;
		sparks.startSpeed = effects.sparkSpeed;
		sparks.spreadAngle = 150.f;
		sparks.startSize = .22f;
		sparks.endSize = .06f;
		sparks.startColor = effects.sparkColor;
		sparks.endColor = glm::vec4(glm::vec3(effects.sparkColor) * glm::vec3(1.f, .4f, .2f), 0.f);
		sparks.gravity = {0.f, -9.8f, 0.f};
		sparks.drag = .5f;
		// Blended rather than added: added to a white lorry or a bright sky they would vanish.
		sparks.isAdditive = false;

		// Dark smoke rising from the wreck until the summary, shown with the sparks.
		GameObject &smokeObject = world.CreateObject("Smoke", &emitter.transform());
		smokeObject.transform().localRotation =
		    glm::inverse(emitter.transform().localRotation) * Transform::FromEuler({-90.f, 0.f, 0.f});
		ParticleSystem &smoke = smokeObject.AddComponent<ParticleSystem>();
		smoke.isPlayingOnAwake = true;
		smoke.isLooping = true;
		smoke.emissionRate = effects.smokeRate * .6f;
		smoke.lifetime = effects.smokeLifetime * 2.f;
		smoke.lifetimeVariation = effects.smokeLifetime * .5f;
		smoke.startSpeed = 1.6f;
		smoke.spreadAngle = 40.f;
		smoke.startSize = effects.smokeStartSize * 2.f;
		smoke.endSize = effects.smokeEndSize * 2.f;
		smoke.startColor = glm::vec4(.18f, .17f, .17f, .7f);
		smoke.endColor = glm::vec4(.3f, .3f, .3f, 0.f);
		smoke.gravity = {0.f, .8f, 0.f};
		smoke.drag = .8f;
		smoke.maxParticles = 120;
		smoke.seed = 7;
	}

	const BodyShape &ShapeOf(const ArtContent &art, const VehicleArt *vehicle, const std::string &name)
	{
		static const BodyShape PLAIN{};
		if(!vehicle)
		{
			Log::Error("art.json: no art for \"" + name + "\"; it gets a plain body");
			return PLAIN;
		}
		const BodyShape *shape = art.Shape(vehicle->shape);
		return shape ? *shape : PLAIN;
	}

	// ---- Scenery -------------------------------------------------------------------------

	void AddSceneryItem(MeshBuilder &mesh, const SceneryItem &item, Scatter &scatter, const glm::vec3 &at,
	                    float side)
	{
		const float s = scatter.Range(item.minSize, item.maxSize);
		const glm::vec4 &last = item.colors.back();
		const size_t count = item.colors.size();
		// The last colour of a list is the secondary one (roof, trunk, windows' frame); the
		// others are picked per item.
		const glm::vec4 &main = item.colors[count > 1 ? scatter.Pick(count - 1) : 0];
		const float face = at.x - side * s * .5f; // x of the face towards the road
		mesh.SetPlacement(glm::mat4(1.f));
		if(item.type == "house")
		{
			const float wallH = s * .6f;
			mesh.Box({at.x, at.y + wallH * .5f, at.z}, {s, wallH, s * .9f}, main);
			mesh.TaperedBox({at.x, at.y + wallH + s * .2f, at.z}, {s * 1.1f, s * .4f, s}, {.1f, s}, last);
			for(const float dz : {-.25f, .25f})
				mesh.Box({face - side * .02f, at.y + wallH * .6f, at.z + dz * s}, {.1f, s * .18f, s * .2f},
				         Mix(last, glm::vec4(0.f, 0.f, 0.f, 1.f), WINDOW_DARKENING));
			mesh.Box({face - side * .02f, at.y + s * .15f, at.z}, {.1f, s * .3f, s * .15f}, last);
		}
		else if(item.type == "tree")
		{
			mesh.Box({at.x, at.y + s * .25f, at.z}, {s * .12f, s * .5f, s * .12f}, last);
			mesh.Sphere({at.x, at.y + s * .7f, at.z}, s * .35f, 3, 6, main);
		}
		else if(item.type == "pine")
		{
			mesh.Box({at.x, at.y + s * .1f, at.z}, {s * .1f, s * .2f, s * .1f}, last);
			for(int tier = 0; tier < 3; ++tier)
			{
				const float t = static_cast<float>(tier);
				mesh.Cone({at.x, at.y + s * (.15f + .25f * t), at.z}, s * (.3f - .07f * t), s * .45f, 6,
				          tier == 2 ? Mix(main, glm::vec4(1.f), .6f) : main);
			}
		}
		else if(item.type == "rock" || item.type == "snowbank")
		{
			const bool bank = item.type == "snowbank";
			const glm::vec3 scale =
			    bank ? glm::vec3(s * .6f, s * .25f, s * 2.f) : glm::vec3(s, s * .6f, s * .8f);
			glm::mat4 placement = glm::translate(glm::mat4(1.f), at);
			placement = glm::rotate(placement, scatter.Range(0.f, 6.28f) * (bank ? 0.f : 1.f),
			                        glm::vec3(0.f, 1.f, 0.f));
			mesh.SetPlacement(glm::scale(placement, scale));
			mesh.Sphere(glm::vec3(0.f), .5f, 3, bank ? 7 : 5, main);
			mesh.SetPlacement(glm::mat4(1.f));
		}
		else if(item.type == "cactus")
		{
			mesh.Box({at.x, at.y + s * .5f, at.z}, {s * .16f, s, s * .16f}, main);
			for(const float dz : {-1.f, 1.f})
			{
				const float armY = at.y + s * (dz < 0.f ? .45f : .6f);
				mesh.Box({at.x, armY, at.z + dz * s * .16f}, {s * .12f, s * .1f, s * .2f}, main);
				mesh.Box({at.x, armY + s * .12f, at.z + dz * s * .24f}, {s * .12f, s * .3f, s * .12f}, main);
			}
		}
		else if(item.type == "mesa")
		{
			mesh.TaperedBox({at.x, at.y + s * .15f, at.z}, {s, s * .3f, s * .8f}, {s * .8f, s * .6f}, main);
			mesh.TaperedBox({at.x, at.y + s * .38f, at.z}, {s * .78f, s * .16f, s * .58f},
			                {s * .6f, s * .45f}, last);
		}
	}

	// One city building of a block: x runs from near (the face towards the road) to far, z from
	// z0 to z1. behind is the building it stands against towards -z, if any.
	struct CityBuilding {
		float near = 0.f, far = 0.f; // distance of the faces from the road's centre line, m
		float z0 = 0.f, z1 = 0.f;
		float height = 0.f;
	};

	// The faces of a city building a rider can see: the one towards the road (with its lit
	// windows), the front and near end of a parapet, and of its end towards -z only what the
	// building it stands against leaves open. A rider always looks along +z from between the
	// blocks and below the roofs (the lowest building is over 16 m tall), so the roof, the far
	// end, the back and the bottom are never in sight, and of the near end only the strip that
	// stands out towards the road and the part above the lower neighbour: what lies in the
	// neighbour's outline is inside the neighbour.
	void AddCityBuilding(MeshBuilder &mesh, MeshBuilder &windows, const CityBuilding &b,
	                     const CityBuilding *behind, float side, float ground, const glm::vec4 &color,
	                     const glm::vec4 &roofColor, const EnvironmentArt &environment, Scatter &scatter)
	{
		const float top = ground + b.height;
		const glm::vec3 towardsRoad(-side, 0.f, 0.f);
		FacingQuad(mesh, side,
		           {{b.near, ground, b.z0}, {b.near, ground, b.z1}, {b.near, top, b.z1}, {b.near, top, b.z0}},
		           towardsRoad, color);
		const glm::vec3 back(0.f, 0.f, -1.f);
		const auto endPart = [&](float u0, float u1, float y0, float y1) {
			if(u1 > u0 && y1 > y0)
				FacingQuad(mesh, side, {{u0, y0, b.z0}, {u1, y0, b.z0}, {u1, y1, b.z0}, {u0, y1, b.z0}}, back,
				           color);
		};
		if(!behind)
			endPart(b.near, b.far, ground, top);
		else
		{
			endPart(b.near, std::min(behind->near, b.far), ground, std::min(top, ground + behind->height));
			endPart(b.near, b.far, ground + behind->height, top);
		}
		// The parapet, set back a little from the walls: its front and its near end, which show
		// as a lip over the façade's top from afar.
		const float width = b.far - b.near;
		const float depth = b.z1 - b.z0;
		const float lipNear = b.near + PARAPET_INSET_SHARE * width,
		            lipFar = b.far - PARAPET_INSET_SHARE * width;
		const float lipZ0 = b.z0 + PARAPET_INSET_SHARE * depth, lipZ1 = b.z1 - PARAPET_INSET_SHARE * depth;
		const float lipTop = top + PARAPET_HEIGHT;
		FacingQuad(mesh, side,
		           {{lipNear, top, lipZ0},
		            {lipNear, top, lipZ1},
		            {lipNear, lipTop, lipZ1},
		            {lipNear, lipTop, lipZ0}},
		           towardsRoad, roofColor);
		FacingQuad(
		    mesh, side,
		    {{lipNear, top, lipZ0}, {lipFar, top, lipZ0}, {lipFar, lipTop, lipZ0}, {lipNear, lipTop, lipZ0}},
		    back, roofColor);
		// Lit windows on the face towards the road, in rows and columns, some left dark, each
		// standing just proud of the wall.
		const int columns = std::max(1, static_cast<int>(depth / 3.f));
		const int rows = std::max(1, static_cast<int>((b.height - 3.f) / 3.5f));
		const float x = b.near - .08f;
		for(int r = 0; r < rows; ++r)
			for(int c = 0; c < columns; ++c)
			{
				if(scatter.Next() < .35f)
					continue;
				const float y = ground + 3.f + 3.5f * static_cast<float>(r);
				const float z = b.z0 + (static_cast<float>(c) + .5f) * depth / static_cast<float>(columns);
				FacingQuad(windows, side,
				           {{x, y - .8f, z - .7f},
				            {x, y - .8f, z + .7f},
				            {x, y + .8f, z + .7f},
				            {x, y + .8f, z - .7f}},
				           towardsRoad, environment.windowColor);
			}
	}

	// A guard rail post of POST_WIDTH square centred on |x| = u: the faces a rider on the road
	// sees (towards the road, towards -z and the top), half a box's triangles: a segment has
	// one every few metres on both sides.
	void AddRailPost(MeshBuilder &mesh, float side, float u, float z, float height, const glm::vec4 &color)
	{
		const float h = POST_WIDTH * .5f;
		const float n = u - h, f = u + h, z0 = z - h, z1 = z + h;
		FacingQuad(mesh, side, {{n, 0.f, z0}, {n, 0.f, z1}, {n, height, z1}, {n, height, z0}},
		           {-side, 0.f, 0.f}, color);
		FacingQuad(mesh, side, {{n, 0.f, z0}, {f, 0.f, z0}, {f, height, z0}, {n, height, z0}},
		           {0.f, 0.f, -1.f}, color);
		FacingQuad(mesh, side, {{n, height, z0}, {f, height, z0}, {f, height, z1}, {n, height, z1}},
		           {0.f, 1.f, 0.f}, color);
	}

	// The ground beside the road, from |x| = inner out to inner + width.
	struct GroundArt {
		float inner = 0.f;
		float width = 0.f;
		glm::vec4 color{1.f};
		float cellLength = 10.f; // m along z between the lighting cells
	};

	// Buildings wall to wall in blocks about item.spacing long, with a cross street of
	// item.streetWidth between blocks and half a street at each end of the stretch, so that
	// segments joined end to end meet at a whole one. Each building's width and depth lie
	// between minSize and maxSize, its face towards the road between nearX and farX less half
	// its width, its height 1.2 to 3.2 times its width. The ground is laid round the blocks:
	// the cross streets to the full width, and along a block only between the road and each
	// building's face, since what lies behind the walls never shows (drawn, it would be filled
	// and then overdrawn by the walls).
	void AddCityBlocks(MeshBuilder &mesh, MeshBuilder &windows, const SceneryItem &item, Scatter &scatter,
	                   float zFrom, float zTo, float side, const EnvironmentArt &environment,
	                   const GroundArt &ground)
	{
		const auto groundPatch = [&](float u0, float u1, float z0, float z1) {
			if(u1 - u0 < .01f || z1 - z0 < .01f)
				return;
			const glm::ivec2 cells(std::max(1, static_cast<int>((u1 - u0) / GROUND_CELL)),
			                       std::max(1, static_cast<int>(std::lround((z1 - z0) / ground.cellLength))));
			mesh.Plane({side * (u0 + u1) * .5f, -GROUND_DROP, (z0 + z1) * .5f}, {u1 - u0, z1 - z0},
			           ground.color, cells);
		};
		const float outer = ground.inner + ground.width;
		const float length = zTo - zFrom;
		const int blocks =
		    std::max(1, static_cast<int>(std::lround(length / (item.spacing + item.streetWidth))));
		const float blockLength = length / static_cast<float>(blocks) - item.streetWidth;
		if(blockLength <= 0.f)
		{
			groundPatch(ground.inner, outer, zFrom, zTo);
			return;
		}
		const size_t colorCount = item.colors.size();
		std::vector<CityBuilding> row;
		float street = zFrom; // where the cross street before the block starts
		for(int block = 0; block < blocks; ++block)
		{
			const float start =
			    zFrom + item.streetWidth * .5f + static_cast<float>(block) * (blockLength + item.streetWidth);
			groundPatch(ground.inner, outer, street, start);
			street = start + blockLength;
			row.clear();
			float filled = 0.f;
			while(filled < blockLength)
			{
				CityBuilding b;
				const float width = scatter.Range(item.minSize, item.maxSize);
				b.near = scatter.Range(item.nearX, item.farX) - width * .5f;
				b.far = b.near + width;
				b.height = width * scatter.Range(1.2f, 3.2f);
				b.z0 = filled;
				filled += scatter.Range(item.minSize, item.maxSize);
				b.z1 = filled;
				row.push_back(b);
			}
			// Stretched or squeezed a little so the block ends where its street begins.
			const float fit = blockLength / filled;
			for(size_t i = 0; i < row.size(); ++i)
			{
				row[i].z0 = start + row[i].z0 * fit;
				row[i].z1 = start + row[i].z1 * fit;
				const glm::vec4 &color = item.colors[colorCount > 1 ? scatter.Pick(colorCount - 1) : 0];
				AddCityBuilding(mesh, windows, row[i], i > 0 ? &row[i - 1] : nullptr, side, -GROUND_DROP,
				                color, item.colors.back(), environment, scatter);
				groundPatch(ground.inner, std::min(row[i].near, outer), row[i].z0, row[i].z1);
			}
		}
		groundPatch(ground.inner, outer, street, zTo);
	}

	// Half an item's extent along z, as a share of its size.
	float HalfLengthShare(const std::string &type)
	{
		if(type == "snowbank")
			return 1.f;
		return .6f;
	}

	bool HasCityBlocks(const EnvironmentArt &environment)
	{
		return std::any_of(
		    environment.scenery.begin(), environment.scenery.end(),
		    [](const SceneryItem &item) { return item.type == "building" && !item.colors.empty(); });
	}

	void AddScenery(MeshBuilder &mesh, MeshBuilder &windows, const std::vector<SceneryItem> &items,
	                Scatter &scatter, float zFrom, float zTo, const EnvironmentArt &environment,
	                const GroundArt &ground)
	{
		for(const SceneryItem &item : items)
		{
			if(item.colors.empty())
				continue;
			if(item.type == "building")
			{
				for(const float side : {-1.f, 1.f})
					AddCityBlocks(mesh, windows, item, scatter, zFrom, zTo, side, environment, ground);
				continue;
			}
			for(const float side : {-1.f, 1.f})
				for(float z = zFrom + item.spacing * .5f; z < zTo; z += item.spacing)
				{
					const float x = side * scatter.Range(item.nearX, item.farX);
					// Items stay within their segment, so two segments never overlap their scenery.
					const float margin = item.maxSize * HalfLengthShare(item.type);
					const float at =
					    std::clamp(z + scatter.Range(-.3f, .3f) * item.spacing, zFrom + margin, zTo - margin);
					AddSceneryItem(mesh, item, scatter, {x, -GROUND_DROP, at}, side);
				}
		}
	}

	// One segment's road, lines, shoulders, rails, ground and scenery, from its start (z = 0)
	// to length.
	// The guard rail posts go to posts, apart from the rest, so that far slices can leave them out.
	void BuildSegment(MeshBuilder &mesh, MeshBuilder &windows, MeshBuilder &posts, const RoadArt &road,
	                  const EnvironmentArt &environment, float length)
	{
		const int cellsAlong = std::max(1, static_cast<int>(length / road.cellLength));
		const float rh = road.roadHalfWidth;
		mesh.Plane({0.f, 0.f, length * .5f}, {rh * 2.f, length}, road.asphaltColor, {4, cellsAlong});
		for(const float x : road.laneLineX)
			for(float z = 0.f; z + road.dashLength <= length + .001f; z += road.dashPeriod)
				mesh.Plane({x, LINE_LIFT, z + road.dashLength * .5f}, {road.lineWidth, road.dashLength},
				           road.lineColor);
		const float railX = rh + road.shoulderWidth;
		const float groundW = environment.groundWidth;
		const int cellsAcross = std::max(1, static_cast<int>(groundW / GROUND_CELL));
		// A city lays its ground round its blocks (AddCityBlocks).
		const bool hasCityBlocks = HasCityBlocks(environment);
		for(const float side : {-1.f, 1.f})
		{
			mesh.Plane({side * road.edgeLineX, LINE_LIFT, length * .5f}, {road.lineWidth, length},
			           road.edgeLineColor);
			mesh.Plane({side * (rh + road.shoulderWidth * .5f), -GROUND_DROP * .5f, length * .5f},
			           {road.shoulderWidth, length}, road.shoulderColor, {1, cellsAlong});
			if(!hasCityBlocks)
				mesh.Plane({side * (railX + groundW * .5f), -GROUND_DROP, length * .5f}, {groundW, length},
				           environment.groundColor, {cellsAcross, cellsAlong});
			// Guard rail: posts and a beam that runs the whole segment, so rails meet seamlessly.
			for(float z = road.postSpacing * .5f; z < length; z += road.postSpacing)
				AddRailPost(posts, side, railX - .1f, z, road.railHeight, road.postColor);
			mesh.Box({side * (railX - .2f), road.railHeight - .15f, length * .5f}, {.08f, .28f, length},
			         road.railColor);
		}
		Scatter scatter(environment.seed);
		AddScenery(mesh, windows, environment.scenery, scatter, 0.f, length, environment,
		           {railX, groundW, environment.groundColor, road.cellLength});
		if(environment.lampSpacing > 0.f)
			for(const float side : {-1.f, 1.f})
				for(float z = environment.lampSpacing * .5f; z < length; z += environment.lampSpacing)
				{
					const float x = side * (railX + .4f);
					mesh.Box({x, environment.lampHeight * .5f, z}, {.2f, environment.lampHeight, .2f},
					         road.postColor);
					mesh.Box({x - side * 1.f, environment.lampHeight, z}, {2.2f, .15f, .2f}, road.postColor);
				}
	}

	// A segment's mesh in slices across the road (SEGMENT_SLICES of them, then the triangles that
	// reach over a slice's edge: lines and rails the length of the segment), so that the slices
	// behind the camera and past the end of the fog are left out of a frame instead of going
	// through the vertex stage. Empty slices are null; a builder with nothing in it gives none.
	std::vector<std::shared_ptr<const Mesh>> SegmentSlices(const MeshBuilder &builder, float length)
	{
		std::vector<std::shared_ptr<const Mesh>> slices;
		if(builder.VertexCount() == 0)
			return slices;
		for(Mesh &slice : SliceAlongZ(builder.Build(), 0.f, length, SEGMENT_SLICES))
			slices.push_back(slice.indices.empty() ? nullptr
			                                       : std::make_shared<const Mesh>(std::move(slice)));
		return slices;
	}

	// How the slices of AddSlicedRenderer are drawn; farMeshes, when given, are their plainer
	// versions (SegmentSlices of a plainer mesh) drawn beyond farDistance.
	struct SliceLook {
		bool isEmissive = false;
		bool isTransparent = false;
		const std::vector<std::shared_ptr<const Mesh>> *farMeshes = nullptr;
		float farDistance = 0.f;
	};

	// Under parent, the object `name` drawing the last of the meshes (what spans the slices),
	// with a child "Slice<i>" for each of the others.
	void AddSlicedRenderer(World &world, Transform &parent, const char *name,
	                       const std::vector<std::shared_ptr<const Mesh>> &meshes, const SliceLook &look)
	{
		GameObject &object = Child(world, parent, name, glm::vec3(0.f));
		for(size_t i = 0; i < meshes.size(); ++i)
		{
			if(!meshes[i])
				continue;
			GameObject &holder =
			    i + 1 == meshes.size()
			        ? object
			        : Child(world, object.transform(), ("Slice" + std::to_string(i)).c_str(), glm::vec3(0.f));
			MeshRenderer &renderer = AddRenderer(holder, meshes[i], look.isEmissive, false);
			renderer.material.isTransparent = look.isTransparent;
			if(look.farMeshes && i < look.farMeshes->size() && (*look.farMeshes)[i])
			{
				renderer.farMesh = (*look.farMeshes)[i];
				renderer.farDistance = look.farDistance;
			}
		}
	}

	// A pool of lamp light on the ground around center: a fan of shared vertices whose alpha
	// falls from the centre to nothing at the edge, so the rasteriser blends the fade smoothly.
	// A few rings at the fall-off's knees read as well as many flat bands and cost the vertex
	// stage a twentieth: twelve pools a segment, blended over the road, are a night frame's
	// largest transparent cost. The fall-off is (1 - x^2)^2 of the share x of the radius; past
	// FADE_END it adds under a twentieth of the lamp's colour, so the fan ends there, at nothing,
	// and leaves a third of the pool's pixels unblended.
	// A plain pool (for far away) has half the segments and one ring fewer: under a third of
	// the triangles, with the same centre, reach and fade at its corners.
	void AddLightPool(MeshBuilder &mesh, const glm::vec3 &center, float radius, const glm::vec4 &color,
	                  bool isPlain = false)
	{
		const int segments = isPlain ? 6 : 12;
		constexpr float CENTRE_ALPHA = .3f;
		constexpr float FADE_END = .82f;
		// Ring radii as shares of the pool's: where the fall-off bends, then its end.
		constexpr float FULL_RINGS[] = {.3f, .6f, FADE_END};
		constexpr float PLAIN_RINGS[] = {.45f, FADE_END};
		const std::span<const float> rings =
		    isPlain ? std::span<const float>(PLAIN_RINGS) : std::span<const float>(FULL_RINGS);
		Mesh pool;
		const auto vertex = [&](const glm::vec3 &position, float x) {
			const float fade = x >= FADE_END ? 0.f : (1.f - x * x) * (1.f - x * x);
			pool.positions.push_back(position);
			pool.normals.push_back({0.f, 1.f, 0.f});
			pool.colors.push_back(glm::vec4(glm::vec3(color), CENTRE_ALPHA * fade));
			pool.uvs.push_back(glm::vec2(position.x - center.x, position.z - center.z) / (2.f * radius) +
			                   .5f);
		};
		vertex(center, 0.f);
		for(const float x : rings)
			for(int i = 0; i < segments; ++i)
			{
				const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
				vertex(center + glm::vec3(std::cos(a), 0.f, std::sin(a)) * (radius * x), x);
			}
		// Vertex 0 is the centre, ring r's vertex i is 1 + r * segments + i. Each cell winds
		// outer, next outer, next inner, inner, as MeshBuilder::Plane's faces do, so it faces up.
		const auto at = [segments](int ring, int i) {
			return static_cast<uint32_t>(1 + ring * segments + (i % segments));
		};
		for(int i = 0; i < segments; ++i)
		{
			pool.indices.insert(pool.indices.end(), {at(0, i), at(0, i + 1), 0u});
			for(int ring = 0; ring + 1 < static_cast<int>(rings.size()); ++ring)
				pool.indices.insert(pool.indices.end(),
				                    {at(ring + 1, i), at(ring + 1, i + 1), at(ring, i + 1), at(ring + 1, i),
				                     at(ring, i + 1), at(ring, i)});
		}
		mesh.Append(pool);
	}
} // namespace

void BuildLightProbingToggle(World &world)
{
	// A small grey line at the bottom of the screen, under every other widget.
	GameObject &toggle = world.CreateObject("LightProbingToggle");
	toggle.transform().localPosition = {TOGGLE_TEXT_X, TOGGLE_TEXT_Y, 0.f};
	Label &text = toggle.AddComponent<Label>();
	text.size = {TOGGLE_TEXT_WIDTH, TOGGLE_FONT_SIZE * 1.5f};
	text.fontSize = TOGGLE_FONT_SIZE;
	text.color = {.8f, .8f, .85f, .6f};
	text.depth = 0;
	toggle.AddComponent<Disable>().Disa = &text;
}

void AttachTrafficArt(World &world, GameObject &root, const ArtContent &art)
{
	Transform *bodyTransform = root.transform().Find("Body");
	BoxCollider *collider = bodyTransform ? bodyTransform->gameObject().GetComponent<BoxCollider>() : nullptr;
	if(!collider)
	{
		Log::Error("Traffic art: \"" + root.name + "\" has no Body with a collider; left without a look");
		return;
	}
	const VehicleArt *vehicle = art.Traffic(root.name);
	const BodyShape &shape = ShapeOf(art, vehicle, root.name);
	const glm::vec4 paint = vehicle ? vehicle->color : glm::vec4(.6f, .6f, .6f, 1.f);
	// Under the body, a dark slab across each axle from one tyre's middle to the other's, as
	// deep as fits inside a tyre: hidden by the tyres close by, it stands for the wheels where
	// they are too far away to be drawn.
	const float r = art.wheel.radius;
	MeshBuilder slabs;
	for(const auto &[left, right] : {std::pair{"Tyre_FL", "Tyre_FR"}, std::pair{"Tyre_RL", "Tyre_RR"}})
	{
		const Transform *a = root.transform().Find(left);
		const Transform *b = root.transform().Find(right);
		if(!a || !b)
			continue;
		const glm::vec3 pa = bodyTransform->InverseTransformPoint(a->Position());
		const glm::vec3 pb = bodyTransform->InverseTransformPoint(b->Position());
		const float low = pa.y - r + AXLE_SLAB_LIFT, high = pa.y + r * AXLE_SLAB_SHARE;
		slabs.Box({(pa.x + pb.x) * .5f, (low + high) * .5f, pa.z},
		          {std::abs(pa.x - pb.x), high - low, 2.f * r * AXLE_SLAB_SHARE}, art.wheel.tyreColor);
	}
	const Mesh slabMesh = slabs.Build();
	const auto bodyWithSlabs = [&](BodyDetail detail) {
		MeshBuilder body;
		body.Append(*BodyMesh(shape, paint, art.lamps, collider->center, collider->size, detail));
		body.Append(slabMesh);
		return body.BuildShared();
	};
	MeshRenderer &bodyRenderer =
	    AddRenderer(bodyTransform->gameObject(), bodyWithSlabs(BodyDetail::Full), false, true);
	bodyRenderer.farMesh = bodyWithSlabs(BodyDetail::Plain);
	bodyRenderer.farDistance = BODY_DETAIL_DISTANCE;
	const glm::vec3 size = collider->size;
	const float top = collider->center.y + size.y * .5f;

	const auto [wheel, plainWheel] = TrafficWheelMeshes(
	    art.wheel, art.wheel.rimColors.empty() ? glm::vec4(.7f) : art.wheel.rimColors.front());
	// The driver turns each "Tyre_*" with the car's speed; the wheel itself is its "Hub", whose
	// spinner adds a steady turn of its own on top.
	uint32_t wheelSeed = 1;
	for(const char *name : {"Tyre_FL", "Tyre_FR", "Tyre_RL", "Tyre_RR"})
		if(Transform *tyre = root.transform().Find(name))
		{
			GameObject &hub = Child(world, *tyre, "Hub", glm::vec3(0.f));
			MeshRenderer &renderer = AddRenderer(hub, wheel, false, false);
			renderer.maxDistance = WHEEL_DETAIL_DISTANCE;
			renderer.farMesh = plainWheel;
			renderer.farDistance = WHEEL_PLAIN_DISTANCE;
			hub.AddComponent<Rotaion>().seed = wheelSeed++;
		}
	// The night level tints the body as the car passes the street lamps.
	AddNightLighting(root, *bodyTransform, art.lamps);

	// The lamps' objects sit on the body's front (indicators) and back (brake light) faces.
	const glm::vec3 lampSize(art.lamps.size, art.lamps.size * .7f, LAMP_DEPTH);
	const float length = size.z;
	// One mesh for both sides: a lamp at the front corner and one at the back.
	const std::shared_ptr<const Mesh> indicator =
	    LampMesh({{0.f, 0.f, -LAMP_DEPTH * .5f}, {0.f, 0.f, -length + LAMP_DEPTH * .5f}}, lampSize,
	             art.lamps.indicatorColor);
	for(const char *name : {"LeftIndicator", "RightIndicator"})
		if(Transform *lamp = root.transform().Find(name))
			AddRenderer(lamp->gameObject(), indicator, true, false);
	if(Transform *brake = root.transform().Find("BrakeLight"))
	{
		const float x = size.x * .34f;
		AddRenderer(brake->gameObject(),
		            LampMesh({{-x, 0.f, LAMP_DEPTH * .5f}, {x, 0.f, LAMP_DEPTH * .5f}},
		                     lampSize * glm::vec3(1.3f, 1.f, 1.f), art.lamps.brakeColor),
		            true, false);
	}
	if(shape.feature == "lightBar")
	{
		GameObject &bar = Child(world, *bodyTransform, "LightBar", {0.f, top, collider->center.z});
		AddWarningBar(world, bar, size.x * .6f, size.y * TOP_FEATURE_SHARE, art.lamps);
	}
}

std::shared_ptr<const Mesh> RaceCarBodyMesh(const ArtContent &art, const std::string &name,
                                            const glm::vec4 &paint, const glm::vec3 &center,
                                            const glm::vec3 &size)
{
	return BodyMesh(ShapeOf(art, art.RaceCar(name), name), paint, art.lamps, center, size);
}

void AttachRaceCarArt(World &world, GameObject &root, const ArtContent &art)
{
	Transform *bodyTransform = root.transform().Find("Body");
	BoxCollider *collider = bodyTransform ? bodyTransform->gameObject().GetComponent<BoxCollider>() : nullptr;
	Transform *shell = root.transform().Find("Body/Maneuvering/Shell");
	if(!collider || !shell)
	{
		Log::Error("Car art: \"" + root.name +
		           "\" has no Body with a collider and a Maneuvering/Shell; left without a look");
		return;
	}
	const VehicleArt *vehicle = art.RaceCar(root.name);
	const BodyShape &shape = ShapeOf(art, vehicle, root.name);
	const glm::vec4 paint = vehicle ? vehicle->color : glm::vec4(.6f, .6f, .6f, 1.f);
	const glm::vec3 size = collider->size;
	const glm::vec3 center = collider->center;
	// The painted body sits on the Shell, which tilts; the collider stays on the steered Body.
	AddRenderer(shell->gameObject(), BodyMesh(shape, paint, art.lamps, center, size), false, true);
	AddNightLighting(shell->gameObject(), *shell, art.lamps);

	// Every wheel set has four wheels of its own rim colour; only the active set shows. The
	// front wheels hang from steering pivots at their own centres, so they turn where they stand.
	if(Transform *tyres = root.transform().Find("Body/Maneuvering/Tyres"))
		for(size_t i = 0; i < tyres->ChildCount(); ++i)
		{
			Transform &set = *tyres->GetChild(i);
			const glm::vec4 rim = art.wheel.rimColors.empty()
			                          ? glm::vec4(.7f)
			                          : art.wheel.rimColors[i % art.wheel.rimColors.size()];
			const std::shared_ptr<const Mesh> wheel = WheelMesh(art.wheel, rim);
			const float x = size.x * .5f - art.wheel.width * .5f - .04f;
			const float z = size.z * .32f;
			for(const float side : {-1.f, 1.f})
			{
				GameObject &pivot =
				    Child(world, set, side < 0.f ? "SteerFL" : "SteerFR", {side * x, 0.f, center.z + z});
				AddRenderer(
				    Child(world, pivot.transform(), side < 0.f ? "Wheel_FL" : "Wheel_FR", glm::vec3(0.f)),
				    wheel, false, false);
				AddRenderer(
				    Child(world, set, side < 0.f ? "Wheel_RL" : "Wheel_RR", {side * x, 0.f, center.z - z}),
				    wheel, false, false);
			}
		}

	const glm::vec3 lampSize(size.x * .2f, art.lamps.size * .7f, LAMP_DEPTH);
	const float x = size.x * .34f;
	if(Transform *head = shell->Find("HeadLight"))
		AddRenderer(head->gameObject(),
		            LampMesh({{-x, 0.f, -LAMP_DEPTH * .5f}, {x, 0.f, -LAMP_DEPTH * .5f}}, lampSize,
		                     art.lamps.headColor),
		            true, false);
	if(Transform *brake = shell->Find("BrakeLights"))
		AddRenderer(brake->gameObject(),
		            LampMesh({{-x, 0.f, LAMP_DEPTH * .5f}, {x, 0.f, LAMP_DEPTH * .5f}}, lampSize,
		                     art.lamps.brakeColor),
		            true, false);
	if(Transform *warning = shell->Find("AmbulanceLights"))
		AddWarningBar(world, warning->gameObject(), size.x * .7f, WARNING_BAR_HEIGHT, art.lamps);

	uint32_t smokeSeed = 1;
	for(const char *name : {"LeftTyreSmoke", "RightTyreSmoke"})
		if(Transform *smoke = bodyTransform->Find(name))
			AddTyreSmoke(smoke->gameObject(), art.effects, smokeSeed++);
	if(Transform *spark = root.transform().Find("GameOverSpark"))
		AddCrashSparks(world, spark->gameObject(), art.effects);
}

void BuildLevelArt(World &world, int levelIndex, const RoadContent &road)
{
	const std::vector<EnvironmentArt> environments = LoadEnvironments();
	if(environments.empty())
	{
		Log::Error("Level art: no environments; level " + std::to_string(levelIndex) +
		           " keeps the default sky");
		return;
	}
	const EnvironmentArt *environment = &environments.front();
	const auto found = std::find_if(environments.begin(), environments.end(),
	                                [&](const EnvironmentArt &e) { return e.levelIndex == levelIndex; });
	if(found == environments.end())
		Log::Error("Level art: no environment for level " + std::to_string(levelIndex) + "; using \"" +
		           environment->name + "\"");
	else
		environment = &*found;
	const ArtContent art = LoadArtContent();

	World::Batch batch(world);
	GameObject &settingsObject = world.CreateObject("Environment");
	RenderSettings &settings = settingsObject.AddComponent<RenderSettings>();
	settings.skyTopColor = environment->skyTopColor;
	settings.skyHorizonColor = environment->skyHorizonColor;
	settings.skyGradientPower = environment->skyGradientPower;
	settings.isFogEnabled = environment->isFogEnabled;
	settings.fogColor = environment->fogColor;
	settings.fogStart = environment->fogStart;
	settings.fogEnd = environment->fogEnd;
	settings.ambientColor = environment->ambientColor;
	settings.shadowColor = environment->shadowColor;
	GameObject &sunObject = Child(world, settingsObject.transform(), "Sun", glm::vec3(0.f));
	sunObject.transform().localRotation =
	    Transform::FromEuler({environment->sunAngles.x, environment->sunAngles.y, 0.f});
	Light &sun = sunObject.AddComponent<Light>();
	sun.type = LightType::Directional;
	sun.color = environment->sunColor;
	sun.intensity = environment->sunIntensity;
	settings.sun = &sun;

	MeshBuilder segmentBuilder, windowBuilder, postBuilder;
	BuildSegment(segmentBuilder, windowBuilder, postBuilder, art.road, *environment, road.segmentLength);
	// Far slices leave out the guard rail posts: past POST_DETAIL_DISTANCE a post is under a
	// pixel wide, yet the posts are over half of a segment's triangles.
	const std::vector<std::shared_ptr<const Mesh>> plainSegmentMeshes =
	    SegmentSlices(segmentBuilder, road.segmentLength);
	segmentBuilder.Append(postBuilder.Build());
	const std::vector<std::shared_ptr<const Mesh>> segmentMeshes =
	    SegmentSlices(segmentBuilder, road.segmentLength);
	const std::vector<std::shared_ptr<const Mesh>> windowMeshes =
	    SegmentSlices(windowBuilder, road.segmentLength);
	// The lamps of a segment: the heads (emissive) and the pools of light they cast on the road
	// (transparent, emissive) are meshes of their own, untagged, so they stay lit when the night
	// lighting effect takes the tagged light objects over and switches them off.
	const float lampX = art.road.roadHalfWidth + art.road.shoulderWidth + .4f - 2.f;
	MeshBuilder headBuilder, glowBuilder, plainGlowBuilder;
	if(environment->lampSpacing > 0.f)
		for(const float side : {-1.f, 1.f})
			for(float z = environment->lampSpacing * .5f; z < road.segmentLength;
			    z += environment->lampSpacing)
			{
				headBuilder.Box({side * lampX, environment->lampHeight - .15f + .1f, z}, {.8f, .12f, .4f},
				                environment->lampColor);
				for(const bool isPlain : {false, true})
					AddLightPool(isPlain ? plainGlowBuilder : glowBuilder, {side * lampX, LINE_LIFT * 2.f, z},
					             environment->lampRange * LIGHT_POOL_SHARE, environment->lampColor, isPlain);
			}
	const std::shared_ptr<const Mesh> lampHeads =
	    headBuilder.VertexCount() ? headBuilder.BuildShared() : nullptr;
	// The pools in slices like the segment, the far ones plain.
	const std::vector<std::shared_ptr<const Mesh>> lampGlows = SegmentSlices(glowBuilder, road.segmentLength);
	const std::vector<std::shared_ptr<const Mesh>> plainLampGlows =
	    SegmentSlices(plainGlowBuilder, road.segmentLength);

	for(int i = 0; i < road.segmentCount; ++i)
	{
		GameObject *segment = world.Find("RoadSegment" + std::to_string(i));
		if(!segment)
		{
			Log::Error("Level art: no RoadSegment" + std::to_string(i) + " to dress");
			continue;
		}
		AddSlicedRenderer(world, segment->transform(), "RoadArt", segmentMeshes,
		                  {false, false, &plainSegmentMeshes, POST_DETAIL_DISTANCE});
		if(!windowMeshes.empty())
			AddSlicedRenderer(world, segment->transform(), "LitWindows", windowMeshes, {true});
		if(lampHeads)
			AddRenderer(Child(world, segment->transform(), "LampHeads", glm::vec3(0.f)), lampHeads, true,
			            false);
		if(!lampGlows.empty())
			AddSlicedRenderer(world, segment->transform(), "LampGlows", lampGlows,
			                  {true, true, &plainLampGlows, POOL_DETAIL_DISTANCE});
		if(environment->lampSpacing > 0.f)
			for(const float side : {-1.f, 1.f})
				for(float z = environment->lampSpacing * .5f; z < road.segmentLength;
				    z += environment->lampSpacing)
				{
					GameObject &lamp = Child(world, segment->transform(), "StreetLamp",
					                         {side * lampX, environment->lampHeight - .15f, z});
					lamp.tag = "light";
					Light &light = lamp.AddComponent<Light>();
					light.type = LightType::Point;
					light.color = environment->lampColor;
					light.intensity = environment->lampIntensity;
					light.range = environment->lampRange;
				}
	}

	// A development aid: a player never sees its line nor has its key.
	if(levelIndex == DiffuseLighting::NIGHT_LEVEL_INDEX && world.device.isDebug)
		BuildLightProbingToggle(world);

	if(!environment->backdrop.empty())
	{
		// The ride camera's backdrop is the object that follows the camera (the canvas has a
		// "Backdrop" of its own).
		if(CamFollow *follow = world.FindObjectOfType<CamFollow>())
		{
			MeshBuilder far, unused;
			Scatter scatter(environment->seed + 1);
			// The backdrop stays level with the camera, so the far scenery lies ahead of it, beyond the road
			// segments in view.
			AddScenery(far, unused, environment->backdrop, scatter, road.segmentLength,
			           3.f * road.segmentLength, *environment, GroundArt{});
			// The backdrop keeps its height while it follows; the far scenery stands on the ground.
			const float groundY = -follow->transform().Position().y;
			AddRenderer(Child(world, follow->transform(), "Horizon", {0.f, groundY, 0.f}), far.BuildShared(),
			            false, false);
		}
		else
			Log::Error("Level art: no Backdrop for the far scenery");
	}
}
