// SPDX-License-Identifier: MIT
#pragma once

#include <glm/glm.hpp>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Reads one content document (content/*.json) into typed values and reports each problem once,
// as the error line "<file>: <key path>: <reason>" ("cars.json: raceCars[2].bodySize: missing
// field"); a read that reports leaves its output untouched. A loader owns one per document and
// decides what a problem costs: the whole file, or only that value.
class ContentReader {
public:
	// Whether a member may be absent; an absent optional member is no problem.
	enum class Presence { Required, Optional };

	// The values a number may take, both ends included. Every number is checked against one:
	// the loader's for the value, or ANY_NUMBER where the loader states none, so a value past
	// what a float holds (1e39) or one large enough to build an unbounded mesh is refused.
	struct Range {
		double min;
		double max;
	};
	// World units, seconds, pixels, degrees: no content value comes near a million.
	static constexpr Range ANY_NUMBER{-1e6, 1e6};
	// Prices, counts and indices.
	static constexpr Range ANY_WHOLE{-1e6, 1e6};
	// Colour channels: above 1 brightens, up to 16 times.
	static constexpr Range COLOR_CHANNEL{0.0, 16.0};

	// consequence, when not empty, ends every line ("the built-in value stays").
	explicit ContentReader(std::string_view fileName, std::string_view consequence = {});

	// False once anything has been reported.
	bool IsValid() const { return isValid; }

	// Logs "<file>: <keyPath>: <reason>" and marks the document invalid.
	void Error(const std::string &keyPath, std::string_view reason);

	// Key paths: "path.key", or key alone at the top level (the empty path is the document itself,
	// reported as "(document)").
	static std::string Join(const std::string &path, std::string_view key);
	// "path[index]".
	static std::string Index(const std::string &path, size_t index);

	// Reports "must be an object" unless value is one.
	bool IsObject(const nlohmann::json &value, const std::string &keyPath);
	// Reports every member of object whose key is not among allowed, naming the known keys.
	void OnlyKeys(const nlohmann::json &object, const std::string &path,
	              std::initializer_list<const char *> allowed);
	// The member key of object, or null: reported as "missing field" when required. An object
	// argument that is no JSON object has no members.
	const nlohmann::json *Member(const nlohmann::json &object, const std::string &path, const char *key,
	                             Presence presence = Presence::Required);
	// The member as an object, or as an array; null (reported) when missing or of another kind.
	const nlohmann::json *Object(const nlohmann::json &object, const std::string &path, const char *key,
	                             Presence presence = Presence::Required);
	const nlohmann::json *Array(const nlohmann::json &object, const std::string &path, const char *key,
	                            Presence presence = Presence::Required);

	// Typed members: true when the member was present, of the kind and in range (out is then set).
	bool Number(const nlohmann::json &object, const std::string &path, const char *key, float &out,
	            Presence presence = Presence::Required);
	bool Number(const nlohmann::json &object, const std::string &path, const char *key, float &out,
	            Range range, Presence presence = Presence::Required);
	// A whole number in ANY_WHOLE, at least minimum, or within range.
	bool Int(const nlohmann::json &object, const std::string &path, const char *key, int &out,
	         Presence presence = Presence::Required);
	bool Int(const nlohmann::json &object, const std::string &path, const char *key, int &out, int minimum,
	         Presence presence = Presence::Required);
	bool Int(const nlohmann::json &object, const std::string &path, const char *key, int &out, Range range,
	         Presence presence = Presence::Required);
	bool Bool(const nlohmann::json &object, const std::string &path, const char *key, bool &out,
	          Presence presence = Presence::Required);
	bool String(const nlohmann::json &object, const std::string &path, const char *key, std::string &out,
	            Presence presence = Presence::Required);
	// A string with at least one character (names that become object or template names).
	bool NonEmptyString(const nlohmann::json &object, const std::string &path, const char *key,
	                    std::string &out, Presence presence = Presence::Required);
	// Arrays of two or three numbers; form names the parts in the report ("[pitch, yaw] in degrees").
	bool Vector2(const nlohmann::json &object, const std::string &path, const char *key, glm::vec2 &out,
	             std::string_view form = "[x, y]", Presence presence = Presence::Required);
	bool Vector3(const nlohmann::json &object, const std::string &path, const char *key, glm::vec3 &out,
	             std::string_view form = "[x, y, z]", Presence presence = Presence::Required);
	// The same with each part within range.
	bool Vector2(const nlohmann::json &object, const std::string &path, const char *key, glm::vec2 &out,
	             Range range, std::string_view form = "[x, y]", Presence presence = Presence::Required);
	bool Vector3(const nlohmann::json &object, const std::string &path, const char *key, glm::vec3 &out,
	             Range range, std::string_view form = "[x, y, z]", Presence presence = Presence::Required);
	// [red, green, blue] or [red, green, blue, alpha], channels 0-1 (above 1 brightens, below 0
	// is refused); alpha 1 when left out.
	bool Color(const nlohmann::json &object, const std::string &path, const char *key, glm::vec4 &out,
	           Presence presence = Presence::Required);

	// Several members at once, each as Number or Color reads it: {{"fogStart", &fogStart}, ...},
	// a number with its range where it has one of its own: {"fogEnd", &fogEnd, {1, 5000}}.
	struct NumberField {
		const char *key;
		float *out;
		Range range = ANY_NUMBER;
	};
	using ColorField = std::pair<const char *, glm::vec4 *>;
	void Numbers(const nlohmann::json &object, const std::string &path,
	             std::initializer_list<NumberField> fields, Presence presence = Presence::Required);
	void Colors(const nlohmann::json &object, const std::string &path,
	            std::initializer_list<ColorField> fields, Presence presence = Presence::Required);

	// The same checks on a value found already (array elements); keyPath names it whole.
	bool NumberValue(const nlohmann::json &value, const std::string &keyPath, float &out,
	                 Range range = ANY_NUMBER);
	bool IntValue(const nlohmann::json &value, const std::string &keyPath, int &out,
	              int minimum = std::numeric_limits<int>::min());
	bool IntValue(const nlohmann::json &value, const std::string &keyPath, int &out, Range range);
	bool BoolValue(const nlohmann::json &value, const std::string &keyPath, bool &out);
	bool ColorValue(const nlohmann::json &value, const std::string &keyPath, glm::vec4 &out);

	// Reports "must be above 0" unless value is (NaN is not).
	void Positive(const std::string &keyPath, float value);

private:
	// value as T when isKind; reported with reason otherwise.
	template <class T>
	bool Simple(const nlohmann::json &value, const std::string &keyPath, bool isKind, std::string_view reason,
	            T &out);
	template <int N>
	bool Vector(const nlohmann::json &object, const std::string &path, const char *key,
	            glm::vec<N, float> &out, Range range, std::string_view form, Presence presence);
	// count numbers into out, each within range; false (reported with reason) otherwise.
	bool NumberArray(const nlohmann::json &value, const std::string &keyPath, size_t count, float *out,
	                 std::string_view reason, Range range = ANY_NUMBER);
	// Reports "must lie between ..." unless the number is within range.
	bool InRange(double value, const std::string &keyPath, Range range);

	std::string fileName;
	std::string consequence;
	bool isValid = true;
};

// The parsed document of content file name in folder (ContentFolder() when empty).
// A file that cannot be opened or is not valid JSON is logged with its name, its path, what is
// wrong (the parser's line and column) and consequence ("the rides use plain default art"), and
// gives nullopt.
std::optional<nlohmann::json> LoadContentFile(std::string_view name, std::string_view consequence,
                                              std::string_view folder = {});
