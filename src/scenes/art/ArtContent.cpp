// SPDX-License-Identifier: MIT
#include "scenes/art/Art.h"

#include "platform/Log.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>

namespace {
	using nlohmann::json;

	constexpr const char *ART_FILE = "art.json";
	constexpr const char *ENVIRONMENTS_FILE = "environments.json";

	// Reads one content file, reporting each problem with the file name and the key path.
	class Reader {
	public:
		explicit Reader(std::string_view fileName) : fileName(fileName) {}
		bool Ok() const { return ok; }

		void Fail(const std::string &path, const std::string &problem)
		{
			Log::Error(fileName + ": " + (path.empty() ? "(document)" : path) + ": " + problem);
			ok = false;
		}

		static std::string Join(const std::string &path, const std::string &key)
		{
			return path.empty() ? key : path + "." + key;
		}

		bool IsObject(const json &value, const std::string &path)
		{
			if(!value.is_object())
				Fail(path, "expected an object");
			return value.is_object();
		}

		void Keys(const json &object, const std::string &path, std::initializer_list<const char *> keys)
		{
			for(const auto &item : object.items())
				if(std::none_of(keys.begin(), keys.end(), [&](const char *key) { return item.key() == key; }))
					Fail(Join(path, item.key()), "unknown key");
		}

		const json *Member(const json &object, const std::string &path, const char *key)
		{
			const auto found = object.find(key);
			if(found == object.end())
			{
				Fail(Join(path, key), "missing field");
				return nullptr;
			}
			return &*found;
		}

		void Number(const json &object, const std::string &path, const char *key, float &out)
		{
			if(const json *value = Member(object, path, key))
			{
				if(!value->is_number())
					return Fail(Join(path, key), "expected a number");
				out = value->get<float>();
			}
		}

		void Whole(const json &object, const std::string &path, const char *key, int &out)
		{
			if(const json *value = Member(object, path, key))
			{
				if(!value->is_number_integer())
					return Fail(Join(path, key), "expected a whole number");
				out = value->get<int>();
			}
		}

		void Flag(const json &object, const std::string &path, const char *key, bool &out)
		{
			if(const json *value = Member(object, path, key))
			{
				if(!value->is_boolean())
					return Fail(Join(path, key), "expected true or false");
				out = value->get<bool>();
			}
		}

		void Text(const json &object, const std::string &path, const char *key, std::string &out)
		{
			if(const json *value = Member(object, path, key))
			{
				if(!value->is_string())
					return Fail(Join(path, key), "expected a string");
				out = value->get<std::string>();
			}
		}

		// An array of n numbers.
		bool Numbers(const json &value, const std::string &path, size_t n, float *out)
		{
			if(!value.is_array() || value.size() != n ||
			   std::any_of(value.begin(), value.end(), [](const json &v) { return !v.is_number(); }))
			{
				Fail(path, "expected an array of " + std::to_string(n) + " numbers");
				return false;
			}
			for(size_t i = 0; i < n; ++i)
				out[i] = value[i].get<float>();
			return true;
		}

		// A colour: [r, g, b] or [r, g, b, a], each 0 to 1 (above 1 brightens).
		bool ColorValue(const json &value, const std::string &path, glm::vec4 &out)
		{
			float c[4] = {0.f, 0.f, 0.f, 1.f};
			const size_t n = value.is_array() && value.size() == 4 ? 4 : 3;
			if(!Numbers(value, path, n, c))
				return false;
			if(std::any_of(c, c + n, [](float v) { return v < 0.f; }))
			{
				Fail(path, "colour channels must not be negative");
				return false;
			}
			out = {c[0], c[1], c[2], c[3]};
			return true;
		}

		void Color(const json &object, const std::string &path, const char *key, glm::vec4 &out)
		{
			if(const json *value = Member(object, path, key))
				ColorValue(*value, Join(path, key), out);
		}

		void Colors(const json &object, const std::string &path, const char *key, std::vector<glm::vec4> &out)
		{
			const json *value = Member(object, path, key);
			if(!value)
				return;
			const std::string at = Join(path, key);
			if(!value->is_array() || value->empty())
				return Fail(at, "expected a non-empty array of colours");
			out.clear();
			for(size_t i = 0; i < value->size(); ++i)
			{
				glm::vec4 color{1.f};
				if(ColorValue((*value)[i], at + "[" + std::to_string(i) + "]", color))
					out.push_back(color);
			}
		}

