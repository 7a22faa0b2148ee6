// SPDX-License-Identifier: MIT
// The night level's lighting effect on a car: taking the tagged lamps over, the light sum and
// its cap, the recompute rhythm, the fade and the plain tint when switched off.
#include "lighting/DiffuseLighting.h"

#include "platform/World.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
	constexpr int NIGHT = 4; // the one level of the fixture with the night trait

	// Levels 1 to 4, each built by the test's builder: lamps tagged "light" and a car body
	// with a renderer and the effect.
	class DiffuseLightingTest : public ::testing::Test {
	protected:
		using Builder = std::function<void(World &)>;

		void Load(int level, Builder build)
		{
			world.reset();
			world = std::make_unique<World>();
			for(int i = 1; i <= NIGHT; ++i)
				world->RegisterLevel(
				    i, "Environment" + std::to_string(i),
				    [build](World &w) {
					    World::Batch batch(w);
					    build(w);
				    },
				    i == NIGHT ? std::vector<std::string>{DiffuseLighting::NIGHT_TRAIT}
				               : std::vector<std::string>{});
			world->LoadLevelNow(level);
		}

		static Light &Lamp(World &w, glm::vec3 position, LightType type = LightType::Point)
		{
			GameObject &object = w.CreateObject("StreetLamp");
			object.tag = "light";
			object.transform().localPosition = position;
			Light &light = object.AddComponent<Light>();
			light.type = type;
			light.color = {1.f, 1.f, 1.f, 0.f};
			light.intensity = 1.f;
			light.range = 10.f;
			return light;
		}

		static DiffuseLighting &Car(World &w, glm::vec3 position)
		{
			GameObject &body = w.CreateObject("Body");
			body.transform().localPosition = position;
			body.AddComponent<MeshRenderer>();
			return body.AddComponent<DiffuseLighting>();
		}

		static glm::vec4 Tint(const DiffuseLighting &effect)
		{
			return effect.gameObject().GetComponent<MeshRenderer>()->material.color;
		}

		std::unique_ptr<World> world;
	};
} // namespace

TEST_F(DiffuseLightingTest, TakesTheTaggedLampsOverOnlyInTheNightLevel)
{
	for(int level = 1; level <= NIGHT; ++level)
	{
		SCOPED_TRACE(level);
		DiffuseLighting *effect = nullptr;
		GameObject *lamp = nullptr;
		Load(level, [&](World &w) {
			lamp = &Lamp(w, {0.f, 5.f, 0.f}).gameObject();
			effect = &Car(w, glm::vec3(0.f));
		});
		world->RunFrames(10);
		const bool isNight = level == NIGHT;
		EXPECT_EQ(effect->IsNightLevel, isNight);
		EXPECT_EQ(lamp->ActiveSelf(), !isNight) << "the lamp's own light is switched off at night only";
		EXPECT_EQ(effect->Lights.size(), isNight ? 1u : 0u);
		if(isNight)
			EXPECT_NE(Tint(*effect), glm::vec4(1.f));
		else
			EXPECT_EQ(Tint(*effect), glm::vec4(1.f))
			    << "outside the night level the material is never touched";
	}
}

TEST_F(DiffuseLightingTest, ACarThatStartsLaterSharesTheLampsTheFirstTookOver)
{
	DiffuseLighting *first = nullptr;
	Load(NIGHT, [&](World &w) {
		Lamp(w, {0.f, 5.f, 0.f});
		Lamp(w, {0.f, 5.f, 50.f});
		first = &Car(w, glm::vec3(0.f));
	});
	world->RunFrames(1);
	DiffuseLighting *later = nullptr;
	{
		World::Batch batch(*world);
		later = &Car(*world, {0.f, 0.f, 50.f});
	}
	world->RunFrames(30);
	EXPECT_EQ(first->Lights.size(), 2u);
	EXPECT_EQ(later->Lights.size(), 2u) << "the lamps are off by now, yet the later car is still lit by them";
	EXPECT_GT(later->ctoadd.x, 0.f);
}

