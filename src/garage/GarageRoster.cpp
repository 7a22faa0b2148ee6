// SPDX-License-Identifier: MIT
#include "garage/GarageRoster.h"

#include "core/Constants.h"
#include "garage/CarIndividual.h"
#include "platform/Log.h"
#include "platform/NumberFormat.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {
	constexpr const char *CARS_FILE = "cars.json";

	class GarageReader {
	public:
		explicit GarageReader(std::string_view fileName) : fileName(fileName) {}

		void Error(const std::string &keyPath, const std::string &what)
		{
			Log::Error(std::string(fileName) + ": " + keyPath + ": " + what);
			isValid = false;
		}
		const json *Member(const json &object, const std::string &path, const char *key)
		{
			const auto found = object.is_object() ? object.find(key) : object.end();
			if(!object.is_object() || found == object.end())
			{
				Error(path + "." + key, "missing");
				return nullptr;
			}
			return &*found;
		}
		void OnlyKeys(const json &object, const std::string &path, std::initializer_list<const char *> known)
		{
			for(auto item = object.begin(); item != object.end(); ++item)
			{
				bool isKnown = false;
				for(const char *key : known)
					isKnown = isKnown || item.key() == key;
				if(!isKnown)
					Error(path + "." + item.key(), "unknown key");
			}
		}
		int Whole(const json &object, const std::string &path, const char *key, int minimum)
		{
			const json *value = Member(object, path, key);
			if(value && value->is_number_integer() && value->get<long long>() >= minimum &&
			   value->get<long long>() <= INT32_MAX)
				return static_cast<int>(value->get<long long>());
			if(value)
				Error(path + "." + key, "must be a whole number from " + std::to_string(minimum));
			return minimum;
		}
		// A [minimum, maximum] pair whose maximum lies whole upgrade steps above the minimum.
		void Range(const json &object, const std::string &path, const char *key, float &minimum,
		           float &maximum)
		{
			const json *value = Member(object, path, key);
			if(!value)
				return;
			const std::string where = path + "." + key;
			if(!value->is_array() || value->size() != 2 || !(*value)[0].is_number() ||
			   !(*value)[1].is_number())
			{
				Error(where, "must be [minimum, maximum] in percent");
				return;
			}
			minimum = (*value)[0].get<float>();
			maximum = (*value)[1].get<float>();
			const float steps = (maximum - minimum) / Constants::ON_UPGRADE_INCREASE_PERCENTAGE;
			// The garage compares the raised minimum with the maximum exactly.
			if(steps < 0.f || steps != std::floor(steps))
				Error(where, "the maximum must be a whole number of " +
				                 std::to_string(static_cast<int>(Constants::ON_UPGRADE_INCREASE_PERCENTAGE)) +
				                 "-point steps at or above the minimum, or it is never reached");
		}
		std::vector<bool> Locks(const json &object, const std::string &path, const char *key)
		{
			std::vector<bool> locks;
			const json *value = Member(object, path, key);
			if(!value)
				return locks;
			bool isBooleans = value->is_array();
			if(isBooleans)
				for(const json &element : *value)
				{
					isBooleans = isBooleans && element.is_boolean();
					if(element.is_boolean())
						locks.push_back(element.get<bool>());
				}
			if(!isBooleans)
				Error(path + "." + key, "must be an array of true (locked) / false");
			return locks;
		}

		std::string_view fileName;
		bool isValid = true;
	};
} // namespace

GarageRoster GarageRosterFromJson(const json &document, std::string_view fileName)
{
	GarageReader reader(fileName);
	GarageRoster roster;
	if(const json *locks = reader.Member(document, "(document)", "garageStartingLocks"))
	{
		reader.OnlyKeys(*locks, "garageStartingLocks", {"wheelSets", "colors"});
		roster.startingWheelLocks = reader.Locks(*locks, "garageStartingLocks", "wheelSets");
		roster.startingColorLocks = reader.Locks(*locks, "garageStartingLocks", "colors");
	}
	const json *raceCars = reader.Member(document, "(document)", "raceCars");
	if(raceCars && !raceCars->is_array())
		reader.Error("raceCars", "must be an array");
	else if(raceCars)
		for(size_t i = 0; i < raceCars->size(); ++i)
		{
			const json &entry = (*raceCars)[i];
			const std::string path = "raceCars[" + std::to_string(i) + "]";
			GarageCarModel model;
			if(const json *name = reader.Member(entry, path, "name"); name && name->is_string())
				model.name = name->get<std::string>();
			model.wheelSetCount = reader.Whole(entry, path, "wheelSets", 1);
			const json *garage = reader.Member(entry, path, "garage");
			if(!garage)
				continue;
			const std::string at = path + ".garage";
			reader.OnlyKeys(*garage, at, {"price", "priceText", "speed", "handling", "brake", "colors"});
			model.price = reader.Whole(*garage, at, "price", 0);
			if(const json *text = reader.Member(*garage, at, "priceText"); text && text->is_string())
				model.priceForDisplay = text->get<std::string>();
			else if(text)
				reader.Error(at + ".priceText", "must be a string");
			reader.Range(*garage, at, "speed", model.minimumSpeed, model.maximumSpeed);
			reader.Range(*garage, at, "handling", model.minimumHandling, model.maximumHandling);
			reader.Range(*garage, at, "brake", model.minimumBrake, model.maximumBrake);
			model.colorCount = reader.Whole(*garage, at, "colors", 1);
			const json *rating =
			    entry.is_object() && entry.contains("speedRating") ? &entry["speedRating"] : nullptr;
			if(rating && rating->is_number() && rating->get<float>() != model.minimumSpeed)
				reader.Error(at + ".speed", "the minimum must equal speedRating (" +
				                                NumberFormat::General(rating->get<float>()) +
				                                ") so that the garage bars show what a ride uses");
			if(static_cast<size_t>(model.colorCount) != roster.startingColorLocks.size())
				reader.Error(at + ".colors", "must equal the length of garageStartingLocks.colors");
			if(static_cast<size_t>(model.wheelSetCount) != roster.startingWheelLocks.size())
				reader.Error(path + ".wheelSets", "must equal the length of garageStartingLocks.wheelSets");
			roster.cars.push_back(model);
		}
	if(!reader.isValid)
		return {};
	return roster;
}

GarageRoster LoadGarageRoster()
{
	const std::string path = std::string(SLIPSTREAM_CONTENT_DIR) + "/" + CARS_FILE;
	std::ifstream in(path);
	const json document = in ? json::parse(in, nullptr, false) : json(json::value_t::discarded);
	if(document.is_discarded())
	{
		Log::Error(std::string(CARS_FILE) + ": cannot open or parse " + path + "; the garage has no roster");
		return {};
	}
	return GarageRosterFromJson(document, CARS_FILE);
}

void ApplyGarageModel(CarIndividual &car, const GarageCarModel &model)
{
	car.carPrice = model.price;
	car.priceForDisplay = model.priceForDisplay;
	car.minimumForwardSpeedPercentage = model.minimumSpeed;
	car.maximumForwardSpeedPercentage = model.maximumSpeed;
	car.minimumHandlingPercentage = model.minimumHandling;
	car.maximumHandlingPercentage = model.maximumHandling;
	car.minimumBrakePercentage = model.minimumBrake;
	car.maximumBrakePercentage = model.maximumBrake;
	car.carColorCount = model.colorCount;
}
