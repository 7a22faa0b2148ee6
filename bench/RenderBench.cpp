// SPDX-License-Identifier: MIT
// Drawing cost of a busy road at 1280 x 720: 300 pieces of scenery (road tiles, buildings
// with lit windows, trees, lamp posts), 60 car-like vehicles of three models with blob
// shadows, 40 point lights, tyre smoke, and a full HUD of labels and sprites. Each iteration
// draws one frame and waits for the GPU (glFinish), so the time is the whole frame's. Needs a
// display; quoted figures come from Xvfb with Mesa's llvmpipe on two threads:
//   LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x720x24"
//   build/bench/slipstream_bench --benchmark_filter=Render --benchmark_repetitions=5
#include "BenchWindow.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/gl/Renderer.h"
#include "platform/render/gl/Window.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>

namespace {
	// Scenery goes down in rows of four, one piece of each kind, so 300 pieces make 75 rows set
	// 600 / 75 = 8 m apart. Keep it a multiple of four, or the last row is incomplete.
	constexpr int SCENERY = 300;
	constexpr int CARS = 60;
	constexpr int LAMPS = 40;
	constexpr float ROAD_LENGTH = 600.f; // m of road the scene covers

	// Only the length and roof height vary between models. The callers pass white as the body
	// colour and give the paint through the material, so one mesh serves cars of different paints.
	std::shared_ptr<const Mesh> CarMesh(const glm::vec4 &body, float length, float roof)
	{
		MeshBuilder car;
		car.BevelledBox({0.f, .55f, 0.f}, {1.8f, .6f, length}, .1f, body);
		// The centre rises by half of what the roof adds to the height, so the cabin's underside
		// stays at .85, the top of the body. With roof .6 the centre is 1.35 and the height 1,
		// giving .85 to 1.85.
		car.TaperedBox({0.f, 1.05f + roof * .5f, -.2f}, {1.6f, .4f + roof, length * .5f},
		               {1.3f, length * .4f}, {.2f, .25f, .3f, 1.f});
		// Bit 0 of i picks the side and i < 2 the end: for a 4.2 m car the axles lie at z = 1.344
		// and -1.344. The hub height equals the radius, .35, so the tyres touch y = 0.
		for(int i = 0; i < 4; ++i)
			car.Wheel({i % 2 ? .85f : -.85f, .35f, i < 2 ? length * .32f : -length * .32f}, .35f, .25f, 10,
			          {.08f, .08f, .08f, 1.f}, {.7f, .7f, .75f, 1.f});
		return car.BuildShared();
	}

	// Fills a world with the whole scene on construction. The world owns the objects and this
	// class keeps only a reference and a pointer into it, so the world must outlive it.
	class BusyRoad {
	public:
		explicit BusyRoad(World &world) : world(world)
		{
			GameObject &cameraObject = world.CreateObject("Main Camera");
			cameraObject.tag = "MainCamera";
			cameraObject.transform().localPosition = {0.f, 4.f, -10.f};
			cameraObject.transform().SetLocalEulerAngles({10.f, 0.f, 0.f});
			camera = &cameraObject.AddComponent<Camera>();
			camera->farClipPlane = 500.f;
			RenderSettings &settings = world.CreateObject("Settings").AddComponent<RenderSettings>();
			settings.skyTopColor = {.02f, .03f, .1f, 1.f};
			// Fog and horizon share one colour, so distant geometry fades into the sky instead of
			// standing out against it.
			settings.skyHorizonColor = settings.fogColor = {.1f, .1f, .18f, 1.f};
			settings.fogStart = 60.f;
			settings.fogEnd = 260.f;
			settings.ambientColor = {.15f, .15f, .2f, 1.f};
			Light &moon = world.CreateObject("Moon").AddComponent<Light>();
			moon.type = LightType::Directional;
			moon.intensity = .3f;
			moon.transform().SetLocalEulerAngles({50.f, 30.f, 0.f});

			BuildScenery();
			BuildCars();
			BuildLamps();
			BuildHud();
		}

		// Not owned: it points at a component of the world's camera object. The benchmark loop
		// moves the view through it.
		Camera *camera = nullptr;

	private:
		// The returned renderer lets the caller go on with the same object, as BuildCars does to
		// turn on the shadow and to parent smoke to the car.
		MeshRenderer &Place(const std::string &name, const std::shared_ptr<const Mesh> &mesh,
		                    const glm::vec3 &position, const glm::vec4 &color)
		{
			GameObject &object = world.CreateObject(name);
			object.transform().localPosition = position;
			MeshRenderer &renderer = object.AddComponent<MeshRenderer>();
			renderer.mesh = mesh;
			renderer.material.color = color;
			return renderer;
		}

