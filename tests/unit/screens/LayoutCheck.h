// SPDX-License-Identifier: MIT
#pragma once

#include "platform/World.h"
#include "platform/render/Font.h"
#include "platform/render/LabelStyle.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The layout check: what a player would call broken in the widgets on screen now, one line per
// fault. Widgets under the topmost backdrop that covers the window are out of sight and left
// out; the rest must not be cut off by the window's edges, must not overlap unless one sits on the other (a
// caption on its button, a readout on its plate: the one below is a sprite holding the other,
// or one is a part of the other), and every text must fit inside its label's rect in the game's
// font, as the renderer sets it (shrunk to fit where it may be).
namespace layout_check {
	inline const Font &GameFont()
	{
		static std::unique_ptr<Font> font = [] {
			std::string error;
			return Font::Load(Font::REGULAR_PATH, Font::BOLD_PATH, error);
		}();
		if(!font)
			throw std::runtime_error("the game's font is missing: install fonts-dejavu-core");
		return *font;
	}

	// Room for rounding: a unit of the 1280 x 720 canvas is at most a pixel and a half.
	constexpr float SLACK = 1.f;

	inline bool Contains(const Rect &outer, const Rect &inner)
	{
		return inner.min.x >= outer.min.x - SLACK && inner.min.y >= outer.min.y - SLACK &&
		       inner.max.x <= outer.max.x + SLACK && inner.max.y <= outer.max.y + SLACK;
	}

	inline bool Overlap(const Rect &a, const Rect &b)
	{
		return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > SLACK &&
		       std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > SLACK;
	}

	inline bool IsPartOf(const Widget &part, const Widget &whole)
	{
		for(const Transform *t = &part.transform(); t; t = t->Parent())
			if(t == &whole.transform())
				return true;
		return false;
	}

	inline std::string Describe(const Rect &rect)
	{
		std::ostringstream text;
		text << "[" << rect.min.x << ", " << rect.min.y << ", " << rect.Size().x << ", " << rect.Size().y
		     << "]";
		return text.str();
	}

	// One line of words and values (a stream, so no chain of string additions).
	template <class... Parts> std::string Line(const Parts &...parts)
	{
		std::ostringstream text;
		(text << ... << parts);
		return text.str();
	}

	inline bool IsDrawn(const Widget &widget)
	{
		if(const auto *label = dynamic_cast<const Label *>(&widget))
			return !label->PlainText().empty();
		return dynamic_cast<const Sprite *>(&widget) != nullptr;
	}

	// The faults of the canvas as the window of the UiSystem's screen size shows it.
	inline std::vector<std::string> Faults(World &world)
	{
		std::vector<std::string> faults;
		const Rect visible = world.ui().VisibleArea();
		std::vector<Widget *> shown;
		world.ui().CollectVisible(shown);
		// Out of sight: everything drawn before the last backdrop that covers the window.
		size_t first = 0;
		for(size_t i = 0; i < shown.size(); ++i)
			if(shown[i]->isBackground && dynamic_cast<Sprite *>(shown[i]) &&
			   Contains(shown[i]->CanvasRect(), visible))
				first = i;
		std::vector<const Widget *> seen;
		for(size_t i = first; i < shown.size(); ++i)
			if(IsDrawn(*shown[i]))
				seen.push_back(shown[i]);

		// A label takes the room of its text (as set, shrunk or not), so a caption may share a
		// rect with a figure on its other side and a lock may lie on a tile under its name.
		TextLayout layout(GameFont());
		std::vector<Rect> areas;
		for(const Widget *widget : seen)
		{
			const std::string path = widget->gameObject().Path();
			const Rect rect = widget->CanvasRect();
			areas.push_back(rect);
			const auto *label = dynamic_cast<const Label *>(widget);
			if(label)
			{
				const LabelStyle *style = label->GetComponent<LabelStyle>();
				const glm::vec3 scale = label->transform().LossyScale();
				TextLayout::Request request;
				request.spans = &label->Spans();
				request.rect = rect;
				request.fontSize = label->fontSize;
				request.scale = {scale.x, scale.y};
				request.alignment = label->alignment;
				request.isBold = style && style->isBold;
				request.isShrunkToFit = label->isShrunkToFit;
				request.fontSize *= layout.FitShare(request);
				const std::vector<float> &widths = layout.LineWidths(request);
				float widest = 0.f;
				for(const float width : widths)
					widest = std::max(widest, width);
				const float block = request.fontSize * std::abs(scale.y) * static_cast<float>(widths.size());
				const float left = label->alignment == TextAlignment::Left ? rect.min.x
				                   : label->alignment == TextAlignment::Right
				                       ? rect.max.x - widest
				                       : rect.Center().x - widest * .5f;
				const Rect text{{left, rect.Center().y - block * .5f},
				                {left + widest, rect.Center().y + block * .5f}};
				areas.back() = text;
				if(text.min.x < rect.min.x - SLACK || text.max.x > rect.max.x + SLACK)
					faults.push_back(
					    Line(path, ": \"", label->PlainText(), "\" runs past its sides ", Describe(rect)));
				if(block > rect.Size().y + SLACK)
					faults.push_back(Line(path, ": \"", label->PlainText(), "\" is taller than its rect ",
					                      Describe(rect)));
			}
			// Wholly outside is off screen by design (a readout slid out); partly is cut off.
			if(!widget->isBackground && Overlap(visible, areas.back()) && !Contains(visible, areas.back()))
				faults.push_back(
				    Line(path, " ", Describe(areas.back()), " is cut off by the window ", Describe(visible)));
		}

		for(size_t i = 0; i < seen.size(); ++i)
			for(size_t j = i + 1; j < seen.size(); ++j)
			{
				const Widget &below = *seen[i];
				const Widget &above = *seen[j];
				if(below.isBackground || above.isBackground || !Overlap(areas[i], areas[j]))
					continue;
				const bool sitsOn = dynamic_cast<const Sprite *>(&below) && Contains(areas[i], areas[j]);
				const bool isPart = IsPartOf(above, below) || IsPartOf(below, above);
				if(sitsOn || isPart)
					continue;
				faults.push_back(Line(above.gameObject().Path(), " ", Describe(areas[j]), " overlaps ",
				                      below.gameObject().Path(), " ", Describe(areas[i])));
			}
		return faults;
	}
} // namespace layout_check
