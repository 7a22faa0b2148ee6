// SPDX-License-Identifier: MIT
#include "platform/ContentReader.h"
#include "platform/DataFolder.h"
#include "scenes/art/Art.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <variant>

namespace {
	using nlohmann::json;

	// Turns two JSON content files into checked art data: one describes the road, scenery,
	// vehicles and effects, the other a list of environments. The load functions fetch a document
	// and hand it to a FromJson function, which walks it section by section with one
	// ContentReader. The helpers above them write values straight into the art structures and put
	// problems into that reader, so one pass gathers the errors of the whole file. Only at the end
	// is the reader asked whether it is valid, and a single error discards the entire result.
	// Shapes must be read before the vehicles that name them.
	constexpr const char *ART_FILE = "art.json";
	constexpr const char *ENVIRONMENTS_FILE = "environments.json";

	// Handed to LoadContentFile for both files, as the words on what happens when a file can't be
	// used.
	constexpr const char *DEFAULT_ART = "the rides use plain default art";

	// Calls read(item, itemPath) for each element of the array at key that is an object.
	template <class F>
	void ForEachObject(ContentReader &reader, const json &object, const std::string &path, const char *key,
	                   F read)
	{
		// A null pointer means there is no array to walk, so read is never called and whatever the
		// caller collects stays as it was.
		const json *items = reader.Array(object, path, key);
		if(!items)
			return;
		for(size_t i = 0; i < items->size(); ++i)
		{
			// The index counts skipped elements too, so a path names the element's place in the
			// file, which can differ from its place in the caller's list once an element has been
			// refused.
			const std::string itemPath = ContentReader::Index(ContentReader::Join(path, key), i);
			if(reader.IsObject((*items)[i], itemPath))
				read((*items)[i], itemPath);
		}
	}

	// A non-empty array of colours at key; out keeps the sound ones.
	void ReadColors(ContentReader &reader, const json &object, const std::string &path, const char *key,
	                std::vector<glm::vec4> &out)
	{
		// The entries already in out survive a missing or empty array, because the clearing below
		// happens only after both checks.
		const json *colors = reader.Array(object, path, key);
		if(!colors)
			return;
		const std::string at = ContentReader::Join(path, key);
		if(colors->empty())
			return reader.Error(at, "must list at least one colour");
		// Colours from the file replace those already in out instead of being added after them.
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
		// The sign is checked only when the read succeeded. Otherwise out would still hold a value
		// that didn't come from the file, and the check would judge that instead. The second check
		// matters for a range that lets 0 or less through, such as the default one.
		if(reader.Number(object, path, key, out, range))
			reader.Positive(ContentReader::Join(path, key), out);
	}

	// The ranges of the art's part sizes: shares of a thing's size, offsets from its middle
	// (either way), lengths in m, and the counts of a round part's sides.
	constexpr ContentReader::Range SHARE{0, 10};
	constexpr ContentReader::Range OFFSET{-10, 10};
	constexpr ContentReader::Range METRES{0, 50};
	constexpr ContentReader::Range SIDES{3, 64};

	// A ring list: shares of a radius, rising, within it.
	void ReadRings(ContentReader &reader, const json &object, const std::string &path, const char *key,
	               std::vector<float> &out)
	{
		// Entries are gathered in a local list and copied to out in the last step, so a refused
		// list leaves out untouched.
		const json *rings = reader.Array(object, path, key);
		if(!rings)
			return;
		const std::string at = ContentReader::Join(path, key);
		std::vector<float> read;
		for(size_t i = 0; i < rings->size(); ++i)
		{
			float share = 0.f;
			if(reader.NumberValue((*rings)[i], ContentReader::Index(at, i), share, {0.01, 1}))
				read.push_back(share);
		}
		// Judges the entries that passed their own check. Sorting alone would let equal neighbours
		// through, so adjacent_find refuses those as well: 0.4, 0.7 passes, 0.7, 0.4 fails on
		// order and 0.5, 0.5 fails as a repeat. An empty list is refused here too, which also
		// covers an array whose entries were all turned down.
		if(read.empty() || read.size() > 8 || !std::is_sorted(read.begin(), read.end()) ||
		   std::adjacent_find(read.begin(), read.end()) != read.end())
			return reader.Error(at, "must list 1 to 8 rising shares of the radius");
		out = read;
	}

	// One number, pair, triple, whole number, ring list or colour of an art entry with its range
	// (a colour's channels have theirs: ContentReader::Color).
	struct Field {
		// Compared by content with the file's keys, and quoted in the message that lists the known
		// ones.
		const char *key;
		// Points into the art structure being filled and owns nothing, so that structure must
		// outlive the ReadFields call. The pointer's type alone decides how the value is read. A
		// new alternative needs its own branch in ReadFields, since the last branch there takes
		// whatever is left to be a ring list and std::get would throw.
		std::variant<float *, glm::vec2 *, glm::vec3 *, int *, std::vector<float> *, glm::vec4 *> out;
		// Ignored for colours and ring lists, whose entries are written with an empty range:
		// ReadFields doesn't pass it on for either.
		ContentReader::Range range;
	};

