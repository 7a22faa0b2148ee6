// SPDX-License-Identifier: MIT
#include "PrefsCommand.h"

#include "GameSession.h"
#include "core/StoredValues.h"
#include "platform/JsonFloat.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/SqlitePrefStore.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {
	// The type tag decides which member is read. Dump and get both go through here, so a value has
	// the same JSON form in either.
	nlohmann::ordered_json ValueJson(const PrefValue &value)
	{
		switch(value.type)
		{
		case PrefType::Int:
			return value.intValue;
		case PrefType::Float:
			return JsonFloat(value.floatValue);
		case PrefType::String:
			return value.stringValue;
		}
		// Reached only when the tag matches no case above. A new PrefType without its own case
		// would come out as JSON null.
		return nullptr;
	}

	// Gives back the failure status so that a command can report and leave in one return. Bad
	// usage does not come through here: PrefsSet returns 2 for that itself.
	int Fail(const std::string &message)
	{
		std::fprintf(stderr, "slipstream: %s\n", message.c_str());
		return 1;
	}

	// The reading commands open the store read only: they work on read-only media and never
	// create, move or change a file, so a missing or damaged store is only reported.
	std::unique_ptr<PrefStore> OpenForReading(const std::string &path, std::string &error)
	{
		SqlitePrefStore::OpenResult result = SqlitePrefStore::OpenReadOnly(path);
		if(!result.store)
			error = result.message;
		// On failure this moves out a null pointer, which is what the callers test; error is set
		// only in that case.
		return std::move(result.store);
	}
} // namespace

// The ordered JSON object keeps the keys in the order All() gives them, where the plain json type
// would sort them.
int PrefsDump(const std::string &storePath)
{
	std::string error;
	std::unique_ptr<PrefStore> store = OpenForReading(storePath, error);
	if(!store)
		return Fail(error);
	nlohmann::ordered_json dump = nlohmann::ordered_json::object();
	for(const auto &[key, value] : store->All())
		dump[key] = {{"type", PrefTypeName(value.type)}, {"value", ValueJson(value)}};
	std::printf("%s\n", dump.dump(2).c_str());
	return 0;
}

int PrefsGet(const std::string &storePath, const std::string &key)
{
	std::string error;
	std::unique_ptr<PrefStore> store = OpenForReading(storePath, error);
	if(!store)
		return Fail(error);
	// Looks through every entry because the caller gives no type, and the entry found carries its
	// own.
	for(const auto &[stored, value] : store->All())
		if(stored == key)
		{
			const nlohmann::ordered_json json = ValueJson(value);
			// A string is printed bare, without JSON quotes or escapes: a stored a"b prints as a"b
			// here but as "a\"b" in the dump.
			std::printf("%s\n", json.is_string() ? json.get<std::string>().c_str() : json.dump().c_str());
			return 0;
		}
	return Fail("no value is stored under '" + key + "'");
}

int PrefsSet(const std::string &storePath, const std::string &key, const std::string &type,
             const std::string &value)
{
	// Check the value before touching the store, so a typo changes nothing.
	int intValue = 0;
	float floatValue = 0.f;
	if(type == "int")
	{
		// from_chars stops at the first character it cannot use, so end must reach the end of the
		// text: "12x" and "3.5" parse as 12 and 3 but are refused. Empty or out-of-range text sets
		// problem.
		const auto [end, problem] = std::from_chars(value.data(), value.data() + value.size(), intValue);
		if(problem != std::errc() || end != value.data() + value.size())
		{
			std::fprintf(stderr, "slipstream: '%s' is not a whole number\n", value.c_str());
			return 2;
		}
	}
	else if(type == "float")
	{
		const auto [end, problem] = std::from_chars(value.data(), value.data() + value.size(), floatValue);
		// from_chars also reads "inf" and "nan" without an error, hence the finite check.
		if(problem != std::errc() || end != value.data() + value.size() || !std::isfinite(floatValue))
		{
			std::fprintf(stderr, "slipstream: '%s' is not a number\n", value.c_str());
			return 2;
		}
	}
	else if(type != "string")
	{
		std::fprintf(stderr, "slipstream: the type must be int, float or string, not '%s'\n", type.c_str());
		return 2;
	}

	// Stored as asked, but the game's own view of the key is said first: it converts or
	// starts over what it cannot use when it next starts.
	if(const StoredKey *row = FindStoredKey(key))
	{
		const char *expected = PrefTypeName(row->type);
		// A double holds any int or float exactly, so the range check does not round. Neither
		// warning stops the write.
		const double number = type == "int" ? intValue : floatValue;
		if(type != expected)
			std::fprintf(stderr,
			             "slipstream: warning: the game keeps '%s' as %s, not %s; it converts the value when "
			             "that loses nothing, else keeps it aside and starts the key over\n",
			             key.c_str(), expected, type.c_str());
		else if(number < row->minimum || number > row->maximum)
			std::fprintf(
			    stderr,
			    "slipstream: warning: the game accepts '%s' from %.9g to %.9g only; it keeps this value "
			    "aside and starts the key over\n",
			    key.c_str(), row->minimum, row->maximum);
	}

	std::string error;
	std::unique_ptr<PrefStore> store = OpenStore(storePath, error);
	if(!store)
		return Fail(error);
	if(type == "int")
		store->SetInt(key, intValue);
	else if(type == "float")
		store->SetFloat(key, floatValue);
	else
		store->SetString(key, value);
	// The exit status rests on Commit alone, as the setters report nothing here.
	if(!store->Commit())
		return Fail("could not save '" + key + "' to " + storePath);
	return 0;
}
