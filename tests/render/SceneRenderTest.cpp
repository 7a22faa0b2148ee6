// SPDX-License-Identifier: MIT
// The 3D part of a frame: sky gradient, a lit road, coloured boxes where the camera's
// projection puts them, and a point light pooling on dark ground.
#include "RenderFixture.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace {
	// Builds small scenes in code, draws them, and judges the frame by sampled pixels and by the
	// renderer's counters. A fixture's Build adds camera, settings, light and meshes to the world;
	// RenderFrame draws them; ColorAt, ColorAtWorld and CountPixels then read the picture. A
	// colour or counter belongs to the latest RenderFrame, so tests that compare two frames save
	// the first value before drawing again. The limits are margins between channels or brightness
	// levels, not exact colours, which leaves room for lighting.
	const glm::vec4 SKY_TOP{.10f, .25f, .85f, 1.f};
	const glm::vec4 SKY_HORIZON{.85f, .90f, .95f, 1.f};
	const glm::vec4 ROAD_GREY{.45f, .45f, .47f, 1.f};

	// The plain mean of the three channels, with no weighting for the eye: ROAD_GREY gives (.45 +
	// .45 + .47) / 3, about .457.
	float Brightness(const glm::vec3 &color)
	{
		return (color.x + color.y + color.z) / 3.f;
	}

	// Plain pointers into the world's components, usable only while the fixture's world lives. The
	// boxes are stored red, green, blue, and tests pick them by that index.
	struct Daylight {
		Camera *camera = nullptr;
		MeshRenderer *road = nullptr;
		std::vector<MeshRenderer *> boxes;
	};
} // namespace

class DaylightRender : public RenderTest {
protected:
	Daylight Build()
	{
		Daylight scene;
		scene.camera = &AddCamera({0.f, 2.5f, -8.f}, {8.f, 0.f, 0.f});
		RenderSettings &settings = AddSettings();
		settings.skyTopColor = SKY_TOP;
		settings.skyHorizonColor = SKY_HORIZON;
		settings.isFogEnabled = false;
		settings.ambientColor = {.45f, .45f, .45f, 1.f};
		// A sun from above and behind the camera, so the faces the camera sees are lit.
		AddLight(LightType::Directional, {0.f, 10.f, 0.f}, {60.f, 0.f, 0.f}, glm::vec4(1.f), .6f);
		MeshBuilder road;
		// Centred at z 40 and 120 long, the road runs from z -20, behind the camera, to z 100, and
		// from x -7 to 7. The road probe and the ground under all three boxes lie inside it.
		road.Plane({0.f, 0.f, 40.f}, {14.f, 120.f}, glm::vec4(1.f), {2, 12});
		scene.road = &AddMesh("Road", road.BuildShared(), {0.f, 0.f, 0.f}, ROAD_GREY);
		MeshBuilder box;
		// Half of 1.6 is .8, so a box placed at y .8 stands exactly on the road at y 0, and its
		// front face is .8 nearer the camera than its centre.
		box.Box({0.f, 0.f, 0.f}, {1.6f, 1.6f, 1.6f}, glm::vec4(1.f));
		// Built once and shared: the batching test counts on the three boxes pointing at the same
		// mesh.
		const std::shared_ptr<const Mesh> boxMesh = box.BuildShared();
		scene.boxes.push_back(&AddMesh("Red", boxMesh, {-3.f, .8f, 10.f}, {1.f, .1f, .1f, 1.f}));
		scene.boxes.push_back(&AddMesh("Green", boxMesh, {0.f, .8f, 14.f}, {.1f, 1.f, .1f, 1.f}));
		scene.boxes.push_back(&AddMesh("Blue", boxMesh, {3.f, .8f, 10.f}, {.15f, .15f, 1.f, 1.f}));
		return scene;
	}
};

TEST_F(DaylightRender, DrawsSomethingOtherThanOneFlatColour)
{
	Build();
	RenderFrame();
	const glm::vec3 corner = ColorAt({2.f, 2.f});
	// The corner serves as the background colour. At 1280 by 720 more than 92160 pixels must
	// differ from it.
	const int different = CountPixels(
	    {0, 0}, frameSize, [&](const glm::vec3 &color) { return glm::length(color - corner) > .1f; });
	EXPECT_GT(different, frameSize.x * frameSize.y / 10)
	    << "the frame is nearly one colour: nothing was drawn";
}

TEST_F(DaylightRender, ShowsTheSkyGradientAboveTheHorizon)
{
	Daylight scene = Build();
	RenderFrame();
	// The top row looks 8 + 30 degrees up; the probe just above the horizon almost level.
	const glm::vec3 top = ColorAt({640.f, 717.f});
	// Nothing stands at this point; it only names a direction. It is 40 above the eye and 908
	// ahead of it, so about 2.5 degrees above level.
	const glm::vec3 nearHorizon = ColorAtWorld(*scene.camera, {0.f, 2.5f + 40.f, 900.f});
	// SKY_TOP has .75 more blue than red and SKY_HORIZON only .10, so a sky of plain horizon
	// colour fails here.
	EXPECT_GT(top.z, top.x + .25f) << "the top of the sky should be deep blue";
	EXPECT_GT(glm::length(top - glm::vec3(SKY_HORIZON)),
	          glm::length(nearHorizon - glm::vec3(SKY_HORIZON)) + .2f)
	    << "the sky should turn towards the horizon colour lower down";
	EXPECT_LT(glm::length(nearHorizon - glm::vec3(SKY_HORIZON)), .25f);
}