	// The object at key, every one of whose members must be among fields and every field
	// present: a missing one, an unknown key, a value out of range is reported with its path.
	void ReadFields(ContentReader &reader, const json &parent, const std::string &path, const char *key,
	                const std::vector<Field> &fields)
	{
		// Without the object no field is visited, so the targets keep the values they had before
		// the call.
		const json *object = reader.Object(parent, path, key);
		if(!object)
			return;
		const std::string at = ContentReader::Join(path, key);
		// Joins the keys with commas for the error text: fields a, b and c give "a, b, c". The
		// separator is left off while the string is still empty.
		std::string known;
		for(const Field &field : fields)
			known += (known.empty() ? "" : ", ") + std::string(field.key);
		// This direction finds keys the table doesn't know, such as a misspelt one. The loop after
		// it goes the other way, from table to file, and finds what the file lacks. A misspelt key
		// therefore shows up twice, once as unknown and once as missing.
		for(const auto &item : object->items())
			if(std::none_of(fields.begin(), fields.end(),
			                [&](const Field &f) { return item.key() == f.key; }))
				reader.Error(ContentReader::Join(at, item.key()), "unknown key (known: " + known + ")");
		for(const Field &field : fields)
		{
			// get_if returns a pointer to the stored pointer, or null when the variant holds
			// another type. That is why each target is reached with two dereferences.
			if(float *const *number = std::get_if<float *>(&field.out))
				reader.Number(*object, at, field.key, **number, field.range);
			else if(glm::vec2 *const *pair = std::get_if<glm::vec2 *>(&field.out))
				reader.Vector2(*object, at, field.key, **pair, field.range);
			else if(glm::vec3 *const *triple = std::get_if<glm::vec3 *>(&field.out))
				reader.Vector3(*object, at, field.key, **triple, field.range);
			else if(int *const *whole = std::get_if<int *>(&field.out))
				reader.Int(*object, at, field.key, **whole, field.range);
			else if(glm::vec4 *const *color = std::get_if<glm::vec4 *>(&field.out))
				reader.Color(*object, at, field.key, **color);
			else
				ReadRings(reader, *object, at, field.key, *std::get<std::vector<float> *>(field.out));
		}
	}

	// A kind's fields with its placement along the road.
	std::vector<Field> WithPlacement(SceneryPlacement &placement, std::vector<Field> fields)
	{
		// These two rows join the fields of each scenery kind, so a row added here becomes a
		// required key in every kind's object. The list is taken by value, and appending to it
		// changes only this copy.
		fields.push_back({"halfLength", &placement.halfLength, {0, 5}});
		fields.push_back({"jitter", &placement.jitter, {0, 1}});
		return fields;
	}