		void BuildScenery()
		{
			MeshBuilder road;
			road.Plane({0.f, 0.f, 0.f}, {16.f, 20.f}, {.3f, .3f, .32f, 1.f}, {4, 4});
			// Three markings at x = -4, 0 and 4. Each is .02 high and centred at .01, so its top
			// lies above the road plane rather than in it.
			for(int lane = -1; lane <= 1; ++lane)
				road.Box({4.f * static_cast<float>(lane), .01f, 0.f}, {.15f, .02f, 3.f},
				         {.9f, .9f, .9f, 1.f});
			MeshBuilder building;
			building.Box({0.f, 8.f, 0.f}, {10.f, 16.f, 12.f}, {.35f, .33f, .4f, 1.f});
			// Fifteen windows on the wall at x = -5. Centred at -5.02 and .05 thick, they span
			// -5.045 to -4.995: they stand proud of the wall with their backs just inside it.
			for(int floor = 0; floor < 5; ++floor)
				for(int column = 0; column < 3; ++column)
					building.Box({-5.02f, 2.f + 3.f * static_cast<float>(floor),
					              -4.f + 4.f * static_cast<float>(column)},
					             {.05f, 1.4f, 2.f}, {1.f, .85f, .5f, 1.f});
			MeshBuilder tree;
			// The trunk: a cylinder along x, stood upright.
			tree.SetPlacement(glm::rotate(glm::mat4(1.f), glm::radians(90.f), glm::vec3(0.f, 0.f, 1.f)));
			tree.Cylinder({1.f, 0.f, 0.f}, .2f, 2.f, 6, {.4f, .25f, .1f, 1.f});
			// Back to no placement before the cone, which would otherwise be laid on its side by
			// the trunk's rotation.
			tree.SetPlacement(glm::mat4(1.f));
			tree.Cone({0.f, 1.5f, 0.f}, 1.4f, 4.f, 8, {.1f, .45f, .2f, 1.f});
			MeshBuilder post;
			post.Box({0.f, 3.f, 0.f}, {.2f, 6.f, .2f}, {.5f, .5f, .55f, 1.f});
			post.Box({-.8f, 6.f, 0.f}, {1.8f, .15f, .3f}, {.5f, .5f, .55f, 1.f});
			// The order must match the kinds in the loop below: 0 road, 1 building, 2 tree, 3 lamp
			// post.
			const std::shared_ptr<const Mesh> meshes[4] = {road.BuildShared(), building.BuildShared(),
			                                               tree.BuildShared(), post.BuildShared()};
			for(int i = 0; i < SCENERY; ++i)
			{
				const int kind = i % 4;
				// The row is i / 4 in whole numbers, and the first row starts at -20, behind the
				// camera's start. For i = 5, row 1 gives z = 600 * 1 / 75 - 20 = -12, side is 1
				// and kind is 1: a building at x = 16.
				const float z = ROAD_LENGTH * static_cast<float>(i / 4) / (SCENERY / 4) - 20.f;
				const float side = (i / 4) % 2 ? 1.f : -1.f;
				const glm::vec3 position = kind == 0   ? glm::vec3(0.f, 0.f, z)
				                           : kind == 1 ? glm::vec3(side * 16.f, 0.f, z)
				                           : kind == 2 ? glm::vec3(-side * 11.f, 0.f, z + 3.f)
				                                       : glm::vec3(side * 9.f, 0.f, z + 5.f);
				Place("Scenery", meshes[kind], position, glm::vec4(1.f));
			}
		}

		void BuildCars()
		{
			const std::shared_ptr<const Mesh> models[3] = {CarMesh(glm::vec4(1.f), 4.2f, 0.f),
			                                               CarMesh(glm::vec4(1.f), 4.8f, .3f),
			                                               CarMesh(glm::vec4(1.f), 6.f, .6f)};
			const glm::vec4 paints[4] = {
			    {.8f, .1f, .1f, 1.f}, {.1f, .3f, .8f, 1.f}, {.9f, .9f, .9f, 1.f}, {.9f, .7f, .1f, 1.f}};
			for(int i = 0; i < CARS; ++i)
			{
				// Lane and paint both follow i % 4 while the model follows i % 3, so the pattern
				// repeats after 12 cars. Car 7 is the second model in the fourth paint, at x = 6
				// and z = 69.
				const float x = -6.f + 4.f * static_cast<float>(i % 4);
				MeshRenderer &car =
				    Place("Car", models[i % 3], {x, 0.f, 6.f + 9.f * static_cast<float>(i)}, paints[i % 4]);
				car.isCastingShadow = true;
				// Only the first four cars smoke, one in each lane. The emitter is a child of the
				// car, 2 m behind its centre and turned to face backwards.
				if(i < 4)
				{
					GameObject &smoke = world.CreateObject("Smoke", &car.transform());
					smoke.transform().localPosition = {0.f, .3f, -2.f};
					smoke.transform().SetLocalEulerAngles({0.f, 180.f, 0.f});
					ParticleSystem &system = smoke.AddComponent<ParticleSystem>();
					system.emissionRate = 40.f;
					system.startColor = {.8f, .8f, .8f, .5f};
					// A fixed seed, different for each emitter, gives the four their own sequences
					// while keeping them the same from run to run.
					system.seed = static_cast<uint32_t>(i + 1);
					system.Play();
				}
			}
		}

