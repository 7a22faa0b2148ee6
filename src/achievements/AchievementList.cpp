// SPDX-License-Identifier: MIT
#include "achievements/AchievementList.h"

#include "achievements/Achievements.h"
#include "platform/Log.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>

using nlohmann::json;

namespace {
	constexpr const char *LIST_FILE = "achievements.json";

	class ListReader {
	public:
		explicit ListReader(std::string_view fileName) : fileName(fileName) {}

		void Error(const std::string &keyPath, const std::string &what)
		{
			Log::Error(std::string(fileName) + ": " + keyPath + ": " + what);
		}
		void OnlyKeys(const json &object, const std::string &path, std::initializer_list<const char *> known)
		{
			for(auto item = object.begin(); item != object.end(); ++item)
				if(std::none_of(known.begin(), known.end(),
				                [&](const char *key) { return item.key() == key; }))
					Error(path + item.key(), "unknown key");
		}
		// The member's text; false (after a report) when it is absent or not a non-empty text.
		bool Text(const json &object, const std::string &path, const char *key, std::string &out)
		{
			const auto found = object.find(key);
			if(found == object.end())
			{
				Error(path + key, "missing field");
				return false;
			}
			if(!found->is_string() || found->get<std::string>().empty())
			{
				Error(path + key, "must be a non-empty text");
				return false;
			}
			out = found->get<std::string>();
			return true;
		}

		void ReadItem(const json &entry, const std::string &path, AchievementListGroup &group)
		{
			if(!entry.is_object())
			{
				Error(path, "must be an object with \"key\", \"title\" and \"description\"");
				return;
			}
			OnlyKeys(entry, path + ".", {"key", "title", "description"});
			AchievementListItem item;
			// `&`, not `&&`: every missing field is reported, not only the first.
			const bool isComplete = Text(entry, path + ".", "key", item.key) &
			                        Text(entry, path + ".", "title", item.title) &
			                        Text(entry, path + ".", "description", item.description);
			if(!isComplete)
				return;
			if(!FindAchievement(item.key))
			{
				Error(path + ".key",
				      "\"" + item.key +
				          "\" is not a stored achievement key (keys keep their stored spelling, "
				          "e.g. \"SpeedyBegginer\", \"CloseOvertakeMaseter\"); left out");
				return;
			}
			if(!listed.insert(item.key).second)
			{
				Error(path + ".key", "\"" + item.key + "\" is listed already; left out here");
				return;
			}
			group.achievements.push_back(std::move(item));
		}

		void ReadGroup(const json &entry, const std::string &path, AchievementList &list)
		{
			if(!entry.is_object())
			{
				Error(path, "must be an object with \"name\", \"title\" and \"achievements\"");
				return;
			}
			OnlyKeys(entry, path + ".", {"name", "title", "achievements"});
			AchievementListGroup group;
			if(!Text(entry, path + ".", "name", group.name) || !Text(entry, path + ".", "title", group.title))
				return;
			// The name becomes an object name that scripts find by path.
			if(!std::all_of(group.name.begin(), group.name.end(),
			                [](unsigned char c) { return std::isalnum(c); }))
			{
				Error(path + ".name", "\"" + group.name + "\" must be letters and digits only");
				return;
			}
			const auto items = entry.find("achievements");
			if(items == entry.end() || !items->is_array())
			{
				Error(path + ".achievements", items == entry.end() ? "missing field" : "must be an array");
				return;
			}
			for(size_t i = 0; i < items->size(); ++i)
				ReadItem((*items)[i], path + ".achievements[" + std::to_string(i) + "]", group);
			list.groups.push_back(std::move(group));
		}

		AchievementList Read(const json &document)
		{
			AchievementList list;
			if(!document.is_object())
			{
				Error("(document)", "must be a JSON object");
				return list;
			}
			OnlyKeys(document, "", {"earnedText", "notEarnedText", "groups"});
			Text(document, "", "earnedText", list.earnedText);
			Text(document, "", "notEarnedText", list.notEarnedText);
			const auto groups = document.find("groups");
			if(groups == document.end() || !groups->is_array())
				Error("groups", groups == document.end() ? "missing field" : "must be an array");
			else
				for(size_t i = 0; i < groups->size(); ++i)
					ReadGroup((*groups)[i], "groups[" + std::to_string(i) + "]", list);
			for(const Achievement &achievement : AchievementTable())
				if(!listed.count(achievement.key))
					Error("groups", std::string("missing achievement \"") + achievement.key +
					                    "\": no group lists it, so the screen does not show it");
			return list;
		}

	private:
		std::string_view fileName;
		std::set<std::string> listed;
	};
} // namespace

AchievementList AchievementListFromJson(const json &document, std::string_view fileName)
{
	return ListReader(fileName).Read(document);
}

AchievementList LoadAchievementList()
{
	const std::string path = std::string(SLIPSTREAM_CONTENT_DIR) + "/" + LIST_FILE;
	std::ifstream in(path);
	const json document = in ? json::parse(in, nullptr, false) : json(json::value_t::discarded);
	if(document.is_discarded())
	{
		Log::Error(std::string(LIST_FILE) + ": cannot open or parse " + path +
		           "; the achievements screen lists nothing");
		return {};
	}
	return AchievementListFromJson(document, LIST_FILE);
}
