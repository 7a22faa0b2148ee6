// SPDX-License-Identifier: MIT
#include "garage/GarageRoster.h"

#include "core/Constants.h"
#include "garage/CarIndividual.h"
#include "platform/ContentReader.h"
#include "platform/NumberFormat.h"

#include <cmath>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {
	constexpr const char *CARS_FILE = "cars.json";

	// A [minimum, maximum] pair whose maximum lies whole upgrade steps above the minimum.
	void ReadRange(ContentReader &reader, const json &object, const std::string &path, const char *key,
	               float &minimum, float &maximum)
	{
		glm::vec2 range;
		// When the pair cannot be read, minimum and maximum keep the values the caller passed in.
		if(!reader.Vector2(object, path, key, range, "[minimum, maximum] in percent"))
			return;
		minimum = range.x;
		maximum = range.y;
		// With 5-point steps, [60, 85] gives 5 steps and passes, [60, 83] gives 4.6 and is
		// refused, and equal ends give 0 steps, which is allowed. A maximum below the minimum
		// gives a negative count and is refused too.
		const float steps = (maximum - minimum) / Constants::ON_UPGRADE_INCREASE_PERCENTAGE;
		// The garage compares the raised minimum with the maximum exactly.
		if(steps < 0.f || steps != std::floor(steps))
			reader.Error(ContentReader::Join(path, key),
			             "the maximum must be a whole number of " +
			                 std::to_string(static_cast<int>(Constants::ON_UPGRADE_INCREASE_PERCENTAGE)) +
			                 "-point steps at or above the minimum, or it is never reached");
	}

	// true (locked) / false per element.
	std::vector<bool> ReadLocks(ContentReader &reader, const json &object, const std::string &path,
	                            const char *key)
	{
		std::vector<bool> locks;
		const json *values = reader.Array(object, path, key);
		if(!values)
			return locks;
		const std::string at = ContentReader::Join(path, key);
		for(size_t i = 0; i < values->size(); ++i)
		{
			// An element that BoolValue turns down is not added, so the result can be shorter than
			// the stored array.
			bool isLocked = false;
			if(reader.BoolValue((*values)[i], ContentReader::Index(at, i), isLocked))
				locks.push_back(isLocked);
		}
		return locks;
	}
} // namespace

GarageRoster GarageRosterFromJson(const json &document, std::string_view fileName)
{
	// One reader serves the whole document, so the loop can carry on past a bad entry and report
	// problems in several cars; IsValid settles the outcome at the end.
	ContentReader reader(fileName);
	GarageRoster roster;
	if(!reader.IsObject(document, ""))
		return {};
	// The locks are read before the cars because the lengths of these two lists are what each
	// car's colour and wheel-set counts are compared with.
	if(const json *locks = reader.Object(document, "", "garageStartingLocks"))
	{
		reader.OnlyKeys(*locks, "garageStartingLocks", {"wheelSets", "colors"});
		roster.startingWheelLocks = ReadLocks(reader, *locks, "garageStartingLocks", "wheelSets");
		roster.startingColorLocks = ReadLocks(reader, *locks, "garageStartingLocks", "colors");
	}
	if(const json *raceCars = reader.Array(document, "", "raceCars"))
		for(size_t i = 0; i < raceCars->size(); ++i)
		{
			const json &entry = (*raceCars)[i];
			const std::string path = ContentReader::Index("raceCars", i);
			if(!reader.IsObject(entry, path))
				continue;
			GarageCarModel model;
			reader.String(entry, path, "name", model.name);
			// Each count is compared with its lock array only once it has been read, so a
			// broken count is reported once.
			const bool hasWheelSets = reader.Int(entry, path, "wheelSets", model.wheelSetCount, 1);
			const json *garage = reader.Object(entry, path, "garage");
			if(!garage)
				continue;
			const std::string at = path + ".garage";
			reader.OnlyKeys(*garage, at, {"price", "priceText", "speed", "handling", "brake", "colors"});
			reader.Int(*garage, at, "price", model.price, 0);
			reader.String(*garage, at, "priceText", model.priceForDisplay);
			ReadRange(reader, *garage, at, "speed", model.minimumSpeed, model.maximumSpeed);
			ReadRange(reader, *garage, at, "handling", model.minimumHandling, model.maximumHandling);
			ReadRange(reader, *garage, at, "brake", model.minimumBrake, model.maximumBrake);
			const bool hasColors = reader.Int(*garage, at, "colors", model.colorCount, 1);
			const auto rating = entry.find("speedRating");
			// The comparison is exact: a speedRating of 62 with a speed range of [60, 80] is an
			// error. A rating that is absent or not a number is not judged here.
			if(rating != entry.end() && rating->is_number() && rating->get<float>() != model.minimumSpeed)
				reader.Error(at + ".speed", "the minimum must equal speedRating (" +
				                                NumberFormat::General(rating->get<float>()) +
				                                ") so that the garage bars show what a ride uses");
			// One set of starting locks serves every car, so all cars need the same number of
			// colours: with 6 starting locks, a car with 7 colours would have one without a lock
			// value.
			if(hasColors && static_cast<size_t>(model.colorCount) != roster.startingColorLocks.size())
				reader.Error(at + ".colors", "must equal the length of garageStartingLocks.colors");
			if(hasWheelSets && static_cast<size_t>(model.wheelSetCount) != roster.startingWheelLocks.size())
				reader.Error(path + ".wheelSets", "must equal the length of garageStartingLocks.wheelSets");
			roster.cars.push_back(model);
		}
	// The roster is returned whole or not at all. A car's position is its id, so a list with a
	// skipped entry would move the later cars to lower ids and match them with the wrong stored
	// records.
	if(!reader.IsValid())
		return {};
	return roster;
}

GarageRoster LoadGarageRoster()
{
	const std::optional<json> document = LoadContentFile(CARS_FILE, "the garage has no roster");
	if(!document)
		return {};
	return GarageRosterFromJson(*document, CARS_FILE);
}

// The model's name and wheelSetCount are not passed on here, so a caller that needs them has to
// take them from the model.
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