	// Reads one object per scenery kind through ReadFields, then checks the rules that tie two
	// values together and that no single range can express. A new kind needs its name in the
	// OnlyKeys list as well as a ReadFields call, or the file's entry for it is reported as
	// unknown.
	void ReadScenerySection(ContentReader &reader, const json &document, SceneryArt &scenery)
	{
		const json *section = reader.Object(document, "", "scenery");
		if(!section)
			return;
		reader.OnlyKeys(*section, "scenery",
		                {"house", "tree", "pine", "rock", "snowbank", "cactus", "mesa", "building"});
		// The short references in this function alias members of scenery, so the field tables
		// write directly into the caller's structure.
		HouseArt &h = scenery.house;
		ReadFields(reader, *section, "scenery", "house",
		           WithPlacement(h.placement, {{"wallHeight", &h.wallHeight, SHARE},
		                                       {"wallDepth", &h.wallDepth, SHARE},
		                                       {"roofSize", &h.roofSize, SHARE},
		                                       {"roofLift", &h.roofLift, SHARE},
		                                       {"ridgeWidth", &h.ridgeWidth, METRES},
		                                       {"ridgeLength", &h.ridgeLength, SHARE},
		                                       {"paneInset", &h.paneInset, METRES},
		                                       {"paneThickness", &h.paneThickness, METRES},
		                                       {"windowZ", &h.windowZ, OFFSET},
		                                       {"windowY", &h.windowY, SHARE},
		                                       {"windowSize", &h.windowSize, SHARE},
		                                       {"windowDarkening", &h.windowDarkening, {0, 1}},
		                                       {"doorY", &h.doorY, SHARE},
		                                       {"doorSize", &h.doorSize, SHARE}}));
		TreeArt &t = scenery.tree;
		ReadFields(reader, *section, "scenery", "tree",
		           WithPlacement(t.placement, {{"trunkHeight", &t.trunkHeight, SHARE},
		                                       {"trunkWidth", &t.trunkWidth, SHARE},
		                                       {"crownY", &t.crownY, SHARE},
		                                       {"crownRadius", &t.crownRadius, SHARE},
		                                       {"crownRings", &t.crownRings, {2, 32}},
		                                       {"crownSegments", &t.crownSegments, SIDES}}));
		PineArt &p = scenery.pine;
		ReadFields(reader, *section, "scenery", "pine",
		           WithPlacement(p.placement, {{"trunkHeight", &p.trunkHeight, SHARE},
		                                       {"trunkWidth", &p.trunkWidth, SHARE},
		                                       {"tiers", &p.tiers, {1, 16}},
		                                       {"tierBase", &p.tierBase, SHARE},
		                                       {"tierStep", &p.tierStep, SHARE},
		                                       {"tierRadius", &p.tierRadius, SHARE},
		                                       {"tierShrink", &p.tierShrink, SHARE},
		                                       {"tierHeight", &p.tierHeight, SHARE},
		                                       {"tierSides", &p.tierSides, SIDES},
		                                       {"snowTip", &p.snowTip, {0, 1}}}));
		// Each cone is narrower than the one below by tierShrink, so the top one has lost it tiers
		// - 1 times. With a radius of 0.5 and a shrink of 0.2, three tiers leave 0.5 - 0.4 = 0.1
		// and pass, while four leave 0.5 - 0.6 = -0.1 and are refused. A single tier loses
		// nothing.
		if(p.tierRadius - p.tierShrink * static_cast<float>(p.tiers - 1) <= 0.f)
			reader.Error("scenery.pine.tierShrink", "leaves the top cone without a radius");
		// Rock and snowbank share one structure and one set of keys, so a single table serves
		// both. The first element spells out the pair type because the nested braces after it
		// can't be deduced on their own.
		for(const auto &[key, mound] :
		    {std::pair<const char *, MoundArt *>{"rock", &scenery.rock}, {"snowbank", &scenery.snowbank}})
			ReadFields(reader, *section, "scenery", key,
			           WithPlacement(mound->placement, {{"scale", &mound->scale, SHARE},
			                                            {"rings", &mound->rings, {2, 32}},
			                                            {"segments", &mound->segments, SIDES},
			                                            {"maxTurn", &mound->maxTurn, {0, 6.3}}}));
		CactusArt &c = scenery.cactus;
		ReadFields(reader, *section, "scenery", "cactus",
		           WithPlacement(c.placement, {{"trunkWidth", &c.trunkWidth, SHARE},
		                                       {"height", &c.height, SHARE},
		                                       {"armY", &c.armY, SHARE},
		                                       {"armReach", &c.armReach, SHARE},
		                                       {"armSize", &c.armSize, SHARE},
		                                       {"uprightReach", &c.uprightReach, SHARE},
		                                       {"uprightLift", &c.uprightLift, SHARE},
		                                       {"uprightSize", &c.uprightSize, SHARE}}));
		MesaArt &m = scenery.mesa;
		ReadFields(reader, *section, "scenery", "mesa",
		           WithPlacement(m.placement, {{"baseY", &m.baseY, SHARE},
		                                       {"baseSize", &m.baseSize, SHARE},
		                                       {"baseTop", &m.baseTop, SHARE},
		                                       {"capY", &m.capY, SHARE},
		                                       {"capSize", &m.capSize, SHARE},
		                                       {"capTop", &m.capTop, SHARE}}));
		// The count-like spacings windowSpacing and floorHeight start at 0.5 rather than at the 0
		// of METRES, which keeps them from being zero or tiny.
		BuildingArt &b = scenery.building;
		ReadFields(reader, *section, "scenery", "building",
		           WithPlacement(b.placement, {{"heightShare", &b.heightShare, {0.1, 20}},
		                                       {"parapetHeight", &b.parapetHeight, METRES},
		                                       {"parapetInset", &b.parapetInset, {0, .4}},
		                                       {"windowSpacing", &b.windowSpacing, {0.5, 50}},
		                                       {"floorHeight", &b.floorHeight, {0.5, 50}},
		                                       {"firstWindowY", &b.firstWindowY, METRES},
		                                       {"darkShare", &b.darkShare, {0, 1}},
		                                       {"windowProud", &b.windowProud, METRES},
		                                       {"windowSize", &b.windowSize, METRES}}));
		// x is the lowest share and y the highest. Equal values pass and give one fixed height, so
		// [2, 2] is accepted and [5, 2] is refused.
		if(b.heightShare.y < b.heightShare.x)
			reader.Error("scenery.building.heightShare", "the highest must not be below the lowest");
	}

	// The whole section is one table. A row added here makes its key both allowed and required, so
	// the content file has to gain it at the same time.
	void ReadRoadParts(ContentReader &reader, const json &document, RoadPartsArt &r)
	{
		ReadFields(reader, document, "", "roadParts",
		           {{"groundDrop", &r.groundDrop, {0, 1}},
		            {"lineLift", &r.lineLift, {0, 1}},
		            {"groundCell", &r.groundCell, {1, 1000}},
		            {"postWidth", &r.postWidth, {0.01, 2}},
		            {"postInset", &r.postInset, {0, 2}},
		            {"beamInset", &r.beamInset, {0, 2}},
		            {"beamDrop", &r.beamDrop, {0, 5}},
		            {"beamSize", &r.beamSize, {0.01, 5}},
		            {"backdropLength", &r.backdropLength, {0.1, 20}}});
	}

