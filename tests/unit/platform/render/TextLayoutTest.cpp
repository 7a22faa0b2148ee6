// SPDX-License-Identifier: MIT
// Setting label text into glyphs and the canvas into UI quads, headless, with the game's
// own font files.
#include "platform/render/TextLayout.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/render/Font.h"
#include "platform/render/LabelStyle.h"
#include "platform/render/SpriteStyle.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/UiFrame.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"

#include <gtest/gtest.h>

namespace {
	// Checks how text becomes glyph quads and how a world's panels, sprites and labels become UI
	// vertices. The layout tests fill a TextLayout::Request and read back one quad per visible
	// character; the collector tests build a World, run UiCollector over it and read the UiFrame
	// in drawing order, where quad n starts at vertex 4n. The font is loaded on the first call
	// here and shared by the tests that follow.
	const Font &GameFont()
	{
		// The initialiser runs once. If loading fails, the expectation records the error and the
		// null pointer is kept, so later calls do not try again.
		static std::unique_ptr<Font> font = [] {
			std::string error;
			std::unique_ptr<Font> loaded = Font::Load(Font::REGULAR_PATH, Font::BOLD_PATH, error);
			EXPECT_NE(loaded, nullptr) << error;
			return loaded;
		}();
		// Throwing fails the calling test instead of letting it go on with a null font.
		if(!font)
			throw std::runtime_error("the game's font is missing: install fonts-dejavu-core");
		return *font;
	}

	Rect Extent(const std::vector<GlyphQuad> &quads)
	{
		// Starts inside out, so the first quad sets all four sides. An empty list returns this
		// inverted rectangle, so check the number of quads before relying on the result.
		Rect extent{glm::vec2(1e9f), glm::vec2(-1e9f)};
		for(const GlyphQuad &quad : quads)
		{
			extent.min = glm::min(extent.min, quad.rect.min);
			extent.max = glm::max(extent.max, quad.rect.max);
		}
		return extent;
	}
} // namespace

