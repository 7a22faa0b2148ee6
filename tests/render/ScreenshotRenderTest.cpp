// SPDX-License-Identifier: MIT
// Screenshots: the PNG holds what was drawn, at the window's size.
#include "RenderFixture.h"

#include <filesystem>
#include <stb_image.h>
#include <string>
#include <unistd.h>

TEST_F(RenderTest, WritesThePictureOfTheFrameAsPng)
{
	Camera &camera = AddCamera({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
	camera.clearFlags = CameraClear::SolidColor;
	camera.clearColor = {1.f, 0.f, 1.f, 1.f};
	// A folder of this process's own: suites of several checkouts may run at the same time.
	const std::filesystem::path folder =
	    std::filesystem::temp_directory_path() / ("slipstream-render-test-" + std::to_string(getpid()));
	std::filesystem::remove_all(folder);
	const std::string path = (folder / "shots" / "frame.png").string();

	ASSERT_EQ(window->WritePng(*world, path), "") << "a missing folder is made";
	int width = 0, height = 0, channels = 0;
	unsigned char *image = stbi_load(path.c_str(), &width, &height, &channels, 4);
	ASSERT_NE(image, nullptr) << "not a readable PNG: " << path;
	EXPECT_EQ(width, 1280);
	EXPECT_EQ(height, 720);
	EXPECT_EQ(image[0], 255);
	EXPECT_EQ(image[1], 0);
	EXPECT_EQ(image[2], 255);
	stbi_image_free(image);
	std::filesystem::remove_all(folder);
}

TEST_F(RenderTest, ReportsAScreenshotItCannotWrite)
{
	AddCamera({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
	const std::string error = window->WritePng(*world, "/proc/no-such-place/frame.png");
	EXPECT_NE(error.find("/proc/no-such-place"), std::string::npos) << error;
}