	// Reads a flat table like the road parts. The arm's reach and centre, lightDrop and headLift
	// accept negative values, so their sign carries a direction. The two ring lists have an empty
	// range because ReadRings applies its own limits to each entry and to the list as a whole.
	void ReadStreetLamps(ContentReader &reader, const json &document, StreetLampArt &l)
	{
		ReadFields(reader, document, "", "streetLamps",
		           {{"poleOffset", &l.poleOffset, METRES},
		            {"poleWidth", &l.poleWidth, {0.01, 5}},
		            {"armReach", &l.armReach, {-50, 50}},
		            {"armCentre", &l.armCentre, {-50, 50}},
		            {"armLength", &l.armLength, METRES},
		            {"armThickness", &l.armThickness, {0.01, 5}},
		            {"lightDrop", &l.lightDrop, {-5, 5}},
		            {"headLift", &l.headLift, {-5, 5}},
		            {"headSize", &l.headSize, {0.01, 10}},
		            {"poolShare", &l.poolShare, {0.01, 5}},
		            {"poolAlpha", &l.poolAlpha, {0, 1}},
		            {"poolLift", &l.poolLift, {0, 1}},
		            {"poolSegments", &l.poolSegments, SIDES},
		            {"plainPoolSegments", &l.plainPoolSegments, SIDES},
		            {"poolRings", &l.poolRings, {}},
		            {"plainPoolRings", &l.plainPoolRings, {}}});
	}

	// Sizes such as minHeight, cabinWidth, minGlassHeight and those of the lamps have a lower
	// bound above 0, so they can't vanish. The bevel and the bumper values may be 0.
	void ReadBodyParts(ContentReader &reader, const json &document, BodyPartsArt &b)
	{
		ReadFields(reader, document, "", "body",
		           {{"lift", &b.lift, {0, 5}},
		            {"minHeight", &b.minHeight, {0.01, 5}},
		            {"bevel", &b.bevel, {0, 1}},
		            {"bumperDepth", &b.bumperDepth, {0, 2}},
		            {"bumperHeight", &b.bumperHeight, {0, 1}},
		            {"bumperWidth", &b.bumperWidth, {0, 1}},
		            {"bumperOverlap", &b.bumperOverlap, {0, 1}},
		            {"roofHeight", &b.roofHeight, {0, 1}},
		            {"topFeatureHeight", &b.topFeatureHeight, {0, 1}},
		            {"cabinWidth", &b.cabinWidth, {0.01, 1}},
		            {"minGlassHeight", &b.minGlassHeight, {0.01, 5}},
		            {"trimLightness", &b.trimLightness, {0, 1}},
		            {"lampDepth", &b.lampDepth, {0.001, 1}},
		            {"lampWidth", &b.lampWidth, {0.01, 1}},
		            {"lampHeight", &b.lampHeight, {0.01, 1}},
		            {"lampX", &b.lampX, {0, .5}},
		            {"lampY", &b.lampY, {0, 1}}});
	}

