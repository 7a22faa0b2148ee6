// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Reads the parameters of a synthesiser recipe out of a JSON object, loudly: a missing
// field, a value of the wrong type or out of range is an error line naming the file and
// the key path (the fallback is used instead), and Finish() names every key that was
// never read. Main thread only (it logs).
class ParamReader {
public:
	// object must outlive the reader; path is the key path of object in the file.
	ParamReader(const nlohmann::json &object, std::string fileName, std::string path);
	~ParamReader();
	ParamReader(ParamReader &&) noexcept;

	float Number(const char *key, float low, float high, float fallback);
	int Whole(const char *key, int low, int high, int fallback);
	uint32_t Seed(const char *key);
	bool Flag(const char *key, bool fallback);
	std::string Text(const char *key, const std::string &fallback);
	// A list of numbers, each within [low, high], with at least minCount entries.
	std::vector<float> Numbers(const char *key, float low, float high, size_t minCount);
	// A list of [time, value] pairs, times rising.
	std::vector<std::pair<float, float>> Points(const char *key, float lowValue, float highValue);
	// A list of fixed-size rows of numbers, each number within [low, high].
	std::vector<std::vector<float>> Rows(const char *key, size_t width, float low, float high);
	// A nested object; a missing one is reported and reads as an empty object.
	ParamReader Child(const char *key);
	// The members of a nested object (key -> reader), in key order.
	std::vector<std::pair<std::string, ParamReader>> Members(const char *key);
	// The entries of a nested list of objects.
	std::vector<ParamReader> List(const char *key);
	// The keys of the object, in key order.
	std::vector<std::string> Keys() const;

	// Reports every key of the object that no call above has read. Call once, last.
	void Finish();
	// Reports a problem with the value under key (for checks across several fields).
	void Error(const std::string &key, const std::string &what) const;

private:
	const nlohmann::json *Member(const char *key);
	std::string KeyPath(const std::string &key) const;

	const nlohmann::json *object;
	std::string fileName;
	std::string path;
	std::set<std::string> readKeys;
	// A missing child object reads from this empty one.
	std::unique_ptr<nlohmann::json> emptyObject;
};
