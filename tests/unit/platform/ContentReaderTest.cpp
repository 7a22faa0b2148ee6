// SPDX-License-Identifier: MIT
// The shared reader of content documents: typed members, and one error line per problem that
// names the file and the key path.
#include "platform/ContentReader.h"

#include "platform/Log.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using nlohmann::json;

namespace {
	// Feeds JSON documents through ContentReader and reads the outcome from three places: the
	// values filled in, IsValid, and the error lines in the Log history. ReadAll plays the loader,
	// and ValidDocument supplies a document it accepts, which the error cases then spoil in one
	// place each. The history outlives a single test, so tests that count lines clear it before
	// they read. The last tests call LoadContentFile, on files of their own and on the shipped
	// content.
	std::vector<std::string> Errors()
	{
		std::vector<std::string> errors;
		for(const Log::Line &line : Log::History())
			if(line.level == Log::Level::Error)
				errors.push_back(line.text);
		return errors;
	}

	// Reads every kind of member from document the way a loader does.
	struct Values {
		// The starting values differ from what ValidDocument holds, so a test can tell a member
		// that was read from one left alone. bonus is not in that document at all and keeps its
		// -1.
		float speed = -1.f;
		int count = -1;
		int price = -1;
		bool isOn = false;
		std::string label = "unset";
		std::string name = "unset";
		glm::vec2 angles{-1.f};
		glm::vec3 size{-1.f};
		glm::vec4 paint{-1.f};
		float bonus = -1.f;
	};

	// Carries on after a bad member, so one call can report several problems and still fill the
	// sound members. The second argument of the reader's calls is the path of the enclosing
	// object, empty at the top level, and forms the front of the key path in an error line.
	Values ReadAll(ContentReader &reader, const json &document)
	{
		Values values;
		// A document that is an array ends here with its one error line, and the starting values
		// go back unchanged.
		if(!reader.IsObject(document, ""))
			return values;
		// The optional bonus has to be listed as well, because a key outside this list is reported
		// as unknown.
		reader.OnlyKeys(
		    document, "",
		    {"speed", "count", "price", "isOn", "label", "name", "angles", "size", "paint", "car", "bonus"});
		reader.Numbers(document, "", {{"speed", &values.speed}});
		reader.Int(document, "", "count", values.count);
		// The last argument is the lowest value allowed: 0 passes and -5 is reported. count above
		// is read without one and takes -3.
		reader.Int(document, "", "price", values.price, 0);
		reader.Bool(document, "", "isOn", values.isOn);
		reader.String(document, "", "label", values.label);
		reader.NonEmptyString(document, "", "name", values.name);
		reader.Vector2(document, "", "angles", values.angles, "[pitch, yaw] in degrees");
		reader.Vector3(document, "", "size", values.size);
		reader.Colors(document, "", {{"paint", &values.paint}});
		// Optional covers absence only: without the member the value stays and no error is
		// written, but true in its place is reported.
		reader.Number(document, "", "bonus", values.bonus, ContentReader::Presence::Optional);
		// Object gives null when car is no object, with the error already reported, so the wheels
		// are skipped and no second line appears.
		if(const json *car = reader.Object(document, "", "car"))
		{
			reader.OnlyKeys(*car, "car", {"wheels"});
			if(const json *wheels = reader.Array(*car, "car", "wheels"))
				for(size_t i = 0; i < wheels->size(); ++i)
				{
					glm::vec4 rim;
					// Index builds the path of one element, such as car.wheels[1], for the error
					// line.
					reader.ColorValue((*wheels)[i], ContentReader::Index("car.wheels", i), rim);
				}
		}
		return values;
	}

	json ValidDocument()
	{
		// The document also holds edges that must be accepted: a negative count, a price at its
		// minimum, an empty label, and wheel colours with three and with four channels.
		return json::parse(R"({"speed": 2.5, "count": -3, "price": 0, "isOn": true, "label": "",
			"name": "Hatch", "angles": [30, 45], "size": [1, 2, 3], "paint": [0.5, 0.25, 1],
			"car": {"wheels": [[0, 0, 0], [1, 1, 1, 0.5]]}})");
	}
} // namespace

TEST(ContentReader, ReadsEveryKindOfMemberFromASoundDocument)
{
	Log::ClearHistory();
	ContentReader reader("test.json");
	const Values values = ReadAll(reader, ValidDocument());
	EXPECT_TRUE(reader.IsValid());
	// The message is evaluated only when the expectation fails, so front() is not called on an
	// empty list.
	EXPECT_TRUE(Errors().empty()) << Errors().front();
	EXPECT_FLOAT_EQ(values.speed, 2.5f);
	EXPECT_EQ(values.count, -3);
	EXPECT_EQ(values.price, 0) << "the minimum itself is allowed";
	EXPECT_TRUE(values.isOn);
	EXPECT_EQ(values.label, "") << "a plain string may be empty";
	EXPECT_EQ(values.name, "Hatch");
	EXPECT_EQ(values.angles, glm::vec2(30.f, 45.f));
	EXPECT_EQ(values.size, glm::vec3(1.f, 2.f, 3.f));
	EXPECT_EQ(values.paint, glm::vec4(.5f, .25f, 1.f, 1.f)) << "alpha 1 when left out";
	EXPECT_FLOAT_EQ(values.bonus, -1.f) << "an absent optional member keeps its value";
}