	// Reads one object per feature, all of them required, even when no shape in the file uses the
	// feature. The names allowed for a shape are a separate list in ArtContentFromJson, so a new
	// feature with settings has to be entered in both places.
	void ReadFeatures(ContentReader &reader, const json &document, FeaturesArt &f)
	{
		const json *section = reader.Object(document, "", "features");
		if(!section)
			return;
		reader.OnlyKeys(*section, "features",
		                {"trailer", "bus", "open", "taxiSign", "pickupBed", "spoiler", "lightBar"});
		TrailerArt &t = f.trailer;
		ReadFields(reader, *section, "features", "trailer",
		           {{"cabLength", &t.cabLength, {0.01, 1}},
		            {"gap", &t.gap, METRES},
		            {"chassis", &t.chassis, {0, 1}},
		            {"glassBack", &t.glassBack, OFFSET},
		            {"glassLength", &t.glassLength, {0, 1}},
		            {"glassTop", &t.glassTop, {0, 1}},
		            {"trailerFloor", &t.trailerFloor, {0, 1}},
		            {"stripeY", &t.stripeY, {0, 1}},
		            {"stripeDrop", &t.stripeDrop, {0, 1}},
		            {"stripe", &t.stripe, {0, 1.1}}});
		BusArt &b = f.bus;
		ReadFields(reader, *section, "features", "bus",
		           {{"sideInset", &b.sideInset, {0, 1}},
		            {"windowBand", &b.windowBand, {0, 1}},
		            {"bandTrim", &b.bandTrim, METRES},
		            {"beltDrop", &b.beltDrop, {-5, 5}},
		            {"beltHeight", &b.beltHeight, {0, 5}}});
		// x is the band's bottom and y its top. Unlike the building's heightShare, equal values
		// are refused, because the band would have no height: [0.4, 0.8] passes and [0.5, 0.5]
		// does not.
		if(b.windowBand.y <= b.windowBand.x)
			reader.Error("features.bus.windowBand", "its top must lie above its bottom");
		OpenCabinArt &o = f.open;
		ReadFields(reader, *section, "features", "open",
		           {{"screenHeight", &o.screenHeight, {0, 1}},
		            {"screenZ", &o.screenZ, {-.5, .5}},
		            {"screenWidth", &o.screenWidth, {0, 1}},
		            {"screenDepth", &o.screenDepth, {0.01, 5}},
		            {"screenTop", &o.screenTop, {0, 5}},
		            {"seatX", &o.seatX, {0, .5}},
		            {"seatY", &o.seatY, {0, 1}},
		            {"seatZ", &o.seatZ, {-.5, .5}},
		            {"seat", &o.seat, {0, 1}}});
		// The sign has just two values, so they are addressed directly without an alias.
		ReadFields(reader, *section, "features", "taxiSign",
		           {{"width", &f.taxiSign.width, {0, 1}}, {"length", &f.taxiSign.length, {0.01, 5}}});
		PickupBedArt &p = f.pickupBed;
		ReadFields(reader, *section, "features", "pickupBed",
		           {{"wallHeight", &p.wallHeight, {0, 1}},
		            {"wallThickness", &p.wallThickness, {0.01, 1}},
		            {"floorThickness", &p.floorThickness, {0.001, 1}}});
		SpoilerArt &w = f.spoiler;
		ReadFields(reader, *section, "features", "spoiler",
		           {{"lift", &w.lift, {0, 1}},
		            {"clearance", &w.clearance, {0, 1}},
		            {"z", &w.z, METRES},
		            {"wing", &w.wing, {0.001, 5}},
		            {"strutX", &w.strutX, {0, .5}},
		            {"strut", &w.strut, {0.001, 5}}});
		LightBarArt &l = f.lightBar;
		ReadFields(reader, *section, "features", "lightBar",
		           {{"roofWidth", &l.roofWidth, {0.01, 1}},
		            {"warningWidth", &l.warningWidth, {0.01, 1}},
		            {"warningHeight", &l.warningHeight, {0.01, 2}},
		            {"base", &l.base, {0.01, 2}},
		            {"lampDepth", &l.lampDepth, {0.01, 2}}});
	}

	// The height and the two widths must be above 0, while the wheel and axle values may be 0. No
	// rule ties two of these values together, so the ranges are the whole check.
	void ReadVehicleLamps(ContentReader &reader, const json &document, VehicleLampsArt &v)
	{
		ReadFields(reader, document, "", "vehicleLamps",
		           {{"height", &v.height, {0.01, 1}},
		            {"brakeWidth", &v.brakeWidth, {0.01, 5}},
		            {"raceWidth", &v.raceWidth, {0.01, .5}},
		            {"wheelInset", &v.wheelInset, {0, 1}},
		            {"axleZ", &v.axleZ, {0, .5}},
		            {"axleSlab", &v.axleSlab, {0, 1}},
		            {"axleSlabLift", &v.axleSlabLift, {0, 1}}});
	}

	// Appends the motion settings shared by the three particle kinds to the kind's own fields, in
	// the same way as WithPlacement. Speed isn't among them because sparks don't take it here, so
	// the two smoke kinds add it themselves.
	std::vector<Field> MotionFields(ParticleMotionArt &m, std::vector<Field> fields)
	{
		fields.insert(fields.end(), {{"pitch", &m.pitch, {-180, 180}},
		                             {"spread", &m.spread, {0, 360}},
		                             {"lifetimeVariation", &m.lifetimeVariation, {0, 1}},
		                             {"rise", &m.rise, {-100, 100}},
		                             {"drag", &m.drag, {0, 100}}});
		return fields;
	}

	// Fills both the motion structures and the loose spark and wreck members of the same
	// ParticlesArt. The rate, lifetime and sizes of the tyre smoke aren't accepted here: smoke and
	// spark basics are read from the effects section.
	void ReadParticles(ContentReader &reader, const json &document, ParticlesArt &p)
	{
		const json *section = reader.Object(document, "", "particles");
		if(!section)
			return;
		reader.OnlyKeys(*section, "particles", {"tyreSmoke", "sparks", "wreckSmoke"});
		ReadFields(reader, *section, "particles", "tyreSmoke",
		           MotionFields(p.tyreSmoke, {{"speed", &p.tyreSmoke.speed, {0, 100}}}));
		// A speed key in this object would be reported as unknown, since the sparks' speed is
		// given as sparkSpeed under effects.
		ReadFields(reader, *section, "particles", "sparks",
		           MotionFields(p.sparks, {{"burstSeconds", &p.sparkBurstSeconds, {0.001, 10}},
		                                   {"size", &p.sparkSize, {0.001, 10}},
		                                   {"endTint", &p.sparkEndTint, ContentReader::COLOR_CHANNEL}}));
		// The wreck's smoke is described completely in this object, colours, rate and lifetime
		// included. The two colours have an empty range because ReadFields passes none on for
		// them.
		ReadFields(reader, *section, "particles", "wreckSmoke",
		           MotionFields(p.wreckSmoke, {{"speed", &p.wreckSmoke.speed, {0, 100}},
		                                       {"rate", &p.wreckRate, {0.01, 100}},
		                                       {"lifetime", &p.wreckLifetime, {0.01, 100}},
		                                       {"size", &p.wreckSize, {0.01, 100}},
		                                       {"maxParticles", &p.wreckMaxParticles, {1, 10000}},
		                                       {"startColor", &p.wreckStartColor, {}},
		                                       {"endColor", &p.wreckEndColor, {}}}));
	}

