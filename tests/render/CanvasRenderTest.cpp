// SPDX-License-Identifier: MIT
// The UI canvas drawn over the scene: label text inside its rect in its colours, rounded
// sprites, panel fades, and the canvas keeping its layout in a window of another shape.
#include "RenderFixture.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/render/SpriteStyle.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"

#include <SDL.h>
#include <functional>

namespace {
	// Meant as a predicate for CountPixels. Every channel must pass .8 (204 of 255), so the
	// half-covered rims of glyphs drop out and counts come out below the full shape.
	bool IsWhite(const glm::vec3 &color)
	{
		return color.x > .8f && color.y > .8f && color.z > .8f;
	}

	// The ceiling on blue keeps this apart from IsWhite: no colour can pass both.
	bool IsYellow(const glm::vec3 &color)
	{
		return color.x > .8f && color.y > .8f && color.z < .3f;
	}
} // namespace

class CanvasRender : public RenderTest {
protected:
	void SetUp() override
	{
		RenderTest::SetUp();
		// A fatal assertion in the base SetUp only returns from that function, so the failure has
		// to be checked here before the camera is added.
		if(HasFailure())
			return;
		// A plain dark backdrop, so that anything bright is the canvas.
		Camera &camera = AddCamera({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
		camera.clearFlags = CameraClear::SolidColor;
		camera.clearColor = {.05f, .05f, .1f, 1.f};
	}

	// The parent matters only for widgets that must follow another object, as in the panel fade.
	// The font size is a default that a caller can change through the returned reference.
	Label &AddLabel(const std::string &text, glm::vec2 position, glm::vec2 size, Transform *parent = nullptr)
	{
		GameObject &object = world->CreateObject("Label", parent);
		object.transform().localPosition = glm::vec3(position, 0.f);
		Label &label = object.AddComponent<Label>();
		label.text = text;
		label.size = size;
		label.fontSize = 64.f;
		return label;
	}

	Sprite &AddSprite(glm::vec2 position, glm::vec2 size, const glm::vec4 &color, float radius)
	{
		GameObject &object = world->CreateObject("Sprite");
		object.transform().localPosition = glm::vec3(position, 0.f);
		Sprite &sprite = object.AddComponent<Sprite>();
		sprite.size = size;
		sprite.color = color;
		sprite.cornerRadius = radius;
		return sprite;
	}

	// A canvas rect in window pixels (origin bottom-left) for the current frame size.
	std::pair<glm::ivec2, glm::ivec2> Pixels(const Rect &rect) const
	{
		// Uses the size of the last captured frame, so a frame must be rendered before this is
		// called.
		const CanvasScaler scaler(frameSize.x, frameSize.y);
		const glm::vec2 min = scaler.ToWindow(rect.min);
		const glm::vec2 max = scaler.ToWindow(rect.max);
		const float height = static_cast<float>(frameSize.y);
		// ToWindow measures y down from the top, while the pixel probes measure it up from the
		// bottom. In a 720-pixel window a rect from y 140 to 260 becomes 580 and 460, and the flip
		// brings back 140 and 260, so min stays the lower corner.
		return {glm::ivec2(min.x, height - min.y), glm::ivec2(max.x, height - max.y)};
	}
};

TEST_F(CanvasRender, DrawsALabelsTextInsideItsRectOnly)
{
	Label &label = AddLabel("SLIPSTREAM", {640.f, 600.f}, {700.f, 90.f});
	RenderFrame();
	const auto [min, max] = Pixels(label.CanvasRect());
	// The rect is about 700 x 90 = 63000 pixels, so the two bounds below accept from 3001 up to
	// about 7900 white ones.
	const int inside = CountPixels(min, max, IsWhite);
	EXPECT_GT(inside, 3000) << "ten capitals at 64 units cover thousands of pixels";
	// The glyphs' ink, not their quads filled (which cover about a quarter of the rect).
	EXPECT_LT(inside, (max.x - min.x) * (max.y - min.y) / 8) << "text, not filled boxes";
	// The 4-pixel margin here and above the label keeps rounding of the rect's edges from counting
	// as stray ink.
	EXPECT_EQ(CountPixels({0, 0}, {frameSize.x, min.y - 4}, IsWhite), 0) << "nothing below the label";
	EXPECT_EQ(CountPixels({0, max.y + 4}, frameSize, IsWhite), 0) << "nothing above the label";
}

TEST_F(CanvasRender, DrawsColourMarkupInItsOwnColour)
{
	Label &label = AddLabel("Go [ffff00]FAST[-] now", {640.f, 360.f}, {900.f, 90.f});
	RenderFrame();
	const auto [min, max] = Pixels(label.CanvasRect());
	EXPECT_GT(CountPixels(min, max, IsYellow), 500) << "the marked word is yellow";
	EXPECT_GT(CountPixels(min, max, IsWhite), 500) << "the rest keeps the label's white";
	// The marked word sits in the middle third of the line.
	const int third = (max.x - min.x) / 3;
	// With a rect 900 pixels wide a third is 300, so this checks that the first 150 columns hold
	// no yellow.
	EXPECT_EQ(CountPixels(min, {min.x + third / 2, max.y}, IsYellow), 0);
}

TEST_F(CanvasRender, DrawsARoundedSpriteInItsColour)
{
	Sprite &sprite = AddSprite({300.f, 200.f}, {240.f, 120.f}, {1.f, .5f, 0.f, 1.f}, 40.f);
	RenderFrame();
	const auto [min, max] = Pixels(sprite.CanvasRect());
	const glm::vec3 center = ColorAt(glm::vec2(min + max) * .5f);
	EXPECT_NEAR(center.x, 1.f, .02f);
	EXPECT_NEAR(center.y, .5f, .03f);
	EXPECT_NEAR(center.z, 0.f, .02f);
	// The corner pixel lies outside a 40-unit rounding; the middle of the edge inside it.
	EXPECT_LT(ColorAt(glm::vec2(min) + 2.f).x, .2f) << "the corner is cut round";
	// The corner probe, 2 pixels in on both axes, is 38 from the arc's centre on each, about 54 in
	// all and beyond the radius of 40, so the backdrop shows there. Here, 2 pixels up from the
	// middle of the edge, no rounding reaches.
	EXPECT_GT(ColorAt({(min.x + max.x) * .5f, min.y + 2.f}).x, .9f) << "the straight edge is filled";
}

TEST_F(CanvasRender, FadesWidgetsWithTheirPanel)
{
	GameObject &screen = world->CreateObject("Screen");
	Panel &panel = screen.AddComponent<Panel>();
	Label &label = AddLabel("PAUSED", {640.f, 360.f}, {500.f, 90.f}, &screen.transform());
	panel.opacity = 1.f;
	RenderFrame();
	const auto [min, max] = Pixels(label.CanvasRect());
	const int opaque = CountPixels(min, max, IsWhite);
	// White at 40% over the backdrop's red of .05 gives .4 + .6 * .05 = .43, inside the .3 to .6
	// band counted below.
	panel.opacity = .4f;
	RenderFrame();
	EXPECT_GT(opaque, 1000);
	EXPECT_EQ(CountPixels(min, max, IsWhite), 0) << "at 40% the text is no longer white on dark";
	EXPECT_GT(CountPixels(min, max, [](const glm::vec3 &c) { return c.x > .3f && c.x < .6f; }), 500)
	    << "but still shows, dimmed";
	panel.opacity = 0.f;
	RenderFrame();
	EXPECT_EQ(CountPixels(min, max, [](const glm::vec3 &c) { return c.x > .15f; }), 0) << "at 0 it is gone";
}

TEST_F(CanvasRender, KeepsTheLayoutCentredInAWiderWindow)
{
	AddSprite({640.f, 360.f}, {100.f, 100.f}, {1.f, 1.f, 0.f, 1.f}, 0.f);
	SDL_SetWindowSize(window->Handle(), 1280, 540);
	window->Capture(*world, frameSize, pixels);
	// Restored before the assertion, which would return on failure and leave the window short. The
	// captured size and pixels are not touched by this.
	SDL_SetWindowSize(window->Handle(), 1280, 720);
	ASSERT_EQ(frameSize, glm::ivec2(1280, 540)) << "the window did not take the new size";
	// 540 px high: 0.75 px per unit, so the 100-unit square is 75 px, in the middle.
	EXPECT_TRUE(IsYellow(ColorAt({640.f, 270.f})));
	// Half of 75 pixels is 37.5, so 34 from the centre is inside and 42 outside. Scaled by the
	// window's width instead, the half would be 50 and the probes at 42 would turn yellow.
	EXPECT_TRUE(IsYellow(ColorAt({640.f + 34.f, 270.f})));
	EXPECT_FALSE(IsYellow(ColorAt({640.f + 42.f, 270.f})));
	EXPECT_FALSE(IsYellow(ColorAt({640.f, 270.f + 42.f})));
}

TEST_F(CanvasRender, StyledSpritesLookTheSameDrawnAsRimsAndOneInsideQuad)
{
	// Over something that is not flat, so a wrong blend inside shows.
	AddSprite({640.f, 360.f}, {1200.f, 600.f}, {.2f, .6f, .3f, 1.f}, 0.f);
	AddLabel("Score", {640.f, 360.f}, {600.f, 120.f}).fontSize = 110.f;
	struct Case {
		glm::vec2 position, size;
		glm::vec4 color;
		float radius, gradient, shadow, border;
	};
	const Case cases[] = {
	    {{640.f, 360.f}, {280.f, 90.f}, {.1f, .12f, .2f, .63f}, 14.f, 0.f, 0.f, 2.f},   // a HUD plate
	    {{250.f, 300.f}, {180.f, 160.f}, {.9f, .3f, .2f, .8f}, 22.f, .15f, 10.f, 4.f},  // a button
	    {{1000.f, 420.f}, {300.f, 200.f}, {.95f, .9f, .9f, 1.f}, 30.f, .4f, 16.f, 0.f}, // bright, clamped
	};
	for(const Case &c : cases)
	{
		Sprite &sprite = AddSprite(c.position, c.size, c.color, c.radius);
		SpriteStyle &style = sprite.gameObject().AddComponent<SpriteStyle>();
		style.gradient = c.gradient;
		// A zero in the table leaves the style's own shadow or border defaults in place.
		if(c.shadow > 0.f)
		{
			style.shadowColor = {0.f, 0.f, 0.f, .45f};
			style.shadowSoftness = c.shadow;
		}
		if(c.border > 0.f)
		{
			style.borderColor = {1.f, 1.f, 1.f, .25f};
			style.borderWidth = c.border;
		}
	}
	UiCollector &canvas = window->renderer().Canvas();
	canvas.isFlattening = false;
	RenderFrame();
	// A copy, because the next RenderFrame overwrites pixels.
	const std::vector<uint8_t> whole = pixels;
	const size_t wholeQuads = window->renderer().LastUiFrame().QuadCount();
	canvas.isFlattening = true;
	RenderFrame();
	// Guards the comparison: if both frames were built from the same quads, equal pictures would
	// prove nothing.
	ASSERT_GT(window->renderer().LastUiFrame().QuadCount(), wholeQuads) << "nothing was split";
	ASSERT_EQ(pixels.size(), whole.size());
	int worst = 0;
	size_t worstAt = 0;
	// Compares single channel bytes, four to a pixel. In a frame 1280 wide, byte 5124 is pixel
	// 1281, reported as column 1, row 1.
	for(size_t i = 0; i < pixels.size(); ++i)
		if(const int d = std::abs(int(pixels[i]) - int(whole[i])); d > worst)
			worst = d, worstAt = i;
	EXPECT_LE(worst, 2) << "at pixel " << worstAt / 4 % static_cast<size_t>(frameSize.x) << ", "
	                    << worstAt / 4 / static_cast<size_t>(frameSize.x) << " from the top";
}

// An idle menu (a canvas and no camera) is drawn once, and again only once anything in it
// changes; a scene with a camera is always drawn.
TEST_F(RenderTest, DrawsAnUnchangedCanvasWithoutACameraOnlyOnce)
{
	// Built on RenderTest directly, since CanvasRender's SetUp adds a camera and a scene with one
	// is drawn every time.
	GameObject &object = world->CreateObject("Label");
	object.transform().localPosition = {640.f, 360.f, 0.f};
	Label &label = object.AddComponent<Label>();
	label.text = "Idle";
	label.size = {600.f, 90.f};
	ASSERT_TRUE(window->Render(*world)) << "a frame asked for is drawn";
	Renderer &renderer = window->renderer();
	const glm::ivec2 size = window->DrawableSize();
	struct Step {
		std::function<void()> change;
		glm::ivec2 size;
		bool isDrawn;
		const char *why;
	};
	// The steps build on each other, so their order matters: each is judged against the frame left
	// by the ones before. After the switch to half size the later steps keep that size, so that
	// only their own change can cause a redraw. Steps without a change carry an empty lambda, as
	// calling an empty std::function would throw.
	const Step steps[] = {
	    {[] {}, size, false, "nothing changed"},
	    {[&] { label.SetText("Busy"); }, size, true, "a label's text"},
	    {[] {}, size, false, "nothing changed since"},
	    {[&] { object.transform().localPosition.x += 10.f; }, size, true, "a widget moved"},
	    {[] {}, size / 2, true, "another window size"},
	    {[&] { world->device.antiAliasing = 2; }, size / 2, true, "anti-aliasing switched on"},
	    {[] {}, size / 2, false, "nothing changed since"},
	    {[&] {
		     AddCamera({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
	     },
	     size / 2, true, "a camera"},
	    {[] {}, size / 2, true, "a scene is drawn every frame"},
	};
	for(const Step &step : steps)
	{
		SCOPED_TRACE(step.why);
		step.change();
		// An EXPECT, so a failed step does not stop the later ones or skip the reset of
		// anti-aliasing after the loop.
		EXPECT_EQ(renderer.Render(*world, step.size, true), step.isDrawn);
	}
	world->device.antiAliasing = 0;
}
