// SPDX-License-Identifier: MIT
// What a camera's frame holds before it reaches the GPU: batches by mesh and texture,
// culling, the lights each instance gets, the sun, blob shadows and particles.
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneFrame.h"

#include <gtest/gtest.h>
#include <set>

namespace {
	// Runs a SceneCollector over small worlds and checks the SceneFrame it fills. The fixture
	// builds a camera at the origin looking along +z and two shared meshes; a test adds renderers,
	// lights or effects, calls Collect and reads the frame back. World, collector and frame last
	// for the whole test, so repeated Collect calls must replace what the frame held before.
	// Objects stay in the world too, which is why tests with several cases deactivate one object
	// before adding the next.
	class CollectorWorld : public ::testing::Test {
	protected:
		void SetUp() override
		{
			GameObject &object = world.CreateObject("Main Camera");
			object.tag = "MainCamera";
			// The world owns the camera; this pointer has to stay valid while tests create further
			// objects.
			camera = &object.AddComponent<Camera>();
			MeshBuilder builder;
			builder.Box({0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, glm::vec4(1.f));
			cube = builder.BuildShared();
			// Without this the cone mesh would also hold the box's triangles.
			builder.Clear();
			builder.Cone({0.f, 0.f, 0.f}, 1.f, 2.f, 6, glm::vec4(1.f));
			cone = builder.BuildShared();
		}

		// The object has no parent, so its local position is its place in the world. The reference
		// lets a test change the renderer after it was added, between two Collect calls.
		MeshRenderer &Add(const std::shared_ptr<const Mesh> &mesh, const glm::vec3 &position,
		                  const std::string &texture = "")
		{
			GameObject &object = world.CreateObject("Thing");
			object.transform().localPosition = position;
			MeshRenderer &renderer = object.AddComponent<MeshRenderer>();
			renderer.mesh = mesh;
			renderer.material.textureName = texture;
			return renderer;
		}

		// Leaves the type at its default, which gives a lamp with a position and a range; a sun
		// has to be set to Directional by the test.
		Light &AddLight(const glm::vec3 &position, float range, float intensity = 1.f)
		{
			GameObject &object = world.CreateObject("Lamp");
			object.transform().localPosition = position;
			Light &light = object.AddComponent<Light>();
			light.range = range;
			light.intensity = intensity;
			return light;
		}

		std::vector<uint8_t> LightsOf(const MeshInstance &instance) const
		{
			std::vector<uint8_t> indices;
			// Light indices are packed four to a word, lowest byte first: index 5 sits in word 1,
			// shifted down by 8 bits. The cast to a byte drops the neighbours above it.
			for(int i = 0; i < static_cast<int>(instance.lightCount); ++i)
				indices.push_back(static_cast<uint8_t>(instance.lights[i / 4] >> ((i % 4) * 8)));
			return indices;
		}

		World world;
		Camera *camera = nullptr;
		std::shared_ptr<const Mesh> cube, cone;
		SceneCollector collector;
		SceneFrame frame;
	};
} // namespace

TEST_F(CollectorWorld, BatchesRenderersByMeshAndTexture)
{
	// Mesh alternates by 2 and texture by 3, so kinds arrive interleaved and all four occur: 50 of
	// each mesh with bricks, 100 of each without. With x from -5 to 4 and z from 20 to 49, all
	// stay in view.
	for(int i = 0; i < 300; ++i)
		Add(i % 2 ? cube : cone, {static_cast<float>(i % 10) - 5.f, 0.f, 20.f + static_cast<float>(i / 10)},
		    i % 3 == 0 ? "bricks" : "");
	collector.Collect(*camera, frame);
	EXPECT_EQ(frame.instances.size(), 300u);
	EXPECT_EQ(frame.batches.size(), 4u) << "two meshes, each with and without a texture";
	std::set<std::pair<const Mesh *, std::string>> kinds;
	// Where the next batch has to start: the sum of the counts so far. A gap or an overlap between
	// batches breaks the equality below.
	uint32_t next = 0;
	for(const MeshBatch &batch : frame.batches)
	{
		EXPECT_EQ(batch.firstInstance, next) << "batches cover the instances in order";
		next += batch.instanceCount;
		// An untextured batch may carry a null name or an empty one; both count as the same kind
		// here. Four batches giving four different kinds means that no kind occurs twice.
		kinds.insert({batch.mesh.get(), batch.textureName ? *batch.textureName : ""});
	}
	EXPECT_EQ(next, 300u);
	EXPECT_EQ(kinds.size(), 4u) << "no kind split over two batches";
}

TEST_F(CollectorWorld, DrawsTransparentRenderersLastFromFarToNear)
{
	Add(cube, {0.f, 0.f, 10.f});
	// Added in neither rising nor falling order, so the collector has to sort them into 30, 20,
	// 12. The opaque cube at 10 is nearer than all of them and still has to come first.
	for(float z : {12.f, 30.f, 20.f})
	{
		MeshRenderer &glass = Add(cube, {0.f, 0.f, z});
		glass.material.isTransparent = true;
		glass.material.color.w = .5f;
	}
	collector.Collect(*camera, frame);
	ASSERT_EQ(frame.instances.size(), 4u);
	EXPECT_FALSE(frame.batches.front().isTransparent);
	float previous = 1e9f;
	// The opaque batch is skipped by the inner condition. The previous depth carries over from
	// batch to batch, so the order is checked however the glass is split up. Column 3 of the
	// matrix is the position, and its z is the depth for this camera.
	for(const MeshBatch &batch : frame.batches)
		for(uint32_t i = batch.firstInstance;
		    batch.isTransparent && i < batch.firstInstance + batch.instanceCount; ++i)
		{
			const float z = frame.instances[i].model[3].z;
			EXPECT_LT(z, previous) << "transparent instances go far to near";
			previous = z;
		}
	// Ending at 12 also proves that the loop met transparent instances; otherwise the starting 1e9
	// would remain.
	EXPECT_FLOAT_EQ(previous, 12.f);
}

TEST_F(CollectorWorld, LeavesOutWhatTheCameraCannotSee)
{
	struct Case {
		glm::vec3 position;
		bool isDrawn;
		const char *why;
	};
	const Case cases[] = {
	    {{0.f, 0.f, 10.f}, true, "ahead"},
	    {{0.f, 0.f, -10.f}, false, "behind"},
	    {{60.f, 0.f, 10.f}, false, "far off to the side"},
	    {{0.f, 0.f, 1200.f}, false, "beyond the far plane"},
	    {{0.f, 0.f, 450.f}, false, "beyond the end of the fog"},
	    {{0.f, 0.f, 250.f}, true, "inside the fog"},
	};
	RenderSettings &settings = world.CreateObject("Settings").AddComponent<RenderSettings>();
	// Puts the fog's end well short of the far plane, so the cube at 450 m is left out because of
	// the fog alone.
	settings.fogEnd = 400.f;
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		MeshRenderer &renderer = Add(cube, c.position);
		collector.Collect(*camera, frame);
		EXPECT_EQ(frame.instances.size(), c.isDrawn ? 1u : 0u);
		// The object stays in the world, so it has to be switched off or the next case would count
		// it as well.
		renderer.gameObject().SetActive(false);
	}
	MeshRenderer &hidden = Add(cube, {0.f, 0.f, 10.f});
	// The object remains active here; the renderer's own flag has to be enough to hide it.
	hidden.isVisible = false;
	collector.Collect(*camera, frame);
	EXPECT_TRUE(frame.instances.empty()) << "an invisible renderer";
	hidden.gameObject().SetActive(false);