		void Vec2(const json &object, const std::string &path, const char *key, glm::vec2 &out)
		{
			if(const json *value = Member(object, path, key))
			{
				float v[2];
				if(Numbers(*value, Join(path, key), 2, v))
					out = {v[0], v[1]};
			}
		}

		void Positive(const std::string &path, float value)
		{
			if(!(value > 0.f))
				Fail(path, "must be above 0");
		}

		// Calls read(item, itemPath) for each element of the array at key.
		template <class F>
		void Array(const json &object, const std::string &path, const char *key, F read)
		{
			const json *value = Member(object, path, key);
			if(!value)
				return;
			const std::string at = Join(path, key);
			if(!value->is_array())
				return Fail(at, "expected an array");
			for(size_t i = 0; i < value->size(); ++i)
			{
				const std::string itemPath = at + "[" + std::to_string(i) + "]";
				if(IsObject((*value)[i], itemPath))
					read((*value)[i], itemPath);
			}
		}

	private:
		std::string fileName;
		bool ok = true;
	};

	std::optional<json> ReadFile(const char *name)
	{
		const std::string path = std::string(SLIPSTREAM_CONTENT_DIR) + "/" + name;
		std::ifstream in(path);
		if(!in)
		{
			Log::Error(std::string(name) + ": cannot open " + path + "; the rides use plain default art");
			return std::nullopt;
		}
		json document = json::parse(in, nullptr, false);
		if(document.is_discarded())
		{
			Log::Error(std::string(name) + ": not valid JSON; the rides use plain default art");
			return std::nullopt;
		}
		return document;
	}

	void ReadVehicles(Reader &reader, const json &document, const char *key, const ArtContent &art,
	                  std::vector<VehicleArt> &out)
	{
		reader.Array(document, "", key, [&](const json &item, const std::string &path) {
			reader.Keys(item, path, {"name", "shape", "color"});
			VehicleArt vehicle;
			reader.Text(item, path, "name", vehicle.name);
			reader.Text(item, path, "shape", vehicle.shape);
			reader.Color(item, path, "color", vehicle.color);
			if(!vehicle.shape.empty() && !art.Shape(vehicle.shape))
				reader.Fail(path + ".shape", "\"" + vehicle.shape + "\" is not among the shapes");
			out.push_back(vehicle);
		});
	}

	void ReadScenery(Reader &reader, const json &object, const std::string &path, const char *key,
	                 std::vector<SceneryItem> &out)
	{
		reader.Array(object, path, key, [&](const json &item, const std::string &at) {
			reader.Keys(item, at, {"type", "spacing", "nearX", "farX", "minSize", "maxSize", "colors"});
			SceneryItem scenery;
			reader.Text(item, at, "type", scenery.type);
			reader.Number(item, at, "spacing", scenery.spacing);
			reader.Number(item, at, "nearX", scenery.nearX);
			reader.Number(item, at, "farX", scenery.farX);
			reader.Number(item, at, "minSize", scenery.minSize);
			reader.Number(item, at, "maxSize", scenery.maxSize);
			reader.Colors(item, at, "colors", scenery.colors);
			reader.Positive(at + ".spacing", scenery.spacing);
			reader.Positive(at + ".minSize", scenery.minSize);
			if(scenery.maxSize < scenery.minSize || scenery.farX < scenery.nearX)
				reader.Fail(at, "maxSize and farX must not be below minSize and nearX");
			static constexpr const char *TYPES[] = {"house", "tree",     "pine",     "rock",
			                                        "cactus", "snowbank", "building", "mesa"};
			if(std::none_of(std::begin(TYPES), std::end(TYPES), [&](const char *t) { return scenery.type == t; }))
				reader.Fail(at + ".type", "unknown scenery type \"" + scenery.type + "\"");
			out.push_back(scenery);
		});
	}
} // namespace