TEST(ContentReader, ReportsEachProblemOnceWithFileAndKeyPath)
{
	struct Case {
		// Changes a fresh copy of the valid document, so the error line can come from this change
		// alone.
		std::function<void(json &)> spoil;
		const char *error; // the whole line, or its start where the rest is the known keys
		const char *why;
	};
	// Each change causes a single problem. Adding sped, for example, leaves speed in place, so the
	// unknown key is not joined by a missing field.
	const Case cases[] = {
	    {[](json &d) { d["sped"] = 1; }, "test.json: sped: unknown key (known: speed, count,",
	     "a misspelt key"},
	    {[](json &d) { d["car"]["tyres"] = 4; }, "test.json: car.tyres: unknown key (known: wheels)",
	     "an unknown key inside an object names its path"},
	    {[](json &d) { d.erase("speed"); }, "test.json: speed: missing field", "a missing member"},
	    {[](json &d) { d["speed"] = "fast"; }, "test.json: speed: must be a number", "a mistyped number"},
	    {[](json &d) { d["count"] = 2.5; }, "test.json: count: must be a whole number", "a fraction"},
	    {[](json &d) { d["count"] = 5000000000LL; },
	     "test.json: count: must be a whole number up to 2147483647",
	     "regression guard: a whole number beyond an int would wrap"},
	    {[](json &d) { d["price"] = -5; }, "test.json: price: must be a whole number, 0 or more",
	     "below the minimum"},
	    {[](json &d) { d["isOn"] = 1; }, "test.json: isOn: must be true or false", "a number is no flag"},
	    {[](json &d) { d["label"] = 7; }, "test.json: label: must be a string", "a number is no text"},
	    {[](json &d) { d["name"] = ""; }, "test.json: name: must be a non-empty string", "an empty name"},
	    {[](json &d) {
		     // nlohmann turns this brace list into a JSON array. It would become an object only if
		     // each element were itself a pair that starts with a string.
		     d["angles"] = {1, 2, 3};
	     },
	     "test.json: angles: must be an array of 2 numbers [pitch, yaw] in degrees",
	     "the form names the parts"},
	    {[](json &d) {
		     d["size"] = {1, "2", 3};
	     },
	     "test.json: size: must be an array of 3 numbers [x, y, z]", "a vector with a text in it"},
	    {[](json &d) {
		     d["paint"] = {1, 0};
	     },
	     "test.json: paint: must be [red, green, blue] or [red, green, blue, alpha] with channels 0-1",
	     "a colour needs three or four channels"},
	    {[](json &d) {
		     d["paint"] = {1, -0.5, 0};
	     },
	     "test.json: paint: colour channels must not be negative", "a negative channel"},
	    {[](json &d) { d["speed"] = 1e39; },
	     "test.json: speed: must lie between -1000000 and 1000000, not 1e+39",
	     "past what a float holds: no infinity gets through"},
	    {[](json &d) { d["speed"] = -2e6; }, "test.json: speed: must lie between -1000000 and 1000000",
	     "a finite float still has the range every number has"},
	    {[](json &d) { d["count"] = 2000000000; }, "test.json: count: must lie between -1000000 and 1000000",
	     "a whole number that fits an int but no count"},
	    {[](json &d) {
		     // 3e38 still fits a float, so it is the range that stops it. Parts are counted from
		     // 0, which makes this one size[1].
		     d["size"] = {1, 3e38, 3};
	     },
	     "test.json: size[1]: must lie between", "a vector's part names its index"},
	    {[](json &d) {
		     // The range error gives 16 as the top of a channel, so the 0-1 in the text about the
		     // form is not the limit that is enforced.
		     d["paint"] = {1, 0.5, 1e30};
	     },
	     "test.json: paint[2]: must lie between -1000000 and 16", "a colour channel past any brightening"},
	    {[](json &d) { d["bonus"] = true; }, "test.json: bonus: must be a number",
	     "an optional member present is checked all the same"},
	    {[](json &d) { d["car"] = 3; }, "test.json: car: must be an object", "a section of the wrong kind"},
	    {[](json &d) { d["car"]["wheels"] = 3; }, "test.json: car.wheels: must be an array",
	     "a list of the wrong kind"},
	    {[](json &d) { d["car"]["wheels"][1] = "red"; },
	     "test.json: car.wheels[1]: must be [red, green, blue] or [red, green, blue, alpha] with channels "
	     "0-1",
	     "an element's path carries its index"},
	    {[](json &d) {
		     // Replaces the whole document. Its path is the empty string, which the error line
		     // shows as (document).
		     d = json::array({1, 2});
	     },
	     "test.json: (document): must be an object", "a document that is no object"},
	};
	// These errors are expected, so they are not echoed. The history still records them, and
	// Errors depends on that.
	Log::SetEcho(false);
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		json document = ValidDocument();
		c.spoil(document);
		// Cleared for each case, so that the count of one below belongs to this document alone.
		Log::ClearHistory();
		ContentReader reader("test.json");
		ReadAll(reader, document);
		EXPECT_FALSE(reader.IsValid());
		const std::vector<std::string> errors = Errors();
		// An ASSERT and not an EXPECT, because errors[0] below needs an element to exist.
		ASSERT_EQ(errors.size(), 1u) << "one line per problem; the first: "
		                             << (errors.empty() ? "" : errors[0]);
		// A search backwards from position 0 can match only at the start of the line, so this is a
		// prefix test.
		EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
	}
	Log::SetEcho(true);
}

