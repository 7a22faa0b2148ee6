// SPDX-License-Identifier: MIT
#include "platform/ContentReader.h"
#include "scenes/art/Art.h"

#include <algorithm>

namespace {
	using nlohmann::json;

	constexpr const char *ART_FILE = "art.json";
	constexpr const char *ENVIRONMENTS_FILE = "environments.json";

	constexpr const char *DEFAULT_ART = "the rides use plain default art";

	// Calls read(item, itemPath) for each element of the array at key that is an object.
	template <class F>
	void ForEachObject(ContentReader &reader, const json &object, const std::string &path, const char *key,
	                   F read)
	{
		const json *items = reader.Array(object, path, key);
		if(!items)
			return;
		for(size_t i = 0; i < items->size(); ++i)
		{
			const std::string itemPath = ContentReader::Index(ContentReader::Join(path, key), i);
			if(reader.IsObject((*items)[i], itemPath))
				read((*items)[i], itemPath);
		}
	}

	// A non-empty array of colours at key; out keeps the sound ones.
	void ReadColors(ContentReader &reader, const json &object, const std::string &path, const char *key,
	                std::vector<glm::vec4> &out)
	{
		const json *colors = reader.Array(object, path, key);
		if(!colors)
			return;
		const std::string at = ContentReader::Join(path, key);
		if(colors->empty())
			return reader.Error(at, "must list at least one colour");
		out.clear();
		for(size_t i = 0; i < colors->size(); ++i)
		{
			glm::vec4 color{1.f};
			if(reader.ColorValue((*colors)[i], ContentReader::Index(at, i), color))
				out.push_back(color);
		}
	}

	// A number that must be above 0 and within range, checked once it has been read. Spacings
	// and lengths that step a loop along the road have a lower bound of their own, so that no
	// tiny step builds an unbounded mesh.
	void ReadPositive(ContentReader &reader, const json &object, const std::string &path, const char *key,
	                  float &out, ContentReader::Range range = ContentReader::ANY_NUMBER)
	{
		if(reader.Number(object, path, key, out, range))
			reader.Positive(ContentReader::Join(path, key), out);
	}

	void ReadVehicles(ContentReader &reader, const json &document, const char *key, const ArtContent &art,
	                  std::vector<VehicleArt> &out)
	{
		ForEachObject(reader, document, "", key, [&](const json &item, const std::string &path) {
			reader.OnlyKeys(item, path, {"name", "shape", "color"});
			VehicleArt vehicle;
			reader.String(item, path, "name", vehicle.name);
			reader.String(item, path, "shape", vehicle.shape);
			reader.Color(item, path, "color", vehicle.color);
			if(!vehicle.shape.empty() && !art.Shape(vehicle.shape))
				reader.Error(path + ".shape", "\"" + vehicle.shape + "\" is not among the shapes");
			out.push_back(vehicle);
		});
	}

