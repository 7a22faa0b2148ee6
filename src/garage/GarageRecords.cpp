// SPDX-License-Identifier: MIT
#include "garage/GarageRecords.h"

#include <nlohmann/json.hpp>
#include <utility>

using nlohmann::ordered_json;

namespace {
	constexpr int FIRST_LEVEL = 1; // levels count from 1 (not upgraded)
	// Each level adds 5 points to a stat's minimum percentage until it meets the maximum, so no
	// stat goes past 100 / 5 levels above the first; a larger stored level is damage.
	constexpr int LAST_LEVEL = 21;
	constexpr int FIRST_CAR = 0; // the car that is bought from the start

	// A null pointer is written as an empty array, so the key is still there with the kind that
	// ReadLocks looks for.
	ordered_json LockArray(const std::shared_ptr<std::vector<bool>> &locks)
	{
		ordered_json array = ordered_json::array();
		if(locks)
			for(bool locked : *locks)
				array.push_back(locked);
		return array;
	}

	// The member of an entry, or null when absent or of the wrong kind.
	const ordered_json *Member(const ordered_json &entry, const char *key,
	                           bool (ordered_json::*isKind)() const)
	{
		// isKind points to one of the library's is_... tests and is called on the found value, so
		// a caller can use get on a non-null result without a type exception. The result points
		// into entry, so the document has to outlive it.
		const auto found = entry.find(key);
		if(found == entry.end() || !((*found).*isKind)())
			return nullptr;
		return &*found;
	}

	std::string Where(const char *list, size_t index, const char *member)
	{
		return std::string(list) + "[" + std::to_string(index) + "]." + member;
	}

	// The top-level list, or null (with the problem noted) when the text holds none.
	const ordered_json *TopList(const ordered_json &document, const char *member, RecordReadResult &result)
	{
		// Unparsable text is reported on its own and returns here, so it does not also produce the
		// missing-array problem below.
		if(document.is_discarded())
		{
			result.isLossy = true;
			result.problems.push_back("not readable as JSON");
			return nullptr;
		}
		const ordered_json *list =
		    document.is_object() ? Member(document, member, &ordered_json::is_array) : nullptr;
		if(!list)
		{
			result.isLossy = true;
			result.problems.push_back(std::string("no \"") + member + "\" array");
		}
		return list;
	}

	void NoteExtraEntries(const ordered_json *list, int carCount, const char *member,
	                      RecordReadResult &result)
	{
		// A null list was already reported by TopList. Nothing is removed here: with 5 entries for
		// 3 cars this only records the loss, and the extra entries drop out because the read loops
		// stop at the car count.
		if(list && list->size() > static_cast<size_t>(carCount))
		{
			result.isLossy = true;
			result.problems.push_back(std::to_string(list->size()) + " \"" + member + "\" entries for " +
			                          std::to_string(carCount) + " cars; the extra ones are dropped");
		}
	}

	// A lock array read over the starting locks: the readable prefix, starting values after it.
	std::shared_ptr<std::vector<bool>> ReadLocks(const ordered_json &entry, const char *key, size_t index,
	                                             const std::vector<bool> &starting, RecordReadResult &result)
	{
		// Starting from a copy means that an element the loop does not reach or cannot read
		// already holds its starting value. The copy also belongs to this car alone, so unlocking
		// an element in place does not change another car's locks.
		auto locks = std::make_shared<std::vector<bool>>(starting);
		const ordered_json *array = Member(entry, key, &ordered_json::is_array);
		if(!array)
		{
			result.isLossy = true;
			result.problems.push_back(Where("visualAppearance", index, key) + " missing or not an array");
			return locks;
		}
		size_t i = 0;
		for(; i < array->size() && i < starting.size(); ++i)
		{
			const ordered_json &element = (*array)[i];
			if(element.is_boolean())
				(*locks)[i] = element.get<bool>();
			else
			{
				// The loop goes on after a bad element: a stored [false, 3, false] over three
				// locked starting values gives false, true, false.
				result.isLossy = true;
				result.problems.push_back(Where("visualAppearance", index, key) + "[" + std::to_string(i) +
				                          "] not a boolean");
			}
		}
		// Either mismatch leaves a problem line, so a result can list problems without being
		// lossy: 2 stored elements for 3 starting ones are only noted, while 4 for 3 also set
		// isLossy.
		if(array->size() != starting.size())
		{
			// A longer array loses its extra elements; a shorter one only gains starting values.
			result.isLossy = result.isLossy || array->size() > starting.size();
			result.problems.push_back(Where("visualAppearance", index, key) + " holds " +
			                          std::to_string(array->size()) + " elements for " +
			                          std::to_string(starting.size()));
		}
		return locks;
	}

