// SPDX-License-Identifier: MIT
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

int16_t AudioClip::ToSample(float value)
{
	if(std::isnan(value))
		return 0;
	// lrint rounds in one instruction; lround calls out of line for every sample.
	return static_cast<int16_t>(std::lrint(std::clamp(value, -1.f, 1.f) * FULL_SCALE));
}

std::vector<int16_t> AudioClip::ToSamples(const std::vector<float> &values)
{
	std::vector<int16_t> samples(values.size());
	std::transform(values.begin(), values.end(), samples.begin(), ToSample);
	return samples;
}