	void ReadScenery(ContentReader &reader, const json &object, const std::string &path, const char *key,
	                 std::vector<SceneryItem> &out)
	{
		ForEachObject(reader, object, path, key, [&](const json &item, const std::string &at) {
			reader.OnlyKeys(
			    item, at,
			    {"type", "spacing", "nearX", "farX", "minSize", "maxSize", "streetWidth", "colors"});
			SceneryItem scenery;
			reader.String(item, at, "type", scenery.type);
			ReadPositive(reader, item, at, "spacing", scenery.spacing, {1, 2000});
			reader.Number(item, at, "nearX", scenery.nearX, {-5000, 5000});
			reader.Number(item, at, "farX", scenery.farX, {-5000, 5000});
			ReadPositive(reader, item, at, "minSize", scenery.minSize, {0.1, 1000});
			reader.Number(item, at, "maxSize", scenery.maxSize, {0.1, 1000});
			if(item.contains("streetWidth"))
				ReadPositive(reader, item, at, "streetWidth", scenery.streetWidth, {0.5, 500});
			ReadColors(reader, item, at, "colors", scenery.colors);
			if(scenery.maxSize < scenery.minSize || scenery.farX < scenery.nearX)
				reader.Error(at, "maxSize and farX must not be below minSize and nearX");
			static constexpr const char *TYPES[] = {"house",  "tree",     "pine",     "rock",
			                                        "cactus", "snowbank", "building", "mesa"};
			if(std::none_of(std::begin(TYPES), std::end(TYPES),
			                [&](const char *t) { return scenery.type == t; }))
				reader.Error(at + ".type", "unknown scenery type \"" + scenery.type + "\"");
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
	ContentReader reader(fileName);
	if(!reader.IsObject(document, ""))
		return std::nullopt;
	ArtContent art;
	reader.OnlyKeys(document, "", {"road", "wheel", "lamps", "effects", "shapes", "traffic", "raceCars"});

	if(const json *road = reader.Object(document, "", "road"))
	{
		RoadArt &r = art.road;
		reader.OnlyKeys(*road, "road",
		                {"asphaltColor", "shoulderColor", "lineColor", "edgeLineColor", "railColor",
		                 "postColor", "laneLineX", "lineWidth", "dashLength", "dashPeriod", "edgeLineX",
		                 "roadHalfWidth", "shoulderWidth", "railHeight", "postSpacing", "cellLength"});
		reader.Colors(*road, "road",
		              {{"asphaltColor", &r.asphaltColor},
		               {"shoulderColor", &r.shoulderColor},
		               {"lineColor", &r.lineColor},
		               {"edgeLineColor", &r.edgeLineColor},
		               {"railColor", &r.railColor},
		               {"postColor", &r.postColor}});
		if(const json *lines = reader.Array(*road, "road", "laneLineX"))
			for(size_t i = 0; i < lines->size(); ++i)
			{
				float x = 0.f;
				if(reader.NumberValue((*lines)[i], ContentReader::Index("road.laneLineX", i), x))
					r.laneLineX.push_back(x);
			}
		for(const ContentReader::NumberField &field :
		    {ContentReader::NumberField{"lineWidth", &r.lineWidth, {0.01, 10}},
		     {"dashLength", &r.dashLength, {0.1, 1000}},
		     {"dashPeriod", &r.dashPeriod, {0.5, 1000}},
		     {"edgeLineX", &r.edgeLineX, {0.1, 100}},
		     {"roadHalfWidth", &r.roadHalfWidth, {0.5, 100}},
		     {"shoulderWidth", &r.shoulderWidth, {0.01, 100}},
		     {"railHeight", &r.railHeight, {0.01, 20}},
		     {"postSpacing", &r.postSpacing, {0.5, 1000}},
		     {"cellLength", &r.cellLength, {1, 1000}}})
			ReadPositive(reader, *road, "road", field.key, *field.out, field.range);
		if(r.dashLength >= r.dashPeriod)
			reader.Error("road.dashLength", "must be shorter than dashPeriod");
	}

	if(const json *wheel = reader.Object(document, "", "wheel"))
	{
		reader.OnlyKeys(*wheel, "wheel", {"radius", "width", "sides", "tyreColor", "rimColors"});
		ReadPositive(reader, *wheel, "wheel", "radius", art.wheel.radius, {0.01, 10});
		ReadPositive(reader, *wheel, "wheel", "width", art.wheel.width, {0.01, 10});
		reader.Int(*wheel, "wheel", "sides", art.wheel.sides);
		reader.Color(*wheel, "wheel", "tyreColor", art.wheel.tyreColor);
		ReadColors(reader, *wheel, "wheel", "rimColors", art.wheel.rimColors);
		if(art.wheel.sides < 3 || art.wheel.sides > 64)
			reader.Error("wheel.sides", "must be 3 to 64");
	}

	if(const json *lamps = reader.Object(document, "", "lamps"))
	{
		LampArt &l = art.lamps;
		reader.OnlyKeys(*lamps, "lamps",
		                {"indicatorColor", "brakeColor", "tailColor", "headColor", "glassColor", "trimColor",
		                 "warningColorA", "warningColorB", "size", "warningFlashSeconds",
		                 "nightShadedColor"});
		reader.Colors(*lamps, "lamps",
		              {{"indicatorColor", &l.indicatorColor},
		               {"brakeColor", &l.brakeColor},
		               {"tailColor", &l.tailColor},
		               {"headColor", &l.headColor},
		               {"glassColor", &l.glassColor},
		               {"trimColor", &l.trimColor},
		               {"warningColorA", &l.warningColorA},
		               {"warningColorB", &l.warningColorB},
		               {"nightShadedColor", &l.nightShadedColor}});
		ReadPositive(reader, *lamps, "lamps", "size", l.size);
		ReadPositive(reader, *lamps, "lamps", "warningFlashSeconds", l.warningFlashSeconds);
	}

	if(const json *effects = reader.Object(document, "", "effects"))
	{
		EffectsArt &e = art.effects;
		reader.OnlyKeys(*effects, "effects",
		                {"smokeColor", "smokeRate", "smokeLifetime", "smokeStartSize", "smokeEndSize",
		                 "sparkColor", "sparkCount", "sparkSpeed", "sparkLifetime"});
		reader.Color(*effects, "effects", "smokeColor", e.smokeColor);
		reader.Color(*effects, "effects", "sparkColor", e.sparkColor);
		// Particles alive at once come to rate x lifetime, and a burst to sparkCount.
		const struct {
			const char *key;
			float &value;
			ContentReader::Range range;
		} positives[] = {{"smokeRate", e.smokeRate, {0.01, 1000}},
		                 {"smokeLifetime", e.smokeLifetime, {0.01, 30}},
		                 {"smokeStartSize", e.smokeStartSize, {0.01, 100}},
		                 {"smokeEndSize", e.smokeEndSize, {0.01, 100}},
		                 {"sparkSpeed", e.sparkSpeed, {0.01, 1000}},
		                 {"sparkLifetime", e.sparkLifetime, {0.01, 30}}};
		for(const auto &item : positives)
			ReadPositive(reader, *effects, "effects", item.key, item.value, item.range);
		reader.Int(*effects, "effects", "sparkCount", e.sparkCount, ContentReader::Range{1, 1000});
	}

	if(const json *shapes = reader.Object(document, "", "shapes"))
		for(const auto &item : shapes->items())
		{
			const std::string path = "shapes." + item.key();
			if(!reader.IsObject(item.value(), path))
				continue;
			BodyShape shape;
			reader.OnlyKeys(item.value(), path,
			                {"lowerShare", "cabinLength", "cabinOffset", "cabinTopShare", "feature"});
			reader.Numbers(item.value(), path,
			               {{"lowerShare", &shape.lowerShare},
			                {"cabinLength", &shape.cabinLength},
			                {"cabinOffset", &shape.cabinOffset},
			                {"cabinTopShare", &shape.cabinTopShare}});
			reader.String(item.value(), path, "feature", shape.feature);
			if(shape.lowerShare <= 0.f || shape.lowerShare > 1.f || shape.cabinLength <= 0.f ||
			   shape.cabinLength > 1.f || shape.cabinTopShare <= 0.f || shape.cabinTopShare > 1.f ||
			   std::abs(shape.cabinOffset) + shape.cabinLength * .5f > .5f)
				reader.Error(path, "shares must lie in 0-1 and the cabin within the body");
			static constexpr const char *FEATURES[] = {"",          "lightBar", "taxiSign",
			                                           "pickupBed", "trailer",  "bus",
			                                           "spoiler",   "open",     "warningLights"};
			if(std::none_of(std::begin(FEATURES), std::end(FEATURES),
			                [&](const char *f) { return shape.feature == f; }))
				reader.Error(path + ".feature", "unknown feature \"" + shape.feature + "\"");
			art.shapes.emplace_back(item.key(), shape);
		}

	ReadVehicles(reader, document, "traffic", art, art.traffic);
	ReadVehicles(reader, document, "raceCars", art, art.raceCars);
	if(!reader.IsValid())
		return std::nullopt;
	return art;
}

std::optional<std::vector<EnvironmentArt>> EnvironmentsFromJson(const json &document,
                                                                std::string_view fileName)
{
	ContentReader reader(fileName);
	if(!reader.IsObject(document, ""))
		return std::nullopt;
	reader.OnlyKeys(document, "", {"environments"});
	std::vector<EnvironmentArt> environments;
	ForEachObject(reader, document, "", "environments", [&](const json &item, const std::string &path) {
		reader.OnlyKeys(
		    item, path,
		    {"levelIndex",   "name",         "skyTopColor",   "skyHorizonColor", "skyGradientPower",
		     "isFogEnabled", "fogColor",     "fogStart",      "fogEnd",          "ambientColor",
		     "sunColor",     "sunIntensity", "sunAngles",     "shadowColor",     "groundColor",
		     "groundWidth",  "seed",         "scenery",       "backdrop",        "lampSpacing",
		     "lampHeight",   "lampColor",    "lampIntensity", "lampRange",       "windowColor",
		     "isNight",      "tile"}); // the last two: the environment list's (scenes/EnvironmentList)
		EnvironmentArt e;
		reader.Int(item, path, "levelIndex", e.levelIndex, ContentReader::Range{1, 99});
		reader.String(item, path, "name", e.name);
		reader.Bool(item, path, "isFogEnabled", e.isFogEnabled);
		reader.Vector2(item, path, "sunAngles", e.sunAngles, "[pitch, yaw] in degrees");
		reader.Int(item, path, "seed", e.seed);
		reader.Colors(item, path,
		              {{"skyTopColor", &e.skyTopColor},
		               {"skyHorizonColor", &e.skyHorizonColor},
		               {"fogColor", &e.fogColor},
		               {"ambientColor", &e.ambientColor},
		               {"sunColor", &e.sunColor},
		               {"shadowColor", &e.shadowColor},
		               {"groundColor", &e.groundColor},
		               {"lampColor", &e.lampColor},
		               {"windowColor", &e.windowColor}});
		reader.Numbers(item, path,
		               {{"skyGradientPower", &e.skyGradientPower, {0.01, 100}},
		                {"fogStart", &e.fogStart, {0, 100000}},
		                {"fogEnd", &e.fogEnd, {0, 100000}},
		                {"sunIntensity", &e.sunIntensity, {0, 100}},
		                {"groundWidth", &e.groundWidth, {1, 10000}},
		                {"lampSpacing", &e.lampSpacing, {0, 2000}},
		                {"lampHeight", &e.lampHeight, {0, 100}},
		                {"lampIntensity", &e.lampIntensity, {0, 100}},
		                {"lampRange", &e.lampRange, {0, 1000}}});
		ReadScenery(reader, item, path, "scenery", e.scenery);
		ReadScenery(reader, item, path, "backdrop", e.backdrop);
		if(e.fogEnd <= e.fogStart)
			reader.Error(path + ".fogEnd", "must lie beyond fogStart");
		reader.Positive(path + ".groundWidth", e.groundWidth);
		if(e.lampSpacing > 0.f && e.lampSpacing < 1.f)
			reader.Error(path + ".lampSpacing", "must be 0 (no lamps) or at least 1");
		for(const EnvironmentArt &other : environments)
			if(other.levelIndex == e.levelIndex)
				reader.Error(path + ".levelIndex",
				             "level " + std::to_string(e.levelIndex) + " appears twice");
		environments.push_back(e);
	});
	if(!reader.IsValid())
		return std::nullopt;
	return environments;
}

ArtContent LoadArtContent()
{
	if(const std::optional<json> document = LoadContentFile(ART_FILE, DEFAULT_ART))
		if(std::optional<ArtContent> art = ArtContentFromJson(*document, ART_FILE))
			return *art;
	return ArtContent{};
}

std::vector<EnvironmentArt> LoadEnvironments()
{
	if(const std::optional<json> document = LoadContentFile(ENVIRONMENTS_FILE, DEFAULT_ART))
		if(std::optional<std::vector<EnvironmentArt>> environments =
		       EnvironmentsFromJson(*document, ENVIRONMENTS_FILE))
			return *environments;
	return {};
}
