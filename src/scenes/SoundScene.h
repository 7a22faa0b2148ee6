// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class GameObject;
class Transform;
class World;

// The sound content of the game (content/sound.json): the clips with their lengths, and for
// every audio source of the sound manager its clip, looping and base volume; the traffic
// horns; the ride music of each road level.
struct SoundClipEntry {
	std::string name;
	float duration = 0.f; // s
};
struct SoundSourceEntry {
	std::string clip; // a name from SoundContent::clips
	bool loop = false;
	float volume = 1.f; // base volume, 0-1, until a volume slider applies
};
struct RideMusicEntry {
	int level = 0; // road level index, 1 and up: one per environment of environments.json
	SoundSourceEntry source;
};
struct SoundContent {
	std::vector<SoundClipEntry> clips;
	// One entry per AudioSource field of SoundManager, by field name ("menuMusic", "BusSound"
	// ...); every field but the ride music and the traffic horns.
	std::vector<std::pair<std::string, SoundSourceEntry>> sources;
	std::vector<SoundSourceEntry> otherCarHorns;
	std::vector<RideMusicEntry> rideMusic;

	const SoundSourceEntry *Source(std::string_view field) const;
	const RideMusicEntry *RideMusicOf(int level) const;
	const SoundClipEntry *Clip(std::string_view name) const;
};

// The field names of SoundManager that content/sound.json must give a source, in
// declaration order.
const std::vector<std::string> &SoundManagerSourceFields();

// Reads content/sound.json (in the content folder). Every unknown key, missing field,
// wrong type or unknown clip name is an error line naming the file and the key path; what
// could be read is returned.
SoundContent LoadSoundContent();
// The same for a JSON text; fileName is used in the error lines.
SoundContent ParseSoundContent(std::string_view jsonText, std::string_view fileName);

// The sound manager: an object "SoundManager" under parent with the SoundManager, an
// AudioListener (it keeps audio running in every level, so put it under the persistent root)
// and one child per audio source, named after its field ("menuMusic", ..., "otherCarHorn0"),
// its clip from the content. The clips join the AudioSystem's sound bank. The options
// screen (SoundManager::optionViewObject) may be wired by the caller; otherwise the
// sound manager finds the OptionView itself when it wakes. Call inside the scene's batch
// (or under a template) so that the caller can wire it before it wakes.
GameObject &BuildSoundManager(World &world, Transform &parent, const SoundContent &content);

// A road level's ride music: a root object "InGamePlayMusic<levelIndex>" in the level with
// its AudioSource and a RideMusic marker that hands it to the World's SoundManager when it
// wakes (before its first frame at the latest). Logs an error and builds nothing for a
// level without ride music in the content.
void BuildRideMusic(World &world, int levelIndex, const SoundContent &content);
