// SPDX-License-Identifier: MIT
#include "Snapshot.h"

#include "UiQueries.h"
#include "core/GameManager.h"
#include "core/GameManagerFields.h"
#include "screens/UIManager.h"
#include "traffic/TrafficSnapshot.h"
#include "vehicle/PlayerSnapshot.h"
#include "platform/JsonFloat.h"
#include "platform/World.h"

#include <charconv>

namespace {
	nlohmann::ordered_json TimeSection(World &world)
	{
		nlohmann::ordered_json time;
		time["frame"] = world.time.FrameCount();
		time["clock"] = world.time.GameClock();
		time["timeScale"] = JsonFloat(world.time.timeScale);
		time["level"] = world.LevelIndex();
		time["levelName"] = world.LevelName();
		time["utc"] = UtcClock::Format(world.clock.Now());
		return time;
	}

	nlohmann::ordered_json GameSection()
	{
		// Look the manager up without creating one: a snapshot must not change the game.
		if(GameManager::applicationIsQuitting)
			return nullptr;
		GameManager *game = World::Current().FindObjectOfType<GameManager>();
		return game ? GameManagerFields::Of(*game) : nlohmann::ordered_json(nullptr);
	}
}

nlohmann::ordered_json TakeSnapshot(World &world)
{
	nlohmann::ordered_json snapshot;
	snapshot["time"] = TimeSection(world);
	snapshot["game"] = GameSection();
	const UIManager *screens = UIManager::applicationIsQuitting ? nullptr : world.FindObjectOfType<UIManager>();
	snapshot["screens"] = screens ? screens->ScreenStates() : nlohmann::ordered_json::object();
	nlohmann::ordered_json labels = nlohmann::ordered_json::array();
	for(const LabelEntry &label : ActiveLabelEntries(world))
		labels.push_back({{"path", label.path}, {"text", label.text}});
	snapshot["labels"] = std::move(labels);
	nlohmann::ordered_json buttons = nlohmann::ordered_json::array();
	for(const std::string &path : ActiveButtonPaths(world))
		buttons.push_back(path);
	snapshot["buttons"] = std::move(buttons);
	snapshot["player"] = PlayerSnapshot();
	snapshot["traffic"] = TrafficSnapshot(world);
	return snapshot;
}

const nlohmann::ordered_json *SnapshotField(const nlohmann::ordered_json &snapshot, const std::string &path)
{
	const nlohmann::ordered_json *current = &snapshot;
	size_t start = 0;
	while(start <= path.size())
	{
		const size_t dot = path.find('.', start);
		const std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
		if(current->is_object())
		{
			auto it = current->find(part);
			if(it == current->end())
				return nullptr;
			current = &*it;
		}
		else if(current->is_array())
		{
			size_t index = 0;
			const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), index);
			if(error == std::errc() && end == part.data() + part.size())
			{
				if(index >= current->size())
					return nullptr;
				current = &(*current)[index];
			}
			else
			{
				// A name picks the first entry whose "path" (or "name") is that name or ends
				// with "/name": labels.CountDown.text, traffic.OtherBus1(Clone).speed.
				const nlohmann::ordered_json *match = nullptr;
				for(const auto &entry : *current)
				{
					const auto key = entry.is_object() ? (entry.contains("path") ? entry.find("path") : entry.find("name"))
					                                   : entry.end();
					if(key == entry.end() || !key->is_string())
						continue;
					if(PathEndsWith(key->get_ref<const std::string &>(), part))
					{
						match = &entry;
						break;
					}
				}
				if(!match)
					return nullptr;
				current = match;
			}
		}
		else
			return nullptr;
		if(dot == std::string::npos)
			break;
		start = dot + 1;
	}
	return current;
}
