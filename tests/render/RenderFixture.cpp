// SPDX-License-Identifier: MIT
#include "RenderFixture.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stb_image_write.h>

namespace {
	// Opens one window per test suite, gives each test a new World and reads the drawn frame back
	// for the probes. RenderFrame fills frameSize and pixels, and ColorAt, ColorAtWorld and
	// CountPixels read them, so a test must render before it probes, and again after it changes
	// the scene. The Add helpers put objects into the current world, and TearDown drops that world
	// while the window stays open for the next test.
	constexpr int OPEN_ATTEMPTS = 5;
	constexpr Uint32 RETRY_DELAY_MS = 200;
} // namespace

void RenderTest::SetUpTestSuite()
{
	WindowOptions options;
	options.title = "Slipstream render tests";
	options.isVsync = false;
	// On the X server the tests run on, and nowhere else: left to itself SDL falls back to its
	// off-screen driver when it cannot reach the server at once, and the play-loop tests (which
	// share this window's video start) would then see a driver that shows nothing. A server
	// still busy with another client gets a few more tries.
	if(std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
		SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
	WindowFailure failure = WindowFailure::None;
	// Stops at the first success. If all tries fail, window stays null and windowError holds the
	// reason for SetUp to report.
	for(int attempt = 0; attempt < OPEN_ATTEMPTS && !window; ++attempt)
	{
		// No wait before the first try, so five tries wait four times, 800 ms in all.
		if(attempt > 0)
			SDL_Delay(RETRY_DELAY_MS);
		window = Window::Open(options, failure, windowError);
	}
	// Taken back so that later tests can choose a driver through SDL_VIDEODRIVER without this hint
	// in the way.
	SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

void RenderTest::TearDownTestSuite()
{
	window.reset();
}

void RenderTest::SetUp()
{
	// A fatal failure here skips the test body, but TearDown still runs, with no world and no
	// pixels.
	ASSERT_NE(window, nullptr)
	    << "cannot render: " << windowError
	    << ". The rendering tests need a display: run them through ctest, which starts Xvfb, "
	       "or as tests/render/run_under_xvfb.sh render_tests";
	world = std::make_unique<World>();
}

void RenderTest::TearDown()
{
	// The frame a failing test looked at, to see what went wrong (every test's frame with
	// SLIPSTREAM_KEEP_TEST_FRAMES=1).
	const char *keepAll = std::getenv("SLIPSTREAM_KEEP_TEST_FRAMES");
	// pixels is empty when the test never rendered, and then there is no picture to write.
	if((HasFailure() || (keepAll && *keepAll == '1')) && !pixels.empty())
	{
		const std::filesystem::path folder =
		    std::filesystem::temp_directory_path() / "slipstream-render-frames";
		std::filesystem::create_directories(folder);
		const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
		const std::string path =
		    (folder / (std::string(test->test_suite_name()) + "." + test->name() + ".png")).string();
		// The rows are stored top first, as a PNG wants them, so no flip is needed; a row is four
		// bytes per pixel long.
		if(stbi_write_png(path.c_str(), frameSize.x, frameSize.y, 4, pixels.data(), frameSize.x * 4))
			std::fprintf(stderr, "the test's frame is in %s\n", path.c_str());
	}
	world.reset();
}

void RenderTest::RenderFrame()
{
	window->Capture(*world, frameSize, pixels);
	// The probe points in the tests and the size AddCamera sets both count on 1280 x 720.
	ASSERT_EQ(frameSize, glm::ivec2(1280, 720)) << "the test window did not get the size it asked for";
}

glm::vec3 RenderTest::ColorAt(glm::vec2 screenPoint) const
{
	glm::vec3 sum(0.f);
	int count = 0;
	const glm::ivec2 center(screenPoint);
	for(int dy = -1; dy <= 1; ++dy)
		for(int dx = -1; dx <= 1; ++dx)
		{
			// Clamping keeps nine samples at the border by repeating edge pixels: at (0, 0) the
			// corner pixel counts four times.
			const glm::ivec2 p = glm::clamp(center + glm::ivec2(dx, dy), glm::ivec2(0), frameSize - 1);
			// Screen points count from the bottom, rows from the top: in a frame 720 high, y = 0
			// is row 719.
			const size_t at = (static_cast<size_t>(frameSize.y - 1 - p.y) * static_cast<size_t>(frameSize.x) +
			                   static_cast<size_t>(p.x)) *
			                  4;
			sum += glm::vec3(pixels[at], pixels[at + 1], pixels[at + 2]) / 255.f;
			++count;
		}
	return sum / static_cast<float>(count);
}

glm::vec3 RenderTest::ColorAtWorld(const Camera &camera, const glm::vec3 &worldPoint) const
{
	const glm::vec3 screen = camera.WorldToScreenPoint(worldPoint);
	// EXPECT does not stop here, so a probe behind the camera fails the test and still returns
	// some colour.
	EXPECT_GT(screen.z, 0.f) << "the probe lies behind the camera";
	return ColorAt(glm::vec2(screen));
}

Camera &RenderTest::AddCamera(const glm::vec3 &position, const glm::vec3 &eulerAngles)
{
	GameObject &object = world->CreateObject("Main Camera");
	object.tag = "MainCamera";
	object.transform().localPosition = position;
	object.transform().SetLocalEulerAngles(eulerAngles);
	Camera &camera = object.AddComponent<Camera>();
	// Matches the captured frame, so WorldToScreenPoint gives points that ColorAt can use
	// directly.
	camera.SetPixelSize({1280, 720});
	return camera;
}

RenderSettings &RenderTest::AddSettings()
{
	return world->CreateObject("Render Settings").AddComponent<RenderSettings>();
}

Light &RenderTest::AddLight(LightType type, const glm::vec3 &position, const glm::vec3 &eulerAngles,
                            const glm::vec4 &color, float intensity)
{
	GameObject &object = world->CreateObject(type == LightType::Directional ? "Sun" : "Lamp");
	object.transform().localPosition = position;
	object.transform().SetLocalEulerAngles(eulerAngles);
	Light &light = object.AddComponent<Light>();
	light.type = type;
	light.color = color;
	light.intensity = intensity;
	return light;
}

MeshRenderer &RenderTest::AddMesh(const std::string &name, std::shared_ptr<const Mesh> mesh,
                                  const glm::vec3 &position, const glm::vec4 &color)
{
	GameObject &object = world->CreateObject(name);
	object.transform().localPosition = position;
	MeshRenderer &renderer = object.AddComponent<MeshRenderer>();
	renderer.mesh = std::move(mesh);
	renderer.material.color = color;
	return renderer;
}