TEST_F(DaylightRender, ShowsTheRoadBelowTheHorizon)
{
	Daylight scene = Build();
	RenderFrame();
	// On the middle of the road at z 3, well short of the nearest box faces at z 9.2, so no box
	// hides it.
	const glm::vec3 road = ColorAtWorld(*scene.camera, {0.f, 0.f, 3.f});
	// The road's own blue is .02 above its red and green, hence the wider tolerance in the second
	// comparison.
	EXPECT_NEAR(road.x, road.y, .03f) << "the road is grey";
	EXPECT_NEAR(road.y, road.z, .05f) << "the road is grey";
	EXPECT_GT(Brightness(road), .2f) << "the road is lit";
	EXPECT_LT(Brightness(road), .7f);
}

TEST_F(DaylightRender, DrawsEachBoxInItsColourWhereTheCameraProjectsIt)
{
	Daylight scene = Build();
	RenderFrame();
	struct Case {
		// An index into Daylight::boxes in the order Build fills it; channel is 0 for red, 1 for
		// green and 2 for blue.
		size_t box;
		int channel;
		const char *why;
	};
	const Case cases[] = {
	    {0, 0, "the red box on the left"},
	    {1, 1, "the green box in the middle, further away"},
	    {2, 2, "the blue box on the right"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// The middle of the face that looks at the camera.
		const glm::vec3 face = scene.boxes[c.box]->transform().Position() - glm::vec3(0.f, 0.f, .8f);
		const glm::vec3 color = ColorAtWorld(*scene.camera, face);
		for(int other = 0; other < 3; ++other)
		{
			if(other == c.channel)
				continue;
			EXPECT_GT(color[c.channel], color[other] + .2f)
			    << "colour seen: " << color.x << ", " << color.y << ", " << color.z;
		}
	}
}

TEST_F(DaylightRender, HidesARendererSwitchedInvisible)
{
	Daylight scene = Build();
	// Both frames are probed at this same point. With the box gone, the line of sight goes on and
	// meets the road near x -4.4, z 17.3, still inside its width, so grey is expected there.
	const glm::vec3 face = scene.boxes[0]->transform().Position() - glm::vec3(0.f, 0.f, .8f);
	RenderFrame();
	const glm::vec3 shown = ColorAtWorld(*scene.camera, face);
	scene.boxes[0]->isVisible = false;
	RenderFrame();
	const glm::vec3 hidden = ColorAtWorld(*scene.camera, face);
	EXPECT_GT(shown.x, shown.y + .2f);
	EXPECT_LT(hidden.x, hidden.y + .1f) << "the red box is still drawn";
}

TEST_F(DaylightRender, BatchesRenderersThatShareAMesh)
{
	Build();
	RenderFrame();
	const FrameStats &stats = window->renderer().Stats();
	EXPECT_EQ(stats.meshInstances, 4);
	// The boxes differ in colour yet count as one batch, so a colour must not split a batch.
	EXPECT_EQ(stats.meshBatches, 2) << "three boxes of one mesh and the road";
	// Sky, two batches; no shadows, particles or UI in this scene.
	EXPECT_EQ(stats.drawCalls, 3);
	EXPECT_EQ(stats.clears, 1);
}

TEST_F(DaylightRender, CountsTheTrianglesItSends)
{
	Daylight scene = Build();
	RenderFrame();
	// Kept as a number because the next RenderFrame changes what Stats reports.
	const int64_t withEverything = window->renderer().Stats().triangles;
	const int64_t boxTriangles = static_cast<int64_t>(scene.boxes[0]->mesh->TriangleCount());
	scene.boxes[0]->isVisible = false;
	RenderFrame();
	EXPECT_EQ(withEverything - window->renderer().Stats().triangles, boxTriangles)
	    << "one box fewer is one box's triangles fewer";
	const int64_t roadTriangles = static_cast<int64_t>(scene.road->mesh->TriangleCount());
	scene.road->isVisible = false;
	RenderFrame();
	// The box is still hidden in this third frame, so the difference from the first frame is the
	// box and the road together.
	EXPECT_EQ(withEverything - window->renderer().Stats().triangles, boxTriangles + roadTriangles);
}

class NightRender : public RenderTest {
protected:
	Camera &Build()
	{
		Camera &camera = AddCamera({0.f, 6.f, -6.f}, {30.f, 0.f, 0.f});
		RenderSettings &settings = AddSettings();
		settings.skyTopColor = settings.skyHorizonColor = {.01f, .01f, .03f, 1.f};
		settings.isFogEnabled = false;
		// Kept this dim so that ground no lamp reaches stays below the .08 the tests take as dark.
		settings.ambientColor = {.05f, .05f, .06f, 1.f};
		MeshBuilder ground;
		ground.Plane({0.f, 0.f, 20.f}, {40.f, 60.f}, glm::vec4(1.f), {20, 30});
		AddMesh("Ground", ground.BuildShared(), {0.f, 0.f, 0.f}, {.6f, .6f, .6f, 1.f});
		Light &lamp =
		    AddLight(LightType::Point, {0.f, 1.5f, 10.f}, {0.f, 0.f, 0.f}, {1.f, .85f, .6f, 1.f}, 2.f);
		lamp.range = 7.f;
		// The local reference hides the member of the same name, so the member needs this-> to be
		// set for the tests.
		this->lamp = &lamp;
		return camera;
	}
	Light *lamp = nullptr;
};

TEST_F(NightRender, APointLightBrightensTheGroundNearItOnly)
{
	Camera &camera = Build();
	RenderFrame();
	// The lamp hangs 1.5 above the ground with a range of 7. The three probes are 1.5, about 5.2
	// and about 9.1 away from it: close, near the end of its reach, and beyond it.
	const float underLamp = Brightness(ColorAtWorld(camera, {0.f, 0.f, 10.f}));
	const float edgeOfReach = Brightness(ColorAtWorld(camera, {5.f, 0.f, 10.f}));
	const float outOfReach = Brightness(ColorAtWorld(camera, {9.f, 0.f, 10.f}));
	EXPECT_GT(underLamp, .35f) << "the pool of light under the lamp";
	EXPECT_GT(underLamp, edgeOfReach + .1f) << "the light fades with distance";
	EXPECT_LT(outOfReach, .08f) << "beyond its range the ground stays dark";

	lamp->gameObject().SetActive(false);
	RenderFrame();
	EXPECT_LT(Brightness(ColorAtWorld(camera, {0.f, 0.f, 10.f})), .08f)
	    << "switched off, the lamp lights nothing";
}

TEST_F(NightRender, ASpotLightLightsOnlyInsideItsCone)
{
	Camera &camera = Build();
	// With the point light off, only the spot and the faint ambient light can brighten the ground.
	lamp->gameObject().SetActive(false);
	// Straight down from 4 m, a 40 degree cone: a pool about 1.5 m across.
	Light &spot = AddLight(LightType::Spot, {0.f, 4.f, 10.f}, {90.f, 0.f, 0.f}, glm::vec4(1.f), 3.f);
	spot.range = 8.f;
	spot.spotAngle = 40.f;
	RenderFrame();
	EXPECT_GT(Brightness(ColorAtWorld(camera, {0.f, 0.f, 10.f})), .3f) << "inside the cone";
	// Being 3 to the side and 4 below, the probe is 5 from the lamp, within its range of 8. It
	// lies about 37 degrees off the axis, so only the cone can keep it dark.
	EXPECT_LT(Brightness(ColorAtWorld(camera, {3.f, 0.f, 10.f})), .08f) << "outside the cone, within range";
}

// The device's anti-aliasing (the graphics option) draws through a multisampled target: a
// slanted white edge on black gets in-between pixels along it, which a frame without it lacks.
class AntiAliasingRender : public RenderTest {};

TEST_F(AntiAliasingRender, SlantedEdgeIsSmoothedOnlyWithSamples)
{
	AddCamera({0.f, 0.f, -10.f}, {0.f, 0.f, 0.f});
	RenderSettings &settings = AddSettings();
	settings.skyTopColor = settings.skyHorizonColor = {0.f, 0.f, 0.f, 1.f};
	settings.isFogEnabled = false;
	// There is no light in this scene; full ambient alone makes the box white.
	settings.ambientColor = glm::vec4(1.f);
	MeshBuilder box;
	box.Box({0.f, 0.f, 0.f}, {4.f, 4.f, .1f}, glm::vec4(1.f));
	AddMesh("Box", box.BuildShared(), {0.f, 0.f, 0.f}, glm::vec4(1.f))
	    .transform()
	    .SetEulerAngles({0.f, 0.f, 20.f});

	struct Case {
		int samples;
		bool isSmooth;
		const char *why;
	};
	const Case cases[] = {
	    {0, false, "off: every edge pixel is either the box or the background"},
	    {2, true, "two samples: the edge gets blended pixels"},
	    {0, false, "off again: the frame goes back to the window's own buffer"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Set between frames of one world, so the renderer has to take up the new sample count at
		// the next RenderFrame.
		world->device.antiAliasing = c.samples;
		RenderFrame();
		// Pure box and pure background fall outside these limits. A pixel with one of its two
		// samples on the box mixes white and black and falls between them.
		const int blended = CountPixels({0, 0}, frameSize, [](const glm::vec3 &color) {
			const float level = (color.x + color.y + color.z) / 3.f;
			return level > .15f && level < .85f;
		});
		if(c.isSmooth)
			EXPECT_GT(blended, 200);
		else
			EXPECT_LT(blended, 20);
	}
}