TEST(TextLayout, DecodesUtf8AndReplacesBrokenSequences)
{
	struct Case {
		std::string text;
		std::vector<uint32_t> codepoints;
		const char *why;
	};
	// The euro sign's literal is split because a hex escape would otherwise swallow the 5. Its
	// bytes carry 2, 2 and 0x2C, giving 0x2000 + 0x80 + 0x2C = 0x20AC. In the last case 0x28 is no
	// continuation byte: E2 alone is replaced, '(' survives, and the stray A1 is replaced in its
	// turn.
	const Case cases[] = {
	    {"Go!", {'G', 'o', '!'}, "plain ASCII"},
	    {"\xC3\xA9t\xC3\xA9", {0xE9, 't', 0xE9}, "two-byte letters"},
	    {"\xE2\x82\xAC"
	     "5",
	     {0x20AC, '5'},
	     "the euro sign takes three bytes"},
	    {"\xF0\x9F\x9A\x97", {0x1F697}, "four bytes"},
	    {"a\xC3", {'a', 0xFFFD}, "a sequence cut off at the end"},
	    {"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}, "a bad continuation byte moves on one byte"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		std::vector<uint32_t> decoded;
		// The loop has no step of its own: NextCodepoint moves the position on, and has to do so
		// for broken bytes too or this would never end.
		for(size_t at = 0; at < c.text.size();)
			decoded.push_back(TextLayout::NextCodepoint(c.text, at));
		EXPECT_EQ(decoded, c.codepoints);
	}
}

TEST(TextLayout, AlignsLinesInsideTheRect)
{
	TextLayout layout(GameFont());
	const std::vector<Span> spans = {{"Speed", glm::vec4(1.f)}};
	struct Case {
		TextAlignment alignment;
		const char *why;
	};
	// 600 units wide, much more than the word needs, so the three alignments give clearly
	// different places.
	const Rect rect{{100.f, 100.f}, {700.f, 200.f}};
	for(const Case &c : {Case{TextAlignment::Left, "left"}, Case{TextAlignment::Center, "centre"},
	                     Case{TextAlignment::Right, "right"}})
	{
		SCOPED_TRACE(c.why);
		TextLayout::Request request;
		// The request holds a pointer, so the spans must outlive the Layout and LineWidths calls.
		request.spans = &spans;
		request.rect = rect;
		request.fontSize = 48.f;
		request.alignment = c.alignment;
		std::vector<GlyphQuad> quads;
		layout.Layout(request, quads);
		// One quad per letter; this also keeps Extent from being given an empty list.
		ASSERT_EQ(quads.size(), 5u);
		const Rect extent = Extent(quads);
		const float width = layout.LineWidths(request)[0];
		EXPECT_GT(width, 48.f * 2.f) << "five letters are wider than two em";
		// Glyph bitmaps carry a few units of padding round the letters.
		const float slack = 10.f;
		if(c.alignment == TextAlignment::Left)
			EXPECT_NEAR(extent.min.x, rect.min.x, slack);
		else if(c.alignment == TextAlignment::Right)
			EXPECT_NEAR(extent.max.x, rect.max.x, slack);
		else
			EXPECT_NEAR(extent.Center().x, rect.Center().x, slack);
		// Looser than the sideways check, as the tall letters and the tail of the p do not reach
		// equally far from the line's middle.
		EXPECT_NEAR(extent.Center().y, rect.Center().y, 16.f) << "the line sits in the rect's middle";
	}
}

TEST(TextLayout, BreaksLinesAtNewlinesOneFontSizeApart)
{
	TextLayout layout(GameFont());
	const std::vector<Span> one = {{"X", glm::vec4(1.f)}};
	const std::vector<Span> two = {{"X\nX", glm::vec4(1.f)}};
	TextLayout::Request request;
	request.rect = {{0.f, 0.f}, {400.f, 400.f}};
	request.fontSize = 40.f;
	std::vector<GlyphQuad> single, pair;
	request.spans = &one;
	layout.Layout(request, single);
	request.spans = &two;
	layout.Layout(request, pair);
	// The newline itself makes no quad.
	ASSERT_EQ(pair.size(), 2u);
	// Canvas y points up, so the first line has the larger y. Both lines hold the same letter, so
	// the difference is the line step alone.
	EXPECT_NEAR(pair[0].rect.min.y - pair[1].rect.min.y, 40.f, 1e-3f);
	// The lines sit 20 above and 20 below where the single line was, so their mean has to match
	// it.
	EXPECT_NEAR((pair[0].rect.Center().y + pair[1].rect.Center().y) * .5f, single[0].rect.Center().y, 1e-3f)
	    << "the block of two lines stays centred where the one line was";
}

TEST(TextLayout, ColoursRunsScalesAndFades)
{
	TextLayout layout(GameFont());
	const std::vector<Span> spans = {{"ab", {1.f, 1.f, 1.f, 1.f}}, {"cd", {1.f, 0.f, 0.f, 1.f}}};
	TextLayout::Request request;
	request.spans = &spans;
	request.rect = {{0.f, 0.f}, {1000.f, 200.f}};
	request.alpha = .25f;
	std::vector<GlyphQuad> normal;
	layout.Layout(request, normal);
	ASSERT_EQ(normal.size(), 4u);
	// Quads 0 and 1 belong to the first span, 2 and 3 to the second. The request's alpha
	// multiplies the span's own: 1 * .25.
	EXPECT_EQ(normal[1].color, glm::vec4(1.f, 1.f, 1.f, .25f));
	EXPECT_EQ(normal[2].color, glm::vec4(1.f, 0.f, 0.f, .25f))
	    << "each run in its own colour, all faded alike";
	request.scale = {2.f, 2.f};
	std::vector<GlyphQuad> doubled;
	layout.Layout(request, doubled);
	// Compares sizes and not positions, since scaling also moves the outer letters away from the
	// middle.
	EXPECT_NEAR(Extent(doubled).Size().x, Extent(normal).Size().x * 2.f, 1e-2f)
	    << "a scaled label's text scales";
	request.isBold = true;
	request.scale = {1.f, 1.f};
	EXPECT_GT(layout.LineWidths(request)[0], 0.f);
	// A lookup never comes back empty: for a character without a glyph, Find hands out the one for
	// the question mark.
	const Glyph &unknown = GameFont().Find(0x4E2D, false);
	EXPECT_EQ(unknown.advance, GameFont().Find('?', false).advance) << "a glyph the atlas lacks shows as '?'";
}

TEST(TextLayout, CutsOffOnlyTheDistanceFieldThatNoPixelShows)
{
	// The canvas program smooths a glyph's edge over 0.75 of the field's change per screen
	// pixel each way (fwidth, up to sqrt 2 times the change along one axis), so a texel left
	// out of a quad must lie further below the outline's 0.5 than that.
	const Font &font = GameFont();
	TextLayout layout(font);
	const std::vector<Span> spans{{"0Ag@", glm::vec4(1.f)}};
	const glm::ivec2 atlas = font.AtlasSize();
	for(const float fontSize : {12.f, 40.f, 110.f})
		for(const bool isBold : {false, true})
		{
			SCOPED_TRACE(testing::Message() << "size " << fontSize << (isBold ? " bold" : ""));
			TextLayout::Request request;
			request.spans = &spans;
			request.rect = {{0.f, 0.f}, {600.f, 200.f}};
			request.fontSize = fontSize;
			request.isBold = isBold;
			std::vector<GlyphQuad> quads;
			layout.Layout(request, quads);
			ASSERT_EQ(quads.size(), 4u);
			// Atlas texels per canvas unit. A line height of 48, say, would give 4 at font size 12
			// and 1 at size 48, so small text smooths over more texels.
			const float bakingPerScreen = font.LineHeight() / fontSize;
			// The same smoothing width in the field's own 0 to 1 scale: texels per pixel divided
			// by the spread is how far the field can change over one pixel.
			const float smoothing = .75f * std::sqrt(2.f) * bakingPerScreen / font.DistanceSpread();
			size_t i = 0;
			for(const char c : std::string("0Ag@"))
			{
				const Glyph &glyph = font.Find(static_cast<uint32_t>(c), isBold);
				// Quads come in text order, one per character, so the index walks along with the
				// letters.
				const GlyphQuad &quad = quads[i++];
				// The picture keeps its scale: texels per canvas unit as in the whole bitmap.
				const glm::vec2 texels = glm::vec2(quad.uvTopRight.x - quad.uvBottomLeft.x,
				                                   quad.uvBottomLeft.y - quad.uvTopRight.y) *
				                         glm::vec2(atlas);
				// If the rectangle were trimmed without trimming the texture coordinates by the
				// same share, the glyph would be stretched and this ratio would change.
				EXPECT_NEAR(texels.x / quad.rect.Size().x, bakingPerScreen, 1e-3f) << c;
				EXPECT_NEAR(texels.y / quad.rect.Size().y, bakingPerScreen, 1e-3f) << c;
				if(fontSize >= 40.f) // small text keeps all its field
				{
					// At these sizes at least a tenth of the bitmap's area must be gone, or the
					// trimming saves nothing worth having.
					EXPECT_LT(texels.x * texels.y, glyph.size.x * glyph.size.y * .9f)
					    << c << ": nothing was cut";
				}
				// Rounded before the cast, which cuts off decimals: a product of 41.9999 would
				// otherwise become texel 41 instead of 42.
				const glm::ivec2 from = glm::ivec2(glm::round(glyph.uvTopLeft * glm::vec2(atlas)));
				const glm::ivec2 to = glm::ivec2(glm::round(glyph.uvBottomRight * glm::vec2(atlas)));
				// The kept part's upper left corner in the atlas. Rows run downwards there, so the
				// top edge comes from the upper right coordinate and the bottom edge from the
				// lower left one.
				const glm::vec2 keptFrom =
				    glm::vec2(quad.uvBottomLeft.x, quad.uvTopRight.y) * glm::vec2(atlas);
				const glm::vec2 keptTo = glm::vec2(quad.uvTopRight.x, quad.uvBottomLeft.y) * glm::vec2(atlas);
				float brightest = 0.f;
				for(int y = from.y; y < to.y; ++y)
					for(int x = from.x; x < to.x; ++x)
					{
						const glm::vec2 centre(static_cast<float>(x) + .5f, static_cast<float>(y) + .5f);
						// Skips texels whose centre lies strictly inside the kept part; a centre
						// right on the edge counts as cut off, the stricter reading.
						if(centre.x > keptFrom.x && centre.x < keptTo.x && centre.y > keptFrom.y &&
						   centre.y < keptTo.y)
							continue;
						// One byte per texel, row after row, with 255 standing for 1.
						brightest = std::max(
						    brightest, font.AtlasPixels()[static_cast<size_t>(y * atlas.x + x)] / 255.f);
					}
				// When nothing was cut the brightest value is still 0.
				EXPECT_LT(brightest, .5f - smoothing) << c << ": a texel that shows was cut off";
			}
		}
}

TEST(UiCollector, DrawsSpritesAndLabelsBottomFirstInFewBatches)
{
	World world;
	GameObject &screen = world.CreateObject("Screen");
	screen.AddComponent<Panel>().opacity = .5f;
	// Sprites are children of the screen object, so the panel's opacity reaches them.
	auto addSprite = [&](glm::vec2 position, int depth, std::string picture) -> Sprite & {
		GameObject &object = world.CreateObject("Sprite", &screen.transform());
		object.transform().localPosition = glm::vec3(position, 0.f);
		Sprite &sprite = object.AddComponent<Sprite>();
		sprite.size = {200.f, 100.f};
		sprite.depth = depth;
		sprite.spriteName = std::move(picture);
		return sprite;
	};
	Sprite &bar = addSprite({640.f, 100.f}, 0, "");
	// A quarter of 200 units is 50, the width measured between the first two vertices below.
	bar.fillAmount = .25f;
	addSprite({640.f, 300.f}, 2, "");
	GameObject &text = world.CreateObject("Label", &screen.transform());
	text.transform().localPosition = {640.f, 200.f, 0.f};
	Label &label = text.AddComponent<Label>();
	label.text = "OK";
	label.size = {300.f, 80.f};
	// Lies between the two sprites' depths, although it was created after both.
	label.depth = 1;
	text.AddComponent<LabelStyle>().shadowColor = {0.f, 0.f, 0.f, 1.f};

	UiCollector collector(&GameFont());
	UiFrame frame;
	collector.Collect(world, CanvasScaler(1280, 720), frame);
	// In order: the bar, two glyph shadows, two glyphs, then the sprite at depth 2.
	ASSERT_EQ(frame.QuadCount(), 2u + 4u) << "two sprites, two glyphs and their two shadows";
	EXPECT_EQ(frame.batches.size(), 1u) << "plain sprites need no texture and join the text's batch";
	EXPECT_EQ(frame.vertices[0].mode, static_cast<float>(UiQuadMode::Solid));
	EXPECT_NEAR(frame.vertices[1].position.x - frame.vertices[0].position.x, 50.f, 1e-3f)
	    << "a quarter of the bar";
	EXPECT_FLOAT_EQ(frame.vertices[0].color.w, .5f) << "faded by the panel";
	EXPECT_EQ(frame.vertices[4].mode, static_cast<float>(UiQuadMode::Text)) << "the label above the bar";
	// The shadow colour is opaque, so its alpha of .5 comes from the panel.
	EXPECT_EQ(frame.vertices[4].color, glm::vec4(0.f, 0.f, 0.f, .5f)) << "shadows first, under the text";
	EXPECT_EQ(frame.vertices.back().mode, static_cast<float>(UiQuadMode::Solid)) << "the deepest sprite last";

	// A picture from the library needs its own texture, so it starts a batch of its own.
	TextureLibrary::Register("icon", Texture::Paint(2, 2, [](int, int) { return glm::vec4(1.f); }));
	addSprite({100.f, 600.f}, 3, "icon");
	// Keeps the expected complaint off the console. The message is still recorded, as the Contains
	// check below needs; echo is global, so it is switched back on afterwards.
	Log::SetEcho(false);
	addSprite({300.f, 600.f}, 3, "no such icon");
	collector.Collect(world, CanvasScaler(1280, 720), frame);
	Log::SetEcho(true);
	EXPECT_EQ(frame.batches.size(), 2u)
	    << "the text's batch, then the icon's, which the plain rectangle joins";
	EXPECT_TRUE(Log::Contains("'no such icon'")) << "a missing picture is reported";
}

TEST(UiCollector, DrawsAStyledSpriteOverItsShadowAndOutline)
{
	World world;
	GameObject &object = world.CreateObject("Button");
	// With a size of 200 by 100 the body's lower left corner is at (540, 310), the base of the
	// numbers below.
	object.transform().localPosition = {640.f, 360.f, 0.f};
	Sprite &sprite = object.AddComponent<Sprite>();
	sprite.size = {200.f, 100.f};
	sprite.cornerRadius = 10.f;
	sprite.color = {.5f, .5f, 1.f, 1.f};
	SpriteStyle &style = object.AddComponent<SpriteStyle>();
	style.gradient = .2f;
	style.shadowColor = {0.f, 0.f, 0.f, .5f};
	style.shadowOffset = {0.f, -6.f};
	style.shadowSoftness = 12.f;
	style.borderColor = {1.f, 1.f, 1.f, .25f};
	style.borderWidth = 2.f;
	style.pressedDarkening = .5f;
	Button &button = object.AddComponent<Button>();

	// There is no label in this world, so no font is needed.
	UiCollector collector(nullptr);
	// Each layer whole (the split into rims and one inside quad draws the same picture).
	collector.isFlattening = false;
	UiFrame frame;
	collector.Collect(world, CanvasScaler(1280, 720), frame);
	ASSERT_EQ(frame.QuadCount(), 3u) << "shadow, outline, body";
	const UiVertex &shadow = frame.vertices[0];
	// Sideways 540 - 12 = 528; downwards 310 - 6 - 12 = 292.
	EXPECT_EQ(shadow.position, glm::vec2(540.f - 12.f, 310.f - 6.f - 12.f))
	    << "moved down and grown by its softness";
	EXPECT_FLOAT_EQ(shadow.softness, 12.f);
	EXPECT_EQ(shadow.color, glm::vec4(0.f, 0.f, 0.f, .5f));
	const UiVertex &outline = frame.vertices[4];
	EXPECT_EQ(outline.position, glm::vec2(538.f, 308.f)) << "grown by the border width";
	// The body's radius of 10 plus the border's 2 keeps the rim equally wide round the corners.
	EXPECT_FLOAT_EQ(outline.radius, 12.f) << "its corners follow the body's";
	EXPECT_FLOAT_EQ(outline.softness, 0.f) << "a filled outline under the body";
	const UiVertex &body = frame.vertices[8];
	EXPECT_FLOAT_EQ(body.gradient, .2f);
	EXPECT_EQ(body.color, sprite.color);

	button.Press();
	collector.Collect(world, CanvasScaler(1280, 720), frame);
	// A darkening of .5 halves red, green and blue and leaves alpha alone.
	EXPECT_EQ(frame.vertices[8].color, glm::vec4(.25f, .25f, .5f, 1.f)) << "darker while held";
	// Let go again, so that the checks below see the sprite at rest.
	button.Release();

	// All but transparent, with an outline alone: a ring, and the shadow at full strength.
	sprite.color.w = 1.f / 255.f;
	style.isOutlineOnly = true;
	collector.Collect(world, CanvasScaler(1280, 720), frame);
	// The body's quad is gone, so vertex 8 no longer exists; the ring keeps its place at vertex 4.
	ASSERT_EQ(frame.QuadCount(), 2u) << "shadow and ring, no body";
	EXPECT_FLOAT_EQ(frame.vertices[0].color.w, .5f) << "the shadow does not fade with the body's alpha";
	// The sign carries the meaning: a negative softness marks a ring, and its size is the ring's
	// width, here the border's 2.
	EXPECT_FLOAT_EQ(frame.vertices[4].softness, -2.f) << "only a ring as wide as the border";
}