TEST_F(DiffuseLightingTest, SumsLampsByDistanceSpotConeAndCapsTheBrightness)
{
	struct Case {
		LightType type;
		glm::vec3 lamp; // the car is at the origin
		glm::vec3 aim;  // Euler angles of the lamp (spot lights aim along their forward)
		float spotAngle;
		float red; // expected red of the sum: (C x 0.5) x (range / d) - C x 0.5
		const char *why;
	};
	const Case cases[] = {
	    {LightType::Point,
	     {0.f, 5.f, 0.f},
	     glm::vec3(0.f),
	     30.f,
	     .5f,
	     "at half its range a lamp adds half its colour"},
	    {LightType::Point, {0.f, 10.f, 0.f}, glm::vec3(0.f), 30.f, 0.f, "at its range it adds nothing"},
	    {LightType::Point, {0.f, 12.f, 0.f}, glm::vec3(0.f), 30.f, 0.f, "beyond its range it is skipped"},
	    {LightType::Spot,
	     {0.f, 5.f, 0.f},
	     {90.f, 0.f, 0.f},
	     30.f,
	     .5f,
	     "a spot aimed straight down lights the car"},
	    {LightType::Spot,
	     {0.f, 5.f, 2.f},
	     {90.f, 0.f, 0.f},
	     40.f,
	     0.f,
	     "22 degrees off the axis: twice that is beyond 40 - 6"},
	    {LightType::Spot,
	     {0.f, 5.f, 1.f},
	     {90.f, 0.f, 0.f},
	     40.f,
	     .5f * 10.f / glm::length(glm::vec3(0.f, 5.f, 1.f)) - .5f,
	     "11 degrees off the axis is inside the cone"},
	    {LightType::Directional,
	     {0.f, 50.f, 0.f},
	     {90.f, 0.f, 0.f},
	     30.f,
	     1.2f,
	     "a directional light without shadows adds 1.2 times its colour anywhere"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		DiffuseLighting *effect = nullptr;
		Load(NIGHT, [&](World &w) {
			Light &light = Lamp(w, c.lamp, c.type);
			light.transform().localRotation = Transform::FromEuler(c.aim);
			light.spotAngle = c.spotAngle;
			effect = &Car(w, glm::vec3(0.f));
			effect->LightIntensityMultiplier = 1.f;
		});
		world->RunFrames(1);
		EXPECT_NEAR(effect->LightSumAt(glm::vec3(0.f)).x, c.red, 1e-4f);
	}

	DiffuseLighting effect;
	effect.MaxBrightness = 200.f;
	const glm::vec4 capped = effect.CapBrightness({4.f, 1.f, .5f, 0.f});
	EXPECT_FLOAT_EQ(capped.x, 2.f);
	EXPECT_FLOAT_EQ(capped.y, .5f);
	EXPECT_FLOAT_EQ(capped.z, .25f);
	EXPECT_EQ(effect.CapBrightness({1.f, 3.f, 0.f, 0.f}), glm::vec4(2.f / 3.f, 2.f, 0.f, 0.f))
	    << "green is capped too";
}

TEST_F(DiffuseLightingTest, RecomputesOnThreeFramesOutOfFiveAndFadesTowardTheSum)
{
	DiffuseLighting *effect = nullptr;
	Light *lamp = nullptr;
	Load(NIGHT, [&](World &w) {
		lamp = &Lamp(w, {0.f, 5.f, 0.f});
		effect = &Car(w, glm::vec3(0.f));
	});
	world->RunFrames(1);
	effect->framecounter = 0;
	// Each frame the sum follows the lamp only on the frames that recompute: change the lamp's
	// colour every frame and see which frames pick it up.
	int recomputed = 0;
	for(int frame = 0; frame < 10; ++frame)
	{
		lamp->color = {.1f * static_cast<float>(frame + 1), 0.f, 0.f, 0.f};
		const glm::vec4 before = effect->cladd;
		world->RunFrames(1);
		recomputed += effect->cladd != before ? 1 : 0;
	}
	EXPECT_EQ(recomputed, 6);

	// The shown light reaches the capped sum and the material shows it over the shaded base.
	lamp->color = {1.f, 1.f, 1.f, 0.f};
	world->RunFrames(120);
	const glm::vec4 sum = effect->ctoadd;
	EXPECT_NEAR(effect->CurrentFadColor.x, sum.x, 1e-4f);
	EXPECT_NEAR(Tint(*effect).x, sum.x + effect->ShaddedColor.x, 1e-4f);
	EXPECT_FLOAT_EQ(Tint(*effect).w, effect->ShaddedColor.w);
}

TEST_F(DiffuseLightingTest, SwitchedOffShowsThePlainNightTint)
{
	DiffuseLighting *effect = nullptr;
	Load(NIGHT, [&](World &w) {
		Lamp(w, {0.f, 5.f, 0.f});
		effect = &Car(w, glm::vec3(0.f));
	});
	world->RunFrames(5);
	effect->Enabled = false;
	world->RunFrames(1);
	EXPECT_EQ(Tint(*effect), glm::vec4(1.25f, 1.25f, 1.25f, 0.f));
}
