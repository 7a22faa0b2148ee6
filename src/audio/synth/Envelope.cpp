// SPDX-License-Identifier: MIT
#include "audio/synth/Envelope.h"

#include <algorithm>
#include <cmath>

// Evaluates two shapes on demand: a closed-form exponential decay and a piecewise-linear curve
// whose points are sorted once, at construction, so that lookups can binary-search them.
float ExpDecay(float t, float timeConstant)
{
	if(t < 0.f)
		return 1.f;
	if(timeConstant <= 0.f)
		return t > 0.f ? 0.f : 1.f;
	return std::exp(-t / timeConstant);
}

Curve::Curve(std::vector<std::pair<float, float>> points) : points(std::move(points))
{
	// The stable sort keeps points of equal time in their given order, so an interior pair makes a
	// step to the later value.
	std::stable_sort(this->points.begin(), this->points.end(),
	                 [](const auto &a, const auto &b) { return a.first < b.first; });
}

float Curve::At(float t) const
{
	if(points.empty())
		return 0.f;
	if(t <= points.front().first)
		return points.front().second;
	if(t >= points.back().first)
		return points.back().second;
	const auto after = std::upper_bound(points.begin(), points.end(), t,
	                                    [](float time, const auto &point) { return time < point.first; });
	// The end checks above leave a point on either side of t.
	const auto before = after - 1;
	const float span = after->first - before->first;
	if(span <= 0.f)
		return after->second;
	const float fraction = (t - before->first) / span;
	return before->second + (after->second - before->second) * fraction;
}
