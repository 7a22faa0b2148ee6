// SPDX-License-Identifier: MIT
// The render scale: the 3D scene drawn at a share of the window's pixels and stretched onto
// it, the canvas over it always at full size, the stored value clamped and overridden.
#include "RenderFixture.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {
	float Level(const glm::vec3 &color)
	{
		return (color.x + color.y + color.z) / 3.f;
	}

	bool IsInBetween(const glm::vec3 &color)
	{
		return Level(color) > .15f && Level(color) < .85f;
	}
} // namespace

// A slanted white card on black on the left half of the frame, and on the right, over plain
// black, a label and a sprite of the canvas.
class RenderScaleRender : public RenderTest {
protected:
	void SetUp() override
	{
		RenderTest::SetUp();
		if(HasFailure())
			return;
		camera = &AddCamera({0.f, 0.f, -10.f}, {0.f, 0.f, 0.f});
		camera->clearFlags = CameraClear::SolidColor;
		camera->clearColor = {0.f, 0.f, 0.f, 1.f};
		RenderSettings &settings = AddSettings();
		settings.isFogEnabled = false;
		settings.ambientColor = glm::vec4(1.f);
		MeshBuilder card;
		card.Box({0.f, 0.f, 0.f}, {3.f, 3.f, .1f}, glm::vec4(1.f));
		AddMesh("Card", card.BuildShared(), {-4.f, 0.f, 0.f}, glm::vec4(1.f))
		    .transform()
		    .SetEulerAngles({0.f, 0.f, 20.f});

		GameObject &labelObject = world->CreateObject("Label");
		labelObject.transform().localPosition = {960.f, 450.f, 0.f};
		Label &label = labelObject.AddComponent<Label>();
		label.text = "SPEED 240";
		label.size = {500.f, 90.f};
		label.fontSize = 48.f;
		GameObject &spriteObject = world->CreateObject("Sprite");
		spriteObject.transform().localPosition = {960.f, 250.f, 0.f};
		Sprite &sprite = spriteObject.AddComponent<Sprite>();
		sprite.size = {300.f, 120.f};
		sprite.color = {.9f, .6f, .1f, 1.f};
		sprite.cornerRadius = 24.f;
	}

	void TearDown() override
	{
		window->SetRenderScaleOverride(std::nullopt);
		RenderTest::TearDown();
	}

	// The canvas half of the frame, where the scene is plain black.
	std::vector<uint8_t> CanvasHalf() const
	{
		std::vector<uint8_t> half;
		for(int y = 0; y < frameSize.y; ++y)
		{
			const size_t row = static_cast<size_t>(y) * static_cast<size_t>(frameSize.x) * 4;
			half.insert(half.end(), pixels.begin() + static_cast<std::ptrdiff_t>(row + frameSize.x * 2),
			            pixels.begin() + static_cast<std::ptrdiff_t>(row + frameSize.x * 4));
		}
		return half;
	}

	int SceneInBetween() const { return CountPixels({0, 0}, {frameSize.x / 2, frameSize.y}, IsInBetween); }

	Camera *camera = nullptr;
};

TEST_F(RenderScaleRender, DrawsTheSceneAtItsShareAndTheCanvasAtFullSize)
{
	RenderFrame();
	const std::vector<uint8_t> fullCanvas = CanvasHalf();
	ASSERT_LT(SceneInBetween(), 20) << "at full size without anti-aliasing the card's edge is hard";
	const glm::vec3 cardCentre = ColorAtWorld(*camera, {-4.f, 0.f, 0.f});

	struct Case {
		std::optional<float> stored;   // RenderScale in the store (none: not a float)
		std::optional<float> override; // --render-scale
		int antiAliasing;
		bool isScaled;
		const char *why;
	};
	const float notANumber = std::numeric_limits<float>::quiet_NaN();
	const Case cases[] = {
	    {0.5f, std::nullopt, 0, true, "half size: the stretched card's edge is blended"},
	    {0.75f, std::nullopt, 0, true, "three quarters"},
	    {0.2f, std::nullopt, 0, true, "below the range: clamped to a half"},
	    {notANumber, std::nullopt, 0, false, "not a number: full size"},
	    {1.7f, std::nullopt, 0, false, "above the range: full size"},
	    {0.5f, 1.f, 0, false, "the command line's full size wins over the stored half"},
	    {std::nullopt, 0.5f, 0, true, "the command line's half over nothing stored"},
	    {0.5f, std::nullopt, 2, true, "with anti-aliasing: the samples are resolved, then stretched"},
	    {1.f, std::nullopt, 0, false, "back to full size: the window's own buffer again"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		if(c.stored)
			world->prefs().SetFloat(Window::RENDER_SCALE_KEY, *c.stored);
		else
			world->prefs().SetString(Window::RENDER_SCALE_KEY, ""); // no float stored
		window->SetRenderScaleOverride(c.override);
		world->device.antiAliasing = c.antiAliasing;
		RenderFrame();
		EXPECT_EQ(window->renderer().RenderScale() < 1.f, c.isScaled);
		if(c.isScaled)
		{
			EXPECT_GT(SceneInBetween(), 200) << "a stretched scene has blended pixels along the card's edge";
		}
		else
		{
			EXPECT_LT(SceneInBetween(), 20);
		}
		EXPECT_LT(glm::length(ColorAtWorld(*camera, {-4.f, 0.f, 0.f}) - cardCentre), .05f)
		    << "the card stays where the camera projects it";
		EXPECT_TRUE(CanvasHalf() == fullCanvas)
		    << "the canvas is drawn at full size over the stretched scene";
	}
}
