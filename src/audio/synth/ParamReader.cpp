// SPDX-License-Identifier: MIT
#include "audio/synth/ParamReader.h"

#include "platform/Log.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace {
	// Stream formatting keeps limits short in messages: 0.5 prints as "0.5", where std::to_string
	// would give "0.500000".
	std::string NumberText(double value)
	{
		std::ostringstream text;
		text << value;
		return text.str();
	}
} // namespace

ParamReader::ParamReader(const nlohmann::json &object, std::string fileName, std::string path)
    : object(&object), fileName(std::move(fileName)), path(std::move(path))
{
	// Here object is the parameter, which hides the member of the same name. A value of another
	// type is reported once and replaced by an owned empty object, so later reads find missing
	// fields and return their fallbacks.
	if(!object.is_object())
	{
		Error("", "must be an object");
		emptyObject = std::make_unique<nlohmann::json>(nlohmann::json::object());
		this->object = emptyObject.get();
	}
}

// Defined here because the header only forward-declares the JSON type, and deleting emptyObject
// needs the complete one.
ParamReader::~ParamReader() = default;
// The empty object lives on the heap, so the object pointer still points to it after emptyObject
// changes owner.
ParamReader::ParamReader(ParamReader &&) noexcept = default;

// An empty key stands for the object itself. With path "lead", key "pan" gives "lead.pan"; with an
// empty path it gives just "pan".
std::string ParamReader::KeyPath(const std::string &key) const
{
	if(key.empty())
		return path.empty() ? "(top level)" : path;
	return path.empty() ? key : path + "." + key;
}

void ParamReader::Error(const std::string &key, const std::string &what) const
{
	Log::Error(fileName + ": " + KeyPath(key) + ": " + what);
}

// Listing the keys does not mark them as read, so Finish() still reports those that are not
// fetched by name.
std::vector<std::string> ParamReader::Keys() const
{
	std::vector<std::string> keys;
	for(const auto &[key, value] : object->items())
		keys.push_back(key);
	return keys;
}

// The typed readers all look up their field through here. The key is recorded before its value is
// checked, so a value of the wrong type is not reported again by Finish() as unknown. The pointer
// returned leads into the document and is null only when the key is absent.
const nlohmann::json *ParamReader::Member(const char *key)
{
	readKeys.insert(key);
	const auto found = object->find(key);
	if(found == object->end())
	{
		Error(key, "missing field");
		return nullptr;
	}
	return &*found;
}

float ParamReader::Number(const char *key, float low, float high, float fallback)
{
	const nlohmann::json *value = Member(key);
	if(!value)
		return fallback;
	if(!value->is_number())
	{
		Error(key, "must be a number");
		return fallback;
	}
	const double number = value->get<double>();
	// Written as a negated range test so that NaN, which fails both comparisons, is refused too.
	if(!(number >= low && number <= high))
	{
		Error(key, "must lie between " + NumberText(low) + " and " + NumberText(high) + ", not " +
		               NumberText(number));
		return fallback;
	}
	return static_cast<float>(number);
}

