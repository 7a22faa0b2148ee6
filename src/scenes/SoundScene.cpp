// SPDX-License-Identifier: MIT
#include "scenes/SoundScene.h"

#include "audio/RideMusic.h"
#include "audio/SoundManager.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace {
	using Json = nlohmann::json;

	// Both bounds are inclusive when a rideMusic entry's level is read: 1 and 999 pass, 0 and 1000
	// are logged and the entry is dropped.
	constexpr int FIRST_ROAD_LEVEL = 1;
	constexpr int LAST_ROAD_LEVEL = 999; // a level number; environments.json says which are roads

	// The sound manager's single sources, by field name, in declaration order. The ride music
	// comes from each road level, the traffic horns from their own list.
	struct SourceField {
		const char *name;
		// A pointer to member holds no source itself; BuildSoundManager applies it to the manager
		// it has just made.
		Ref<AudioSource> SoundManager::*field;
	};
	// One row serves three steps: parsing accepts and expects the name as a key of "sources", the
	// building step names the child object after it, and the pointer says which field receives the
	// source. A new row therefore makes its key required in the content file.
	const SourceField SOURCE_FIELDS[] = {
	    {"menuMusic", &SoundManager::menuMusic},
	    {"BusSound", &SoundManager::BusSound},
	    {"TruckSound", &SoundManager::TruckSound},
	    {"PoliceSound", &SoundManager::PoliceSound},
	    {"engineSound", &SoundManager::engineSound},
	    {"carCrash1", &SoundManager::carCrash1},
	    {"carCrash2", &SoundManager::carCrash2},
	    {"carSwooshL", &SoundManager::carSwooshL},
	    {"carSwooshR", &SoundManager::carSwooshR},
	    {"closeOvertakeWhooshL", &SoundManager::closeOvertakeWhooshL},
	    {"closeOvertakeWhooshR", &SoundManager::closeOvertakeWhooshR},
	    {"carBreak", &SoundManager::carBreak},
	    {"playButtonSound", &SoundManager::playButtonSound},
	    {"backButtonSound", &SoundManager::backButtonSound},
	    {"otherButtonSound", &SoundManager::otherButtonSound},
	    {"gameStartSound", &SoundManager::gameStartSound},
	    {"countDownSound", &SoundManager::countDownSound},
	    {"carHornSound", &SoundManager::carHornSound},
	    {"ambulanceSiren", &SoundManager::ambulanceSiren},
	    {"countDownStart", &SoundManager::countDownStart},
	    {"countDownFinal", &SoundManager::countDownFinal},
	    {"tyreSkid", &SoundManager::tyreSkid},
	};

	// Reads one file's JSON into SoundContent, naming the file and key path in every error.
	class Reader {
	public:
		explicit Reader(std::string_view fileName) : fileName(fileName) {}

		// Logs and returns without recording a failure, so reading goes on and one pass can report
		// several mistakes. Callers learn of a bad field from the return value of the Read
		// methods.
		void Error(const std::string &path, const std::string &what) const
		{
			Log::Error(fileName + ": " + path + ": " + what);
		}

		// Reports every key of object that is not in allowed.
		void CheckKeys(const Json &object, const std::string &path,
		               std::initializer_list<const char *> allowed) const
		{
			for(const auto &[key, value] : object.items())
			{
				bool known = false;
				for(const char *name : allowed)
					known = known || key == name;
				if(!known)
					Error(path.empty() ? key : path + "." + key, "unknown key");
			}
		}

		// The result points into the parsed document and is valid only as long as that is. A null
		// result has already been logged, so callers just give up on the field. A key whose value
		// is JSON null counts as present and fails the caller's type check instead.
		const Json *Member(const Json &object, const std::string &path, const char *key) const
		{
			const auto found = object.find(key);
			if(found == object.end())
			{
				Error(Join(path, key), "missing field");
				return nullptr;
			}
			return &*found;
		}

		// As in the other Read methods with an out parameter, out is written only on success;
		// after a failure the caller's variable keeps the default it came with.
		bool ReadString(const Json &object, const std::string &path, const char *key, std::string &out) const
		{
			const Json *value = Member(object, path, key);
			if(!value)
				return false;
			if(!value->is_string())
			{
				Error(Join(path, key), "must be a text");
				return false;
			}
			out = value->get<std::string>();
			return true;
		}

		bool ReadBool(const Json &object, const std::string &path, const char *key, bool &out) const
		{
			const Json *value = Member(object, path, key);
			if(!value)
				return false;
			if(!value->is_boolean())
			{
				Error(Join(path, key), "must be true or false");
				return false;
			}
			out = value->get<bool>();
			return true;
		}

		bool ReadNumber(const Json &object, const std::string &path, const char *key, float low, float high,
		                float &out) const
		{
			const Json *value = Member(object, path, key);
			if(!value)
				return false;
			if(!value->is_number())
			{
				Error(Join(path, key), "must be a number");
				return false;
			}
			// Compared as read: a double past the float range must not turn into infinity first.
			const double number = value->get<double>();
			// Phrased as "not inside" rather than "below or above", so a value that compares false
			// with everything would be refused too.
			if(!(number >= low && number <= high))
			{
				// A double beyond the float range has no defined conversion to float, so the value
				// is clamped for the message: 1e300 is reported as 3e+38.
				Error(Join(path, key), "must lie between " + Number(low) + " and " + Number(high) + ", not " +
				                           Number(static_cast<float>(std::clamp(number, -3e38, 3e38))));
				return false;
			}
			out = static_cast<float>(number);
			return true;
		}

		bool ReadInt(const Json &object, const std::string &path, const char *key, int low, int high,
		             int &out) const
		{
			const Json *value = Member(object, path, key);
			if(!value)
				return false;
			// The type test comes first because get would throw on a text. The range is compared
			// in 64 bits: 4294967297 cut down to a 32-bit int would become 1 and pass as a valid
			// level. A number written as 1.0 is not an integer to the parser and is refused.
			if(!value->is_number_integer() || value->get<int64_t>() < low || value->get<int64_t>() > high)
			{
				Error(Join(path, key),
				      "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
				return false;
			}
			out = value->get<int>();
			return true;
		}

		// A source: {"clip": name, "loop": bool, "volume": 0-1}, plus the extra keys allowed.
		SoundSourceEntry ReadSource(const Json &object, const std::string &path,
		                            const std::set<std::string> &clips,
		                            std::initializer_list<const char *> keys) const
		{
			// Starts from the defaults and is returned whatever goes wrong, so a bad field costs
			// only that field and the caller still gets an entry to store.
			SoundSourceEntry source;
			if(!object.is_object())
			{
				Error(path, "must be an object with clip, loop and volume");
				return source;
			}
			CheckKeys(object, path, keys);
			// An unknown clip name is logged but stays in the entry; ClipFor looks it up again
			// when the source is built.
			if(ReadString(object, path, "clip", source.clip) && !clips.contains(source.clip))
				Error(Join(path, "clip"), "unknown clip '" + source.clip + "'; add it to clips");
			ReadBool(object, path, "loop", source.loop);
			ReadNumber(object, path, "volume", 0.f, 1.f, source.volume);
			return source;
		}

		// Join("", "clips") gives "clips", and Join("sources.tyreSkid", "loop") gives
		// "sources.tyreSkid.loop".
		static std::string Join(const std::string &path, const std::string &key)
		{
			return path.empty() ? key : path + "." + key;
		}

	private:
		static std::string Number(float value)
		{
			// Stream formatting keeps messages short: 0.5 prints as "0.5", where std::to_string
			// would print "0.500000".
			std::ostringstream text;
			text << value;
			return text.str();
		}

		std::string fileName;
	};

	// The sound bank's clip of that name when it has been synthesised; otherwise a silent
	// stand-in of the content's length, so that playback positions and clip ends still hold.
	// The stand-in joins the audio system under the clip's name (one per name), and the
	// bank's clip replaces it there when it is made; from then on the sources play the bank's
	// clip (AudioSystem::AddClip, AudioSource::Play).
	std::shared_ptr<const AudioClip> ClipFor(const SoundContent &content, const std::string &name)
	{
		// The audio system is asked before the content, so sources that name the same clip share
		// one object, and a clip already registered there needs no entry in the content.
		AudioSystem &audio = AudioSystem::Current();
		if(std::shared_ptr<const AudioClip> known = audio.FindClip(name))
			return known;
		const SoundClipEntry *entry = content.Clip(name);
		// Reached for a misspelt name, and also for a clip whose duration was refused, since
		// parsing accepts its name but leaves it out of content.clips.
		if(!entry)
		{
			Log::Error("sound content: no clip named '" + name + "'; the source stays silent");
			return nullptr;
		}
		auto clip = std::make_shared<AudioClip>();
		clip->name = entry->name;
		clip->duration = entry->duration;
		audio.AddClip(clip);
		return clip;
	}

	AudioSource &AddSource(World &world, Transform &parent, const std::string &name,
	                       const SoundSourceEntry &entry, const SoundContent &content)
	{
		GameObject &object = world.CreateObject(name, &parent);
		AudioSource &source = object.AddComponent<AudioSource>();
		// May be null when ClipFor finds no such clip; the object and its source are still made,
		// so the manager's field is set either way.
		source.clip = ClipFor(content, entry.clip);
		source.loop = entry.loop;
		source.volume = entry.volume;
		return source;
	}
} // namespace

