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
#include "vehicle/Rotation.h"
#include "vehicle/WarningLights.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <span>
#include <vector>

namespace {
	// What a vehicle whose model has no art (logged) or no rim colours is drawn in.
	constexpr glm::vec4 PLAIN_PAINT{.6f, .6f, .6f, 1.f};
	constexpr glm::vec4 PLAIN_RIM{.7f};
	// m: a strip of ground narrower or shorter than this is left out.
	constexpr float MIN_GROUND_PATCH = .01f;
	// The wreck's smoke draws from a generator of its own, seeded apart from the tyre smoke's.
	constexpr uint32_t WRECK_SMOKE_SEED = 7;
	// The night level's light probing toggle text, canvas units (1280 x 720, origin bottom-left).
	constexpr float TOGGLE_TEXT_X = 640.f;
	constexpr float TOGGLE_TEXT_Y = 14.f;
	constexpr float TOGGLE_TEXT_WIDTH = 600.f;
	constexpr float TOGGLE_FONT_SIZE = 16.f;
	constexpr int SEGMENT_SLICES = 3; // a road segment's art is drawn in slices of 100 m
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
	                const glm::vec4 &color, bool isOccluding = false)
	{
		glm::vec3 c[4];
		for(int i = 0; i < 4; ++i)
			c[i] = {side * corners[i].x, corners[i].y, corners[i].z};
		if(glm::dot(glm::cross(c[1] - c[0], c[2] - c[0]), normal) > 0.f)
			std::swap(c[1], c[3]);
		if(isOccluding)
			mesh.OccludingQuad(c[0], c[1], c[2], c[3], color);
		else
			mesh.Quad(c[0], c[1], c[2], c[3], color);
	}

	// How much of a vehicle body is built: all of it, or the plain body drawn far away, with
	// square edges and its bumpers and lamps as faces on its ends instead of parts standing out:
	// the same outline seen from ahead or behind in under half the triangles.
	enum class BodyDetail { Full, Plain };

	// A vehicle body being built in the box (center, size) of its collider: what each of its
	// parts' builders works from.
	struct BodyFrame {
		MeshBuilder &mesh;
		const ArtContent &art;
		const BodyShape &shape;
		glm::vec4 paint;
		glm::vec4 light; // the paint lightened: trailer walls, the bus's belt
		bool isPlain;
		float w, l;           // width and length
		float top, bottom, h; // the painted body's top and bottom above the road, and its height
		float cz, front, rear;
		float lowerH;  // the lower body's height
		float bodyTop; // what the body leaves of the box under a roof feature

		// Bevelled near by, square far away.
		void RoundedBox(const glm::vec3 &c, const glm::vec3 &s, const glm::vec4 &color) const
		{
			if(isPlain)
				mesh.Box(c, s, color);
			else
				mesh.BevelledBox(c, s, art.body.bevel, color);
		}
		// A face across an end of the body at z, facing out (+z at the front, -z at the back).
		void EndFace(const glm::vec3 &c, const glm::vec2 &s, float outwards, const glm::vec4 &color) const
		{
			const float x0 = c.x - s.x * .5f, x1 = c.x + s.x * .5f, y0 = c.y - s.y * .5f,
			            y1 = c.y + s.y * .5f;
			FacingQuad(mesh, 1.f, {{x0, y0, c.z}, {x1, y0, c.z}, {x1, y1, c.z}, {x0, y1, c.z}},
			           {0.f, 0.f, outwards}, color);
		}
	};

	// The cabin's place along the body.
	struct Cabin {
		float z; // its middle
		float length;
		float bottom; // the lower body's top
	};

	// A truck: a cab at the front, a long box trailer behind it, on a dark chassis.
	void BuildTrailerBody(const BodyFrame &f)
	{
		const TrailerArt &t = f.art.features.trailer;
		const LampArt &lamps = f.art.lamps;
		const float lampDepth = f.art.body.lampDepth;
		const float cabinWidth = f.art.body.cabinWidth;
		const float bottom = f.bottom, h = f.h, w = f.w, l = f.l;
		const float cabL = l * t.cabLength;
		const float cabZ = f.front - cabL * .5f;
		const float cabH = h * f.shape.lowerShare;
		f.mesh.Box({0.f, bottom + h * t.chassis.y * .5f, f.cz}, {w * t.chassis.x, h * t.chassis.y, l},
		           lamps.trimColor);
		f.RoundedBox({0.f, bottom + cabH * .5f, cabZ - lampDepth * .5f}, {w, cabH, cabL - lampDepth},
		             f.paint);
		f.mesh.TaperedBox({0.f, bottom + cabH + (f.bodyTop - bottom - cabH) * .5f, cabZ - cabL * t.glassBack},
		                  {w * cabinWidth, f.bodyTop - bottom - cabH, cabL * t.glassLength},
		                  {w * cabinWidth * t.glassTop.x, cabL * t.glassTop.y}, lamps.glassColor);
		const float trailerL = l - cabL - t.gap;
		const float floor = h * t.trailerFloor;
		f.mesh.Box({0.f, bottom + floor + (f.bodyTop - bottom - floor) * .5f, f.rear + trailerL * .5f},
		           {w, f.bodyTop - bottom - floor, trailerL}, f.light);
		f.mesh.Box({0.f, bottom + h * t.stripeY + (f.bodyTop - bottom - h * t.stripeDrop) * .5f,
		            f.rear + trailerL * .5f},
		           {w * t.stripe.x, h * t.stripe.y, trailerL * t.stripe.z}, f.paint);
	}

	// The painted lower body and a bumper at each end. Its length.
	float BuildLowerBody(const BodyFrame &f, float width)
	{
		const BodyPartsArt &body = f.art.body;
		const float bodyL = f.l - 2.f * body.bumperDepth + body.bumperOverlap;
		f.RoundedBox({0.f, f.bottom + f.lowerH * .5f, f.cz}, {width, f.lowerH, bodyL}, f.paint);
		const float bumperH = std::min(f.lowerH, f.h * f.shape.lowerShare) * body.bumperHeight;
		for(const float end : {f.front - body.bumperDepth * .5f, f.rear + body.bumperDepth * .5f})
			if(f.isPlain)
			{
				const float outwards = end > f.cz ? 1.f : -1.f;
				f.EndFace({0.f, f.bottom + bumperH * .5f, end + outwards * body.bumperDepth * .5f},
				          {f.w * body.bumperWidth, bumperH}, outwards, f.art.lamps.trimColor);
			}
			else
				f.mesh.Box({0.f, f.bottom + bumperH * .5f, end},
				           {f.w * body.bumperWidth, bumperH, body.bumperDepth}, f.art.lamps.trimColor);
		return bodyL;
	}

	// A bus: the window band round its full-height body, with a light belt under it.
	void BuildBusBand(const BodyFrame &f, float bodyL)
	{
		const BusArt &bus = f.art.features.bus;
		const glm::vec2 &band = bus.windowBand;
		f.mesh.Box({0.f, f.bottom + f.h * (band.x + band.y) * .5f, f.cz},
		           {f.w, f.h * (band.y - band.x), bodyL - bus.bandTrim}, f.art.lamps.glassColor);
		f.mesh.Box({0.f, f.bottom + f.h * band.x - bus.beltDrop, f.cz},
		           {f.w, bus.beltHeight, bodyL - bus.bandTrim}, f.light);
	}

	// No roof: a raked windscreen and two seats in the open cabin.
	void BuildOpenCabin(const BodyFrame &f, const Cabin &cabin)
	{
		const OpenCabinArt &o = f.art.features.open;
		const float screenH = (f.bodyTop - f.bottom - f.lowerH) * o.screenHeight;
		f.mesh.TaperedBox({0.f, f.bottom + f.lowerH + screenH * .5f, cabin.z + cabin.length * o.screenZ},
		                  {f.w * o.screenWidth, screenH, o.screenDepth}, {f.w * o.screenTop.x, o.screenTop.y},
		                  f.art.lamps.glassColor);
		for(const float side : {-1.f, 1.f})
			f.mesh.Box({side * f.w * o.seatX, f.bottom + f.lowerH + screenH * o.seatY,
			            cabin.z - cabin.length * o.seatZ},
			           {f.w * o.seat.x, screenH * o.seat.y, cabin.length * o.seat.z}, f.art.lamps.trimColor);
	}

	// A tapered glasshouse with a painted roof.
	void BuildClosedCabin(const BodyFrame &f, const Cabin &cabin)
	{
		const BodyPartsArt &body = f.art.body;
		const float roofH = f.h * body.roofHeight;
		const float glassH = std::max(f.bodyTop - cabin.bottom - roofH, body.minGlassHeight);
		const glm::vec2 roofSize(f.w * body.cabinWidth * f.shape.cabinTopShare,
		                         cabin.length * f.shape.cabinTopShare);
		f.mesh.TaperedBox({0.f, cabin.bottom + glassH * .5f, cabin.z},
		                  {f.w * body.cabinWidth, glassH, cabin.length}, roofSize, f.art.lamps.glassColor);
		f.mesh.Box({0.f, cabin.bottom + glassH + roofH * .5f, cabin.z}, {roofSize.x, roofH, roofSize.y},
		           f.paint);
	}

	// A taxi's sign on the roof, in the head lamps' colour.
	void BuildTaxiSign(const BodyFrame &f, const Cabin &cabin)
	{
		const TaxiSignArt &sign = f.art.features.taxiSign;
		const float height = f.h * f.art.body.topFeatureHeight;
		f.mesh.Box({0.f, f.bodyTop + f.h * f.art.body.topFeatureHeight * .5f, cabin.z},
		           {f.w * sign.width, height, sign.length}, f.art.lamps.headColor);
	}

	// The load bed behind the cab: two side walls, a tailgate and a floor.
	void BuildPickupBed(const BodyFrame &f, const Cabin &cabin)
	{
		const PickupBedArt &bed = f.art.features.pickupBed;
		const float bumperDepth = f.art.body.bumperDepth;
		const float bedFront = cabin.z - cabin.length * .5f;
		const float bedL = bedFront - f.rear - bumperDepth;
		const float wallH = f.h * bed.wallHeight;
		const float wall = bed.wallThickness;
		for(const float side : {-1.f, 1.f})
			f.mesh.Box({side * (f.w * .5f - wall * .5f), cabin.bottom + wallH * .5f,
			            f.rear + bumperDepth + bedL * .5f},
			           {wall, wallH, bedL}, f.paint);
		f.mesh.Box({0.f, cabin.bottom + wallH * .5f, f.rear + bumperDepth + wall * .5f}, {f.w, wallH, wall},
		           f.paint);
		f.mesh.Box({0.f, cabin.bottom + bed.floorThickness * .5f, f.rear + bumperDepth + bedL * .5f},
		           {f.w - 2.f * wall, bed.floorThickness, bedL}, f.art.lamps.trimColor);
	}

	// A wing on two struts over the boot.
	void BuildSpoiler(const BodyFrame &f, const Cabin &cabin)
	{
		const SpoilerArt &s = f.art.features.spoiler;
		const float z = f.rear + f.art.body.bumperDepth + s.z;
		const float wingY = std::min(cabin.bottom + f.h * s.lift, f.top - s.clearance);
		f.mesh.Box({0.f, wingY, z}, {f.w * s.wing.x, s.wing.y, s.wing.z}, f.art.lamps.trimColor);
		for(const float side : {-1.f, 1.f})
			f.mesh.Box({side * f.w * s.strutX, (cabin.bottom + wingY) * .5f, z},
			           {s.strut.x, wingY - cabin.bottom, s.strut.y}, f.art.lamps.trimColor);
	}

	// Unlit head and tail lamps on the ends; the emissive ones on the lamp objects cover them
	// when lit.
	void BuildBodyLamps(const BodyFrame &f)
	{
		const BodyPartsArt &body = f.art.body;
		const LampArt &lamps = f.art.lamps;
		const float lampY = f.bottom + f.h * f.shape.lowerShare * body.lampY;
		const glm::vec3 lampSize(f.w * body.lampWidth, std::min(lamps.size, f.h * body.lampHeight),
		                         body.lampDepth);
		for(const float side : {-1.f, 1.f})
		{
			const float x = side * f.w * body.lampX;
			if(f.isPlain)
			{
				f.EndFace({x, lampY, f.front - body.bumperDepth + body.lampDepth}, lampSize, 1.f,
				          lamps.headColor);
				f.EndFace({x, lampY, f.rear + body.bumperDepth - body.lampDepth}, lampSize, -1.f,
				          lamps.tailColor);
				continue;
			}
			f.mesh.Box({x, lampY, f.front - body.bumperDepth + body.lampDepth * .5f}, lampSize,
			           lamps.headColor);
			f.mesh.Box({x, lampY, f.rear + body.bumperDepth - body.lampDepth * .5f}, lampSize,
			           lamps.tailColor);
		}
	}

	// A vehicle body filling the box (center, size) of its collider: a lower body with its
	// bumpers and a cabin, or what its shape's feature puts in their place, then the lamps.
	std::shared_ptr<const Mesh> BodyMesh(const BodyShape &shape, const glm::vec4 &paint,
	                                     const ArtContent &art, const glm::vec3 &center,
	                                     const glm::vec3 &size, BodyDetail detail = BodyDetail::Full)
	{
		MeshBuilder mesh;
		const BodyPartsArt &body = art.body;
		const float top = center.y + size.y * .5f;
		const float bottom = std::min(std::max(center.y - size.y * .5f, body.lift), top - body.minHeight);
		const float h = top - bottom;
		BodyFrame f{mesh,
		            art,
		            shape,
		            paint,
		            Mix(paint, glm::vec4(1.f), body.trimLightness),
		            detail == BodyDetail::Plain,
		            size.x,
		            size.z,
		            top,
		            bottom,
		            h,
		            center.z,
		            center.z + size.z * .5f,
		            center.z - size.z * .5f,
		            h * shape.lowerShare,
		            top};
		const std::string &feature = shape.feature;
		if(feature == "taxiSign" || feature == "lightBar")
			f.bodyTop -= h * body.topFeatureHeight;
		if(feature == "warningLights")
			f.bodyTop -= art.features.lightBar.warningHeight;
		if(feature == "bus")
			f.lowerH = f.bodyTop - bottom;

		if(feature == "trailer")
			BuildTrailerBody(f);
		else
		{
			const float bodyL = BuildLowerBody(f, feature == "bus" ? f.w - art.features.bus.sideInset : f.w);
			const Cabin cabin{f.cz + f.l * shape.cabinOffset, f.l * shape.cabinLength, bottom + f.lowerH};
			if(feature == "bus")
				BuildBusBand(f, bodyL);
			else if(feature == "open")
				BuildOpenCabin(f, cabin);
			else
			{
				BuildClosedCabin(f, cabin);
				if(feature == "taxiSign")
					BuildTaxiSign(f, cabin);
				if(feature == "pickupBed")
					BuildPickupBed(f, cabin);
				if(feature == "spoiler")
					BuildSpoiler(f, cabin);
			}
		}
		BuildBodyLamps(f);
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
	std::shared_ptr<const Mesh> WarningLampMesh(float width, float height, float side, const ArtContent &art)
	{
		MeshBuilder mesh;
		mesh.Box({side * width * .25f, -height * .5f, 0.f},
		         {width * .5f, height, art.features.lightBar.lampDepth},
		         side < 0.f ? art.lamps.warningColorA : art.lamps.warningColorB);
		return mesh.BuildShared();
	}

	// A light bar on bar: a dark base and two emissive halves that take turns (WarningLights).
	void AddWarningBar(World &world, GameObject &bar, float width, float height, const ArtContent &art)
	{
		MeshBuilder base;
		const glm::vec3 &baseShare = art.features.lightBar.base;
		base.Box({0.f, -height * .5f, 0.f}, {width * baseShare.x, height * baseShare.y, baseShare.z},
		         art.lamps.trimColor);
		AddRenderer(bar, base.BuildShared(), false, false);
		WarningLights &flash = bar.AddComponent<WarningLights>();
		flash.flashSeconds = art.lamps.warningFlashSeconds;
		for(const float side : {-1.f, 1.f})
		{
			GameObject &lamp = Child(world, bar.transform(), side < 0.f ? "LampA" : "LampB", glm::vec3(0.f));
			flash.lamps.push_back(&AddRenderer(lamp, WarningLampMesh(width, height, side, art), true, false));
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
	void AddTyreSmoke(GameObject &emitter, const ArtContent &art, uint32_t seed)
	{
		const EffectsArt &effects = art.effects;
		const ParticleMotionArt &motion = art.particles.tyreSmoke;
		emitter.transform().localRotation = Transform::FromEuler({motion.pitch, 0.f, 0.f});
		ParticleSystem &smoke = emitter.AddComponent<ParticleSystem>();
		smoke.isPlayingOnAwake = true;
		smoke.isLooping = true;
		smoke.emissionRate = effects.smokeRate;
		smoke.lifetime = effects.smokeLifetime;
		smoke.lifetimeVariation = effects.smokeLifetime * motion.lifetimeVariation;
		smoke.startSpeed = motion.speed;
		smoke.spreadAngle = motion.spread;
		smoke.startSize = effects.smokeStartSize;
		smoke.endSize = effects.smokeEndSize;
		smoke.startColor = effects.smokeColor;
		smoke.endColor = glm::vec4(glm::vec3(effects.smokeColor), 0.f);
		smoke.gravity = {0.f, motion.rise, 0.f};
		smoke.drag = motion.drag;
		smoke.seed = seed;
	}

	// The crash sparks: one burst when the object is first shown, up and back over the car,
	// toward the camera behind it; and the wreck's smoke.
	void AddCrashSparks(World &world, GameObject &emitter, const ArtContent &art)
	{
		const EffectsArt &effects = art.effects;
		const ParticlesArt &particles = art.particles;
		const ParticleMotionArt &motion = particles.sparks;
		emitter.transform().localRotation = Transform::FromEuler({motion.pitch, 0.f, 0.f});
		ParticleSystem &sparks = emitter.AddComponent<ParticleSystem>();
		sparks.isPlayingOnAwake = true;
		sparks.isLooping = false;
		sparks.duration = particles.sparkBurstSeconds;
		sparks.emissionRate = 0.f;
		sparks.burstCount = effects.sparkCount;
		sparks.maxParticles = std::max(effects.sparkCount, 1);
		sparks.lifetime = effects.sparkLifetime;
		sparks.lifetimeVariation = effects.sparkLifetime * motion.lifetimeVariation;
		sparks.startSpeed = effects.sparkSpeed;
		sparks.spreadAngle = motion.spread;
		sparks.startSize = particles.sparkSize.x;
		sparks.endSize = particles.sparkSize.y;
		sparks.startColor = effects.sparkColor;
		sparks.endColor = glm::vec4(glm::vec3(effects.sparkColor) * particles.sparkEndTint, 0.f);
		sparks.gravity = {0.f, motion.rise, 0.f};
		sparks.drag = motion.drag;
		// Blended rather than added: added to a white lorry or a bright sky they would vanish.
		sparks.isAdditive = false;

		// Dark smoke rising from the wreck until the summary, shown with the sparks.
		const ParticleMotionArt &wreck = particles.wreckSmoke;
		GameObject &smokeObject = world.CreateObject("Smoke", &emitter.transform());
		smokeObject.transform().localRotation =
		    glm::inverse(emitter.transform().localRotation) * Transform::FromEuler({wreck.pitch, 0.f, 0.f});
		ParticleSystem &smoke = smokeObject.AddComponent<ParticleSystem>();
		smoke.isPlayingOnAwake = true;
		smoke.isLooping = true;
		smoke.emissionRate = effects.smokeRate * particles.wreckRate;
		smoke.lifetime = effects.smokeLifetime * particles.wreckLifetime;
		smoke.lifetimeVariation = effects.smokeLifetime * wreck.lifetimeVariation;
		smoke.startSpeed = wreck.speed;
		smoke.spreadAngle = wreck.spread;
		smoke.startSize = effects.smokeStartSize * particles.wreckSize;
		smoke.endSize = effects.smokeEndSize * particles.wreckSize;
		smoke.startColor = particles.wreckStartColor;
		smoke.endColor = particles.wreckEndColor;
		smoke.gravity = {0.f, wreck.rise, 0.f};
		smoke.drag = wreck.drag;
		smoke.maxParticles = particles.wreckMaxParticles;
		smoke.seed = WRECK_SMOKE_SEED;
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

	// One scenery item as its builder gets it: where it stands (at, on the side of the road side
	// is -1 or 1), its size and its two colours.
	struct Item {
		glm::vec3 at;
		float side;
		float size;
		glm::vec4 main;      // picked per item
		glm::vec4 secondary; // roof, trunk, windows' frame: the last colour of the list
	};

	// Walls, a roof on them, two windows and a door facing the road.
	void BuildHouse(MeshBuilder &mesh, const HouseArt &art, const Item &item, Scatter &)
	{
		const float s = item.size;
		const glm::vec3 &at = item.at;
		const float face = at.x - item.side * s * .5f; // x of the face towards the road
		const float paneX = face - item.side * art.paneInset;
		const float wallH = s * art.wallHeight;
		mesh.Box({at.x, at.y + wallH * .5f, at.z}, {s, wallH, s * art.wallDepth}, item.main);
		mesh.TaperedBox({at.x, at.y + wallH + s * art.roofLift, at.z}, s * art.roofSize,
		                {art.ridgeWidth, s * art.ridgeLength}, item.secondary);
		for(const float dz : {art.windowZ.x, art.windowZ.y})
			mesh.Box({paneX, at.y + wallH * art.windowY, at.z + dz * s},
			         {art.paneThickness, s * art.windowSize.y, s * art.windowSize.x},
			         Mix(item.secondary, glm::vec4(0.f, 0.f, 0.f, 1.f), art.windowDarkening));
		mesh.Box({paneX, at.y + s * art.doorY, at.z},
		         {art.paneThickness, s * art.doorSize.y, s * art.doorSize.x}, item.secondary);
	}

	// A trunk and a round crown.
	void BuildTree(MeshBuilder &mesh, const TreeArt &art, const Item &item, Scatter &)
	{
		const float s = item.size;
		const glm::vec3 &at = item.at;
		mesh.Box({at.x, at.y + s * art.trunkHeight * .5f, at.z},
		         {s * art.trunkWidth, s * art.trunkHeight, s * art.trunkWidth}, item.secondary);
		mesh.Sphere({at.x, at.y + s * art.crownY, at.z}, s * art.crownRadius, art.crownRings,
		            art.crownSegments, item.main);
	}

	// A trunk and cones stacked up it, the top one snowy.
	void BuildPine(MeshBuilder &mesh, const PineArt &art, const Item &item, Scatter &)
	{
		const float s = item.size;
		const glm::vec3 &at = item.at;
		mesh.Box({at.x, at.y + s * art.trunkHeight * .5f, at.z},
		         {s * art.trunkWidth, s * art.trunkHeight, s * art.trunkWidth}, item.secondary);
		for(int tier = 0; tier < art.tiers; ++tier)
		{
			const float t = static_cast<float>(tier);
			mesh.Cone({at.x, at.y + s * (art.tierBase + art.tierStep * t), at.z},
			          s * (art.tierRadius - art.tierShrink * t), s * art.tierHeight, art.tierSides,
			          tier + 1 == art.tiers ? Mix(item.main, glm::vec4(1.f), art.snowTip) : item.main);
		}
	}

	// A sphere stretched into a mound and turned about the upright (rocks, snow banks).
	void BuildMound(MeshBuilder &mesh, const MoundArt &art, const Item &item, Scatter &scatter)
	{
		glm::mat4 placement = glm::translate(glm::mat4(1.f), item.at);
		placement = glm::rotate(placement, scatter.Range(0.f, art.maxTurn), glm::vec3(0.f, 1.f, 0.f));
		mesh.SetPlacement(glm::scale(placement, item.size * art.scale));
		mesh.Sphere(glm::vec3(0.f), .5f, art.rings, art.segments, item.main);
		mesh.SetPlacement(glm::mat4(1.f));
	}

	// A trunk with an arm to each side along the road, each arm turning upward.
	void BuildCactus(MeshBuilder &mesh, const CactusArt &art, const Item &item, Scatter &)
	{
		const float s = item.size;
		const glm::vec3 &at = item.at;
		mesh.Box({at.x, at.y + s * art.height * .5f, at.z},
		         {s * art.trunkWidth, s * art.height, s * art.trunkWidth}, item.main);
		for(const float dz : {-1.f, 1.f})
		{
			const float armY = at.y + s * (dz < 0.f ? art.armY.x : art.armY.y);
			mesh.Box({at.x, armY, at.z + dz * s * art.armReach}, s * art.armSize, item.main);
			mesh.Box({at.x, armY + s * art.uprightLift, at.z + dz * s * art.uprightReach},
			         s * art.uprightSize, item.main);
		}
	}

	// A flat-topped hill with a cap of another colour.
	void BuildMesa(MeshBuilder &mesh, const MesaArt &art, const Item &item, Scatter &)
	{
		const float s = item.size;
		const glm::vec3 &at = item.at;
		mesh.TaperedBox({at.x, at.y + s * art.baseY, at.z}, s * art.baseSize, s * art.baseTop, item.main);
		mesh.TaperedBox({at.x, at.y + s * art.capY, at.z}, s * art.capSize, s * art.capTop, item.secondary);
	}

	// The kinds of scenery placed one by one, by the type an environment names: each with its
	// builder and its entry in art.json. (Buildings stand in blocks: AddCityBlocks.)
	struct SceneryKind {
		std::string_view type;
		std::function<void(MeshBuilder &, const SceneryArt &, const Item &, Scatter &)> build;
		std::function<const SceneryPlacement &(const SceneryArt &)> placement;
	};

	template <class Art, class Builder>
	SceneryKind Kind(std::string_view type, Art SceneryArt::*art, Builder build)
	{
		return {type,
		        [art, build](MeshBuilder &mesh, const SceneryArt &scenery, const Item &item,
		                     Scatter &scatter) { build(mesh, scenery.*art, item, scatter); },
		        [art](const SceneryArt &scenery) -> const SceneryPlacement & {
			        return (scenery.*art).placement;
		        }};
	}

	const std::vector<SceneryKind> &SceneryKinds()
	{
		static const std::vector<SceneryKind> KINDS = {Kind("house", &SceneryArt::house, BuildHouse),
		                                               Kind("tree", &SceneryArt::tree, BuildTree),
		                                               Kind("pine", &SceneryArt::pine, BuildPine),
		                                               Kind("rock", &SceneryArt::rock, BuildMound),
		                                               Kind("snowbank", &SceneryArt::snowbank, BuildMound),
		                                               Kind("cactus", &SceneryArt::cactus, BuildCactus),
		                                               Kind("mesa", &SceneryArt::mesa, BuildMesa)};
		return KINDS;
	}

	const SceneryKind *FindSceneryKind(std::string_view type)
	{
		for(const SceneryKind &kind : SceneryKinds())
			if(kind.type == type)
				return &kind;
		return nullptr;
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
	                     const glm::vec4 &roofColor, const BuildingArt &art,
	                     const EnvironmentArt &environment, Scatter &scatter)
	{
		const float top = ground + b.height;
		const glm::vec3 towardsRoad(-side, 0.f, 0.f);
		// The walls hide the sky behind them (occluders), which the renderer then leaves out.
		FacingQuad(mesh, side,
		           {{b.near, ground, b.z0}, {b.near, ground, b.z1}, {b.near, top, b.z1}, {b.near, top, b.z0}},
		           towardsRoad, color, true);
		const glm::vec3 back(0.f, 0.f, -1.f);
		const auto endPart = [&](float u0, float u1, float y0, float y1) {
			if(u1 > u0 && y1 > y0)
				FacingQuad(mesh, side, {{u0, y0, b.z0}, {u1, y0, b.z0}, {u1, y1, b.z0}, {u0, y1, b.z0}}, back,
				           color, true);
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
		const float lipNear = b.near + art.parapetInset * width, lipFar = b.far - art.parapetInset * width;
		const float lipZ0 = b.z0 + art.parapetInset * depth, lipZ1 = b.z1 - art.parapetInset * depth;
		const float lipTop = top + art.parapetHeight;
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
		const int columns = std::max(1, static_cast<int>(depth / art.windowSpacing));
		const int rows = std::max(1, static_cast<int>((b.height - art.firstWindowY) / art.floorHeight));
		const float x = b.near - art.windowProud;
		const glm::vec2 half = art.windowSize * .5f;
		for(int r = 0; r < rows; ++r)
			for(int c = 0; c < columns; ++c)
			{
				if(scatter.Next() < art.darkShare)
					continue;
				const float y = ground + art.firstWindowY + art.floorHeight * static_cast<float>(r);
				const float z = b.z0 + (static_cast<float>(c) + .5f) * depth / static_cast<float>(columns);
				FacingQuad(windows, side,
				           {{x, y - half.y, z - half.x},
				            {x, y - half.y, z + half.x},
				            {x, y + half.y, z + half.x},
				            {x, y + half.y, z - half.x}},
				           towardsRoad, environment.windowColor);
			}
	}

	// A guard rail post `width` square centred on |x| = u: the faces a rider on the road
	// sees (towards the road, towards -z and the top), half a box's triangles: a segment has
	// one every few metres on both sides.
	void AddRailPost(MeshBuilder &mesh, float side, float u, float z, float width, float height,
	                 const glm::vec4 &color)
	{
		const float h = width * .5f;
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
		float cellWidth = 20.f;  // m across
		float drop = 0.f;        // m below the road surface
	};

	// Buildings wall to wall in blocks about item.spacing long, with a cross street of
	// item.streetWidth between blocks and half a street at each end of the stretch, so that
	// segments joined end to end meet at a whole one. Each building's width and depth lie
	// between minSize and maxSize, its face towards the road between nearX and farX less half
	// its width, its height 1.2 to 3.2 times its width. The ground is laid round the blocks:
	// the cross streets to the full width, and along a block only between the road and each
	// building's face, since what lies behind the walls never shows (drawn, it would be filled
	// and then overdrawn by the walls).
	void AddCityBlocks(MeshBuilder &mesh, MeshBuilder &windows, const SceneryItem &item,
	                   const BuildingArt &art, Scatter &scatter, float zFrom, float zTo, float side,
	                   const EnvironmentArt &environment, const GroundArt &ground)
	{
		const auto groundPatch = [&](float u0, float u1, float z0, float z1) {
			if(u1 - u0 < MIN_GROUND_PATCH || z1 - z0 < MIN_GROUND_PATCH)
				return;
			const glm::ivec2 cells(std::max(1, static_cast<int>((u1 - u0) / ground.cellWidth)),
			                       std::max(1, static_cast<int>(std::lround((z1 - z0) / ground.cellLength))));
			mesh.Plane({side * (u0 + u1) * .5f, -ground.drop, (z0 + z1) * .5f}, {u1 - u0, z1 - z0},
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
				b.height = width * scatter.Range(art.heightShare.x, art.heightShare.y);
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
				AddCityBuilding(mesh, windows, row[i], i > 0 ? &row[i - 1] : nullptr, side, -ground.drop,
				                color, item.colors.back(), art, environment, scatter);
				groundPatch(ground.inner, std::min(row[i].near, outer), row[i].z0, row[i].z1);
			}
		}
		groundPatch(ground.inner, outer, street, zTo);
	}

	bool HasCityBlocks(const EnvironmentArt &environment)
	{
		return std::any_of(
		    environment.scenery.begin(), environment.scenery.end(),
		    [](const SceneryItem &item) { return item.type == "building" && !item.colors.empty(); });
	}

	void AddScenery(MeshBuilder &mesh, MeshBuilder &windows, const std::vector<SceneryItem> &items,
	                const SceneryArt &art, Scatter &scatter, float zFrom, float zTo,
	                const EnvironmentArt &environment, const GroundArt &ground)
	{
		for(const SceneryItem &item : items)
		{
			if(item.colors.empty())
				continue;
			if(item.type == "building")
			{
				for(const float side : {-1.f, 1.f})
					AddCityBlocks(mesh, windows, item, art.building, scatter, zFrom, zTo, side, environment,
					              ground);
				continue;
			}
			const SceneryKind *kind = FindSceneryKind(item.type);
			if(!kind)
				continue;
			const SceneryPlacement &placement = kind->placement(art);
			for(const float side : {-1.f, 1.f})
				for(float z = zFrom + item.spacing * .5f; z < zTo; z += item.spacing)
				{
					const float x = side * scatter.Range(item.nearX, item.farX);
					// Items stay within their segment, so two segments never overlap their scenery.
					const float margin = item.maxSize * placement.halfLength;
					const float at =
					    std::clamp(z + scatter.Range(-placement.jitter, placement.jitter) * item.spacing,
					               zFrom + margin, zTo - margin);
					const float size = scatter.Range(item.minSize, item.maxSize);
					// The last colour of a list is the secondary one; the others are picked per item.
					const size_t count = item.colors.size();
					const glm::vec4 &main = item.colors[count > 1 ? scatter.Pick(count - 1) : 0];
					mesh.SetPlacement(glm::mat4(1.f));
					kind->build(mesh, art, {{x, -ground.drop, at}, side, size, main, item.colors.back()},
					            scatter);
				}
		}
	}

	// One segment's road, lines, shoulders, rails, ground and scenery, from its start (z = 0)
	// to length.
	// The guard rail posts go to posts, apart from the rest, so that far slices can leave them out.
	void BuildSegment(MeshBuilder &mesh, MeshBuilder &windows, MeshBuilder &posts, const ArtContent &art,
	                  const EnvironmentArt &environment, float length)
	{
		const RoadArt &road = art.road;
		const RoadPartsArt &parts = art.roadParts;
		const int cellsAlong = std::max(1, static_cast<int>(length / road.cellLength));
		// A lighting cell across each lane.
		const int lanes = static_cast<int>(road.laneLineX.size()) + 1;
		const float rh = road.roadHalfWidth;
		mesh.Plane({0.f, 0.f, length * .5f}, {rh * 2.f, length}, road.asphaltColor, {lanes, cellsAlong});
		for(const float x : road.laneLineX)
			for(float z = 0.f; z + road.dashLength <= length + .001f; z += road.dashPeriod)
				mesh.Plane({x, parts.lineLift, z + road.dashLength * .5f}, {road.lineWidth, road.dashLength},
				           road.lineColor);
		const float railX = rh + road.shoulderWidth;
		const float groundW = environment.groundWidth;
		const int cellsAcross = std::max(1, static_cast<int>(groundW / parts.groundCell));
		// A city lays its ground round its blocks (AddCityBlocks).
		const bool hasCityBlocks = HasCityBlocks(environment);
		for(const float side : {-1.f, 1.f})
		{
			mesh.Plane({side * road.edgeLineX, parts.lineLift, length * .5f}, {road.lineWidth, length},
			           road.edgeLineColor);
			mesh.Plane({side * (rh + road.shoulderWidth * .5f), -parts.groundDrop * .5f, length * .5f},
			           {road.shoulderWidth, length}, road.shoulderColor, {1, cellsAlong});
			if(!hasCityBlocks)
				mesh.Plane({side * (railX + groundW * .5f), -parts.groundDrop, length * .5f},
				           {groundW, length}, environment.groundColor, {cellsAcross, cellsAlong});
			// Guard rail: posts and a beam that runs the whole segment, so rails meet seamlessly.
			for(float z = road.postSpacing * .5f; z < length; z += road.postSpacing)
				AddRailPost(posts, side, railX - parts.postInset, z, parts.postWidth, road.railHeight,
				            road.postColor);
			mesh.Box({side * (railX - parts.beamInset), road.railHeight - parts.beamDrop, length * .5f},
			         {parts.beamSize.x, parts.beamSize.y, length}, road.railColor);
		}
		Scatter scatter(environment.seed);
		AddScenery(
		    mesh, windows, environment.scenery, art.scenery, scatter, 0.f, length, environment,
		    {railX, groundW, environment.groundColor, road.cellLength, parts.groundCell, parts.groundDrop});
		// The street lamps' poles and arms (their heads are lit: BuildLevelArt).
		const StreetLampArt &lamp = art.streetLamps;
		if(environment.lampSpacing > 0.f)
			for(const float side : {-1.f, 1.f})
				for(float z = environment.lampSpacing * .5f; z < length; z += environment.lampSpacing)
				{
					const float x = side * (railX + lamp.poleOffset);
					mesh.Box({x, environment.lampHeight * .5f, z},
					         {lamp.poleWidth, environment.lampHeight, lamp.poleWidth}, road.postColor);
					mesh.Box({x - side * lamp.armCentre, environment.lampHeight, z},
					         {lamp.armLength, lamp.armThickness, lamp.poleWidth}, road.postColor);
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
	// the last ring it adds under a twentieth of the lamp's colour, so the fan ends there, at nothing,
	// and leaves a third of the pool's pixels unblended.
	// A plain pool (for far away) has half the segments and one ring fewer: under a third of
	// the triangles, with the same centre, reach and fade at its corners.
	void AddLightPool(MeshBuilder &mesh, const glm::vec3 &center, float radius, const glm::vec4 &color,
	                  const StreetLampArt &lamp, bool isPlain = false)
	{
		const int segments = isPlain ? lamp.plainPoolSegments : lamp.poolSegments;
		// Ring radii as shares of the pool's: where the fall-off bends, then its end.
		const std::vector<float> &rings = isPlain ? lamp.plainPoolRings : lamp.poolRings;
		const float fadeEnd = rings.back();
		Mesh pool;
		const auto vertex = [&](const glm::vec3 &position, float x) {
			const float fade = x >= fadeEnd ? 0.f : (1.f - x * x) * (1.f - x * x);
			pool.positions.push_back(position);
			pool.normals.push_back({0.f, 1.f, 0.f});
			pool.colors.push_back(glm::vec4(glm::vec3(color), lamp.poolAlpha * fade));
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

bool IsSceneryType(std::string_view type)
{
	return type == "building" || FindSceneryKind(type);
}

std::shared_ptr<const Mesh> SceneryItemMesh(const SceneryArt &art, std::string_view type, float size,
                                            const glm::vec4 &main, const glm::vec4 &secondary, int seed)
{
	const SceneryKind *kind = FindSceneryKind(type);
	if(!kind)
		return nullptr;
	MeshBuilder mesh;
	Scatter scatter(seed);
	// On the right of the road (side 1), so its face towards the road looks to -x.
	kind->build(mesh, art, {glm::vec3(0.f), 1.f, size, main, secondary}, scatter);
	return mesh.BuildShared();
}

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
	const glm::vec4 paint = vehicle ? vehicle->color : PLAIN_PAINT;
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
		const float slab = art.vehicleLamps.axleSlab;
		const float low = pa.y - r + art.vehicleLamps.axleSlabLift, high = pa.y + r * slab;
		slabs.Box({(pa.x + pb.x) * .5f, (low + high) * .5f, pa.z},
		          {std::abs(pa.x - pb.x), high - low, 2.f * r * slab}, art.wheel.tyreColor);
	}
	const Mesh slabMesh = slabs.Build();
	const auto bodyWithSlabs = [&](BodyDetail detail) {
		MeshBuilder body;
		body.Append(*BodyMesh(shape, paint, art, collider->center, collider->size, detail));
		body.Append(slabMesh);
		return body.BuildShared();
	};
	MeshRenderer &bodyRenderer =
	    AddRenderer(bodyTransform->gameObject(), bodyWithSlabs(BodyDetail::Full), false, true);
	bodyRenderer.farMesh = bodyWithSlabs(BodyDetail::Plain);
	bodyRenderer.farDistance = BODY_DETAIL_DISTANCE;
	const glm::vec3 size = collider->size;
	const float top = collider->center.y + size.y * .5f;

	const auto [wheel, plainWheel] =
	    TrafficWheelMeshes(art.wheel, art.wheel.rimColors.empty() ? PLAIN_RIM : art.wheel.rimColors.front());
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
			hub.AddComponent<Rotation>().seed = wheelSeed++;
		}
	// The night level tints the body as the car passes the street lamps.
	AddNightLighting(root, *bodyTransform, art.lamps);

	// The lamps' objects sit on the body's front (indicators) and back (brake light) faces.
	const float lampDepth = art.body.lampDepth;
	const glm::vec3 lampSize(art.lamps.size, art.lamps.size * art.vehicleLamps.height, lampDepth);
	const float length = size.z;
	// One mesh for both sides: a lamp at the front corner and one at the back.
	const std::shared_ptr<const Mesh> indicator =
	    LampMesh({{0.f, 0.f, -lampDepth * .5f}, {0.f, 0.f, -length + lampDepth * .5f}}, lampSize,
	             art.lamps.indicatorColor);
	for(const char *name : {"LeftIndicator", "RightIndicator"})
		if(Transform *lamp = root.transform().Find(name))
			AddRenderer(lamp->gameObject(), indicator, true, false);
	if(Transform *brake = root.transform().Find("BrakeLight"))
	{
		const float x = size.x * art.body.lampX;
		AddRenderer(brake->gameObject(),
		            LampMesh({{-x, 0.f, lampDepth * .5f}, {x, 0.f, lampDepth * .5f}},
		                     lampSize * glm::vec3(art.vehicleLamps.brakeWidth, 1.f, 1.f),
		                     art.lamps.brakeColor),
		            true, false);
	}
	if(shape.feature == "lightBar")
	{
		GameObject &bar = Child(world, *bodyTransform, "LightBar", {0.f, top, collider->center.z});
		AddWarningBar(world, bar, size.x * art.features.lightBar.roofWidth,
		              size.y * art.body.topFeatureHeight, art);
	}
}

std::shared_ptr<const Mesh> RaceCarBodyMesh(const ArtContent &art, const std::string &name,
                                            const glm::vec4 &paint, const glm::vec3 &center,
                                            const glm::vec3 &size)
{
	return BodyMesh(ShapeOf(art, art.RaceCar(name), name), paint, art, center, size);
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
	const glm::vec4 paint = vehicle ? vehicle->color : PLAIN_PAINT;
	const glm::vec3 size = collider->size;
	const glm::vec3 center = collider->center;
	// The painted body sits on the Shell, which tilts; the collider stays on the steered Body.
	AddRenderer(shell->gameObject(), BodyMesh(shape, paint, art, center, size), false, true);
	AddNightLighting(shell->gameObject(), *shell, art.lamps);

	// Every wheel set has four wheels of its own rim colour; only the active set shows. The
	// front wheels hang from steering pivots at their own centres, so they turn where they stand.
	if(Transform *tyres = root.transform().Find("Body/Maneuvering/Tyres"))
		for(size_t i = 0; i < tyres->ChildCount(); ++i)
		{
			Transform &set = *tyres->GetChild(i);
			const glm::vec4 rim =
			    art.wheel.rimColors.empty() ? PLAIN_RIM : art.wheel.rimColors[i % art.wheel.rimColors.size()];
			const std::shared_ptr<const Mesh> wheel = WheelMesh(art.wheel, rim);
			const float x = size.x * .5f - art.wheel.width * .5f - art.vehicleLamps.wheelInset;
			const float z = size.z * art.vehicleLamps.axleZ;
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

	const float lampDepth = art.body.lampDepth;
	const glm::vec3 lampSize(size.x * art.vehicleLamps.raceWidth, art.lamps.size * art.vehicleLamps.height,
	                         lampDepth);
	const float x = size.x * art.body.lampX;
	if(Transform *head = shell->Find("HeadLight"))
		AddRenderer(head->gameObject(),
		            LampMesh({{-x, 0.f, -lampDepth * .5f}, {x, 0.f, -lampDepth * .5f}}, lampSize,
		                     art.lamps.headColor),
		            true, false);
	if(Transform *brake = shell->Find("BrakeLights"))
		AddRenderer(
		    brake->gameObject(),
		    LampMesh({{-x, 0.f, lampDepth * .5f}, {x, 0.f, lampDepth * .5f}}, lampSize, art.lamps.brakeColor),
		    true, false);
	if(Transform *warning = shell->Find("AmbulanceLights"))
		AddWarningBar(world, warning->gameObject(), size.x * art.features.lightBar.warningWidth,
		              art.features.lightBar.warningHeight, art);

	uint32_t smokeSeed = 1;
	for(const char *name : {"LeftTyreSmoke", "RightTyreSmoke"})
		if(Transform *smoke = bodyTransform->Find(name))
			AddTyreSmoke(smoke->gameObject(), art, smokeSeed++);
	if(Transform *spark = root.transform().Find("GameOverSpark"))
		AddCrashSparks(world, spark->gameObject(), art);
}

const EnvironmentArt *FindEnvironmentArt(const std::vector<EnvironmentArt> &environments, int levelIndex)
{
	if(environments.empty())
		return nullptr;
	const auto found = std::find_if(environments.begin(), environments.end(),
	                                [&](const EnvironmentArt &e) { return e.levelIndex == levelIndex; });
	if(found != environments.end())
		return &*found;
	Log::Error("Level art: no environment for level " + std::to_string(levelIndex) + "; using \"" +
	           environments.front().name + "\"");
	return &environments.front();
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
	const EnvironmentArt *environment = FindEnvironmentArt(environments, levelIndex);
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
	BuildSegment(segmentBuilder, windowBuilder, postBuilder, art, *environment, road.segmentLength);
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
	const StreetLampArt &lamp = art.streetLamps;
	const float lampX = art.road.roadHalfWidth + art.road.shoulderWidth + lamp.poleOffset - lamp.armReach;
	const float lightY = environment->lampHeight - lamp.lightDrop;
	MeshBuilder headBuilder, glowBuilder, plainGlowBuilder;
	if(environment->lampSpacing > 0.f)
		for(const float side : {-1.f, 1.f})
			for(float z = environment->lampSpacing * .5f; z < road.segmentLength;
			    z += environment->lampSpacing)
			{
				headBuilder.Box({side * lampX, lightY + lamp.headLift, z}, lamp.headSize,
				                environment->lampColor);
				for(const bool isPlain : {false, true})
					AddLightPool(isPlain ? plainGlowBuilder : glowBuilder, {side * lampX, lamp.poolLift, z},
					             environment->lampRange * lamp.poolShare, environment->lampColor, lamp,
					             isPlain);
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
					GameObject &streetLamp =
					    Child(world, segment->transform(), "StreetLamp", {side * lampX, lightY, z});
					streetLamp.tag = "light";
					Light &light = streetLamp.AddComponent<Light>();
					light.type = LightType::Point;
					light.color = environment->lampColor;
					light.intensity = environment->lampIntensity;
					light.range = environment->lampRange;
				}
	}

	// A development aid: a player never sees its line nor has its key.
	if(world.LevelHasTrait(levelIndex, DiffuseLighting::NIGHT_TRAIT) && world.device.isDebug)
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
			GroundArt ground;
			ground.drop = art.roadParts.groundDrop;
			AddScenery(far, unused, environment->backdrop, art.scenery, scatter, road.segmentLength,
			           art.roadParts.backdropLength * road.segmentLength, *environment, ground);
			// The backdrop keeps its height while it follows; the far scenery stands on the ground.
			const float groundY = -follow->transform().Position().y;
			AddRenderer(Child(world, follow->transform(), "Horizon", {0.f, groundY, 0.f}), far.BuildShared(),
			            false, false);
		}
		else
			Log::Error("Level art: no Backdrop for the far scenery");
	}
}
