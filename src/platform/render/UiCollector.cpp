// SPDX-License-Identifier: MIT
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
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

void UiFrame::Clear()
{
	vertices.clear();
	batches.clear();
}

UiCollector::UiCollector(const Font *font)
{
	if(font)
		layout = std::make_unique<TextLayout>(*font);
}

void UiCollector::AddOverlayText(UiFrame &frame, const std::string &text)
{
	constexpr float FONT_SIZE = 20.f; // canvas units from line to line
	constexpr float MARGIN = 10.f;    // canvas units from the corner, and around the text
	constexpr float WIDTH = 240.f;    // canvas units of the box
	const glm::vec4 BOX_COLOR{0.f, 0.f, 0.f, .6f};
	if(!layout || text.empty())
		return;
	const float lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
	const Rect box{{frame.left + MARGIN, CANVAS_HEIGHT - MARGIN * 3.f - lines * FONT_SIZE},
	               {frame.left + MARGIN + WIDTH, CANVAS_HEIGHT - MARGIN}};
	UseTexture(frame, UiBatch::Texture::None, nullptr);
	AddQuad(frame, box, {0.f, 0.f}, {0.f, 0.f}, BOX_COLOR, box, 0.f, UiQuadMode::Flat);
	overlaySpans.assign(1, Span{text, glm::vec4(1.f)});
	TextLayout::Request request;
	request.spans = &overlaySpans;
	request.rect = {box.min + MARGIN, box.max - MARGIN};
	request.fontSize = FONT_SIZE;
	request.alignment = TextAlignment::Left;
	request.unitsPerPixel = unitsPerPixel;
	glyphs.clear();
	layout->Layout(request, glyphs);
	if(glyphs.empty())
		return;
	UseTexture(frame, UiBatch::Texture::Font, nullptr);
	for(const GlyphQuad &glyph : glyphs)
		AddQuad(frame, glyph.rect, glyph.uvBottomLeft, glyph.uvTopRight, glyph.color, glyph.rect, 0.f,
		        UiQuadMode::Text);
}

void UiCollector::UseTexture(UiFrame &frame, UiBatch::Texture texture, const std::string *spriteName)
{
	UiBatch *last = frame.batches.empty() ? nullptr : &frame.batches.back();
	const uint32_t quads = static_cast<uint32_t>(frame.QuadCount());
	if(last)
	{
		// A batch of solid quads takes on the first texture that follows it.
		if(last->texture == UiBatch::Texture::None)
		{
			last->texture = texture;
			last->spriteName = spriteName;
			return;
		}
		if(texture == UiBatch::Texture::None ||
		   (last->texture == texture &&
		    (texture != UiBatch::Texture::Sprite || *last->spriteName == *spriteName)))
			return;
	}
	frame.batches.push_back({texture, spriteName, quads, 0});
}