const SoundSourceEntry *SoundContent::Source(std::string_view field) const
{
	// The binding is a reference, so the returned address is that of the stored entry and not of a
	// loop copy. It stays valid until sources changes or the content is destroyed.
	for(const auto &[name, source] : sources)
		if(name == field)
			return &source;
	return nullptr;
}

// Also serves as the duplicate check while ParseSoundContent is still filling rideMusic, so it
// must work on a partly built list.
const RideMusicEntry *SoundContent::RideMusicOf(int level) const
{
	for(const RideMusicEntry &music : rideMusic)
		if(music.level == level)
			return &music;
	return nullptr;
}

const SoundClipEntry *SoundContent::Clip(std::string_view name) const
{
	for(const SoundClipEntry &clip : clips)
		if(clip.name == name)
			return &clip;
	return nullptr;
}

const std::vector<std::string> &SoundManagerSourceFields()
{
	// Built on the first call and kept for the rest of the program. Returning the same vector each
	// time matters: ParseSoundContent pairs begin() and end() taken from separate calls.
	static const std::vector<std::string> names = [] {
		std::vector<std::string> result;
		for(const SourceField &field : SOURCE_FIELDS)
			result.emplace_back(field.name);
		return result;
	}();
	return names;
}

SoundContent ParseSoundContent(std::string_view jsonText, std::string_view fileName)
{
	SoundContent content;
	const Reader reader(fileName);
	// The false argument turns parse exceptions off; malformed text gives a discarded value, which
	// is tested next.
	const Json root = Json::parse(jsonText, nullptr, false);
	if(root.is_discarded() || !root.is_object())
	{
		reader.Error("(file)", "is not a JSON object; the game has no sounds until it is mended");
		return content;
	}
	reader.CheckKeys(root, "", {"clips", "sources", "otherCarHorns", "rideMusic"});

	// Filled from "clips" before the other sections are read, because ReadSource checks clip names
	// against it. The order of the sections in the file does not matter, but the order of these
	// blocks does.
	std::set<std::string> clipNames;
	if(const Json *clips = reader.Member(root, "", "clips"))
	{
		if(!clips->is_array())
			reader.Error("clips", "must be a list of {name, duration}");
		else
			for(size_t i = 0; i < clips->size(); ++i)
			{
				const Json &entry = (*clips)[i];
				const std::string path = "clips[" + std::to_string(i) + "]";
				if(!entry.is_object())
				{
					reader.Error(path, "must be an object with name and duration");
					continue;
				}
				reader.CheckKeys(entry, path, {"name", "duration"});
				SoundClipEntry clip;
				constexpr float LONGEST_CLIP = 3600.f; // s; anything longer is a typing slip
				// Without a name the entry cannot be referred to, so its duration is not looked
				// at.
				if(!reader.ReadString(entry, path, "name", clip.name))
					continue;
				// The first entry of a name wins; a later one is logged and dropped, even if its
				// duration differs.
				if(!clipNames.insert(clip.name).second)
				{
					reader.Error(path + ".name", "clip '" + clip.name + "' is listed twice");
					continue;
				}
				// A clip with a bad length is still a known name, so its sources do not each
				// report it again.
				if(reader.ReadNumber(entry, path, "duration", 0.f, LONGEST_CLIP, clip.duration))
					content.clips.push_back(clip);
			}
	}

	if(const Json *sources = reader.Member(root, "", "sources"))
	{
		if(!sources->is_object())
			reader.Error("sources", "must be an object keyed by sound manager field");
		else
		{
			// Checked in both directions: this loop reports keys that match no field, the next one
			// reports fields that have no key. The second loop also stores the entries in the
			// table's order, whatever the order in the file.
			for(const auto &[key, value] : sources->items())
				if(std::find(SoundManagerSourceFields().begin(), SoundManagerSourceFields().end(), key) ==
				   SoundManagerSourceFields().end())
					reader.Error("sources." + key, "unknown key (not an audio source of the sound manager)");
			for(const std::string &field : SoundManagerSourceFields())
			{
				const std::string path = "sources." + field;
				if(const Json *entry = reader.Member(*sources, "sources", field.c_str()))
					content.sources.emplace_back(
					    field, reader.ReadSource(*entry, path, clipNames, {"clip", "loop", "volume"}));
			}
		}
	}

	if(const Json *horns = reader.Member(root, "", "otherCarHorns"))
	{
		// An empty list is refused as well, and then no horns are stored.
		if(!horns->is_array() || horns->empty())
			reader.Error("otherCarHorns", "must be a list of at least one source");
		else
			for(size_t i = 0; i < horns->size(); ++i)
				content.otherCarHorns.push_back(reader.ReadSource((*horns)[i],
				                                                  "otherCarHorns[" + std::to_string(i) + "]",
				                                                  clipNames, {"clip", "loop", "volume"}));
	}

	if(const Json *rideMusic = reader.Member(root, "", "rideMusic"))
	{
		if(!rideMusic->is_array())
			reader.Error("rideMusic", "must be a list of {level, clip, loop, volume}");
		else
			for(size_t i = 0; i < rideMusic->size(); ++i)
			{
				const Json &entry = (*rideMusic)[i];
				const std::string path = "rideMusic[" + std::to_string(i) + "]";
				RideMusicEntry music;
				// Read before the object test below so that an entry of the wrong type is reported
				// here, once; the test then drops it without a second message.
				music.source = reader.ReadSource(entry, path, clipNames, {"level", "clip", "loop", "volume"});
				if(!entry.is_object() ||
				   !reader.ReadInt(entry, path, "level", FIRST_ROAD_LEVEL, LAST_ROAD_LEVEL, music.level))
					continue;
				// The first entry for a level is kept, which leaves RideMusicOf with at most one
				// match.
				if(content.RideMusicOf(music.level))
				{
					reader.Error(path + ".level",
					             "level " + std::to_string(music.level) + " has ride music twice");
					continue;
				}
				content.rideMusic.push_back(music);
			}
	}
	return content;
}

