// SPDX-License-Identifier: MIT
#include "platform/render/SkyWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
	// Occluders are taken only this far towards the far plane (in normalised depth): the sky
	// lies on the far plane and passes the depth test where a mesh's depth rounds to it.
	constexpr float FAR_SHARE = .9999f;
	// Spans closer than this (pixels) count as one: two faces meeting on an edge, which the
	// rasteriser fills without a gap.
	constexpr float JOIN = 1e-3f;
	constexpr int MAX_CORNERS = 4 + 2; // a quad clipped by two planes

	// The polygon's part where dot(plane, corner) >= 0, Sutherland and Hodgman's way.
	int Clip(const glm::vec4 *in, int count, const glm::vec4 &plane, glm::vec4 *out)
	{
		int kept = 0;
		for(int i = 0; i < count; ++i)
		{
			const glm::vec4 &a = in[i];
			const glm::vec4 &b = in[(i + 1) % count];
			const float da = glm::dot(plane, a), db = glm::dot(plane, b);
			if(da >= 0.f)
				out[kept++] = a;
			if((da >= 0.f) != (db >= 0.f))
				out[kept++] = a + (b - a) * (da / (da - db));
		}
		return kept;
	}
} // namespace

PixelRect SkyWindow::Find(const SceneFrame &frame, glm::ivec2 size)
{
	const PixelRect whole{{0, 0}, size};
	const glm::mat4 &projection = frame.projection;
	// Only a perspective projection (w the distance in front of the camera) has its horizon
	// where the sums below put it.
	if(size.x <= 0 || size.y <= 0 || projection[3][3] != 0.f || projection[2][3] >= 0.f ||
	   projection[0][3] != 0.f || projection[1][3] != 0.f || projection[0][0] == 0.f ||
	   projection[1][1] == 0.f)
		return whole;
	const glm::vec2 pixels(size);

	// The height of the view ray through a point of the picture, in world space: linear in its
	// normalised device coordinates, elevation = e0 + ex * nx + ey * ny (up is sky).
	const glm::mat3 toWorld(glm::inverse(frame.view));
	const glm::vec3 up(toWorld[0][1], toWorld[1][1], toWorld[2][1]);
	const float ex = up.x / projection[0][0];
	const float ey = up.y / projection[1][1];
	const float e0 = ex * projection[2][0] + ey * projection[2][1] - up.z;
	// A pixel's worth of the elevation across and up the picture: the dome is taken to reach
	// that far below the horizon.
	const float slack = (std::abs(ex) * 2.f / pixels.x + std::abs(ey) * 2.f / pixels.y) * 1.5f;

	// What each occluder covers, column by column at the pixels' centres.
	entries.clear();
	const glm::mat4 viewProjection = projection * frame.view;
	const glm::vec4 nearPlane(0.f, 0.f, 1.f, 1.f);       // z >= -w
	const glm::vec4 farPlane(0.f, 0.f, -1.f, FAR_SHARE); // z <= FAR_SHARE * w
	for(const std::array<glm::vec3, 4> &occluder : frame.occluders)
	{
		glm::vec4 clip[MAX_CORNERS], kept[MAX_CORNERS];
		for(int i = 0; i < 4; ++i)
			clip[i] = viewProjection * glm::vec4(occluder[static_cast<size_t>(i)], 1.f);
		int count = Clip(clip, 4, nearPlane, kept);
		count = count >= 3 ? Clip(kept, count, farPlane, clip) : 0;
		if(count < 3)
			continue;
		glm::vec2 corner[MAX_CORNERS];
		float area = 0.f, left = std::numeric_limits<float>::max(),
		      right = std::numeric_limits<float>::lowest();
		for(int i = 0; i < count; ++i)
		{
			corner[i] = (glm::vec2(clip[i]) / clip[i].w * .5f + .5f) * pixels;
			left = std::min(left, corner[i].x);
			right = std::max(right, corner[i].x);
		}
		for(int i = 0; i < count; ++i)
		{
			const glm::vec2 &a = corner[i], &b = corner[(i + 1) % count];
			area += a.x * b.y - b.x * a.y;
		}
		// Seen from behind it is culled, and covers nothing.
		if(!(area > 0.f))
			continue;
		const int first = std::max(0, static_cast<int>(std::ceil(left - .5f)));
		const int last = std::min(size.x - 1, static_cast<int>(std::floor(right - .5f)));
		for(int column = first; column <= last; ++column)
		{
			const float x = static_cast<float>(column) + .5f;
			Span span{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
			for(int i = 0; i < count; ++i)
			{
				const glm::vec2 &a = corner[i], &b = corner[(i + 1) % count];
				if(x < std::min(a.x, b.x) || x > std::max(a.x, b.x))
					continue;
				if(a.x == b.x)
				{
					span.low = std::min({span.low, a.y, b.y});
					span.high = std::max({span.high, a.y, b.y});
					continue;
				}
				const float y = a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y);
				span.low = std::min(span.low, y);
				span.high = std::max(span.high, y);
			}
			if(span.low < span.high)
				entries.push_back({column, span});
		}
	}

	// Sorted by column (counting), then each column's spans by their bottom.
	counts.assign(static_cast<size_t>(size.x) + 1, 0);
	for(const Entry &entry : entries)
		++counts[static_cast<size_t>(entry.column) + 1];
	for(size_t i = 1; i < counts.size(); ++i)
		counts[i] += counts[i - 1];
	starts.assign(counts.begin(), counts.end());
	spans.resize(entries.size());
	for(const Entry &entry : entries)
		spans[static_cast<size_t>(starts[static_cast<size_t>(entry.column)]++)] = entry.span;

	// The pixels above the horizon no span covers, as the bounds of their columns and rows.
	glm::ivec2 low(std::numeric_limits<int>::max()), high(std::numeric_limits<int>::min());
	const auto addGap = [&](int column, float from, float to) {
		// Rows whose centres lie in the gap (with a little to spare).
		const int bottom = static_cast<int>(std::ceil(from - .5f - JOIN));
		const int top = static_cast<int>(std::floor(to - .5f + JOIN));
		if(bottom > top)
			return;
		low = glm::min(low, glm::ivec2(column, bottom));
		high = glm::max(high, glm::ivec2(column, top));
	};
	for(int column = 0; column < size.x; ++column)
	{
		const float nx = (static_cast<float>(column) + .5f) * 2.f / pixels.x - 1.f;
		const float atMiddle = e0 + ex * nx + slack; // the elevation, give or take, at ny = 0
		float from = 0.f, to = pixels.y;
		if(ey == 0.f)
		{
			if(atMiddle < 0.f)
				continue;
		}
		else
		{
			// Where the elevation crosses 0, in window y; the sky lies on the side it grows towards.
			const float horizon = (-atMiddle / ey + 1.f) * .5f * pixels.y;
			if(ey > 0.f)
				from = std::max(from, horizon);
			else
				to = std::min(to, horizon);
			if(from >= to)
				continue;
		}
		Span *begin = spans.data() + counts[static_cast<size_t>(column)];
		Span *end = spans.data() + counts[static_cast<size_t>(column) + 1];
		std::sort(begin, end, [](const Span &a, const Span &b) { return a.low < b.low; });
		float reached = from;
		for(const Span *span = begin; span != end && reached < to; ++span)
		{
			if(span->low > reached + JOIN)
				addGap(column, reached, std::min(span->low, to));
			reached = std::max(reached, span->high);
		}
		if(reached < to)
			addGap(column, reached, to);
	}
	if(low.x > high.x)
		return {};
	// A pixel to spare round the gaps.
	return {glm::max(low - 1, glm::ivec2(0)), glm::min(high + 2, size)};
}
