// SPDX-License-Identifier: MIT
#include "platform/ContentReader.h"

#include "platform/DataFolder.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

using nlohmann::json;

namespace {
	// Checks parsed JSON field by field and copies good values into the caller's variables. A
	// reader by key goes through Member to find the field, then through a value check such as
	// NumberValue, IntValue or NumberArray; a problem is logged by Error with its key path and
	// clears isValid. A failed read leaves the caller's variable as it was, so defaults set
	// beforehand survive. A false or null result can also mean an absent optional field, which
	// logs nothing, so isValid is what tells a bad document from a short one. LoadContentFile
	// supplies the document.
	std::string KnownKeys(std::initializer_list<const char *> allowed)
	{
		std::string text;
		for(const char *key : allowed)
			text += (text.empty() ? "" : ", ") + std::string(key);
		return text;
	}

	std::string Figure(double value)
	{
		char text[32];
		std::snprintf(text, sizeof text, "%.9g", value);
		return text;
	}

	// The parser's own words without its "[json.exception.parse_error.101] " tag.
	std::string ParseProblem(const json::parse_error &error)
	{
		const std::string what = error.what();
		const size_t tagEnd = what.find("] ");
		return tagEnd == std::string::npos ? what : what.substr(tagEnd + 2);
	}
} // namespace

ContentReader::ContentReader(std::string_view fileName, std::string_view consequence)
    : fileName(fileName), consequence(consequence)
{
}

void ContentReader::Error(const std::string &keyPath, std::string_view reason)
{
	// An empty key path stands for the root. A full line reads like "cars.json: wheels[2].radius:
	// must be a number; the car is left out".
	std::string line =
	    fileName + ": " + (keyPath.empty() ? "(document)" : keyPath) + ": " + std::string(reason);
	if(!consequence.empty())
		line += "; " + consequence;
	Log::Error(line);
	isValid = false;
}