	// Serves both the traffic and the raceCars list. Each vehicle's shape name is looked up in
	// art, so art.shapes must be complete before the call. Passing a list that is itself a member
	// of art as out is fine, because the lookup touches only the shapes.
	void ReadVehicles(ContentReader &reader, const json &document, const char *key, const ArtContent &art,
	                  std::vector<VehicleArt> &out)
	{
		ForEachObject(reader, document, "", key, [&](const json &item, const std::string &path) {
			reader.OnlyKeys(item, path, {"name", "shape", "color"});
			VehicleArt vehicle;
			reader.String(item, path, "name", vehicle.name);
			reader.String(item, path, "shape", vehicle.shape);
			reader.Color(item, path, "color", vehicle.color);
			// Skipped for an empty name, so the message never quotes nothing.
			if(!vehicle.shape.empty() && !art.Shape(vehicle.shape))
				reader.Error(path + ".shape", "\"" + vehicle.shape + "\" is not among the shapes");
			// A vehicle with errors is added all the same. It never reaches a caller, since the
			// errors make the whole document fail at the end.
			out.push_back(vehicle);
		});
	}

	// Used for an environment's scenery and its backdrop alike, so both lists accept the same keys
	// and obey the same rules.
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
			// Both distances may be negative, which is why they are read without the check for a
			// positive number. Their order is tested further down.
			reader.Number(item, at, "nearX", scenery.nearX, {-5000, 5000});
			reader.Number(item, at, "farX", scenery.farX, {-5000, 5000});
			ReadPositive(reader, item, at, "minSize", scenery.minSize, {0.1, 1000});
			reader.Number(item, at, "maxSize", scenery.maxSize, {0.1, 1000});
			// This key may be left out, in which case the item keeps its default street width.
			// When it is present, it has to pass the same checks as the other sizes.
			if(item.contains("streetWidth"))
				ReadPositive(reader, item, at, "streetWidth", scenery.streetWidth, {0.5, 500});
			ReadColors(reader, item, at, "colors", scenery.colors);
			// Equal limits are allowed and pin the value: nearX 20 with farX 20 passes, while
			// minSize 4 with maxSize 3 is refused. Signed distances are compared as they stand, so
			// -10 to -30 is refused and -30 to -10 passes.
			if(scenery.maxSize < scenery.minSize || scenery.farX < scenery.nearX)
				reader.Error(at, "maxSize and farX must not be below minSize and nearX");
			if(!IsSceneryType(scenery.type))
				reader.Error(at + ".type", "unknown scenery type \"" + scenery.type + "\"");
			out.push_back(scenery);
		});
	}
} // namespace

// Searches in list order and returns null for an unknown name. The pointer leads into this
// object's own list, so it is good only while the object lives and its shapes stay unchanged.
// LoadArtContent returns a copy, which has to be kept in a variable for as long as the pointer is
// used.
const BodyShape *ArtContent::Shape(std::string_view name) const
{
	// Bound by reference on purpose: with a copy, the returned address would belong to a loop
	// variable that is gone after the return.
	for(const auto &[key, shape] : shapes)
		if(key == name)
			return &shape;
	return nullptr;
}

// Looks only through the traffic list; names aren't required to be unique, and the first match
// wins. The result is null when nothing matches and otherwise follows the same lifetime rule as
// Shape.
const VehicleArt *ArtContent::Traffic(std::string_view name) const
{
	for(const VehicleArt &vehicle : traffic)
		if(vehicle.name == name)
			return &vehicle;
	return nullptr;
}

// Kept apart from Traffic, so a name found only in the other list gives null here.
const VehicleArt *ArtContent::RaceCar(std::string_view name) const
{
	for(const VehicleArt &vehicle : raceCars)
		if(vehicle.name == name)
			return &vehicle;
	return nullptr;
}