		void BuildLamps()
		{
			for(int i = 0; i < LAMPS; ++i)
			{
				GameObject &lamp = world.CreateObject("Lamp");
				lamp.tag = "light";
				// Lamps stand in pairs, one on each side, 30 m apart: i = 5 gives x = 8 and z = 15
				// * 2 * 2 = 60. The last pair is at 570, within the road's length.
				lamp.transform().localPosition = {i % 2 ? 8.f : -8.f, 6.f,
				                                  15.f * static_cast<float>(i / 2) * 2.f};
				Light &light = lamp.AddComponent<Light>();
				light.color = {1.f, .8f, .5f, 1.f};
				light.intensity = 1.5f;
				light.range = 14.f;
			}
		}

		void BuildHud()
		{
			const char *texts[] = {
			    "[ffcc00]120[-] km/h", "2.35 km", "Score 12840",       "x3 COMBO",    "+100",
			    "[ff4444]ONCOMING[-]", "00:42",   "High speed 0.8 km", "Best 88 000", "Money 14 300"};
			// The count must not exceed the entries in texts. Four columns 320 apart leave room
			// for labels 300 wide, and rows step down by 60: label 9 lands at (480, 560).
			for(int i = 0; i < 10; ++i)
			{
				GameObject &object = world.CreateObject("HudLabel");
				object.transform().localPosition = {160.f + 320.f * static_cast<float>(i % 4),
				                                    680.f - 60.f * static_cast<float>(i / 4), 0.f};
				Label &label = object.AddComponent<Label>();
				label.text = texts[i];
				label.size = {300.f, 50.f};
				label.fontSize = 40.f;
			}
			// Sprites 52 wide at a pitch of 60 leave gaps of 8. The last is centred at 1204, so
			// the row fits the 1280 width. Their .45 alpha makes them blended work.
			for(int i = 0; i < 20; ++i)
			{
				GameObject &object = world.CreateObject("HudSprite");
				object.transform().localPosition = {64.f + 60.f * static_cast<float>(i), 60.f, 0.f};
				Sprite &sprite = object.AddComponent<Sprite>();
				sprite.size = {52.f, 52.f};
				sprite.cornerRadius = 12.f;
				sprite.color = {0.f, 0.f, 0.f, .45f};
			}
		}

		World &world;
	};

	void BM_RenderBusyRoadFrame(benchmark::State &state)
	{
		std::unique_ptr<Window> window = OpenBenchWindow(state, "Slipstream render benchmark");
		if(!window)
			return;
		// Declared after the window, so the world and its components are destroyed while the
		// window still exists.
		World world;
		BusyRoad road(world);
		// Warm up: meshes, textures and the font atlas are uploaded on the first frame.
		world.RunFrames(2);
		window->Render(world);
		glFinish();
		// Counted before the loop, with the camera still at its start, so the frags_* values
		// describe that one view and not an average over the drive.
		const FragmentCounts fragments = CountFragments(*window, world);
		float z = -10.f;
		for(auto _ : state)
		{
			z += .5f;
			road.camera->transform().localPosition.z = z > 200.f ? -10.f : z;
			// The tick is inside the timing too, so the result includes updating the scene as well
			// as drawing it.
			world.Tick();
			window->Render(world);
			glFinish();
			window->Present();
		}
		// Read after the loop, so the counters below describe the last frame drawn, not a mean
		// over the iterations.
		const FrameStats &stats = window->renderer().Stats();
		state.counters["draw_calls"] = stats.drawCalls;
		state.counters["instances"] = stats.meshInstances;
		state.counters["batches"] = stats.meshBatches;
		state.counters["lights"] = stats.lights;
		state.counters["ui_quads"] = stats.uiQuads;
		// What a frame sends: the per-triangle and per-call work of the driver, beside the pixels.
		state.counters["triangles"] = static_cast<double>(stats.triangles);
		state.counters["clears"] = stats.clears;
		state.counters["program_binds"] = stats.programBinds;
		state.counters["uniforms"] = stats.uniformUploads;
		// The pixels the sky was drawn over (a rectangle round what the walls leave open).
		state.counters["sky_px"] = static_cast<double>(stats.skyPixels);
		SetFragmentCounters(state, fragments);
		// kIsRate divides the iteration count by the elapsed time, which UseRealTime below makes
		// wall time.
		state.counters["fps"] =
		    benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
	}
} // namespace

// Wall time is needed because the software rasteriser works on other threads and a GPU works
// outside the process: the main thread's CPU time would miss both.
BENCHMARK(BM_RenderBusyRoadFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
