// SPDX-License-Identifier: MIT
#include "scenes/EnvironmentList.h"

#include "platform/ContentReader.h"
#include "platform/Log.h"
#include "scenes/SoundScene.h"

using json = nlohmann::json;

namespace {
	// Turns the parsed environments document into a checked list of entries and answers lookups on
	// it. Problems are gathered in one ContentReader while the walk goes on, and a single validity
	// check at the end decides between the whole list and nothing. LoadEnvironmentList turns that
	// nothing into an empty vector, so its callers test for emptiness. CheckRideMusicCovers then
	// compares a loaded list with the sound content in both directions.
	constexpr const char *ENVIRONMENTS_FILE = "environments.json";
	constexpr ContentReader::Range PRICE_RANGE{0, 1e6};

	void ReadTile(ContentReader &reader, const json &entry, const std::string &path, EnvironmentEntry &out)
	{
		const json *tile = reader.Object(entry, path, "tile");
		if(!tile)
			return;
		const std::string tilePath = ContentReader::Join(path, "tile");
		reader.OnlyKeys(*tile, tilePath, {"button", "caption", "recordName", "price", "unlockQuestion"});
		reader.NonEmptyString(*tile, tilePath, "button", out.button);
		reader.NonEmptyString(*tile, tilePath, "caption", out.caption);
		reader.NonEmptyString(*tile, tilePath, "recordName", out.recordName);
		// A tile with a price is lockable and asks its question; one without is always open.
		out.isLockable =
		    reader.Int(*tile, tilePath, "price", out.price, PRICE_RANGE, ContentReader::Presence::Optional);
		const bool hasQuestion = reader.NonEmptyString(*tile, tilePath, "unlockQuestion", out.unlockQuestion,
		                                               ContentReader::Presence::Optional);
		// A price of 500 without a question gives true against false and is reported. The IsValid
		// test keeps this message back once something else is wrong, because a price that failed
		// to read would look here like a missing one.
		if(out.isLockable != hasQuestion && reader.IsValid())
			reader.Error(tilePath,
			             "a lockable tile has both a price and an unlockQuestion, an open one neither");
	}
} // namespace

std::optional<std::vector<EnvironmentEntry>> EnvironmentListFromJson(const json &document,
                                                                     std::string_view fileName)
{
	ContentReader reader(fileName, "the game has no road levels until it is mended");
	if(!reader.IsObject(document, ""))
		return std::nullopt;
	const json *entries = reader.Array(document, "", "environments");
	if(!entries)
		return std::nullopt;
	if(entries->empty())
		reader.Error("environments", "must list at least one environment");
	std::vector<EnvironmentEntry> list;
	// A bad entry does not stop the loop, so one run can report problems in several entries.
	for(size_t i = 0; i < entries->size(); ++i)
	{
		const std::string path = ContentReader::Index("environments", i);
		const json &item = (*entries)[i];
		if(!reader.IsObject(item, path))
			continue;
		EnvironmentEntry entry;
		// The world's level follows the place in the list, so that one number names an
		// environment everywhere; the file states it to be read by a person.
		const int expectedLevel = static_cast<int>(i) + 1;
		// The comparison runs only after a successful read. The third entry has i = 2 and must
		// therefore state 3.
		if(reader.Int(item, path, "levelIndex", entry.levelIndex, ContentReader::Range{1, 999}) &&
		   entry.levelIndex != expectedLevel)
			reader.Error(ContentReader::Join(path, "levelIndex"),
			             "must be " + std::to_string(expectedLevel) +
			                 ", its place in the list counted from 1");
		reader.NonEmptyString(item, path, "name", entry.name);
		reader.Bool(item, path, "isNight", entry.isNight, ContentReader::Presence::Optional);
		ReadTile(reader, item, path, entry);
		// Only earlier entries are in the list, so a shared button is reported at the later one.
		// Empty names are passed over, or two tiles without a button would count as duplicates.
		for(const EnvironmentEntry &other : list)
			if(other.button == entry.button && !entry.button.empty())
				reader.Error(ContentReader::Join(path, "tile.button"),
				             "\"" + entry.button + "\" is the tile of another environment");
		// An entry with errors is stored too, so that later ones are still compared with its
		// button; the validity check below keeps it from getting out.
		list.push_back(std::move(entry));
	}
	if(!reader.IsValid())
		return std::nullopt;
	return list;
}

std::vector<EnvironmentEntry> LoadEnvironmentList()
{
	if(const std::optional<json> document =
	       LoadContentFile(ENVIRONMENTS_FILE, "the game has no road levels until it is mended"))
		if(std::optional<std::vector<EnvironmentEntry>> list =
		       EnvironmentListFromJson(*document, ENVIRONMENTS_FILE))
			return *list;
	return {};
}

const EnvironmentEntry *EnvironmentOfLevel(const std::vector<EnvironmentEntry> &list, int level)
{
	// The result points into the caller's vector and is good only while that vector lives and is
	// not reallocated.
	for(const EnvironmentEntry &entry : list)
		if(entry.levelIndex == level)
			return &entry;
	return nullptr;
}

bool CheckRideMusicCovers(const std::vector<EnvironmentEntry> &list, const SoundContent &sound)
{
	// Both loops run to their end instead of returning at the first gap, so one run logs the full
	// mismatch.
	bool isCovered = true;
	for(const EnvironmentEntry &entry : list)
		if(!sound.RideMusicOf(entry.levelIndex))
		{
			Log::Error(std::string(ENVIRONMENTS_FILE) + ": environment \"" + entry.name + "\" (level " +
			           std::to_string(entry.levelIndex) +
			           ") has no ride music: add it to rideMusic in sound.json");
			isCovered = false;
		}
	for(size_t i = 0; i < sound.rideMusic.size(); ++i)
		if(!EnvironmentOfLevel(list, sound.rideMusic[i].level))
		{
			Log::Error("sound.json: " + ContentReader::Index("rideMusic", i) + ".level: level " +
			           std::to_string(sound.rideMusic[i].level) + " is no environment of " +
			           ENVIRONMENTS_FILE);
			isCovered = false;
		}
	return isCovered;
}
