// SPDX-License-Identifier: MIT
#include "audio/synth/Oscillator.h"

#include <numbers>

// Tabulates one sine cycle and turns waveform names into enum values; the loop runs to SIZE
// inclusive, so interpolating from the last step still has a right-hand neighbour.
std::array<float, SineTable::SIZE + 1> SineTable::Make()
{
	std::array<float, SIZE + 1> table{};
	for(int i = 0; i <= SIZE; ++i)
		table[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / SIZE));
	return table;
}

// An unknown name leaves out untouched, so a fallback the caller stored there survives.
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