	int ReadIndex(const ordered_json &entry, const char *key, size_t index, size_t count,
	              RecordReadResult &result)
	{
		// The range is tested as long long before narrowing to int, so a value such as 4294967297
		// is refused instead of being cut down to a small index that looks valid. With a count of
		// 4, the values 0 to 3 pass, and 4 is reported and replaced by 0.
		const ordered_json *value = Member(entry, key, &ordered_json::is_number_integer);
		if(value && value->get<long long>() >= 0 && value->get<long long>() < static_cast<long long>(count))
			return static_cast<int>(value->get<long long>());
		// Index 0 with an empty array is what a first launch stores too.
		if(value && value->get<long long>() == 0)
			return 0;
		result.isLossy = true;
		result.problems.push_back(Where("visualAppearance", index, key) + " missing or outside 0.." +
		                          std::to_string(count) + "; 0 is used");
		return 0;
	}
} // namespace

Upgrades::Upgrades(bool isCarLocked, int carHandling, int carSpeed, int carBrake)
    : isCarLocked(isCarLocked), carHandling(carHandling), carSpeed(carSpeed), carBrake(carBrake)
{
}

// The parameters pair each lock array with its index, while the initialisers follow the
// declaration order of the members. The pointers are moved in and the arrays are not copied, so
// the entry shares them with any other holder.
VisualAppearance::VisualAppearance(std::string playerCarName,
                                   std::shared_ptr<std::vector<bool>> isTyreMaterialsLocked,
                                   int currentTyreMaterialID,
                                   std::shared_ptr<std::vector<bool>> isCarColorsLocked,
                                   int currentCarColorID)
    : playerCarName(std::move(playerCarName)), isTyreMaterialsLocked(std::move(isTyreMaterialsLocked)),
      isCarColorsLocked(std::move(isCarColorsLocked)), currentTyreMaterialID(currentTyreMaterialID),
      currentCarColorID(currentCarColorID)
{
}

std::string ToJson(const UpgradeList &list)
{
	ordered_json array = ordered_json::array();
	// ordered_json keeps keys in the order of insertion, so the order of these pairs is the order
	// in the stored text; plain json would sort them by name.
	for(const Upgrades &entry : list.upgrades)
		array.push_back(ordered_json{{"isCarLocked", entry.isCarLocked},
		                             {"carHandling", entry.carHandling},
		                             {"carSpeed", entry.carSpeed},
		                             {"carBrake", entry.carBrake}});
	ordered_json document = ordered_json::object();
	document["upgrades"] = std::move(array);
	return document.dump();
}

std::string ToJson(const VisualAppearanceList &list)
{
	ordered_json array = ordered_json::array();
	for(const VisualAppearance &entry : list.visualAppearance)
	{
		ordered_json object = ordered_json::object();
		object["playerCarName"] = entry.playerCarName;
		object["isTyreMaterialsLocked"] = LockArray(entry.isTyreMaterialsLocked);
		object["isCarColorsLocked"] = LockArray(entry.isCarColorsLocked);
		object["currentTyreMaterialID"] = entry.currentTyreMaterialID;
		object["currentCarColorID"] = entry.currentCarColorID;
		array.push_back(std::move(object));
	}
	ordered_json document = ordered_json::object();
	document["visualAppearance"] = std::move(array);
	// With its default settings dump throws on a string that is not valid UTF-8, so playerCarName
	// has to be valid UTF-8.
	return document.dump();
}

Upgrades StartingUpgrades(int carId)
{
	return Upgrades(carId != FIRST_CAR, FIRST_LEVEL, FIRST_LEVEL, FIRST_LEVEL);
}

VisualAppearance StartingAppearance(const std::string &carName, const std::vector<bool> &startingTyreLocks,
                                    const std::vector<bool> &startingColorLocks)
{
	// Each call copies both vectors into new shared arrays, so two cars built from the same
	// starting locks can be unlocked separately.
	return VisualAppearance(carName, std::make_shared<std::vector<bool>>(startingTyreLocks), 0,
	                        std::make_shared<std::vector<bool>>(startingColorLocks), 0);
}

