// SPDX-License-Identifier: MIT
// Every content loader that reads a parsed document, on arbitrary JSON: each one reads what it
// can and reports the rest, never crashing and never letting a number outside its range through.
#include "achievements/AchievementList.h"
#include "garage/GarageRoster.h"
#include "platform/Log.h"
#include "scenes/CarTemplates.h"
#include "scenes/GarageScene.h"
#include "scenes/RoadScene.h"
#include "scenes/art/Art.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool quiet = [] {
		Log::SetEcho(false);
		return true;
	}();
	(void)quiet;
	const nlohmann::json document = nlohmann::json::parse(data, data + size, nullptr, false);
	if(document.is_discarded())
		return 0;
	if(const auto road = RoadContentFromJson(document, "road.json"))
		if(!(road->segmentLength >= 10.f && road->segmentLength <= 2000.f) || road->segmentCount > 20)
			std::abort();
	if(const auto traffic = TrafficContentFromJson(document, "traffic.json"))
		if(traffic->preloadAmount < 0 || traffic->preloadAmount > 64)
			std::abort();
	ArtContentFromJson(document, "art.json");
	EnvironmentsFromJson(document, "environments.json");
	GarageContentFromJson(document, "garage.json");
	CarModelsFromJson(document, "cars.json");
	GarageRosterFromJson(document, "cars.json");
	AchievementListFromJson(document, "achievements.json");
	Log::ClearHistory();
	return 0;
}
