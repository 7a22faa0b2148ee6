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
