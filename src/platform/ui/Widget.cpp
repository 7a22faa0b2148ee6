// SPDX-License-Identifier: MIT
#include "platform/ui/Widget.h"

#include "platform/StaticState.h"
#include "platform/World.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace {
	// Numbers widgets as they are made, copies included. A per-process counter rather than
	// the World's object order, because a copy's order must be fixed in its copy constructor,
	// before it belongs to any object. Reset with the World so each test counts from 1.
	uint64_t widgetsMade = 0;
	StaticReset resetWidgetsMade{[] { widgetsMade = 0; }};
} // namespace

Widget::Widget() : creationOrder(++widgetsMade)
{
}

Widget::Widget(const Widget &other)
    : Component(other), size(other.size), depth(other.depth), color(other.color),
      isHitTarget(other.isHitTarget), isBackground(other.isBackground), creationOrder(++widgetsMade)
{
}

Widget::~Widget()
{
	// The World switches every widget off before freeing it; this only guards a widget
	// torn down some other way against leaving a dangling entry on the canvas.
	if(isOnCanvas)
		world().ui().Unregister(*this);
}

glm::vec2 Widget::CanvasPosition() const
{
	const glm::vec3 position = transform().Position();
	return {position.x, position.y};
}

Rect Widget::CanvasRect() const
{
	const glm::vec3 scale = transform().LossyScale();
	return Rect::FromCenter(CanvasPosition(), glm::abs(size * glm::vec2(scale.x, scale.y)));
}

namespace {
	float AlphaThroughPanels(const Widget &widget, bool isForHits)
	{
		float alpha = std::clamp(widget.color.w, 0.f, 1.f);
		for(const Transform *t = &widget.transform(); t && alpha > 0.f; t = t->Parent())
			for(const auto &component : t->gameObject().Components())
				if(const auto *panel = dynamic_cast<const Panel *>(component.get()))
					if(panel->enabled() && !(isForHits && panel->isHitWhenClear))
						alpha *= panel->Opacity();
		return alpha;
	}
} // namespace

float Widget::Alpha() const
{
	return AlphaThroughPanels(*this, false);
}

float Widget::HitAlpha() const
{
	return AlphaThroughPanels(*this, true);
}

bool Widget::IsVisible() const
{
	return IsActiveAndEnabled() && Alpha() > 0.f && !CanvasRect().IsEmpty();
}

bool Widget::IsHitAt(glm::vec2 canvasPoint) const
{
	return isHitTarget && IsActiveAndEnabled() && HitAlpha() > 0.f && CanvasRect().Contains(canvasPoint);
}

void Widget::OnEnable()
{
	world().ui().Register(*this);
	isOnCanvas = true;
}

void Widget::OnDisable()
{
	world().ui().Unregister(*this);
	isOnCanvas = false;
}
