// SPDX-License-Identifier: MIT
#pragma once

#include "platform/audio/AudioBackend.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct AudioClip;
class AudioSource;
class AudioListener;

// The audio service of the running World: the backend the sources play through (the null
// backend unless another is set), the clips by name (the sound bank), and the playback
// positions of every source that has a voice. Update(realSeconds) must run once per frame,
// with the frame's unscaled duration, so that music keeps running while the game is paused;
// until the World calls it itself, an AudioListener does. One per process, for the current
// World, and reset when that World is torn down.
class AudioSystem {
public:
	AudioSystem();
	~AudioSystem();
	AudioSystem(const AudioSystem &) = delete;
	AudioSystem &operator=(const AudioSystem &) = delete;

	// The audio system of the current World, made on first use.
	static AudioSystem &Current();
	// The same, or null if none has been made since the last World was torn down.
	static AudioSystem *CurrentOrNull();

	AudioBackend &Backend() { return *backend; }
	// Replaces the backend: every source makes a new voice with the new one, and a source
	// that was playing plays again (from its start in the device; Time() keeps counting).
	// A null pointer puts the null backend back. The new voices start where their sources
	// are (Time(), through AudioBackend::Seek), with the sources' volume, pitch and loop.
	void SetBackend(std::unique_ptr<AudioBackend> newBackend);

	// Opens the sound device again; null while there is none.
	using Reopen = std::function<std::unique_ptr<AudioBackend>()>;
	// Keeps the game's sound on a device that may go and come back: once the backend reports
	// its device lost (AudioBackend::IsLost), one warning line, the null backend in its place
	// (the game plays on silently, every source keeping its position), and `reopen` every
	// retrySeconds of real time until it gives a backend, which then takes over the sources
	// where they are now (SetBackend) with one line saying so. With isMissing the device is
	// missing already (none at start) and the retries begin at once. An empty reopen stops
	// the watch.
	void KeepDevice(Reopen reopen, bool isMissing, double retrySeconds = DEVICE_RETRY_SECONDS);
	// Whether the sound device is missing and being retried.
	bool IsDeviceMissing() const { return isDeviceMissing; }
	static constexpr double DEVICE_RETRY_SECONDS = 3.0;

	// Advances every playing source by realSeconds (times its pitch), ends the non-looping
	// ones that reach their clip's end, and pushes changed settings to the backend. Call once
	// per frame (the World does, after LateUpdate); a negative or NaN duration counts as 0.
	// Allocates nothing.
	void Update(float realSeconds);

	// The sound bank. Adding a clip under a name already taken replaces it for later look-ups;
	// sources that hold the old one keep it, unless the old one had no samples (a silent
	// stand-in for a clip still being made): a source playing or paused on the stand-in takes
	// the new clip at once, from its start, and the others take it when they next play
	// (AudioSource::Play).
	void AddClip(std::shared_ptr<const AudioClip> clip);
	// The clip of that name, or null.
	std::shared_ptr<const AudioClip> FindClip(std::string_view name) const;

	// The sources that have a voice, in the order they got it.
	const std::vector<AudioSource *> &Sources() const { return sources; }

	// The first enabled listener, if any (see AudioListener).
	AudioListener *ActiveListener() const { return activeListener; }

private:
	friend class AudioSource;
	friend class AudioListener;
	void Register(AudioSource &source);
	void Unregister(AudioSource &source);
	// The lost-device watch of KeepDevice, once per Update.
	void WatchDevice(double seconds);

	std::unique_ptr<AudioBackend> backend;
	std::vector<AudioSource *> sources;
	std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips;
	AudioListener *activeListener = nullptr;
	Reopen reopen;
	bool isDeviceMissing = false;
	double retrySeconds = DEVICE_RETRY_SECONDS;
	double untilRetry = 0.0; // s of real time
};