	// A bolt 10 cm across covers about 6 pixels' radius at 5 m and a fifth of a pixel at 300 m.
	MeshBuilder bolt;
	bolt.Box({0.f, 0.f, 0.f}, glm::vec3(.1f), glm::vec4(1.f));
	const std::shared_ptr<const Mesh> boltMesh = bolt.BuildShared();
	MeshRenderer &near = Add(boltMesh, {0.f, 0.f, 5.f});
	collector.Collect(*camera, frame);
	EXPECT_EQ(frame.instances.size(), 1u) << "a small part close by is drawn";
	near.gameObject().SetActive(false);
	// Size on screen falls with distance: about 12 pixels across at 5 m become 12 * 5 / 300 = 0.2
	// pixels here.
	MeshRenderer &far = Add(boltMesh, {0.f, 0.f, 300.f});
	collector.Collect(*camera, frame);
	EXPECT_TRUE(frame.instances.empty()) << "a speck under a pixel is left out";
	far.gameObject().SetActive(false);

	// At 36 m the bolt covers about a pixel and a half: a lit lamp that size still shows as a
	// point of light, an unlit part is left out.
	MeshRenderer &dark = Add(boltMesh, {0.f, 0.f, 36.f});
	// 12 * 5 / 36 is about 1.7 pixels, between the limit for lit parts and the two pixels an unlit
	// part needs.
	collector.Collect(*camera, frame);
	EXPECT_TRUE(frame.instances.empty()) << "an unlit part under two pixels is left out";
	// Same object, same place: the emissive flag alone decides between the two results.
	dark.material.isEmissive = true;
	collector.Collect(*camera, frame);
	EXPECT_EQ(frame.instances.size(), 1u) << "a lamp of the same size is drawn";
	dark.gameObject().SetActive(false);