SoundContent LoadSoundContent()
{
	// The full path is also handed to the parser, so content errors name the file that was
	// actually read.
	const std::string path = ContentFolder() + "/sound.json";
	std::ifstream file(path);
	if(!file)
	{
		Log::Error(path + ": cannot be read; the game has no sounds until it is restored");
		return {};
	}
	std::ostringstream text;
	// An empty file leaves the text empty, which ParseSoundContent reports as not being a JSON
	// object.
	text << file.rdbuf();
	return ParseSoundContent(text.str(), path);
}

GameObject &BuildSoundManager(World &world, Transform &parent, const SoundContent &content)
{
	GameObject &object = world.CreateObject("SoundManager", &parent);
	SoundManager &soundManager = object.AddComponent<SoundManager>();
	object.AddComponent<AudioListener>();
	for(const SourceField &field : SOURCE_FIELDS)
	{
		const SoundSourceEntry *entry = content.Source(field.name);
		// A field left out of the content has been logged by the parser already; here it is
		// skipped, and the manager's reference stays as the component was created.
		if(!entry)
		{
			Log::Error(std::string("sound content: no source for ") + field.name +
			           "; that sound stays silent");
			continue;
		}
		// The member access binds tighter than .*, so this reads as soundManager.*(field.field):
		// the row's pointer selects the field to set.
		soundManager.*field.field = &AddSource(world, object.transform(), field.name, *entry, content);
	}
	// List order is kept, so otherCarHorns[2] of the content becomes the child "otherCarHorn2" and
	// element 2 of a list that started empty.
	for(size_t i = 0; i < content.otherCarHorns.size(); ++i)
		soundManager.otherCarHorn.emplace_back(&AddSource(world, object.transform(),
		                                                  "otherCarHorn" + std::to_string(i),
		                                                  content.otherCarHorns[i], content));
	return object;
}

void BuildRideMusic(World &world, int levelIndex, const SoundContent &content)
{
	// Points into content, so content must outlive this call; a temporary passed as the argument
	// does.
	const RideMusicEntry *entry = content.RideMusicOf(levelIndex);
	if(!entry)
	{
		Log::Error("sound content: no ride music for level " + std::to_string(levelIndex) +
		           "; add it to rideMusic in content/sound.json");
		return;
	}
	// Created without a parent, unlike the sound manager's sources, and named by level: level 3
	// gives "InGamePlayMusic3".
	GameObject &object = world.CreateObject("InGamePlayMusic" + std::to_string(levelIndex));
	AudioSource &source = object.AddComponent<AudioSource>();
	source.clip = ClipFor(content, entry->source.clip);
	source.loop = entry->source.loop;
	source.volume = entry->source.volume;
	object.AddComponent<RideMusic>().levelIndex = levelIndex;
}