// Returns either a complete, checked ArtContent or nothing. Reading goes on after an error so that
// later sections are checked too, and the half-filled art is dropped at the end. Only a document
// that isn't an object stops it at once, as there would be no sections to look into.
std::optional<ArtContent> ArtContentFromJson(const json &document, std::string_view fileName)
{
	ContentReader reader(fileName);
	if(!reader.IsObject(document, ""))
		return std::nullopt;
	ArtContent art;
	// A new top-level section must be named here as well as read below, otherwise its presence in
	// the file is an error.
	reader.OnlyKeys(document, "",
	                {"road", "roadParts", "streetLamps", "scenery", "body", "features", "vehicleLamps",
	                 "particles", "wheel", "lamps", "effects", "shapes", "traffic", "raceCars"});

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
		// The positions have no range, so lines may lie on either side with a negative or a
		// positive x. This loop asks for no order and no least number of them, unlike ReadRings.
		if(const json *lines = reader.Array(*road, "road", "laneLineX"))
			for(size_t i = 0; i < lines->size(); ++i)
			{
				float x = 0.f;
				if(reader.NumberValue((*lines)[i], ContentReader::Index("road.laneLineX", i), x))
					r.laneLineX.push_back(x);
			}
		// The first element names its type so that the plain braces after it can be converted to
		// the same one. Each value then goes through ReadPositive with its own range.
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
		// A dash as long as its period would leave no gap. A dash of 3 in a period of 9 leaves 6
		// and passes; 9 in 9 is refused.
		if(r.dashLength >= r.dashPeriod)
			reader.Error("road.dashLength", "must be shorter than dashPeriod");
	}

	// These calls can stand in any order: each reads its own section into its own member and looks
	// at no other.
	ReadRoadParts(reader, document, art.roadParts);
	ReadStreetLamps(reader, document, art.streetLamps);
	ReadScenerySection(reader, document, art.scenery);
	ReadBodyParts(reader, document, art.body);
	ReadFeatures(reader, document, art.features);
	ReadVehicleLamps(reader, document, art.vehicleLamps);
	ReadParticles(reader, document, art.particles);

	if(const json *wheel = reader.Object(document, "", "wheel"))
	{
		reader.OnlyKeys(*wheel, "wheel", {"radius", "width", "sides", "tyreColor", "rimColors"});
		ReadPositive(reader, *wheel, "wheel", "radius", art.wheel.radius, {0.01, 10});
		ReadPositive(reader, *wheel, "wheel", "width", art.wheel.width, {0.01, 10});
		reader.Int(*wheel, "wheel", "sides", art.wheel.sides);
		reader.Color(*wheel, "wheel", "tyreColor", art.wheel.tyreColor);
		ReadColors(reader, *wheel, "wheel", "rimColors", art.wheel.rimColors);
		// The side count is read above without a range, so its limits are enforced here. They
		// match SIDES: 2 and 65 are refused, 3 and 64 pass.
		if(art.wheel.sides < 3 || art.wheel.sides > 64)
			reader.Error("wheel.sides", "must be 3 to 64");
	}

	if(const json *lamps = reader.Object(document, "", "lamps"))
	{
		// Colours are read as one group, while the size and the flash time go through
		// ReadPositive, so neither of them can be 0.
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
		ReadPositive(reader, *lamps, "lamps", "size", l.size, {0.01, 2});
		ReadPositive(reader, *lamps, "lamps", "warningFlashSeconds", l.warningFlashSeconds, {0.01, 10});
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
			// A reference into art.effects, so ReadPositive writes to the art itself. The array
			// being const doesn't prevent that, because constness doesn't reach through a
			// reference member.
			float &value;
			// The upper ends limit the product named above: smoke at the highest rate and lifetime
			// comes to 1000 x 30 = 30000 particles.
			ContentReader::Range range;
		} positives[] = {{"smokeRate", e.smokeRate, {0.01, 1000}},
		                 {"smokeLifetime", e.smokeLifetime, {0.01, 30}},
		                 {"smokeStartSize", e.smokeStartSize, {0.01, 100}},
		                 {"smokeEndSize", e.smokeEndSize, {0.01, 100}},
		                 {"sparkSpeed", e.sparkSpeed, {0.01, 1000}},
		                 {"sparkLifetime", e.sparkLifetime, {0.01, 30}}};
		for(const auto &item : positives)
			ReadPositive(reader, *effects, "effects", item.key, item.value, item.range);
		// Stands outside the table because it is a whole number and the table's references are to
		// floats.
		reader.Int(*effects, "effects", "sparkCount", e.sparkCount, ContentReader::Range{1, 1000});
	}

	// The keys of this object are the shapes' names, chosen freely by the file, so they aren't
	// checked against a list. Each shape's own keys are.
	if(const json *shapes = reader.Object(document, "", "shapes"))
		for(const auto &item : shapes->items())
		{
			const std::string path = "shapes." + item.key();
			if(!reader.IsObject(item.value(), path))
				continue;
			BodyShape shape;
			reader.OnlyKeys(item.value(), path,
			                {"lowerShare", "cabinLength", "cabinOffset", "cabinTopShare", "feature"});
			// Read without ranges: the limits are tested together below and give one message for
			// the whole shape.
			reader.Numbers(item.value(), path,
			               {{"lowerShare", &shape.lowerShare},
			                {"cabinLength", &shape.cabinLength},
			                {"cabinOffset", &shape.cabinOffset},
			                {"cabinTopShare", &shape.cabinTopShare}});
			reader.String(item.value(), path, "feature", shape.feature);
			// The body runs from -0.5 to 0.5 of its length, and the cabin reaches half its own
			// length to each side of its offset. A length of 0.6 with an offset of 0.1 reaches 0.1
			// + 0.3 = 0.4 and fits; an offset of 0.25 reaches 0.55 and is refused. The absolute
			// value covers a cabin moved either way.
			if(shape.lowerShare <= 0.f || shape.lowerShare > 1.f || shape.cabinLength <= 0.f ||
			   shape.cabinLength > 1.f || shape.cabinTopShare <= 0.f || shape.cabinTopShare > 1.f ||
			   std::abs(shape.cabinOffset) + shape.cabinLength * .5f > .5f)
				reader.Error(path, "shares must lie in 0-1 and the cabin within the body");
			// A shape can use a feature only once its name is listed here. The spelling must match
			// exactly, since the comparison is by content and case.
			static constexpr const char *FEATURES[] = {"",          "lightBar", "taxiSign",
			                                           "pickupBed", "trailer",  "bus",
			                                           "spoiler",   "open",     "warningLights"};
			if(std::none_of(std::begin(FEATURES), std::end(FEATURES),
			                [&](const char *f) { return shape.feature == f; }))
				reader.Error(path + ".feature", "unknown feature \"" + shape.feature + "\"");
			art.shapes.emplace_back(item.key(), shape);
		}

	// Has to follow the shapes loop. Run earlier, the lookup would find an empty list and report
	// each named shape as unknown.
	ReadVehicles(reader, document, "traffic", art, art.traffic);
	ReadVehicles(reader, document, "raceCars", art, art.raceCars);
	// The one place where the gathered errors decide the outcome, so every check must come before
	// it.
	if(!reader.IsValid())
		return std::nullopt;
	return art;
}

