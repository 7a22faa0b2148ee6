// SPDX-License-Identifier: MIT
// The renderer's fragment counts per part of the frame, which the benchmarks report to show
// which program the rasteriser works in: exact for scenes whose parts cover known pixels.
#include "RenderFixture.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/Sprite.h"

#include <optional>

class FragmentCountRender : public RenderTest {
protected:
	void TearDown() override
	{
		window->renderer().SetCountingFragments(false);
		window->SetRenderScaleOverride(std::nullopt);
		RenderTest::TearDown();
	}

	// A camera looking along +z at a sky of two colours, with fog off.
	Camera &AddSkyCamera(float pitch)
	{
		Camera &camera = AddCamera({0.f, 1.f, 0.f}, {pitch, 0.f, 0.f});
		RenderSettings &settings = AddSettings();
		settings.isFogEnabled = false;
		settings.skyTopColor = {.1f, .2f, .8f, 1.f};
		settings.skyHorizonColor = {.8f, .8f, .9f, 1.f};
		return camera;
	}

	// A wall whose front face fills the whole view of the camera at the origin.
	void AddWall()
	{
		MeshBuilder wall;
		wall.Box({0.f, 0.f, 0.f}, {400.f, 400.f, 1.f}, glm::vec4(1.f));
		AddMesh("Wall", wall.BuildShared(), {0.f, 1.f, 20.f}, {.5f, .3f, .2f, 1.f});
	}

	int64_t Pixels() const { return static_cast<int64_t>(frameSize.x) * frameSize.y; }
};

TEST_F(FragmentCountRender, CountsEachPartOfTheFrameOnlyWhileAsked)
{
	AddSkyCamera(0.f);
	AddWall();
	RenderFrame();
	EXPECT_EQ(window->renderer().Stats().fragments, FragmentCounts{}) << "counted without being asked";

	window->renderer().SetCountingFragments(true);
	RenderFrame();
	const FragmentCounts &wall = window->renderer().Stats().fragments;
	EXPECT_EQ(wall.opaque, Pixels()) << "the wall's front face fills every pixel once";
	EXPECT_EQ(wall.sky, 0) << "the sky is depth-tested behind the wall";
	EXPECT_EQ(wall.blended, 0);
	EXPECT_EQ(wall.stretch, 0) << "drawn at full size";
	EXPECT_EQ(wall.canvas, 0) << "no canvas in this scene";

	// A frame counts afresh: the next one does not add to the last.
	RenderFrame();
	EXPECT_EQ(window->renderer().Stats().fragments.opaque, Pixels());

	window->renderer().SetCountingFragments(false);
	RenderFrame();
	EXPECT_EQ(window->renderer().Stats().fragments, FragmentCounts{});
}

TEST_F(FragmentCountRender, CountsTheSkyTheStretchAndTheCanvas)
{
	AddSkyCamera(-89.f); // straight up: the dome covers the whole view
	GameObject &spriteObject = world->CreateObject("Panel");
	spriteObject.transform().localPosition = {640.f, 360.f, 0.f};
	Sprite &sprite = spriteObject.AddComponent<Sprite>();
	sprite.size = {200.f, 100.f};
	sprite.color = {.9f, .6f, .1f, 1.f};
	window->renderer().SetCountingFragments(true);
	window->SetRenderScaleOverride(.5f);
	RenderFrame();
	const FragmentCounts &counts = window->renderer().Stats().fragments;
	EXPECT_EQ(counts.opaque, 0);
	EXPECT_EQ(counts.sky, Pixels() / 4) << "the whole scene, drawn at half the width and height";
	EXPECT_EQ(counts.stretch, Pixels()) << "the stretch covers every pixel of the window once";
	// The canvas is 720 units high in a 720-pixel window: the panel's 200 x 100 units, give
	// or take the smoothed rim of its edge.
	EXPECT_NEAR(static_cast<double>(counts.canvas), 200. * 100., 200. * 2 + 100. * 2);
}