TEST(ContentReader, LeavesTheValueUntouchedWhenItReports)
{
	Log::SetEcho(false);
	json document = ValidDocument();
	// Three kinds of problem: a wrong type, too few parts and a negative channel. Were parts
	// stored before the check, size would show 1 and 2, and paint its zeros.
	document["speed"] = "fast";
	document["size"] = {1, 2};
	document["paint"] = {-1, 0, 0};
	ContentReader reader("test.json");
	const Values values = ReadAll(reader, document);
	Log::SetEcho(true);
	EXPECT_FLOAT_EQ(values.speed, -1.f);
	EXPECT_EQ(values.size, glm::vec3(-1.f));
	EXPECT_EQ(values.paint, glm::vec4(-1.f));
	EXPECT_EQ(values.count, -3) << "the sound members are read all the same";
}

TEST(ContentReader, EndsEveryLineWithTheConsequence)
{
	Log::SetEcho(false);
	Log::ClearHistory();
	// The second argument is the consequence; it follows the problem after a semicolon.
	ContentReader reader("camera.json", "the built-in value stays");
	float distance = 9.f;
	// The parent path and the key are joined by a dot into follow.distance. The object is empty,
	// so the member is missing.
	reader.Number(json::object(), "follow", "distance", distance);
	Log::SetEcho(true);
	ASSERT_EQ(Errors().size(), 1u);
	EXPECT_EQ(Errors()[0], "camera.json: follow.distance: missing field; the built-in value stays");
	EXPECT_FLOAT_EQ(distance, 9.f);
}

TEST(ContentReader, LoadContentFileReportsAMissingOrMalformedFile)
{
	// Its own folder per process, so that suites run side by side do not share the files.
	const std::filesystem::path folder =
	    std::filesystem::temp_directory_path() / ("ContentReaderTest-" + std::to_string(getpid()));
	std::filesystem::create_directories(folder);
	std::ofstream(folder / "good.json") << R"({"speed": 2})";
	std::ofstream(folder / "bad.json") << "{\"speed\": 2,\n}";

	struct Case {
		const char *name;
		bool isLoaded;
		const char *error; // a part of the one error line, empty when none
		const char *why;
	};
	const Case cases[] = {
	    {"good.json", true, "", "a sound file parses"},
	    {"absent.json", false, "absent.json: cannot open ", "a missing file"},
	    {"bad.json", false, "bad.json: not valid JSON (", "a malformed file"},
	    {"bad.json", false, "line 2, column 1", "the parser says where"},
	    {"bad.json", false, "; the garage has no roster", "the consequence ends the line"},
	};
	Log::SetEcho(false);
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		Log::ClearHistory();
		const std::optional<json> document =
		    LoadContentFile(c.name, "the garage has no roster", folder.string());
		EXPECT_EQ(document.has_value(), c.isLoaded);
		if(c.isLoaded)
		{
			EXPECT_TRUE(Errors().empty());
			// The fallback 0 differs from the 2 in the file, so a speed that was not read fails
			// the check.
			EXPECT_EQ(document->value("speed", 0), 2);
		}
		else
		{
			ASSERT_EQ(Errors().size(), 1u);
			EXPECT_NE(Errors()[0].find(c.error), std::string::npos) << Errors()[0];
		}
	}
	Log::SetEcho(true);
	std::filesystem::remove_all(folder);
}

TEST(ContentReader, LoadContentFileReadsTheShippedContentFolder)
{
	Log::ClearHistory();
	// No folder is passed, so the default one is used, and cars.json has to be found there from
	// wherever the tests run.
	EXPECT_TRUE(LoadContentFile("cars.json", "").has_value());
	EXPECT_TRUE(Errors().empty());
}