void UiCollector::AddQuad(UiFrame &frame, const Rect &rect, const glm::vec2 &uvMin, const glm::vec2 &uvMax,
                          const glm::vec4 &color, const Rect &shape, float radius, UiQuadMode mode,
                          float gradient, float softness)
{
	const glm::vec2 corners[4] = {rect.min, {rect.max.x, rect.min.y}, rect.max, {rect.min.x, rect.max.y}};
	const glm::vec2 uvs[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
	const glm::vec2 center = shape.Center();
	const glm::vec2 half = shape.Size() * .5f;
	for(int i = 0; i < 4; ++i)
		frame.vertices.push_back({corners[i], uvs[i], color, corners[i] - center, half, radius,
		                          static_cast<float>(mode), gradient, softness});
	++frame.batches.back().quadCount;
}

namespace {
	Rect Grown(const Rect &rect, float by)
	{
		return {rect.min - glm::vec2(by), rect.max + glm::vec2(by)};
	}

	// How far inside a rounded rectangle's outline its edge alpha is whole at every point of
	// the rectangle inset that far: edge along the sides, and at the corners enough that the
	// inset's corner lies edge deep inside the corner's arc.
	float WholeInset(float radius, float edge)
	{
		constexpr float ARC_SHARE = .29289f; // 1 - 1 / sqrt(2)
		return std::max(edge, ARC_SHARE * radius + (1.f - ARC_SHARE) * edge);
	}

	// A sprite's body colour where the vertex program would blend it at height y: between its
	// clamped bottom and top colours.
	glm::vec4 BodyColorAt(const UiLayer &body, float y)
	{
		const glm::vec3 bottom = glm::clamp(glm::vec3(body.color) * (1.f - body.gradient), 0.f, 1.f);
		const glm::vec3 top = glm::clamp(glm::vec3(body.color) * (1.f + body.gradient), 0.f, 1.f);
		const float t = std::clamp((y - body.shape.min.y) / std::max(body.shape.Size().y, 1e-6f), 0.f, 1.f);
		return glm::vec4(glm::mix(bottom, top, t), body.color.w);
	}

	Rect Moved(const Rect &rect, glm::vec2 by)
	{
		return {rect.min + by, rect.max + by};
	}
} // namespace

bool UiCollector::AddFlattened(UiFrame &frame, const std::vector<UiLayer> &stack)
{
	// Where every layer is whole, one quad in the colour of all of them blended together.
	Rect inner{{-1e9f, -1e9f}, {1e9f, 1e9f}};
	for(const UiLayer &layer : stack)
	{
		// The program fades an edge over a pixel, or over twice a shadow's softness, centred on
		// the outline: whole from half that inside.
		const float edge = std::max(unitsPerPixel, 2.f * std::max(layer.softness, 0.f)) * .5f;
		const Rect whole = Grown(layer.shape, -(WholeInset(layer.radius, edge) + unitsPerPixel));
		inner = {glm::max(inner.min, whole.min), glm::min(inner.max, whole.max)};
	}
	if(inner.IsEmpty() || std::min(inner.Size().x, inner.Size().y) < MIN_FLATTENED_SIDE)
		return false;
	UseTexture(frame, UiBatch::Texture::None, nullptr);
	const UiLayer &body = stack.back();
	const auto setCornerColors = [&](const auto &colorAt) {
		UiVertex *corner = &frame.vertices[frame.vertices.size() - 4];
		for(int i = 0; i < 4; ++i)
			corner[i].color = colorAt(corner[i].position);
	};
	// Each layer outside that quad, as up to four strips round it: every pixel there sees the
	// same layers blended in the same order as if each were drawn whole.
	for(const UiLayer &layer : stack)
	{
		const Rect &q = layer.quad;
		const Rect strips[4] = {
		    {q.min, {q.max.x, inner.min.y}},
		    {{q.min.x, inner.max.y}, q.max},
		    {{q.min.x, inner.min.y}, {inner.min.x, inner.max.y}},
		    {{inner.max.x, inner.min.y}, {q.max.x, inner.max.y}},
		};
		const bool isBody = &layer == &body;
		for(const Rect &strip : strips)
		{
			if(strip.IsEmpty())
				continue;
			AddQuad(frame, strip, {0.f, 0.f}, {0.f, 0.f}, layer.color, layer.shape, layer.radius,
			        UiQuadMode::Solid, 0.f, layer.softness);
			if(isBody)
				setCornerColors([&](glm::vec2 at) { return BodyColorAt(body, at.y); });
		}
	}
	// Layers over one another in straight alpha: the blend of all is alpha 1 - prod(1 - a) and
	// the colours each weighted by its alpha and what lies over it, divided by that alpha.
	AddQuad(frame, inner, {0.f, 0.f}, {0.f, 0.f}, glm::vec4(0.f), inner, 0.f, UiQuadMode::Flat);
	setCornerColors([&](glm::vec2 at) {
		glm::vec3 premultiplied(0.f);
		float clear = 1.f;
		for(const UiLayer &layer : stack)
		{
			const glm::vec4 c = &layer == &body ? BodyColorAt(body, at.y) : layer.color;
			premultiplied = premultiplied * (1.f - c.w) + glm::vec3(c) * c.w;
			clear *= 1.f - c.w;
		}
		const float a = 1.f - clear;
		return a > 0.f ? glm::vec4(premultiplied / a, a) : glm::vec4(0.f);
	});
	return true;
}

void UiCollector::Collect(World &world, const CanvasScaler &scaler, UiFrame &frame)
{
	unitsPerPixel = 1.f / scaler.PixelsPerUnit();
	frame.Clear();
	frame.left = scaler.LeftEdge();
	frame.right = scaler.RightEdge();
	frame.bottom = scaler.BottomEdge();
	frame.top = scaler.TopEdge();
	world.ui().CollectVisible(widgets);
	const glm::vec2 mouse = world.input.MousePosition();
	const glm::vec2 *pointer = &mouse;
	const Rect visible{{frame.left, frame.bottom}, {frame.right, frame.top}};
	auto isOnScreen = [&](const Rect &rect) {
		return rect.max.x >= visible.min.x && rect.min.x <= visible.max.x && rect.max.y >= visible.min.y &&
		       rect.min.y <= visible.max.y;
	};
	for(const Widget *widget : widgets)
	{
		const float alpha = widget->Alpha();
		if(const auto *sprite = dynamic_cast<const Sprite *>(widget))
		{
			const Rect shape = sprite->CanvasRect();
			const Rect filled = sprite->FilledRect();
			if(filled.IsEmpty() || !isOnScreen(filled))
				continue;
			const glm::vec3 scale = glm::abs(sprite->transform().LossyScale());
			const float radius = std::clamp(sprite->cornerRadius * std::min(scale.x, scale.y), 0.f,
			                                std::min(shape.Size().x, shape.Size().y) * .5f);
			const glm::vec4 color(glm::vec3(sprite->color), alpha);
			const std::string *name = nullptr;
			if(!sprite->spriteName.empty())
			{
				if(TextureLibrary::Find(sprite->spriteName))
					name = &sprite->spriteName;
				else if(missingSprites.insert(sprite->spriteName).second)
					Log::Warning("sprite '" + sprite->spriteName + "' on " + sprite->gameObject().Path() +
					             " names no registered texture; drawing it as a plain rectangle");
			}
			const float fill = (filled.max.x - shape.min.x) / std::max(shape.Size().x, 1e-6f);
			const SpriteStyle *style = sprite->GetComponent<SpriteStyle>();
			glm::vec4 body = color;
			float gradient = 0.f;
			// Under the sprite: the shadow, then the outline, both plain quads that join any batch.
			// They fade with the panels but not with the sprite's own alpha, so a sprite that
			// is all but transparent can be a glow (a shadow alone) or a ring (an outline alone).
			layers.clear();
			if(style)
			{
				const float fade = alpha / std::clamp(sprite->color.w, 1e-6f, 1.f);
				if(style->shadowColor.w > 0.f)
				{
					const float soft = std::max(style->shadowSoftness, 0.f);
					const Rect shadow = Moved(shape, style->shadowOffset);
					layers.push_back({Grown(shadow, soft), shadow, radius,
					                  glm::vec4(glm::vec3(style->shadowColor), style->shadowColor.w * fade),
					                  0.f, soft});
				}
				if(style->borderColor.w > 0.f && style->borderWidth > 0.f)
				{
					const Rect border = Grown(shape, style->borderWidth);
					layers.push_back({border, border, radius + style->borderWidth,
					                  glm::vec4(glm::vec3(style->borderColor), style->borderColor.w * fade),
					                  0.f, style->isOutlineOnly ? -style->borderWidth : 0.f});
				}
				gradient = std::clamp(style->gradient, 0.f, 1.f);
				if(const Button *button = sprite->GetComponent<Button>(); button && button->isInteractable)
				{
					if(button->IsPressed())
						body = glm::vec4(
						    glm::vec3(body) * (1.f - std::clamp(style->pressedDarkening, 0.f, 1.f)), body.w);
					else if(pointer && shape.Contains(*pointer))
						body = glm::vec4(glm::mix(glm::vec3(body), glm::vec3(1.f),
						                          std::clamp(style->hoverLightening, 0.f, 1.f)),
						                 body.w);
				}
			}
			const bool isOutlineOnly = style && style->isOutlineOnly;
			if(!layers.empty() && !name && !isOutlineOnly && fill >= 1.f - 1e-6f && isFlattening)
			{
				layers.push_back({filled, shape, radius, body, gradient, 0.f});
				if(AddFlattened(frame, layers))
					continue;
				layers.pop_back();
			}
			if(!layers.empty())
			{
				UseTexture(frame, UiBatch::Texture::None, nullptr);
				for(const UiLayer &layer : layers)
					AddQuad(frame, layer.quad, {0.f, 0.f}, {0.f, 0.f}, layer.color, layer.shape, layer.radius,
					        UiQuadMode::Solid, 0.f, layer.softness);
			}
			if(isOutlineOnly)
				continue;
			UseTexture(frame, name ? UiBatch::Texture::Sprite : UiBatch::Texture::None, name);
			AddQuad(frame, filled, {0.f, 0.f}, {fill, 1.f}, body, shape, radius,
			        name ? UiQuadMode::Textured : UiQuadMode::Solid, gradient);
		}
		else if(const auto *label = dynamic_cast<const Label *>(widget))
		{
			if(!layout || !isOnScreen(label->CanvasRect()))
				continue;
			const LabelStyle *style = label->GetComponent<LabelStyle>();
			const glm::vec3 scale = label->transform().LossyScale();
			TextLayout::Request request;
			request.spans = &label->Spans();
			request.rect = label->CanvasRect();
			request.fontSize = label->fontSize;
			request.scale = {scale.x, scale.y};
			request.alignment = label->alignment;
			request.isBold = style && style->isBold;
			request.alpha = alpha;
			request.unitsPerPixel = unitsPerPixel;
			request.isShrunkToFit = label->isShrunkToFit;
			glyphs.clear();
			layout->Layout(request, glyphs);
			if(glyphs.empty())
				continue;
			UseTexture(frame, UiBatch::Texture::Font, nullptr);
			if(style && style->shadowColor.w > 0.f)
			{
				const glm::vec4 shadow(glm::vec3(style->shadowColor), style->shadowColor.w * alpha);
				for(const GlyphQuad &glyph : glyphs)
				{
					const Rect moved{glyph.rect.min + style->shadowOffset,
					                 glyph.rect.max + style->shadowOffset};
					AddQuad(frame, moved, glyph.uvBottomLeft, glyph.uvTopRight, shadow, moved, 0.f,
					        UiQuadMode::Text);
				}
			}
			for(const GlyphQuad &glyph : glyphs)
				AddQuad(frame, glyph.rect, glyph.uvBottomLeft, glyph.uvTopRight, glyph.color, glyph.rect, 0.f,
				        UiQuadMode::Text);
		}
	}
}