// The sky is drawn only in the rectangle the street's walls leave open: the same picture and
// the same sky fragments as drawn over the whole upper screen, for far fewer pixels.
TEST_F(FragmentCountRender, TheSkyCutToTheGapBetweenWallsLeavesThePictureAsItWas)
{
	MeshBuilder street;
	const glm::vec4 stone(.35f, .3f, .3f, 1.f);
	for(const float side : {-1.f, 1.f})
		for(int building = 0; building < 20; ++building)
		{
			const float x = side * (11.f + static_cast<float>(building % 3) * 2.5f);
			const float z0 = -30.f + static_cast<float>(building) * 24.f, z1 = z0 + 24.f;
			const float top = 22.f + static_cast<float>(building % 4) * 9.f;
			glm::vec3 c[4] = {{x, 0.f, z0}, {x, 0.f, z1}, {x, top, z1}, {x, top, z0}};
			if(glm::dot(glm::cross(c[1] - c[0], c[2] - c[0]), glm::vec3(-side, 0.f, 0.f)) > 0.f)
				std::swap(c[1], c[3]);
			street.OccludingQuad(c[0], c[1], c[2], c[3], stone);
			// Each building's near end, out to past the one before, so the wall has no gaps.
			glm::vec3 e[4] = {{x, 0.f, z0}, {side * 20.f, 0.f, z0}, {side * 20.f, top, z0}, {x, top, z0}};
			if(glm::dot(glm::cross(e[1] - e[0], e[2] - e[0]), glm::vec3(0.f, 0.f, -1.f)) > 0.f)
				std::swap(e[1], e[3]);
			street.OccludingQuad(e[0], e[1], e[2], e[3], stone);
		}
	street.Plane({0.f, 0.f, 200.f}, {22.f, 500.f}, {.2f, .2f, .22f, 1.f});
	AddMesh("Street", street.BuildShared(), glm::vec3(0.f), glm::vec4(1.f));
	RenderSettings &settings = AddSettings();
	settings.skyTopColor = {.1f, .1f, .35f, 1.f};
	settings.skyHorizonColor = {.5f, .3f, .6f, 1.f};
	settings.fogColor = {.2f, .15f, .3f, 1.f};
	settings.fogStart = 50.f;
	settings.fogEnd = 400.f;
	Camera &camera = AddCamera({0.f, 1.6f, 0.f}, glm::vec3(0.f));
	window->renderer().SetCountingFragments(true);

	const struct {
		glm::vec3 position, angles;
		float scale;
		bool isFogEnabled;
	} cases[] = {
	    {{0.f, 1.6f, 0.f}, {0.f, 0.f, 0.f}, 1.f, true},
	    {{2.f, 3.f, 20.f}, {-10.f, 8.f, 12.f}, 1.f, false},
	    {{-3.f, 1.2f, 5.f}, {-4.f, -15.f, 0.f}, .5f, true},
	};
	for(const auto &c : cases)
	{
		camera.transform().localPosition = c.position;
		camera.transform().localRotation = Transform::FromEuler(c.angles);
		settings.isFogEnabled = c.isFogEnabled;
		window->SetRenderScaleOverride(c.scale);
		window->renderer().SetCuttingSky(false);
		RenderFrame();
		const std::vector<uint8_t> whole = pixels;
		const FrameStats uncut = window->renderer().Stats();
		window->renderer().SetCuttingSky(true);
		RenderFrame();
		const FrameStats &cut = window->renderer().Stats();
		EXPECT_TRUE(pixels == whole) << "the picture changed at z " << c.position.z;
		EXPECT_EQ(cut.fragments.sky, uncut.fragments.sky) << "at z " << c.position.z;
		EXPECT_GT(cut.fragments.sky, 0) << "the gap shows some sky at z " << c.position.z;
		EXPECT_LT(cut.skyPixels * 3, uncut.skyPixels)
		    << "the sky drawn over far fewer pixels at z " << c.position.z;
	}

	// With samples the pixels' centres are not all the rasteriser looks at: the sky is not cut.
	window->SetRenderScaleOverride(1.f);
	world->device.antiAliasing = 2;
	RenderFrame();
	EXPECT_EQ(window->renderer().Stats().skyPixels, Pixels());
	world->device.antiAliasing = 0;
}