	// Detail drawn only near the camera.
	MeshRenderer &detail = Add(cube, {0.f, 0.f, 60.f});
	detail.maxDistance = 70.f;
	collector.Collect(*camera, frame);
	EXPECT_EQ(frame.instances.size(), 1u) << "within its distance";
	// No world frame runs in between, so Collect has to read the moved position itself. A cube
	// this size was drawn at 250 m above, so at 80 m it is the 70 m limit that drops it.
	detail.transform().localPosition.z = 80.f;
	collector.Collect(*camera, frame);
	EXPECT_TRUE(frame.instances.empty()) << "beyond its distance";
}

namespace {
	// Turns its object a quarter round about y more each time it is about to be drawn.
	class QuarterTurner : public Component {
	public:
		int calls = 0;

	protected:
		void OnWillBeDrawn() override
		{
			++calls;
			// Set from the count rather than added to the last rotation, so the expected matrix
			// follows from the number of calls: 90, 180, then 270 degrees.
			transform().localRotation = Transform::FromEuler({0.f, 90.f * static_cast<float>(calls), 0.f});
		}
	};
} // namespace

TEST_F(CollectorWorld, RunsTheDrawStepsOfWhatItDrawsBeforeReadingItsPlacement)
{
	// Over a few frames: the first finds the object drawn and runs its step, the later ones run
	// it before the culling (it was drawn the frame before); each frame's matrix has the turn.
	struct Case {
		glm::vec3 position;
		float maxDistance;
		bool isEnabled;
		bool isDrawn;
		const char *why;
	};
	// A maximum distance of 0 means no limit, while 5 drops the cube at 10 m. The last case is
	// still drawn, but with its component disabled the step must not run and the matrix stays
	// unturned.
	const Case cases[] = {
	    {{0.f, 0.f, 10.f}, 0.f, true, true, "ahead"},
	    {{0.f, 0.f, -10.f}, 0.f, true, false, "behind"},
	    {{0.f, 0.f, 10.f}, 5.f, true, false, "beyond its distance"},
	    {{0.f, 0.f, 10.f}, 0.f, false, true, "its step switched off"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		MeshRenderer &renderer = Add(cube, c.position);
		renderer.maxDistance = c.maxDistance;
		QuarterTurner &turner = renderer.gameObject().AddComponent<QuarterTurner>();
		turner.SetEnabled(c.isEnabled);
		for(int tick = 1; tick <= 3; ++tick)
		{
			SCOPED_TRACE(tick);
			world.RunFrames(1);
			collector.Collect(*camera, frame);
			// One call per frame, no more: a step run both before the culling and again after it
			// would put the count ahead of the tick.
			const int calls = c.isDrawn && c.isEnabled ? tick : 0;
			EXPECT_EQ(turner.calls, calls);
			// Has to stop the test on a mismatch, since instance 0 is read next.
			ASSERT_EQ(frame.instances.size(), c.isDrawn ? 1u : 0u);
			if(c.isDrawn)
			{
				const float turn = glm::radians(90.f * static_cast<float>(calls));
				// Column 0 is the object's x axis in the world, (cos, 0, -sin) after a turn about
				// y. One call gives (0, 0, -1); a matrix read before the step would still show (1,
				// 0, 0). Cosine and sine together tell all four quarters apart.
				EXPECT_NEAR(frame.instances[0].model[0].x, std::cos(turn), 1e-5f);
				EXPECT_NEAR(frame.instances[0].model[0].z, -std::sin(turn), 1e-5f)
				    << "the placement is read after the step";
			}
		}
		renderer.gameObject().SetActive(false);
	}
}

TEST_F(CollectorWorld, DrawsThePlainerMeshBeyondItsDistanceBatchedWithItsKind)
{
	MeshRenderer &car = Add(cube, {0.f, 0.f, 30.f});
	// The same shared mesh as the other cone, so the two can meet in one batch.
	car.farMesh = cone;
	car.farDistance = 50.f;
	Add(cone, {2.f, 0.f, 70.f});
	collector.Collect(*camera, frame);
	ASSERT_EQ(frame.batches.size(), 2u) << "near by, the car draws its own mesh";
	// 60 is past the far distance of 50, where 30 was short of it.
	car.transform().localPosition.z = 60.f;
	collector.Collect(*camera, frame);
	ASSERT_EQ(frame.batches.size(), 1u) << "far away, its plainer mesh joins the other cone";
	EXPECT_EQ(frame.batches[0].mesh.get(), cone.get());
	EXPECT_EQ(frame.batches[0].instanceCount, 2u);
	car.farDistance = 0.f;
	collector.Collect(*camera, frame);
	EXPECT_EQ(frame.batches.size(), 2u) << "no far distance: its mesh at every distance";
}

TEST_F(CollectorWorld, GivesEachInstanceTheStrongestLightsInReach)
{
	MeshRenderer &near = Add(cube, {0.f, 0.f, 10.f});
	MeshRenderer &far = Add(cube, {0.f, 0.f, 40.f});
	MeshRenderer &glowing = Add(cube, {2.f, 0.f, 10.f});
	glowing.material.isEmissive = true;
	// All ten lamps reach the near cube: the last is sqrt(2² + 9²) = 9.2 m away with a range of
	// 10. Eight fit, so those at z 18 and 19 must be dropped.
	for(int i = 0; i < 10; ++i)
		AddLight({0.f, 2.f, 10.f + static_cast<float>(i)}, 10.f, 1.f);
	// 5.4 m from the far cube with a range of 8. The row of lamps ends 21 m short of that cube,
	// out of reach.
	AddLight({0.f, 2.f, 45.f}, 8.f, 1.f);
	collector.Collect(*camera, frame);
	ASSERT_EQ(frame.lights.size(), 11u);
	const MeshInstance *nearInstance = nullptr, *farInstance = nullptr, *glowInstance = nullptr;
	for(const MeshInstance &instance : frame.instances)
	{
		// Instances are recognised by position, as their order in the frame is not part of what is
		// tested. The conditional picks which pointer is assigned.
		const float z = instance.model[3].z, x = instance.model[3].x;
		(x > 1.f ? glowInstance : z < 20.f ? nearInstance : farInstance) = &instance;
	}
	ASSERT_TRUE(nearInstance && farInstance && glowInstance);
	const std::vector<uint8_t> nearLights = LightsOf(*nearInstance);
	EXPECT_EQ(nearLights.size(), static_cast<size_t>(MAX_LIGHTS_PER_OBJECT)) << "at most eight";
	// The indices point into the frame's light list, so each lamp is looked up by its position
	// there, not by the order it was added in.
	for(uint8_t index : nearLights)
		EXPECT_LT(frame.lights[index].positionRange.z, 18.f) << "the nearer lamps are the stronger";
	const std::vector<uint8_t> farLights = LightsOf(*farInstance);
	ASSERT_EQ(farLights.size(), 1u) << "only the lamp in reach";
	EXPECT_FLOAT_EQ(frame.lights[farLights[0]].positionRange.z, 45.f);
	// Lamps stand within 3 m of this cube, so the zero comes from its material and not from its
	// place.
	EXPECT_EQ(glowInstance->lightCount, 0.f) << "an emissive surface is not lit";
	EXPECT_EQ(glowInstance->isEmissive, 1.f);
	(void)near;
	(void)far;
}

TEST_F(CollectorWorld, KeepsTheLightsNearestTheCameraWhenThereAreTooMany)
{
	// Lamp i stands at z = 10 + 3i, so the nearest MAX_SCENE_LIGHTS all lie below the bound
	// checked at the end and the 20 extra ones at or beyond it.
	for(int i = 0; i < MAX_SCENE_LIGHTS + 20; ++i)
		AddLight({0.f, 2.f, 10.f + 3.f * static_cast<float>(i)}, 5.f);
	collector.Collect(*camera, frame);
	ASSERT_EQ(frame.lights.size(), static_cast<size_t>(MAX_SCENE_LIGHTS));
	for(const SceneLight &light : frame.lights)
		EXPECT_LT(light.positionRange.z, 10.f + 3.f * MAX_SCENE_LIGHTS);
}

TEST_F(CollectorWorld, TakesTheSunFromTheSettingsElseTheBrightestDirectionalLight)
{
	auto addSun = [&](float intensity, const glm::vec3 &euler) -> Light & {
		GameObject &object = world.CreateObject("Sun");
		object.transform().SetLocalEulerAngles(euler);
		Light &light = object.AddComponent<Light>();
		light.type = LightType::Directional;
		light.intensity = intensity;
		return light;
	};
	collector.Collect(*camera, frame);
	EXPECT_EQ(frame.sunRadiance, glm::vec3(0.f)) << "no sun, no sunlight";
	Light &dim = addSun(.5f, {90.f, 0.f, 0.f});
	addSun(1.5f, {45.f, 0.f, 0.f});
	collector.Collect(*camera, frame);
	EXPECT_FLOAT_EQ(frame.sunRadiance.x, 1.5f) << "the brightest";
	// Pitched 45 degrees, the light shines along (0, -.707, .707); the frame stores the opposite
	// direction.
	EXPECT_NEAR(frame.sunDirection.z, -.7071f, 1e-3f) << "towards the light: back up the way it shines";
	RenderSettings &settings = world.CreateObject("Settings").AddComponent<RenderSettings>();
	// The named light wins although a brighter one is still in the world. It shines straight down,
	// so the direction towards it is straight up.
	settings.sun = &dim;
	collector.Collect(*camera, frame);
	EXPECT_FLOAT_EQ(frame.sunRadiance.x, .5f) << "the one the level names";
	EXPECT_NEAR(frame.sunDirection.y, 1.f, 1e-4f);
}

TEST_F(CollectorWorld, LaysBlobShadowsUnderCastersFadingWithHeight)
{
	RenderSettings &settings = world.CreateObject("Settings").AddComponent<RenderSettings>();
	settings.groundHeight = .5f;
	// A cube 1 m tall centred at y 1 has its underside at .5, right on the ground, hence the full
	// alpha. The jumping one hangs 2 m above the ground and the flying one 8 m.
	MeshRenderer &onGround = Add(cube, {1.f, 1.f, 10.f});
	onGround.isCastingShadow = true;
	onGround.transform().localScale = {2.f, 1.f, 4.f};
	MeshRenderer &jumping = Add(cube, {-1.f, 3.f, 10.f});
	jumping.isCastingShadow = true;
	MeshRenderer &flying = Add(cube, {0.f, 9.f, 10.f});
	flying.isCastingShadow = true;
	Add(cube, {3.f, 1.f, 10.f});
	collector.Collect(*camera, frame);
	ASSERT_EQ(frame.shadows.size(), 2u) << "one far above its shadow's reach, one casting none";
	// Told apart by the sign of x, so the order of the shadows does not matter.
	const ShadowBlob &ground = frame.shadows[0].center.x > 0.f ? frame.shadows[0] : frame.shadows[1];
	const ShadowBlob &air = frame.shadows[0].center.x > 0.f ? frame.shadows[1] : frame.shadows[0];
	EXPECT_NEAR(ground.center.y, .5f, .05f) << "on the ground, under the object";
	EXPECT_FLOAT_EQ(ground.alpha, 1.f);
	// Scaled 2 by 4, the footprint is twice as long along z as along x; 1.9 leaves room for
	// rounding.
	EXPECT_GT(glm::length(ground.axisZ), glm::length(ground.axisX) * 1.9f)
	    << "shaped like the object's footprint";
	EXPECT_GT(air.alpha, 0.f);
	EXPECT_LT(air.alpha, ground.alpha);
}

TEST_F(CollectorWorld, PutsAdditiveParticlesAfterBlendedOnes)
{
	// The additive system is created first, so plain creation order would put its particles in
	// front.
	for(bool isAdditive : {true, false})
	{
		GameObject &object = world.CreateObject("Effect");
		object.transform().localPosition = {0.f, 0.f, 10.f};
		ParticleSystem &system = object.AddComponent<ParticleSystem>();
		system.isAdditive = isAdditive;
		system.burstCount = isAdditive ? 3 : 5;
		// With no steady emission the burst alone decides the counts, 3 + 5 = 8, and additive
		// particles start at index 5.
		system.emissionRate = 0.f;
		system.startColor = isAdditive ? glm::vec4(1.f, .5f, 0.f, 1.f) : glm::vec4(.5f);
		system.Play();
	}
	collector.Collect(*camera, frame);
	ASSERT_EQ(frame.particles.size(), 8u);
	EXPECT_EQ(frame.additiveStart, 5u);
	EXPECT_EQ(frame.particles.back().color.y, .5f);
	EXPECT_EQ(frame.particles.front().color.y, .5f);
	// Red tells the kinds apart: blended particles start at .5, additive ones at 1.
	EXPECT_EQ(frame.particles.front().color.x, .5f);
}
