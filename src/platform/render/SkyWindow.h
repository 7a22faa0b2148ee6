// SPDX-License-Identifier: MIT
#pragma once

#include "platform/render/SceneFrame.h"

#include <glm/glm.hpp>
#include <vector>

// A rectangle of pixels from min (included) to max (left out), origin at the bottom left as
// OpenGL counts them.
struct PixelRect {
	glm::ivec2 min{0};
	glm::ivec2 max{0};

	bool IsEmpty() const { return max.x <= min.x || max.y <= min.y; }
	int64_t Area() const
	{
		return IsEmpty() ? 0 : static_cast<int64_t>(max.x - min.x) * static_cast<int64_t>(max.y - min.y);
	}
	bool operator==(const PixelRect &) const = default;
};

// Where the sky can show in a camera's picture: the dome covers every pixel whose view ray
// points at or above the horizon, and the depth test leaves it only the pixels no opaque mesh
// covered. Drawn over a whole upper screen that a street's walls hide nearly all of, the
// rejected pixels cost a software rasteriser most of what drawn ones do, so the renderer
// scissors the sky to this rectangle: the bounds of the pixels above the horizon (with a pixel
// to spare) that the frame's occluders (SceneFrame::occluders) do not cover. Every pixel
// outside it is hidden, so the picture is the same. Worked out column by column at the
// pixels' centres, where the rasteriser samples; only for a perspective camera (anything else
// gets the whole target). Headless; reuses its storage between frames.
class SkyWindow {
public:
	PixelRect Find(const SceneFrame &frame, glm::ivec2 size);

private:
	struct Span {
		float low, high; // window y, bottom to top
	};
	// Per column, the spans the occluders cover (counts, then starts by column, then spans).
	std::vector<int> counts;
	std::vector<int> starts;
	std::vector<Span> spans;
	struct Entry {
		int column;
		Span span;
	};
	std::vector<Entry> entries;
};