// Works like ArtContentFromJson on the list of environments: one bad entry refuses the whole list,
// not just itself, and the other entries are still checked first.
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
		// Start and end have overlapping ranges, so only this comparison keeps them in order.
		// Equal values are refused too, as the fog would have no depth. It applies even when
		// isFogEnabled is false.
		if(e.fogEnd <= e.fogStart)
			reader.Error(path + ".fogEnd", "must lie beyond fogStart");
		reader.Positive(path + ".groundWidth", e.groundWidth);
		// The range above lets everything from 0 up through, and a range can't leave a hole, so
		// values between 0 and 1 are caught here: 0 and 1 pass, 0.5 is refused.
		if(e.lampSpacing > 0.f && e.lampSpacing < 1.f)
			reader.Error(path + ".lampSpacing", "must be 0 (no lamps) or at least 1");
		// Compares with the environments accepted into the list so far. The entry must therefore
		// be added after this loop, or it would find itself and always count as a repeat. The
		// later of two equal entries is the one reported.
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

// Returns a copy of the kept art when the file's path, time and size all match, and reads the file
// otherwise. On any failure the caller gets default art, so there is no error to handle but also
// no sign of one in the result.
ArtContent LoadArtContent()
{
	// Building a level asks for the art once per car and prop: the file is read and checked once
	// and kept while it is the same file, so an edited or another content folder is read afresh.
	// Process-wide because the content folder is; it holds only what the file says.
	struct KeptArt {
		// Part of the comparison because the content folder can change while the program runs, and
		// two folders could hold files of equal time and size.
		std::string path;
		std::filesystem::file_time_type written;
		std::uintmax_t size = 0;
		// A full copy, handed out by value, so callers can change what they get without touching
		// the kept one.
		ArtContent art;
	};
	static std::optional<KeptArt> kept;
	const std::string path = ContentFolder() + "/" + ART_FILE;
	std::error_code error;
	// The time and size are taken before the file is read. If the file changes in between, the new
	// content is kept under the old stamp, the next call sees a difference and reads again. Taken
	// afterwards, they could mark old content as current.
	const std::filesystem::file_time_type written = std::filesystem::last_write_time(path, error);
	// Asked only if the first query succeeded: a successful file_size would clear error and hide
	// the earlier failure.
	const std::uintmax_t size = error ? 0 : std::filesystem::file_size(path, error);
	// With an error the stamp means nothing, so the kept art isn't used even if it would seem to
	// match.
	if(!error && kept && kept->path == path && kept->written == written && kept->size == size)
		return kept->art;
	if(const std::optional<json> document = LoadContentFile(ART_FILE, DEFAULT_ART))
		if(std::optional<ArtContent> art = ArtContentFromJson(*document, ART_FILE))
		{
			// Without a sound stamp there would be nothing to compare next time, so the art is
			// returned but not kept.
			if(!error)
				kept = KeptArt{path, written, size, *art};
			return *art;
		}
	// The default art is never stored, so each later call tries the file again and a corrected one
	// is picked up without a restart.
	return ArtContent{};
}

// Keeps nothing between calls, unlike LoadArtContent: each call reads and checks the file anew, so
// a caller that needs the list often should hold on to it.
std::vector<EnvironmentArt> LoadEnvironments()
{
	if(const std::optional<json> document = LoadContentFile(ENVIRONMENTS_FILE, DEFAULT_ART))
		if(std::optional<std::vector<EnvironmentArt>> environments =
		       EnvironmentsFromJson(*document, ENVIRONMENTS_FILE))
			return *environments;
	// A file that can't be used gives an empty list, so callers must be ready to find no
	// environment at all.
	return {};
}