int ParamReader::Whole(const char *key, int low, int high, int fallback)
{
	const nlohmann::json *value = Member(key);
	if(!value)
		return fallback;
	// A number written as 8.0 is stored as floating point and is refused, even though its value is
	// whole.
	if(!value->is_number_integer() || value->get<int64_t>() < low || value->get<int64_t>() > high)
	{
		Error(key, "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
		return fallback;
	}
	return value->get<int>();
}

uint32_t ParamReader::Seed(const char *key)
{
	const nlohmann::json *value = Member(key);
	if(!value)
		return 1;
	// The parser stores whole numbers without a minus sign as unsigned, so -1 fails the type test.
	// Comparing in 64 bits refuses 4294967296 instead of letting it wrap to 0.
	if(!value->is_number_unsigned() || value->get<uint64_t>() > 0xFFFFFFFFull)
	{
		Error(key, "must be a whole number from 0 to 4294967295");
		return 1;
	}
	return static_cast<uint32_t>(value->get<uint64_t>());
}

bool ParamReader::Flag(const char *key, bool fallback)
{
	const nlohmann::json *value = Member(key);
	if(!value)
		return fallback;
	if(!value->is_boolean())
	{
		Error(key, "must be true or false");
		return fallback;
	}
	return value->get<bool>();
}

std::string ParamReader::Text(const char *key, const std::string &fallback)
{
	const nlohmann::json *value = Member(key);
	if(!value)
		return fallback;
	if(!value->is_string())
	{
		Error(key, "must be a text");
		return fallback;
	}
	return value->get<std::string>();
}

std::vector<float> ParamReader::Numbers(const char *key, float low, float high, size_t minCount)
{
	std::vector<float> numbers;
	const nlohmann::json *value = Member(key);
	if(!value)
		return numbers;
	// minCount applies to the entries in the file, before bad ones are dropped, so the result can
	// be shorter or even empty.
	if(!value->is_array() || value->size() < minCount)
	{
		Error(key, "must be a list of at least " + std::to_string(minCount) + " numbers");
		return numbers;
	}
	for(size_t i = 0; i < value->size(); ++i)
	{
		const nlohmann::json &entry = (*value)[i];
		if(!entry.is_number() || !(entry.get<double>() >= low && entry.get<double>() <= high))
		{
			Error(std::string(key) + "[" + std::to_string(i) + "]",
			      "must be a number between " + NumberText(low) + " and " + NumberText(high));
			// Later entries move up: with limits 0 to 1, [0.5, 2, 0.3] becomes {0.5, 0.3}.
			continue;
		}
		numbers.push_back(entry.get<float>());
	}
	return numbers;
}

std::vector<std::vector<float>> ParamReader::Rows(const char *key, size_t width, float low, float high)
{
	std::vector<std::vector<float>> rows;
	const nlohmann::json *value = Member(key);
	if(!value)
		return rows;
	if(!value->is_array())
	{
		Error(key, "must be a list of rows of " + std::to_string(width) + " numbers");
		return rows;
	}
	for(size_t i = 0; i < value->size(); ++i)
	{
		const nlohmann::json &row = (*value)[i];
		const std::string rowKey = std::string(key) + "[" + std::to_string(i) + "]";
		if(!row.is_array() || row.size() != width)
		{
			Error(rowKey, "must be a row of " + std::to_string(width) + " numbers");
			continue;
		}
		std::vector<float> numbers;
		for(const nlohmann::json &entry : row)
			if(entry.is_number() && entry.get<double>() >= low && entry.get<double>() <= high)
				numbers.push_back(entry.get<float>());
		// A rejected entry shows up as a short row. With width 2 and limits 0 to 60, [1, 99] keeps
		// one number, so the whole row is dropped rather than padded.
		if(numbers.size() != width)
		{
			Error(rowKey, "must hold numbers between " + NumberText(low) + " and " + NumberText(high));
			continue;
		}
		rows.push_back(std::move(numbers));
	}
	return rows;
}

std::vector<std::pair<float, float>> ParamReader::Points(const char *key, float lowValue, float highValue)
{
	std::vector<std::pair<float, float>> points;
	// Rows applies one range to both columns, so it gets a wide one here; the value column is
	// checked against its own limits below.
	const std::vector<std::vector<float>> rows = Rows(key, 2, -1e6f, 1e6f);
	for(size_t i = 0; i < rows.size(); ++i)
	{
		const std::string pointKey = std::string(key) + "[" + std::to_string(i) + "]";
		if(rows[i][1] < lowValue || rows[i][1] > highValue)
		{
			Error(pointKey,
			      "value must lie between " + NumberText(lowValue) + " and " + NumberText(highValue));
			continue;
		}
		// Compared with the last point kept, not the last one read. Equal times pass, which allows
		// a jump: after times 0 and 2, a 1 is dropped but another 2 is accepted.
		if(!points.empty() && rows[i][0] < points.back().first)
		{
			Error(pointKey, "times must not go backwards");
			continue;
		}
		points.emplace_back(rows[i][0], rows[i][1]);
	}
	return points;
}

ParamReader ParamReader::Child(const char *key)
{
	const nlohmann::json *value = Member(key);
	if(!value)
	{
		// Member has already reported the missing field. Passing an object here meets the
		// constructor's type check, so no second error follows.
		ParamReader empty(nlohmann::json::object(), fileName, KeyPath(key));
		// The temporary above would dangle; keep the empty object inside the reader instead.
		empty.emptyObject = std::make_unique<nlohmann::json>(nlohmann::json::object());
		empty.object = empty.emptyObject.get();
		return empty;
	}
	// A value that is present but not an object is reported by the constructor, under the child's
	// path.
	return ParamReader(*value, fileName, KeyPath(key));
}

std::vector<std::pair<std::string, ParamReader>> ParamReader::Members(const char *key)
{
	std::vector<std::pair<std::string, ParamReader>> members;
	const nlohmann::json *value = Member(key);
	if(!value)
		return members;
	if(!value->is_object())
	{
		Error(key, "must be an object");
		return members;
	}
	// Only the outer key counts as read in this reader; each member's reader tracks its own keys.
	for(const auto &[name, entry] : value->items())
		members.push_back({name, ParamReader(entry, fileName, KeyPath(key) + "." + name)});
	return members;
}

std::vector<ParamReader> ParamReader::List(const char *key)
{
	std::vector<ParamReader> list;
	const nlohmann::json *value = Member(key);
	if(!value)
		return list;
	if(!value->is_array())
	{
		Error(key, "must be a list of objects");
		return list;
	}
	// An entry that is not an object still gets a reader, backed by an empty object, so list
	// positions match those in the file.
	for(size_t i = 0; i < value->size(); ++i)
		list.push_back(ParamReader((*value)[i], fileName, KeyPath(key) + "[" + std::to_string(i) + "]"));
	return list;
}

// Checks this object's own keys only. Readers from Child, Members and List each need their own
// call, after their last read, or their unknown keys go unreported.
void ParamReader::Finish()
{
	for(const auto &[key, value] : object->items())
		if(!readKeys.contains(key))
			Error(key, "unknown key");
}