RecordReadResult ReadUpgradeList(const std::string &text, int carCount, UpgradeList &out)
{
	RecordReadResult result;
	// With exceptions turned off, bad text yields a discarded value, which TopList turns into a
	// null list. The loop then rebuilds every car, so out has carCount entries even for unusable
	// text. The list points into document, which therefore has to stay alive through the loop.
	const ordered_json document = ordered_json::parse(text, nullptr, false);
	const ordered_json *list = TopList(document, "upgrades", result);
	NoteExtraEntries(list, carCount, "upgrades", result);
	out.upgrades.clear();
	for(int car = 0; car < carCount; ++car)
	{
		const size_t i = static_cast<size_t>(car);
		// The entry begins with the starting values and stored members are laid over it one by
		// one, so one bad member does not cost the car its other stored values.
		Upgrades entry = StartingUpgrades(car);
		// A missing entry counts as rebuilt but is not a loss: 3 stored entries for 5 cars give
		// rebuiltEntries 2 and leave isLossy as it was.
		if(!list || i >= list->size())
		{
			++result.rebuiltEntries;
			out.upgrades.push_back(entry);
			continue;
		}
		const ordered_json &stored = (*list)[i];
		if(!stored.is_object())
		{
			result.isLossy = true;
			result.problems.push_back("upgrades[" + std::to_string(i) + "] not an object; rebuilt");
			++result.rebuiltEntries;
			out.upgrades.push_back(entry);
			continue;
		}
		if(const ordered_json *locked = Member(stored, "isCarLocked", &ordered_json::is_boolean))
			entry.isCarLocked = locked->get<bool>();
		else
		{
			result.isLossy = true;
			result.problems.push_back(Where("upgrades", i, "isCarLocked") + " missing or not a boolean");
		}
		// Each pair ties a key to the address of the matching field, so writing through level
		// fills entry directly. Levels 1 and 21 are accepted; 0 and 22 are reported, and the field
		// keeps the 1 it got from StartingUpgrades.
		for(auto [key, level] :
		    {std::pair{"carHandling", &entry.carHandling}, std::pair{"carSpeed", &entry.carSpeed},
		     std::pair{"carBrake", &entry.carBrake}})
		{
			const ordered_json *value = Member(stored, key, &ordered_json::is_number_integer);
			if(value && value->get<long long>() >= FIRST_LEVEL && value->get<long long>() <= LAST_LEVEL)
				*level = static_cast<int>(value->get<long long>());
			else
			{
				result.isLossy = true;
				result.problems.push_back(Where("upgrades", i, key) + " missing or not a level from 1 to " +
				                          std::to_string(LAST_LEVEL) + "; 1 is used");
			}
		}
		out.upgrades.push_back(entry);
	}
	// Without a list, TopList has already noted why every entry was rebuilt, so the count is added
	// only when a list was found.
	if(result.rebuiltEntries > 0 && list)
		result.problems.push_back(std::to_string(result.rebuiltEntries) + " of " + std::to_string(carCount) +
		                          " upgrade entries built from the starting values");
	return result;
}

RecordReadResult ReadVisualAppearanceList(const std::string &text, const std::vector<std::string> &carNames,
                                          const std::vector<bool> &startingTyreLocks,
                                          const std::vector<bool> &startingColorLocks,
                                          VisualAppearanceList &out)
{
	RecordReadResult result;
	const int carCount = static_cast<int>(carNames.size());
	const ordered_json document = ordered_json::parse(text, nullptr, false);
	const ordered_json *list = TopList(document, "visualAppearance", result);
	NoteExtraEntries(list, carCount, "visualAppearance", result);
	out.visualAppearance.clear();
	for(size_t i = 0; i < carNames.size(); ++i)
	{
		VisualAppearance entry = StartingAppearance(carNames[i], startingTyreLocks, startingColorLocks);
		// Absent and non-object entries both end up as a null pointer and share the rebuild path
		// below; only the non-object one marks the result lossy, since stored text was lost.
		const ordered_json *stored = list && i < list->size() ? &(*list)[i] : nullptr;
		if(stored && !stored->is_object())
		{
			result.isLossy = true;
			result.problems.push_back("visualAppearance[" + std::to_string(i) + "] not an object; rebuilt");
			stored = nullptr;
		}
		if(!stored)
		{
			++result.rebuiltEntries;
			out.visualAppearance.push_back(std::move(entry));
			continue;
		}
		entry.isTyreMaterialsLocked =
		    ReadLocks(*stored, "isTyreMaterialsLocked", i, startingTyreLocks, result);
		entry.isCarColorsLocked = ReadLocks(*stored, "isCarColorsLocked", i, startingColorLocks, result);
		// The locks have to be read first, because their size is the bound for the index.
		// ReadLocks returns arrays of the starting length, so an index that fitted only a longer
		// stored array is reset to 0.
		entry.currentTyreMaterialID =
		    ReadIndex(*stored, "currentTyreMaterialID", i, entry.isTyreMaterialsLocked->size(), result);
		entry.currentCarColorID =
		    ReadIndex(*stored, "currentCarColorID", i, entry.isCarColorsLocked->size(), result);
		out.visualAppearance.push_back(std::move(entry));
	}
	if(result.rebuiltEntries > 0 && list)
		result.problems.push_back(std::to_string(result.rebuiltEntries) + " of " + std::to_string(carCount) +
		                          " appearance entries built from the starting values");
	return result;
}