std::string ContentReader::Join(const std::string &path, std::string_view key)
{
	return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string ContentReader::Index(const std::string &path, size_t index)
{
	// Counts from zero and adds no dot, so Join(Index("wheels", 2), "radius") gives
	// "wheels[2].radius".
	return path + "[" + std::to_string(index) + "]";
}

bool ContentReader::IsObject(const json &value, const std::string &keyPath)
{
	if(!value.is_object())
		Error(keyPath, "must be an object");
	return value.is_object();
}

void ContentReader::OnlyKeys(const json &object, const std::string &path,
                             std::initializer_list<const char *> allowed)
{
	// Says nothing about a value of the wrong kind; IsObject is the check that reports it.
	if(!object.is_object())
		return;
	for(const auto &item : object.items())
		if(std::none_of(allowed.begin(), allowed.end(), [&](const char *key) { return item.key() == key; }))
			Error(Join(path, item.key()), "unknown key (known: " + KnownKeys(allowed) + ")");
}

const json *ContentReader::Member(const json &object, const std::string &path, const char *key,
                                  Presence presence)
{
	// A key that holds null counts as found, so an optional field written as null fails its type
	// check instead of being taken as absent.
	const auto found = object.is_object() ? object.find(key) : object.end();
	if(!object.is_object() || found == object.end())
	{
		if(presence == Presence::Required)
			Error(Join(path, key), "missing field");
		return nullptr;
	}
	// Points into the caller's document, so it is valid only while that document lives and is not
	// changed.
	return &*found;
}

const json *ContentReader::Object(const json &object, const std::string &path, const char *key,
                                  Presence presence)
{
	const json *member = Member(object, path, key, presence);
	if(member && !IsObject(*member, Join(path, key)))
		return nullptr;
	return member;
}

const json *ContentReader::Array(const json &object, const std::string &path, const char *key,
                                 Presence presence)
{
	const json *member = Member(object, path, key, presence);
	if(member && !member->is_array())
	{
		Error(Join(path, key), "must be an array");
		return nullptr;
	}
	return member;
}

bool ContentReader::Number(const json &object, const std::string &path, const char *key, float &out,
                           Presence presence)
{
	return Number(object, path, key, out, ANY_NUMBER, presence);
}

bool ContentReader::Number(const json &object, const std::string &path, const char *key, float &out,
                           Range range, Presence presence)
{
	const json *member = Member(object, path, key, presence);
	return member && NumberValue(*member, Join(path, key), out, range);
}

bool ContentReader::Int(const json &object, const std::string &path, const char *key, int &out,
                        Presence presence)
{
	// The smallest int stands for no minimum; IntValue then leaves the figure out of its message.
	return Int(object, path, key, out, std::numeric_limits<int>::min(), presence);
}

bool ContentReader::Int(const json &object, const std::string &path, const char *key, int &out, int minimum,
                        Presence presence)
{
	const json *member = Member(object, path, key, presence);
	return member && IntValue(*member, Join(path, key), out, minimum);
}

bool ContentReader::Int(const json &object, const std::string &path, const char *key, int &out, Range range,
                        Presence presence)
{
	const json *member = Member(object, path, key, presence);
	return member && IntValue(*member, Join(path, key), out, range);
}

bool ContentReader::Bool(const json &object, const std::string &path, const char *key, bool &out,
                         Presence presence)
{
	const json *member = Member(object, path, key, presence);
	return member && BoolValue(*member, Join(path, key), out);
}

bool ContentReader::String(const json &object, const std::string &path, const char *key, std::string &out,
                           Presence presence)
{
	const json *member = Member(object, path, key, presence);
	return member && Simple(*member, Join(path, key), member->is_string(), "must be a string", out);
}

bool ContentReader::NonEmptyString(const json &object, const std::string &path, const char *key,
                                   std::string &out, Presence presence)
{
	const json *member = Member(object, path, key, presence);
	// is_string must come first, because get_ref throws on a value of another type. A string of
	// blanks passes, since only the length is tested.
	return member && Simple(*member, Join(path, key),
	                        member->is_string() && !member->get_ref<const std::string &>().empty(),
	                        "must be a non-empty string", out);
}

bool ContentReader::Vector2(const json &object, const std::string &path, const char *key, glm::vec2 &out,
                            std::string_view form, Presence presence)
{
	return Vector(object, path, key, out, ANY_NUMBER, form, presence);
}

bool ContentReader::Vector3(const json &object, const std::string &path, const char *key, glm::vec3 &out,
                            std::string_view form, Presence presence)
{
	return Vector(object, path, key, out, ANY_NUMBER, form, presence);
}

bool ContentReader::Vector2(const json &object, const std::string &path, const char *key, glm::vec2 &out,
                            Range range, std::string_view form, Presence presence)
{
	return Vector(object, path, key, out, range, form, presence);
}

bool ContentReader::Vector3(const json &object, const std::string &path, const char *key, glm::vec3 &out,
                            Range range, std::string_view form, Presence presence)
{
	return Vector(object, path, key, out, range, form, presence);
}

template <int N>
bool ContentReader::Vector(const json &object, const std::string &path, const char *key,
                           glm::vec<N, float> &out, Range range, std::string_view form, Presence presence)
{
	const json *member = Member(object, path, key, presence);
	float values[N];
	// values has no contents until NumberArray succeeds, so it is read only after this test. A
	// missing member has been dealt with by Member and adds no second message.
	if(!member ||
	   !NumberArray(*member, Join(path, key), N, values,
	                "must be an array of " + std::to_string(N) + " numbers " + std::string(form), range))
		return false;
	for(int i = 0; i < N; ++i)
		out[i] = values[i];
	return true;
}

bool ContentReader::Color(const json &object, const std::string &path, const char *key, glm::vec4 &out,
                          Presence presence)
{
	const json *member = Member(object, path, key, presence);
	return member && ColorValue(*member, Join(path, key), out);
}

void ContentReader::Numbers(const json &object, const std::string &path,
                            std::initializer_list<NumberField> fields, Presence presence)
{
	// A failed field does not stop the others: it keeps its value, and one load lists the faults
	// of them all.
	for(const NumberField &field : fields)
		Number(object, path, field.key, *field.out, field.range, presence);
}

void ContentReader::Colors(const json &object, const std::string &path,
                           std::initializer_list<ColorField> fields, Presence presence)
{
	for(const auto &[key, out] : fields)
		Color(object, path, key, *out, presence);
}

template <class T>
bool ContentReader::Simple(const json &value, const std::string &keyPath, bool isKind,
                           std::string_view reason, T &out)
{
	// The caller works out isKind, so the conversion below runs only on a value known to have type
	// T and does not throw a type error.
	if(!isKind)
	{
		Error(keyPath, reason);
		return false;
	}
	out = value.get<T>();
	return true;
}

bool ContentReader::NumberValue(const json &value, const std::string &keyPath, float &out, Range range)
{
	if(!value.is_number())
	{
		Error(keyPath, "must be a number");
		return false;
	}
	if(!InRange(value.get<double>(), keyPath, range))
		return false;
	out = value.get<float>();
	return true;
}

bool ContentReader::InRange(double value, const std::string &keyPath, Range range)
{
	// Both ends are allowed. NaN fails the comparisons and so is refused.
	if(value >= range.min && value <= range.max)
		return true;
	Error(keyPath,
	      "must lie between " + Figure(range.min) + " and " + Figure(range.max) + ", not " + Figure(value));
	return false;
}

bool ContentReader::IntValue(const json &value, const std::string &keyPath, int &out, Range range)
{
	int whole = 0;
	// whole keeps a number outside the range from reaching out. The limits of ANY_WHOLE also apply
	// here, since the other overload checks them first.
	if(!IntValue(value, keyPath, whole, std::numeric_limits<int>::min()) ||
	   !InRange(static_cast<double>(whole), keyPath, range))
		return false;
	out = whole;
	return true;
}

bool ContentReader::IntValue(const json &value, const std::string &keyPath, int &out, int minimum)
{
	const bool hasMinimum = minimum != std::numeric_limits<int>::min();
	const std::string rule = hasMinimum ? "must be a whole number, " + std::to_string(minimum) + " or more"
	                                    : "must be a whole number";
	// The parser stores 2.0 as a floating-point number, so it is refused although its value is
	// whole.
	if(!value.is_number_integer())
	{
		Error(keyPath, rule);
		return false;
	}
	// A whole number beyond an int would wrap around when narrowed.
	const bool fits = value.is_number_unsigned()
	                      ? value.get<unsigned long long>() <=
	                            static_cast<unsigned long long>(std::numeric_limits<int>::max())
	                      : value.get<long long>() >= std::numeric_limits<int>::min() &&
	                            value.get<long long>() <= std::numeric_limits<int>::max();
	// The parser stores non-negative whole numbers as unsigned, hence the two comparisons. With
	// minimum 0, 3000000000 stops here as "must be a whole number, 0 or more up to 2147483647",
	// while -3 fits an int and stops at the minimum.
	if(!fits)
	{
		Error(keyPath, rule + " up to " + std::to_string(std::numeric_limits<int>::max()));
		return false;
	}
	const int whole = value.get<int>();
	if(whole < minimum)
	{
		Error(keyPath, rule);
		return false;
	}
	// The higher of the two lower bounds counts, so ANY_WHOLE still holds when the caller set no
	// minimum.
	if(!InRange(static_cast<double>(whole), keyPath,
	            {std::max<double>(minimum, ANY_WHOLE.min), ANY_WHOLE.max}))
		return false;
	out = whole;
	return true;
}

bool ContentReader::BoolValue(const json &value, const std::string &keyPath, bool &out)
{
	return Simple(value, keyPath, value.is_boolean(), "must be true or false", out);
}

bool ContentReader::ColorValue(const json &value, const std::string &keyPath, glm::vec4 &out)
{
	// Alpha starts at 1 and stays so when the file gives three channels: [0.2, 0.4, 0.6] is read
	// as opaque.
	float channels[4] = {0.f, 0.f, 0.f, 1.f};
	// Anything but an array of four is checked as three, so a string or an array of two fails in
	// NumberArray with the message naming both forms.
	const size_t count = value.is_array() && value.size() == 4 ? 4 : 3;
	if(!NumberArray(value, keyPath, count, channels,
	                "must be [red, green, blue] or [red, green, blue, alpha] with channels 0-1",
	                {ANY_NUMBER.min, COLOR_CHANNEL.max}))
		return false;
	// NumberArray was given the lower limit of ANY_NUMBER, so a negative channel within it reaches
	// this test and gets its own message. Alpha is tested too when the file gives it.
	if(std::any_of(channels, channels + count, [](float channel) { return channel < 0.f; }))
	{
		Error(keyPath, "colour channels must not be negative");
		return false;
	}
	out = {channels[0], channels[1], channels[2], channels[3]};
	return true;
}

void ContentReader::Positive(const std::string &keyPath, float value)
{
	// Written as a negated test so that NaN is reported too, which value <= 0 would let through.
	if(!(value > 0.f))
		Error(keyPath, "must be above 0");
}

bool ContentReader::NumberArray(const json &value, const std::string &keyPath, size_t count, float *out,
                                std::string_view reason, Range range)
{
	if(!value.is_array() || value.size() != count ||
	   std::any_of(value.begin(), value.end(), [](const json &element) { return !element.is_number(); }))
	{
		Error(keyPath, reason);
		return false;
	}
	// All elements pass before the first is written, so out is never left half filled. The path
	// names the element, as in "size[1]".
	for(size_t i = 0; i < count; ++i)
		if(!InRange(value[i].get<double>(), Index(keyPath, i), range))
			return false;
	for(size_t i = 0; i < count; ++i)
		out[i] = value[i].get<float>();
	return true;
}

std::optional<json> LoadContentFile(std::string_view name, std::string_view consequence,
                                    std::string_view folder)
{
	const std::string path = std::string(folder.empty() ? ContentFolder() : folder) + "/" + std::string(name);
	const std::string ending = consequence.empty() ? "" : "; " + std::string(consequence);
	std::ifstream in(path);
	if(!in)
	{
		Log::Error(std::string(name) + ": cannot open " + path + ending);
		return std::nullopt;
	}
	std::stringstream text;
	text << in.rdbuf();
	try
	{
		// An empty file is a parse error too. Valid JSON of any kind is returned, so a caller that
		// needs an object at the root must test for it.
		return json::parse(text.str());
	}
	catch(const json::parse_error &error)
	{
		Log::Error(std::string(name) + ": not valid JSON (" + path + ": " + ParseProblem(error) + ")" +
		           ending);
		return std::nullopt;
	}
}