const BodyShape *ArtContent::Shape(std::string_view name) const
{
	for(const auto &[key, shape] : shapes)
		if(key == name)
			return &shape;
	return nullptr;
}

const VehicleArt *ArtContent::Traffic(std::string_view name) const
{
	for(const VehicleArt &vehicle : traffic)
		if(vehicle.name == name)
			return &vehicle;
	return nullptr;
}

const VehicleArt *ArtContent::RaceCar(std::string_view name) const
{
	for(const VehicleArt &vehicle : raceCars)
		if(vehicle.name == name)
			return &vehicle;
	return nullptr;
}

std::optional<ArtContent> ArtContentFromJson(const json &document, std::string_view fileName)
{
	Reader reader(fileName);
	if(!reader.IsObject(document, ""))
		return std::nullopt;
	ArtContent art;
	reader.Keys(document, "", {"road", "wheel", "lamps", "effects", "shapes", "traffic", "raceCars"});

	if(const json *road = reader.Member(document, "", "road"); road && reader.IsObject(*road, "road"))
	{
		RoadArt &r = art.road;
		reader.Keys(*road, "road",
		            {"asphaltColor", "shoulderColor", "lineColor", "edgeLineColor", "railColor", "postColor",
		             "laneLineX", "lineWidth", "dashLength", "dashPeriod", "edgeLineX", "roadHalfWidth",
		             "shoulderWidth", "railHeight", "postSpacing", "cellLength"});
		reader.Color(*road, "road", "asphaltColor", r.asphaltColor);
		reader.Color(*road, "road", "shoulderColor", r.shoulderColor);
		reader.Color(*road, "road", "lineColor", r.lineColor);
		reader.Color(*road, "road", "edgeLineColor", r.edgeLineColor);
		reader.Color(*road, "road", "railColor", r.railColor);
		reader.Color(*road, "road", "postColor", r.postColor);
		if(const json *lines = reader.Member(*road, "road", "laneLineX"))
		{
			if(!lines->is_array() || std::any_of(lines->begin(), lines->end(), [](const json &v) { return !v.is_number(); }))
				reader.Fail("road.laneLineX", "expected an array of numbers");
			else
				for(const json &x : *lines)
					r.laneLineX.push_back(x.get<float>());
		}
		for(auto [key, value] : {std::pair<const char *, float *>{"lineWidth", &r.lineWidth},
		                         {"dashLength", &r.dashLength}, {"dashPeriod", &r.dashPeriod},
		                         {"edgeLineX", &r.edgeLineX}, {"roadHalfWidth", &r.roadHalfWidth},
		                         {"shoulderWidth", &r.shoulderWidth}, {"railHeight", &r.railHeight},
		                         {"postSpacing", &r.postSpacing}, {"cellLength", &r.cellLength}})
		{
			reader.Number(*road, "road", key, *value);
			reader.Positive(std::string("road.") + key, *value);
		}
		if(r.dashLength >= r.dashPeriod)
			reader.Fail("road.dashLength", "must be shorter than dashPeriod");
	}

	if(const json *wheel = reader.Member(document, "", "wheel"); wheel && reader.IsObject(*wheel, "wheel"))
	{
		reader.Keys(*wheel, "wheel", {"radius", "width", "sides", "tyreColor", "rimColors"});
		reader.Number(*wheel, "wheel", "radius", art.wheel.radius);
		reader.Number(*wheel, "wheel", "width", art.wheel.width);
		reader.Whole(*wheel, "wheel", "sides", art.wheel.sides);
		reader.Color(*wheel, "wheel", "tyreColor", art.wheel.tyreColor);
		reader.Colors(*wheel, "wheel", "rimColors", art.wheel.rimColors);
		reader.Positive("wheel.radius", art.wheel.radius);
		reader.Positive("wheel.width", art.wheel.width);
		if(art.wheel.sides < 3 || art.wheel.sides > 64)
			reader.Fail("wheel.sides", "must be 3 to 64");
	}

	if(const json *lamps = reader.Member(document, "", "lamps"); lamps && reader.IsObject(*lamps, "lamps"))
	{
		LampArt &l = art.lamps;
		reader.Keys(*lamps, "lamps",
		            {"indicatorColor", "brakeColor", "tailColor", "headColor", "glassColor", "trimColor",
		             "warningColorA", "warningColorB", "size", "warningFlashSeconds", "nightShadedColor"});
		reader.Color(*lamps, "lamps", "indicatorColor", l.indicatorColor);
		reader.Color(*lamps, "lamps", "brakeColor", l.brakeColor);
		reader.Color(*lamps, "lamps", "tailColor", l.tailColor);
		reader.Color(*lamps, "lamps", "headColor", l.headColor);
		reader.Color(*lamps, "lamps", "glassColor", l.glassColor);
		reader.Color(*lamps, "lamps", "trimColor", l.trimColor);
		reader.Color(*lamps, "lamps", "warningColorA", l.warningColorA);
		reader.Color(*lamps, "lamps", "warningColorB", l.warningColorB);
		reader.Number(*lamps, "lamps", "size", l.size);
		reader.Positive("lamps.size", l.size);
		reader.Number(*lamps, "lamps", "warningFlashSeconds", l.warningFlashSeconds);
		reader.Positive("lamps.warningFlashSeconds", l.warningFlashSeconds);
		reader.Color(*lamps, "lamps", "nightShadedColor", l.nightShadedColor);
	}

	if(const json *effects = reader.Member(document, "", "effects");
	   effects && reader.IsObject(*effects, "effects"))
	{
		EffectsArt &e = art.effects;
		reader.Keys(*effects, "effects",
		            {"smokeColor", "smokeRate", "smokeLifetime", "smokeStartSize", "smokeEndSize",
		             "sparkColor", "sparkCount", "sparkSpeed", "sparkLifetime"});
		reader.Color(*effects, "effects", "smokeColor", e.smokeColor);
		reader.Color(*effects, "effects", "sparkColor", e.sparkColor);
		const struct {
			const char *key;
			float &value;
		} positives[] = {{"smokeRate", e.smokeRate},           {"smokeLifetime", e.smokeLifetime},
		                 {"smokeStartSize", e.smokeStartSize}, {"smokeEndSize", e.smokeEndSize},
		                 {"sparkSpeed", e.sparkSpeed},         {"sparkLifetime", e.sparkLifetime}};
		for(const auto &item : positives)
		{
			reader.Number(*effects, "effects", item.key, item.value);
			reader.Positive(std::string("effects.") + item.key, item.value);
		}
		reader.Whole(*effects, "effects", "sparkCount", e.sparkCount);
		reader.Positive("effects.sparkCount", static_cast<float>(e.sparkCount));
	}

	if(const json *shapes = reader.Member(document, "", "shapes"); shapes && reader.IsObject(*shapes, "shapes"))
		for(const auto &item : shapes->items())
		{
			const std::string path = "shapes." + item.key();
			if(!reader.IsObject(item.value(), path))
				continue;
			BodyShape shape;
			reader.Keys(item.value(), path, {"lowerShare", "cabinLength", "cabinOffset", "cabinTopShare", "feature"});
			reader.Number(item.value(), path, "lowerShare", shape.lowerShare);
			reader.Number(item.value(), path, "cabinLength", shape.cabinLength);
			reader.Number(item.value(), path, "cabinOffset", shape.cabinOffset);
			reader.Number(item.value(), path, "cabinTopShare", shape.cabinTopShare);
			reader.Text(item.value(), path, "feature", shape.feature);
			if(shape.lowerShare <= 0.f || shape.lowerShare > 1.f || shape.cabinLength <= 0.f ||
			   shape.cabinLength > 1.f || shape.cabinTopShare <= 0.f || shape.cabinTopShare > 1.f ||
			   std::abs(shape.cabinOffset) + shape.cabinLength * .5f > .5f)
				reader.Fail(path, "shares must lie in 0-1 and the cabin within the body");
			static constexpr const char *FEATURES[] = {"",      "lightBar", "taxiSign", "pickupBed", "trailer",
			                                           "bus",   "spoiler",  "open",     "warningLights"};
			if(std::none_of(std::begin(FEATURES), std::end(FEATURES),
			                [&](const char *f) { return shape.feature == f; }))
				reader.Fail(path + ".feature", "unknown feature \"" + shape.feature + "\"");
			art.shapes.emplace_back(item.key(), shape);
		}

	ReadVehicles(reader, document, "traffic", art, art.traffic);
	ReadVehicles(reader, document, "raceCars", art, art.raceCars);
	if(!reader.Ok())
		return std::nullopt;
	return art;
}

