// SPDX-License-Identifier: MIT
#include "platform/ui/CanvasAnchor.h"

#include "platform/World.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

Rect CanvasAnchor::RectFor(const Rect &visible) const
{
	// How far a point at share `a` of the visible area lies from the same share of the design
	// area: the left edge moves by visible.min, the right by visible.max - design, between them
	// in proportion.
	const glm::vec2 design{CANVAS_WIDTH, CANVAS_HEIGHT};
	const auto shift = [&](glm::vec2 a) { return glm::mix(visible.min, visible.max - design, a); };
	return {designRect.min + shift(anchorMin), designRect.max + shift(anchorMax)};
}

void CanvasAnchor::Apply(const Rect &visible)
{
	const Rect rect = RectFor(visible);
	glm::vec3 moved(rect.Center() - designRect.Center(), 0.f);
	// An anchored ancestor has moved this object along already (parents are placed first:
	// they are made, and switched on, before their children).
	for(const Transform *t = transform().Parent(); t; t = t->Parent())
		if(const CanvasAnchor *above = t->gameObject().GetComponent<CanvasAnchor>())
			moved -= above->transform().localPosition - above->designLocalPosition;
	transform().localPosition = designLocalPosition + moved;
	if(anchorMin != anchorMax)
	{
		const glm::vec3 scale = transform().LossyScale();
		const glm::vec2 size = rect.Size() / glm::max(glm::abs(glm::vec2(scale)), glm::vec2(1e-6f));
		for(const auto &component : gameObject().Components())
			if(auto *widget = dynamic_cast<Widget *>(component.get()))
				widget->size = size;
	}
}

void CanvasAnchor::OnEnable()
{
	Apply(world().ui().VisibleArea());
}
