// SPDX-License-Identifier: MIT
#include "audio/synth/Oscillator.h"

#include <numbers>

std::array<float, synth_detail::SINE_TABLE_SIZE + 1> synth_detail::MakeSineTable()
{
	std::array<float, SINE_TABLE_SIZE + 1> values{};
	for(int i = 0; i <= SINE_TABLE_SIZE; ++i)
		values[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / SINE_TABLE_SIZE));
	return values;
}

bool WaveformFromName(std::string_view name, Waveform &out)
{
	if(name == "sine")
		out = Waveform::Sine;
	else if(name == "triangle")
		out = Waveform::Triangle;
	else if(name == "saw")
		out = Waveform::Saw;
	else if(name == "square")
		out = Waveform::Square;
	else
		return false;
	return true;
}
