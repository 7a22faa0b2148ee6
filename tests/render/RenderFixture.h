// SPDX-License-Identifier: MIT
#pragma once

// A window shared by the rendering tests, a fresh World per test, and pixel probes on what
// the renderer drew. Without a display every test fails at once and says how to get one.
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/gl/Renderer.h"
#include "platform/render/gl/Window.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class RenderTest : public ::testing::Test {
protected:
	static void SetUpTestSuite();
	static void TearDownTestSuite();
	void SetUp() override;
	void TearDown() override;

	// Renders the world and reads the frame back.
	void RenderFrame();
	// The colour (0-1) at a screen point (pixels, origin bottom-left), averaged over the
	// 3 x 3 pixels around it so one anti-aliased edge pixel cannot decide a test.
	glm::vec3 ColorAt(glm::vec2 screenPoint) const;
	glm::vec3 ColorAtWorld(const Camera &camera, const glm::vec3 &worldPoint) const;
	// How many pixels in the screen rect (pixels, origin bottom-left) pass the test.
	template <class Predicate> int CountPixels(glm::ivec2 min, glm::ivec2 max, Predicate test) const;

	// Scene parts.
	Camera &AddCamera(const glm::vec3 &position, const glm::vec3 &eulerAngles);
	RenderSettings &AddSettings();
	Light &AddLight(LightType type, const glm::vec3 &position, const glm::vec3 &eulerAngles,
	                const glm::vec4 &color, float intensity);
	MeshRenderer &AddMesh(const std::string &name, std::shared_ptr<const Mesh> mesh,
	                      const glm::vec3 &position, const glm::vec4 &color);

	static inline std::unique_ptr<Window> window;
	static inline std::string windowError;
	std::unique_ptr<World> world;
	glm::ivec2 frameSize{0};
	std::vector<uint8_t> pixels;
};

template <class Predicate> int RenderTest::CountPixels(glm::ivec2 min, glm::ivec2 max, Predicate test) const
{
	int count = 0;
	for(int y = std::max(min.y, 0); y < std::min(max.y, frameSize.y); ++y)
		for(int x = std::max(min.x, 0); x < std::min(max.x, frameSize.x); ++x)
		{
			const size_t at = (static_cast<size_t>(frameSize.y - 1 - y) * static_cast<size_t>(frameSize.x) +
			                   static_cast<size_t>(x)) *
			                  4;
			const glm::vec3 color(pixels[at] / 255.f, pixels[at + 1] / 255.f, pixels[at + 2] / 255.f);
			if(test(color))
				++count;
		}
	return count;
}
