// SPDX-License-Identifier: MIT
#pragma once

#include "platform/audio/AudioBackend.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Where the game's sound goes, chosen on the command line (`--audio`): nowhere ("null"),
// into a WAV file ("wave:PATH", through OpenAL Soft's wave writer), or to the machine's
// default device ("default"). Opening the default device never fails the game: with no
// device there is one warning line and the null backend, so the game plays on silently;
// the device is looked for again every few seconds, and one that goes while the game runs
// (the sound server restarted) is too (AudioSystem::KeepDevice).
struct AudioOutputChoice {
	enum class Kind { Null, Wave, Device };
	Kind kind = Kind::Device;
	std::string wavePath; // Kind::Wave only

	// Reads "null", "default" or "wave:PATH". Returns nothing and says why in error for
	// anything else, and for a wave path that OpenAL's configuration cannot hold (one with
	// '#', a line break, or space at either end).
	static std::optional<AudioOutputChoice> Parse(std::string_view option, std::string &error);
};

// Opens the backend for the choice; never returns null for Null and Device (the null
// backend stands in for a missing device, with one warning). For Wave, returns null and
// explains in error if the wave writer cannot record to the path.
//
// OpenAL Soft reads its configuration once per process, at the first OpenAL call, so the
// wave file name is fixed then: one process records into one path (reopening it rewrites
// the file), and once the default device has been tried, wave output is unavailable in
// that process. Both cases are refused with a clear error.
std::unique_ptr<AudioBackend> OpenAudioOutput(const AudioOutputChoice &choice, std::string &error);

// Parses the option, opens its output and installs it with AudioSystem::Current().SetBackend.
// Call after the World exists (the audio system belongs to it). Returns false with a
// one-line error for a malformed option or a wave file that cannot be recorded; a missing
// sound device is not an error (one warning, the null backend, true).
bool StartAudio(const std::string &audioOption, std::string &error);

// True when the output takes the sound at the wall clock's pace: OpenAL Soft's wave writer
// and a sound device both mix in real time, so a headless run that wants its N frames
// heard (or recorded) faithfully must let N frame times of real time pass (sleep between
// frames). Without that a 30 s ride reaches the speakers as a burst of a second or two.
bool AudioOutputPlaysInRealTime(const AudioOutputChoice &choice);