std::optional<std::vector<EnvironmentArt>> EnvironmentsFromJson(const json &document, std::string_view fileName)
{
	Reader reader(fileName);
	if(!reader.IsObject(document, ""))
		return std::nullopt;
	reader.Keys(document, "", {"environments"});
	std::vector<EnvironmentArt> environments;
	reader.Array(document, "", "environments", [&](const json &item, const std::string &path) {
		reader.Keys(item, path,
		            {"levelIndex", "name", "skyTopColor", "skyHorizonColor", "skyGradientPower", "isFogEnabled",
		             "fogColor", "fogStart", "fogEnd", "ambientColor", "sunColor", "sunIntensity", "sunAngles",
		             "shadowColor", "groundColor", "groundWidth", "seed", "scenery", "backdrop", "lampSpacing",
		             "lampHeight", "lampColor", "lampIntensity", "lampRange", "windowColor"});
		EnvironmentArt e;
		reader.Whole(item, path, "levelIndex", e.levelIndex);
		reader.Text(item, path, "name", e.name);
		reader.Color(item, path, "skyTopColor", e.skyTopColor);
		reader.Color(item, path, "skyHorizonColor", e.skyHorizonColor);
		reader.Number(item, path, "skyGradientPower", e.skyGradientPower);
		reader.Flag(item, path, "isFogEnabled", e.isFogEnabled);
		reader.Color(item, path, "fogColor", e.fogColor);
		reader.Number(item, path, "fogStart", e.fogStart);
		reader.Number(item, path, "fogEnd", e.fogEnd);
		reader.Color(item, path, "ambientColor", e.ambientColor);
		reader.Color(item, path, "sunColor", e.sunColor);
		reader.Number(item, path, "sunIntensity", e.sunIntensity);
		reader.Vec2(item, path, "sunAngles", e.sunAngles);
		reader.Color(item, path, "shadowColor", e.shadowColor);
		reader.Color(item, path, "groundColor", e.groundColor);
		reader.Number(item, path, "groundWidth", e.groundWidth);
		reader.Whole(item, path, "seed", e.seed);
		ReadScenery(reader, item, path, "scenery", e.scenery);
		ReadScenery(reader, item, path, "backdrop", e.backdrop);
		reader.Number(item, path, "lampSpacing", e.lampSpacing);
		reader.Number(item, path, "lampHeight", e.lampHeight);
		reader.Color(item, path, "lampColor", e.lampColor);
		reader.Number(item, path, "lampIntensity", e.lampIntensity);
		reader.Number(item, path, "lampRange", e.lampRange);
		reader.Color(item, path, "windowColor", e.windowColor);
		if(e.fogEnd <= e.fogStart)
			reader.Fail(path + ".fogEnd", "must lie beyond fogStart");
		reader.Positive(path + ".groundWidth", e.groundWidth);
		if(e.lampSpacing < 0.f)
			reader.Fail(path + ".lampSpacing", "must not be negative");
		for(const EnvironmentArt &other : environments)
			if(other.levelIndex == e.levelIndex)
				reader.Fail(path + ".levelIndex", "level " + std::to_string(e.levelIndex) + " appears twice");
		environments.push_back(e);
	});
	if(!reader.Ok())
		return std::nullopt;
	return environments;
}

ArtContent LoadArtContent()
{
	if(const std::optional<json> document = ReadFile(ART_FILE))
		if(std::optional<ArtContent> art = ArtContentFromJson(*document, ART_FILE))
			return *art;
	return ArtContent{};
}

std::vector<EnvironmentArt> LoadEnvironments()
{
	if(const std::optional<json> document = ReadFile(ENVIRONMENTS_FILE))
		if(std::optional<std::vector<EnvironmentArt>> environments = EnvironmentsFromJson(*document, ENVIRONMENTS_FILE))
			return *environments;
	return {};
}
