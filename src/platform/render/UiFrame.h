// SPDX-License-Identifier: MIT
#pragma once

#include "platform/render/TextLayout.h"

#include <glm/glm.hpp>
#include <set>
#include <string>
#include <vector>

class CanvasScaler;
class Font;
class Widget;
class World;

// How a UI quad's fragments are coloured.
enum class UiQuadMode {
	Solid = 0,    // the colour, inside a rounded rectangle
	Textured = 1, // a TextureLibrary picture times the colour, inside a rounded rectangle
	Text = 2,     // a glyph of the font atlas's distance field, in the colour
	Flat = 3,     // the colour over the whole quad: the inside of a rounded rectangle, clear of its edge
};

// A corner of a UI quad (four per quad, in order bottom-left, bottom-right, top-right, top-left).
struct UiVertex {
	glm::vec2 position{0.f}; // canvas units
	glm::vec2 uv{0.f};
	glm::vec4 color{1.f};    // alpha includes the panel fades
	glm::vec2 local{0.f};    // canvas units from the rounded rectangle's centre
	glm::vec2 halfSize{0.f}; // of the rounded rectangle, canvas units
	float radius = 0.f;      // corner radius, canvas units
	float mode = 0.f;        // a UiQuadMode
	float gradient = 0.f;    // 0-1: the top this share lighter, the bottom this share darker
	float softness = 0.f;    // canvas units over which the edge fades (soft shadows); 0: one pixel;
	                         // below 0: only a ring this wide inside the edge is drawn

	bool operator==(const UiVertex &) const = default;
};

// Consecutive quads drawn with the same texture bound: one draw call. Solid quads need no
// texture and join whatever batch they follow.
struct UiBatch {
	enum class Texture { None, Font, Sprite };
	Texture texture = Texture::None;
	const std::string *spriteName = nullptr; // for Texture::Sprite
	uint32_t firstQuad = 0;
	uint32_t quadCount = 0;

	bool operator==(const UiBatch &) const = default;
};

// The UI canvas of one frame, bottom first, ready to draw over the scene.
struct UiFrame {
	float left = 0.f;     // canvas x at the window's left edge
	float right = 1280.f; // and at its right edge
	float bottom = 0.f;   // canvas y at the window's bottom edge
	float top = 720.f;    // and at its top edge
	std::vector<UiVertex> vertices;
	std::vector<UiBatch> batches;

	size_t QuadCount() const { return vertices.size() / 4; }
	void Clear();
};

// One rounded rectangle of a styled sprite: its shadow, its outline or its body.
struct UiLayer {
	Rect quad;  // canvas units covered
	Rect shape; // the rounded rectangle
	float radius = 0.f;
	glm::vec4 color{1.f};
	float gradient = 0.f;
	float softness = 0.f; // as UiVertex::softness
};

// Turns the World's visible widgets into UI quads: Sprites as rounded rectangles (filled
// from the left by fillAmount, textured when spriteName names a TextureLibrary entry, with
// the shadow, outline, gradient and pressed or hover look of a SpriteStyle), Labels
// as glyphs of the font in their markup colours, each faded by Widget::Alpha(). Headless;
// without a font, labels are left out (the renderer says why once). Reuses its storage.
class UiCollector {
public:
	explicit UiCollector(const Font *font);

	// The hover look follows the World's mouse position (touches do not move it).
	void Collect(World &world, const CanvasScaler &scaler, UiFrame &frame);
	// Adds text in a dark box at the canvas's top left corner, over everything collected
	// (the frame-time overlay). Lines break at '\n'.
	void AddOverlayText(UiFrame &frame, const std::string &text);

	// A plain styled sprite (shadow, outline and body) is drawn as each layer's rim and one
	// quad of their blend inside, so the pixels under all of them are filled once, not three
	// times; the picture is the same. Off, every layer is drawn whole (to compare).
	bool isFlattening = true;

private:
	// Canvas units on a side below which a sprite is not worth splitting.
	static constexpr float MIN_FLATTENED_SIDE = 8.f;
	// Adds the stack (bottom first, the body last) flattened; false, adding nothing, when the
	// layers leave too small a part where all are whole.
	bool AddFlattened(UiFrame &frame, const std::vector<UiLayer> &stack);
	void AddQuad(UiFrame &frame, const Rect &rect, const glm::vec2 &uvMin, const glm::vec2 &uvMax,
	             const glm::vec4 &color, const Rect &shape, float radius, UiQuadMode mode,
	             float gradient = 0.f, float softness = 0.f);
	void UseTexture(UiFrame &frame, UiBatch::Texture texture, const std::string *spriteName);

	std::unique_ptr<TextLayout> layout;
	std::vector<Widget *> widgets;
	std::vector<GlyphQuad> glyphs;
	std::vector<Span> overlaySpans;
	std::vector<UiLayer> layers;
	float unitsPerPixel = 1.f;
	std::set<std::string, std::less<>> missingSprites; // warned about once each
};
