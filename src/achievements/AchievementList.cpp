// SPDX-License-Identifier: MIT
#include "achievements/AchievementList.h"

#include "achievements/Achievements.h"
#include "platform/ContentReader.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <set>

using nlohmann::json;

namespace {
	// Turns the achievements document into an AchievementList, checking it against the table of
	// stored achievements on the way. Control goes from Read down through ReadGroup to ReadItem,
	// each of which adds its result to its parent only once it has passed its checks. The keys
	// accepted so far are shared across all groups, and Read compares them with the table at the
	// end, so that last step must follow the groups.
	constexpr const char *LIST_FILE = "achievements.json";

	// Keeps what is sound: a fault costs only the value, item or group it is in.
	class ListReader {
	public:
		explicit ListReader(std::string_view fileName) : reader(fileName) {}

		void ReadItem(const json &entry, const std::string &path, AchievementListGroup &group)
		{
			if(!entry.is_object())
			{
				reader.Error(path, "must be an object with \"key\", \"title\" and \"description\"");
				return;
			}
			reader.OnlyKeys(entry, path, {"key", "title", "description"});
			AchievementListItem item;
			// Each field read on its own, not through `&&`: every missing field is reported, not
			// only the first.
			const bool hasKey = reader.NonEmptyString(entry, path, "key", item.key);
			const bool hasTitle = reader.NonEmptyString(entry, path, "title", item.title);
			const bool hasDescription = reader.NonEmptyString(entry, path, "description", item.description);
			const bool isComplete = hasKey && hasTitle && hasDescription;
			if(!isComplete)
				return;
			if(!FindAchievement(item.key))
			{
				reader.Error(path + ".key",
				             "\"" + item.key +
				                 "\" is not a stored achievement key (keys keep their stored "
				                 "spelling, e.g. \"SpeedyBegginer\", \"CloseOvertakeMaseter\"); "
				                 "left out");
				return;
			}
			// Reached only by complete items with a known key, so a rejected entry does not block
			// a later sound one. The set spans groups: a key accepted in the first group is
			// refused in the second. The insert copies the key, which leaves the item whole for
			// the move below.
			if(!listed.insert(item.key).second)
			{
				reader.Error(path + ".key", "\"" + item.key + "\" is listed already; left out here");
				return;
			}
			group.achievements.push_back(std::move(item));
		}

		void ReadGroup(const json &entry, const std::string &path, AchievementList &list)
		{
			if(!entry.is_object())
			{
				reader.Error(path, "must be an object with \"name\", \"title\" and \"achievements\"");
				return;
			}
			reader.OnlyKeys(entry, path, {"name", "title", "achievements"});
			AchievementListGroup group;
			// The || stops at the first failure, so a group without a name is dropped before its
			// title is looked at. A dropped group never reaches its items, and their keys are then
			// reported as missing unless another group lists them.
			if(!reader.NonEmptyString(entry, path, "name", group.name) ||
			   !reader.NonEmptyString(entry, path, "title", group.title))
				return;
			// The name becomes an object name that scripts find by path.
			if(!std::all_of(group.name.begin(), group.name.end(),
			                [](unsigned char c) { return std::isalnum(c); }))
			{
				reader.Error(path + ".name", "\"" + group.name + "\" must be letters and digits only");
				return;
			}
			const json *items = reader.Array(entry, path, "achievements");
			if(!items)
				return;
			for(size_t i = 0; i < items->size(); ++i)
				ReadItem((*items)[i], ContentReader::Index(path + ".achievements", i), group);
			// Added even when every item was left out, so a group can have a heading and no
			// achievements.
			list.groups.push_back(std::move(group));
		}

		AchievementList Read(const json &document)
		{
			AchievementList list;
			// Returns before the check for missing achievements, so a document of the wrong type
			// does not also bring one error for each table entry.
			if(!reader.IsObject(document, ""))
				return list;
			reader.OnlyKeys(document, "", {"earnedText", "notEarnedText", "groups"});
			reader.NonEmptyString(document, "", "earnedText", list.earnedText);
			reader.NonEmptyString(document, "", "notEarnedText", list.notEarnedText);
			if(const json *groups = reader.Array(document, "", "groups"))
				for(size_t i = 0; i < groups->size(); ++i)
					ReadGroup((*groups)[i], ContentReader::Index("groups", i), list);
			for(const Achievement &achievement : AchievementTable())
				if(!listed.count(achievement.key))
					reader.Error("groups", std::string("missing achievement \"") + achievement.key +
					                           "\": no group lists it, so the screen does not show it");
			return list;
		}

	private:
		ContentReader reader;
		// Never cleared, so a reader serves one document: a second Read would refuse the keys of
		// the first as duplicates.
		std::set<std::string> listed;
	};
} // namespace

AchievementList AchievementListFromJson(const json &document, std::string_view fileName)
{
	return ListReader(fileName).Read(document);
}

AchievementList LoadAchievementList()
{
	const std::optional<json> document = LoadContentFile(LIST_FILE, "the achievements screen lists nothing");
	// The list returned here has no groups but keeps the default texts for a row's state.
	if(!document)
		return {};
	return AchievementListFromJson(*document, LIST_FILE);
}
