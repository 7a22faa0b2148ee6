// SPDX-License-Identifier: MIT
#pragma once

#include <glm/glm.hpp>

// An axis-aligned rectangle on the UI canvas, in canvas units (origin bottom-left, y up).
// A plain value: widgets report their area as one, the hit test and the renderer read it.
struct Rect {
	glm::vec2 min{0.f}; // bottom-left corner
	glm::vec2 max{0.f}; // top-right corner; a rect with max <= min on either axis is empty

	static Rect FromCenter(glm::vec2 center, glm::vec2 size)
	{
		return {center - size * .5f, center + size * .5f};
	}

	glm::vec2 Size() const { return max - min; }
	glm::vec2 Center() const { return (min + max) * .5f; }
	bool IsEmpty() const { return !(max.x > min.x && max.y > min.y); }
	// Edges count as inside, so a point on a shared edge hits both neighbours and the
	// hit test's draw order decides. An empty rect contains nothing.
	bool Contains(glm::vec2 point) const
	{
		return !IsEmpty() && point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
	}
};
