// SPDX-License-Identifier: MIT
// The look of the rides: the content files, the vehicles' meshes fitted to their colliders,
// and each road level's sky, road and lamps.
#include "scenes/art/Art.h"

#include "camera/CamFollow.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "scenes/CarTemplates.h"
#include "scenes/Levels.h"
#include "scenes/RoadScene.h"
#include "vehicle/WarningLights.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {
	// Slack on each side when bounds are compared, so that rounding in meshes and transforms does
	// not count as sticking out.
	constexpr float FIT_TOLERANCE = .01f; // m

	nlohmann::json ReadShipped(const char *name)
	{
		std::ifstream in(ContentFolder() + "/" + name);
		// With exceptions turned off, a file that is absent or not valid JSON gives a discarded
		// value instead of a throw, and the test fails at its own check.
		return nlohmann::json::parse(in, nullptr, false);
	}

	// Every visible renderer under root, including those of inactive children (lamps).
	std::vector<MeshRenderer *> Renderers(GameObject &root)
	{
		// The argument true brings in switched-off objects. Renderers without vertices are passed
		// over, as they have no extent to compare.
		std::vector<MeshRenderer *> renderers;
		for(MeshRenderer *renderer : root.GetComponentsInChildren<MeshRenderer>(true))
			if(renderer->isVisible && renderer->mesh && renderer->mesh->VertexCount() > 0)
				renderers.push_back(renderer);
		return renderers;
	}

	// The path is relative to root, with slashes between names. Null means either that no such
	// child exists or that it has no renderer, so callers check before use.
	MeshRenderer *RendererOn(Transform &root, const char *path)
	{
		Transform *child = root.Find(path);
		return child ? child->gameObject().GetComponent<MeshRenderer>() : nullptr;
	}

	// Every renderer of a vehicle lies inside its body's collider, widened down to the road
	// (the wheels stand on it).
	void ExpectFitsCollider(GameObject &root, GameObject &body)
	{
		const BoxCollider *collider = body.GetComponent<BoxCollider>();
		// A failed ASSERT leaves only this helper; the test that called it goes on with its next
		// statement.
		ASSERT_NE(collider, nullptr);
		Bounds box;
		box.min = collider->center - collider->size * .5f;
		box.max = collider->center + collider->size * .5f;
		// The corners were written directly, so the flag has to be cleared by hand before the box
		// is transformed.
		box.isEmpty = false;
		box = box.Transformed(body.transform().LocalToWorldMatrix());
		// Set after the transform, since the road lies at height 0 in the world and not in the
		// body's own space.
		box.min.y = 0.f;
		const std::vector<MeshRenderer *> renderers = Renderers(root);
		ASSERT_FALSE(renderers.empty());
		for(const MeshRenderer *renderer : renderers)
		{
			const Bounds bounds = renderer->WorldBounds();
			SCOPED_TRACE(renderer->gameObject().Path());
			for(int axis = 0; axis < 3; ++axis)
			{
				EXPECT_GE(bounds.min[axis], box.min[axis] - FIT_TOLERANCE) << "axis " << axis;
				EXPECT_LE(bounds.max[axis], box.max[axis] + FIT_TOLERANCE) << "axis " << axis;
			}
		}
		// The body fills most of its box, so it reads as the size the game plays with. (A player
		// car's paint is on a part below its collider's object, which tilts.)
		const MeshRenderer *shell = body.GetComponentInChildren<MeshRenderer>();
		ASSERT_NE(shell, nullptr);
		// Compares a size in the world with the collider's local size, which works as long as
		// templates stand unturned and unscaled. Height is left out; only width and length must
		// pass 90 %.
		const glm::vec3 size = shell->WorldBounds().Size();
		EXPECT_GT(size.x, collider->size.x * .9f);
		EXPECT_GT(size.z, collider->size.z * .9f);
	}

	// Far away a traffic body is drawn plain: fewer triangles in the same box, and its tail
	// lamps still on its back, seen from behind (in this left-handed world a face is seen from
	// where its corners run clockwise about the right-handed cross product of its edges).
	void ExpectPlainBodyFarAway(const MeshRenderer &renderer, const LampArt &lamps)
	{
		ASSERT_NE(renderer.farMesh, nullptr);
		EXPECT_GT(renderer.farDistance, 0.f);
		const Mesh &full = *renderer.mesh, &plain = *renderer.farMesh;
		// A full body of 1000 triangles allows fewer than 600 in the plain one.
		EXPECT_LT(static_cast<float>(plain.TriangleCount()), static_cast<float>(full.TriangleCount()) * .6f);
		const Bounds near = full.LocalBounds(), far = plain.LocalBounds();
		for(int axis = 0; axis < 3; ++axis)
		{
			EXPECT_GE(far.min[axis], near.min[axis] - FIT_TOLERANCE) << "axis " << axis;
			EXPECT_LE(far.max[axis], near.max[axis] + FIT_TOLERANCE) << "axis " << axis;
			// Together with the two limits above this holds the size from both sides: a 4 m body
			// may lose less than .2 m.
			EXPECT_GT(far.Size()[axis], near.Size()[axis] * .95f) << "axis " << axis;
		}
		int tailFaces = 0;
		for(size_t t = 0; t < plain.TriangleCount(); ++t)
		{
			// Three indices make a triangle. The first corner's colour and normal stand for the
			// whole triangle.
			const uint32_t first = plain.indices[t * 3];
			// An exact comparison, so lamp faces are found only if the mesh carries the tail
			// colour unaltered.
			if(plain.colors[first] != lamps.tailColor)
				continue;
			const glm::vec3 &a = plain.positions[first];
			const glm::vec3 &b = plain.positions[plain.indices[t * 3 + 1]];
			const glm::vec3 &c = plain.positions[plain.indices[t * 3 + 2]];
			// For corners (0,0,0), (1,0,0), (0,1,0) the cross product is (0,0,1), negated
			// (0,0,-1): the face is seen from negative z, which is behind the car. With the last
			// two corners swapped it would face forwards and fail.
			const glm::vec3 seenFrom = -glm::cross(b - a, c - a);
			EXPECT_LT(seenFrom.z, 0.f) << "tail lamp triangle " << t;
			EXPECT_LT(plain.normals[first].z, 0.f) << "tail lamp triangle " << t;
			++tailFaces;
		}
		// A flat rectangle takes two triangles, so two lamps make at least four. The count also
		// keeps the loop from passing when no face has the lamp colour.
		EXPECT_GE(tailFaces, 4) << "two tail lamps";
	}
} // namespace

TEST(ArtContent, ShippedFilesLoadAndCoverEveryVehicleAndLevel)
{
	World world;
	// Emptied before the loaders run, so the check below sees only what they write.
	Log::ClearHistory();
	const ArtContent art = LoadArtContent();
	const std::vector<EnvironmentArt> environments = LoadEnvironments();
	for(const Log::Line &line : Log::History())
		EXPECT_NE(line.level, Log::Level::Error) << line.text;
	for(const TrafficModel &model : LoadTrafficContent().models)
		EXPECT_NE(art.Traffic(model.name), nullptr) << model.name;
	for(const CarModel &model : LoadCarModels())
		EXPECT_NE(art.RaceCar(model.name), nullptr) << model.name;
	std::set<int> levels;
	for(const EnvironmentArt &environment : environments)
		levels.insert(environment.levelIndex);
	// Comparing whole sets catches a level without an environment as well as one too many,
	// whatever the order in the file.
	EXPECT_EQ(levels, (std::set<int>{1, 2, 3, 4}));
	// Dashes repeat exactly along a segment, so leapfrogged segments join without a seam.
	const float segment = LoadRoadContent().segmentLength;
	// With made-up numbers: a segment of 96 and a period of 12 give 8 whole dashes, while a
	// segment of 90 gives 7.5 and would break the pattern at each joint.
	const float dashes = segment / art.road.dashPeriod;
	EXPECT_FLOAT_EQ(dashes, std::round(dashes));
}

TEST(ArtContent, LoadersNameTheFileAndTheKeyOfEachProblem)
{
	World world;
	Log::SetEcho(false);
	const nlohmann::json art = ReadShipped("art.json");
	const nlohmann::json environments = ReadShipped("environments.json");
	// The unspoilt files must load first; otherwise a row could fail to load for a reason that has
	// nothing to do with its change.
	ASSERT_TRUE(ArtContentFromJson(art, "art.json").has_value());
	ASSERT_TRUE(EnvironmentsFromJson(environments, "environments.json").has_value());

	// isArt picks the document and its loader, spoil changes one place in a copy, and message is
	// text that some log line has to contain.
	struct Case {
		bool isArt;
		std::function<void(nlohmann::json &)> spoil;
		const char *message;
		const char *why;
	};
	const Case cases[] = {
	    {true,
	     [](nlohmann::json &d) {
		     // Writing through [] adds a key that is not there yet, so the correct colour stays in
		     // place and the extra key is the only fault.
		     d["road"]["lineColour"] = {1, 1, 1};
	     },
	     "art.json: road.lineColour: unknown key", "a misspelt key inside an object"},
	    {true, [](nlohmann::json &d) { d["wheel"].erase("radius"); }, "art.json: wheel.radius: missing field",
	     "a missing field"},
	    {true,
	     [](nlohmann::json &d) {
		     // Indices in the messages count from 0, as in the document, so this is the third
		     // vehicle.
		     d["traffic"][2]["color"] = {1, 0};
	     },
	     "art.json: traffic[2].color: must be [red, green, blue]", "a colour needs three channels"},
	    {true, [](nlohmann::json &d) { d["traffic"][0]["shape"] = "hovercraft"; },
	     "art.json: traffic[0].shape: \"hovercraft\" is not among the shapes",
	     "a vehicle needs a known shape"},
	    {true, [](nlohmann::json &d) { d["shapes"]["saloon"]["cabinLength"] = 1.5; },
	     "art.json: shapes.saloon: shares must lie in 0-1", "a cabin longer than the body"},
	    {true, [](nlohmann::json &d) { d["road"]["dashLength"] = 20; },
	     "art.json: road.dashLength: must be shorter", "dashes that would run together"},
	    {true, [](nlohmann::json &d) { d["scenery"]["house"]["wallHeight"] = 40; },
	     "art.json: scenery.house.wallHeight: must lie between 0 and 10, not 40", "a part far out of size"},
	    {true, [](nlohmann::json &d) { d["scenery"]["tree"].erase("crownRadius"); },
	     "art.json: scenery.tree.crownRadius: missing field", "a kind's size left out"},
	    {true, [](nlohmann::json &d) { d["scenery"]["igloo"] = d["scenery"]["house"]; },
	     "art.json: scenery.igloo: unknown key", "a kind no builder knows"},
	    {true, [](nlohmann::json &d) { d["scenery"]["mesa"]["capTop"] = nlohmann::json::array({0.6}); },
	     "art.json: scenery.mesa.capTop: must be an array of 2 numbers", "a size with a part missing"},
	    {true, [](nlohmann::json &d) { d["scenery"]["pine"]["tiers"] = 6; },
	     "art.json: scenery.pine.tierShrink: leaves the top cone without a radius",
	     "cones shrinking to nothing"},
	    {true, [](nlohmann::json &d) { d["scenery"]["rock"]["segments"] = 2; },
	     "art.json: scenery.rock.segments: must lie between 3 and 64", "a round part needs three sides"},
	    {true,
	     [](nlohmann::json &d) {
		     // The shares have to rise, and .3 after .6 falls.
		     d["streetLamps"]["poolRings"] = {0.6, 0.3};
	     },
	     "art.json: streetLamps.poolRings: must list 1 to 8 rising shares", "rings out of order"},
	    {true, [](nlohmann::json &d) { d["roadParts"]["postWidth"] = 0; },
	     "art.json: roadParts.postWidth: must lie between 0.01 and 2, not 0", "a post with no width"},
	    {true,
	     [](nlohmann::json &d) {
		     // The first number is the band's bottom and the second its top, so this bottom lies
		     // above its top.
		     d["features"]["bus"]["windowBand"] = {0.85, 0.5};
	     },
	     "art.json: features.bus.windowBand: its top must lie above its bottom", "a window band upside down"},
	    {true, [](nlohmann::json &d) { d["body"]["lampX"] = 0.7; },
	     "art.json: body.lampX: must lie between 0 and 0.5, not 0.7", "lamps outside the body"},
	    {true, [](nlohmann::json &d) { d["features"].erase("spoiler"); },
	     "art.json: features.spoiler: missing field", "a feature's parts left out"},
	    {true,
	     [](nlohmann::json &d) {
		     // Two numbers where the stripe needs three.
		     d["features"]["trailer"]["stripe"] = {1, 0.08};
	     },
	     "art.json: features.trailer.stripe: must be an array of 3 numbers", "a size with a part missing"},
	    {true, [](nlohmann::json &d) { d["particles"]["sparks"]["spread"] = 400; },
	     "art.json: particles.sparks.spread: must lie between 0 and 360, not 400", "a cone past a full turn"},
	    {true,
	     [](nlohmann::json &d) {
		     d["particles"]["wreckSmoke"]["startColour"] = {0, 0, 0};
	     },
	     "art.json: particles.wreckSmoke.startColour: unknown key", "a misspelt colour"},
	    {true, [](nlohmann::json &d) { d["lamps"]["size"] = 5; },
	     "art.json: lamps.size: must lie between 0.01 and 2, not 5", "a lamp bigger than a car"},
	    {false, [](nlohmann::json &d) { d["environments"][1]["fogEnd"] = 1; },
	     "environments.json: environments[1].fogEnd: must lie beyond fogStart",
	     "fog that ends before it starts"},
	    {false, [](nlohmann::json &d) { d["environments"][3]["scenery"][0]["type"] = "volcano"; },
	     "environments.json: environments[3].scenery[0].type: unknown scenery type",
	     "an unknown scenery item"},
	    {false, [](nlohmann::json &d) { d["environments"][2]["levelIndex"] = 1; },
	     "environments.json: environments[2].levelIndex: level 1 appears twice", "two looks for one level"},
	    {false, [](nlohmann::json &d) { d["environments"][0]["isFogEnabled"] = 1; },
	     "environments.json: environments[0].isFogEnabled: must be true or false",
	     "a value of the wrong kind"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Cleared for every row, so that a message from an earlier row cannot satisfy this one.
		Log::ClearHistory();
		// Each row spoils its own copy; the shipped document stays whole for the rows that follow.
		nlohmann::json document = c.isArt ? art : environments;
		c.spoil(document);
		// Both branches are reduced to a bool because the two loaders return different types.
		const bool loaded = c.isArt ? ArtContentFromJson(document, "art.json").has_value()
		                            : EnvironmentsFromJson(document, "environments.json").has_value();
		EXPECT_FALSE(loaded);
		EXPECT_TRUE(Log::Contains(c.message)) << "expected a line containing: " << c.message;
	}
	Log::SetEcho(true);
}

// Each kind of scenery is built from its own entry: it stands in the ground, keeps within its
// size, wears its picked colour, and a number of its entry moves the part it names.
TEST(ArtScenery, EachKindIsBuiltFromItsEntry)
{
	World world;
	const SceneryArt shipped = LoadArtContent().scenery;
	// Two different colours, so that finding main among the vertices cannot be mistaken for
	// finding secondary.
	const glm::vec4 main{.2f, .5f, .2f, 1.f}, secondary{.5f, .3f, .1f, 1.f};
	// The limits below are shares of this size: the lowest point may lie between -3 and .3, and
	// the width and the top may reach 7.2.
	constexpr float SIZE = 6.f;
	struct Case {
		const char *type;
		std::function<void(SceneryArt &)> change;
		// Gets the bounds of the shipped item and of the changed one, and tells whether the part
		// moved the expected way.
		std::function<bool(const Bounds &before, const Bounds &after)> moved;
		const char *why;
	};
	// A change must exceed .1, which rounding cannot produce.
	const auto taller = [](const Bounds &a, const Bounds &b) { return b.max.y > a.max.y + .1f; };
	const Case cases[] = {
	    {"house", [](SceneryArt &a) { a.house.wallHeight *= 1.5f; }, taller, "the walls carry the roof up"},
	    {"tree", [](SceneryArt &a) { a.tree.crownY *= 1.5f; }, taller, "the crown sits higher"},
	    {"pine", [](SceneryArt &a) { ++a.pine.tiers; }, taller, "one more cone on top"},
	    {"rock", [](SceneryArt &a) { a.rock.scale.y *= 2.f; }, taller, "a higher mound"},
	    {"snowbank", [](SceneryArt &a) { a.snowbank.scale.z *= 1.5f; },
	     [](const Bounds &a, const Bounds &b) { return b.Size().z > a.Size().z + .1f; }, "a longer bank"},
	    {"cactus",
	     [](SceneryArt &a) {
		     // Both reaches are doubled and only the extent in z is checked, so the row does not
		     // tell which of the two moved the bounds.
		     a.cactus.armReach *= 2.f;
		     a.cactus.uprightReach *= 2.f;
	     },
	     [](const Bounds &a, const Bounds &b) { return b.Size().z > a.Size().z + .1f; },
	     "arms reaching further"},
	    {"mesa", [](SceneryArt &a) { a.mesa.capY *= 1.5f; }, taller, "the cap lifted"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		const std::shared_ptr<const Mesh> mesh = SceneryItemMesh(shipped, c.type, SIZE, main, secondary);
		ASSERT_NE(mesh, nullptr) << c.type;
		ASSERT_GT(mesh->TriangleCount(), 0u);
		const Bounds bounds = mesh->LocalBounds();
		// Mounds lie half buried; everything else stands on the ground.
		EXPECT_LE(bounds.min.y, .05f * SIZE) << "on the ground, not floating";
		EXPECT_GE(bounds.min.y, -SIZE * .5f);
		EXPECT_GT(bounds.max.y, 0.f);
		EXPECT_LE(bounds.Size().x, 1.2f * SIZE);
		EXPECT_LE(bounds.max.y, 1.2f * SIZE);
		// At least one vertex must hold the colour exactly as passed in; other vertices may have
		// other colours.
		EXPECT_NE(std::find(mesh->colors.begin(), mesh->colors.end(), main), mesh->colors.end())
		    << "in its picked colour";
		SceneryArt changed = shipped;
		c.change(changed);
		// Type, size and colours are the same as before, so any difference in the bounds comes
		// from the changed entry.
		const std::shared_ptr<const Mesh> after = SceneryItemMesh(changed, c.type, SIZE, main, secondary);
		ASSERT_NE(after, nullptr);
		EXPECT_TRUE(c.moved(bounds, after->LocalBounds()));
	}
	// An unknown kind gives no mesh at all rather than an empty one.
	EXPECT_EQ(SceneryItemMesh(shipped, "volcano", SIZE, main, secondary), nullptr);
	EXPECT_TRUE(IsSceneryType("building")) << "buildings stand in blocks, built with the road";
	EXPECT_FALSE(IsSceneryType("volcano"));
}

// A feature's entry shapes the bodies that carry the feature and no other.
TEST(ArtVehicles, EachFeatureIsBuiltFromItsEntry)
{
	World world;
	// Not const, because a test car for every shape is added below; RaceCarBodyMesh looks cars up
	// by name.
	ArtContent shipped = LoadArtContent();
	ASSERT_FALSE(shipped.shapes.empty());
	// A car of every shape, so that each shape's body can be built on its own.
	for(const auto &[name, shape] : shipped.shapes)
		shipped.raceCars.push_back({"Test_" + name, name, glm::vec4(.5f, .2f, .2f, 1.f)});
	// Half of the height 1.5 is .75, so the box stands on height 0.
	const glm::vec3 center{0.f, .75f, 0.f}, size{1.9f, 1.5f, 4.6f};
	// Returns a copy of the positions, since the mesh it builds may be gone once the lambda
	// returns.
	const auto body = [&](const ArtContent &art, const std::string &shape) {
		return RaceCarBodyMesh(art, "Test_" + shape, glm::vec4(.5f, .2f, .2f, 1.f), center, size)->positions;
	};
	struct Case {
		const char *feature;
		std::function<void(ArtContent &)> change;
	};
	// The last row's feature is called warningLights but its number sits in the lightBar entry.
	// Shapes whose feature is not warningLights must stay as they are when warningHeight changes.
	const Case cases[] = {
	    {"trailer", [](ArtContent &a) { a.features.trailer.cabLength += .05f; }},
	    {"bus", [](ArtContent &a) { a.features.bus.windowBand.y -= .05f; }},
	    {"open", [](ArtContent &a) { a.features.open.screenHeight -= .1f; }},
	    {"taxiSign", [](ArtContent &a) { a.features.taxiSign.width += .1f; }},
	    {"pickupBed", [](ArtContent &a) { a.features.pickupBed.wallHeight += .05f; }},
	    {"spoiler", [](ArtContent &a) { a.features.spoiler.z += .1f; }},
	    {"warningLights", [](ArtContent &a) { a.features.lightBar.warningHeight += .05f; }},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.feature);
		ArtContent changed = shipped;
		c.change(changed);
		int carriers = 0;
		for(const auto &[name, shape] : shipped.shapes)
		{
			// The comparison below works both ways: a shape with the feature has to change, and
			// one without it has to keep exactly the same positions.
			const bool carries = shape.feature == c.feature;
			carriers += carries;
			EXPECT_EQ(body(shipped, name) != body(changed, name), carries) << name;
		}
		// If no shape carried the feature, the loop above would pass without having tested its
		// entry.
		EXPECT_GT(carriers, 0) << "a shipped shape carries it";
	}
}

TEST(ArtVehicles, EveryTrafficTemplateIsDressedWithinItsCollider)
{
	World world;
	const TrafficContent traffic = LoadTrafficContent();
	const ArtContent art = LoadArtContent();
	ASSERT_FALSE(traffic.models.empty());
	// Holds the address of each model's body mesh. Two models drawing the same mesh would leave
	// the set smaller than the list of models.
	std::set<const Mesh *> bodies;
	for(const TrafficModel &model : traffic.models)
	{
		SCOPED_TRACE(model.name);
		GameObject &root = BuildTrafficCarTemplate(world, model, traffic);
		Transform *body = root.transform().Find("Body");
		ASSERT_NE(body, nullptr);
		ExpectFitsCollider(root, body->gameObject());
		for(const char *tyre : {"Tyre_FL/Hub", "Tyre_FR/Hub", "Tyre_RL/Hub", "Tyre_RR/Hub"})
		{
			const MeshRenderer *wheel = RendererOn(root.transform(), tyre);
			ASSERT_NE(wheel, nullptr) << tyre;
			// Near by the full wheel, further away a plainer one, beyond that none.
			ASSERT_NE(wheel->farMesh, nullptr) << tyre;
			EXPECT_LT(wheel->farMesh->TriangleCount(), wheel->mesh->TriangleCount()) << tyre;
			EXPECT_GT(wheel->farDistance, 0.f) << tyre;
			// The plain wheel is drawn between the two distances. If they were equal or the other
			// way round, the wheel would vanish without it ever being shown.
			EXPECT_LT(wheel->farDistance, wheel->maxDistance) << tyre;
		}
		for(const char *lamp : {"LeftIndicator", "RightIndicator", "BrakeLight"})
		{
			const MeshRenderer *renderer = RendererOn(root.transform(), lamp);
			ASSERT_NE(renderer, nullptr) << lamp;
			EXPECT_TRUE(renderer->material.isEmissive) << lamp;
			// ActiveSelf is the lamp object's own switch, so the result does not depend on its
			// parents.
			EXPECT_FALSE(renderer->gameObject().ActiveSelf()) << lamp << " stays off until the car uses it";
		}
		const VehicleArt *vehicle = art.Traffic(model.name);
		ASSERT_NE(vehicle, nullptr);
		// Used without a null check: the loader refuses a vehicle whose shape is not among the
		// shapes.
		const bool hasLightBar = art.Shape(vehicle->shape)->feature == "lightBar";
		// Comparing the two conditions also catches a light bar on a vehicle that should have
		// none.
		EXPECT_EQ(RendererOn(*body, "LightBar") != nullptr, hasLightBar);
		if(hasLightBar)
		{
			const WarningLights *flash = body->Find("LightBar")->gameObject().GetComponent<WarningLights>();
			ASSERT_NE(flash, nullptr);
			EXPECT_EQ(flash->lamps.size(), 2u) << "a red and a blue half take turns";
		}
		const MeshRenderer &bodyRenderer = *body->gameObject().GetComponent<MeshRenderer>();
		bodies.insert(bodyRenderer.mesh.get());
		// Needs the lamp colour from the same content file the template was dressed from, as the
		// tail faces are found by that colour.
		ExpectPlainBodyFarAway(bodyRenderer, art.lamps);
	}
	EXPECT_EQ(bodies.size(), traffic.models.size()) << "each model has a body of its own";
}

TEST(ArtVehicles, EveryRaceCarAndTheAmbulanceIsDressedWithinItsCollider)
{
	World world;
	World::Batch batch(world);
	const std::vector<CarModel> models = LoadCarModels();
	ASSERT_FALSE(models.empty());
	for(const CarModel &model : models)
	{
		SCOPED_TRACE(model.name);
		// The ambulance has a builder of its own, but what it builds must pass the same checks,
		// with the warning lights on top.
		GameObject &root =
		    model.isAmbulance ? BuildAmbulanceTemplate(world, model) : BuildRaceCarTemplate(world, model);
		// The paint hangs two levels below Body, which carries the collider, so the fit is checked
		// from Body and the lamps are looked up from Shell.
		Transform *body = root.transform().Find("Body/Maneuvering/Shell");
		ASSERT_NE(body, nullptr);
		ExpectFitsCollider(root, root.transform().Find("Body")->gameObject());
		Transform *tyres = root.transform().Find("Body/Maneuvering/Tyres");
		ASSERT_NE(tyres, nullptr);
		// One child per wheel set. The cast avoids comparing a signed with an unsigned number.
		ASSERT_EQ(tyres->ChildCount(), static_cast<size_t>(model.wheelSets));
		for(Transform *set : tyres->Children())
		{
			// The argument true also counts the wheels of sets that are switched off.
			std::vector<MeshRenderer *> wheels =
			    set->gameObject().GetComponentsInChildren<MeshRenderer>(true);
			EXPECT_EQ(wheels.size(), 4u) << set->gameObject().name;
		}
		for(const char *lamp : {"HeadLight", "BrakeLights"})
		{
			const MeshRenderer *renderer = RendererOn(*body, lamp);
			ASSERT_NE(renderer, nullptr) << lamp;
			EXPECT_TRUE(renderer->material.isEmissive) << lamp;
		}
		const MeshRenderer *warning = RendererOn(*body, "AmbulanceLights");
		// Checked both ways: an ambulance must have the object, and any other car must not.
		EXPECT_EQ(warning != nullptr, model.isAmbulance);
		if(warning)
			for(const char *lamp : {"AmbulanceLights/LampA", "AmbulanceLights/LampB"})
			{
				const MeshRenderer *half = RendererOn(*body, lamp);
				ASSERT_NE(half, nullptr) << lamp;
				EXPECT_TRUE(half->material.isEmissive) << lamp;
			}
	}
}

TEST(ArtLevels, EachRoadLevelHasItsSkyRoadAndLamps)
{
	struct Case {
		int levelIndex;
		bool hasLamps;
		bool hasHorizon;
		const char *why;
	};
	const Case cases[] = {
	    {1, false, true, "the suburb by day"},
	    {2, false, true, "the desert by day"},
	    {3, false, false, "the snowy road"},
	    {4, true, false, "the city at night lights the road with street lamps"},
	};
	const RoadContent road = LoadRoadContent();
	TrafficContent traffic; // no traffic models: only the segments matter here
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// A new world for every level, so the searches by type, name and tag below find only what
		// this row built.
		World world;
		Log::ClearHistory();
		{
			// The batch ends with this block, so everything is built and the batch closed before
			// the checks look anything up.
			World::Batch batch(world);
			BuildRoadAndTraffic(world, road, traffic);
			// A canvas object of the same name must not take the far scenery.
			world.CreateObject("Backdrop");
			GameObject &rideBackdrop = world.CreateObject("RideBackdrop");
			rideBackdrop.AddComponent<CamFollow>();
			// The backdrop hangs 5 above the ground. The horizon has to make up for that height,
			// as its lowest point is expected near 0 in the world.
			rideBackdrop.transform().localPosition = {0.f, 5.f, 400.f};
			BuildLevelArt(world, c.levelIndex, road);
		}
		for(const Log::Line &line : Log::History())
			EXPECT_NE(line.level, Log::Level::Error) << line.text;

		const std::vector<RenderSettings *> settings = world.FindObjectsOfType<RenderSettings>();
		ASSERT_EQ(settings.size(), 1u);
		ASSERT_TRUE(settings.front()->sun);
		EXPECT_EQ(settings.front()->sun->type, LightType::Directional);
		EXPECT_LT(settings.front()->fogStart, settings.front()->fogEnd);

		// Every segment draws the one shared mesh, which spans exactly its length and the road.
		std::set<const Mesh *> meshes;
		for(int i = 0; i < road.segmentCount; ++i)
		{
			GameObject *segment = world.Find("RoadSegment" + std::to_string(i));
			ASSERT_NE(segment, nullptr);
			const MeshRenderer *renderer = RendererOn(segment->transform(), "RoadArt");
			ASSERT_NE(renderer, nullptr);
			meshes.insert(renderer->mesh.get());
			// Drawn in slices of a third of the segment, which culling can leave out one by one.
			int slices = 0;
			// The search starts at the renderer's own object and so returns the whole-segment
			// renderer too, which is not a slice and is skipped.
			for(const MeshRenderer *slice : renderer->gameObject().GetComponentsInChildren<MeshRenderer>())
				if(slice != renderer)
				{
					++slices;
					EXPECT_LE(slice->mesh->LocalBounds().Size().z, road.segmentLength / 3.f + FIT_TOLERANCE);
					// Far away without its rail posts: the same picture but the posts.
					ASSERT_NE(slice->farMesh, nullptr);
					EXPECT_GT(slice->farDistance, 0.f);
					EXPECT_LT(slice->farMesh->TriangleCount(), slice->mesh->TriangleCount());
					// Bounds the plain slice from below as well: of 1000 triangles it must keep
					// more than 250 and lose at least one, so dropping nearly everything would
					// fail.
					EXPECT_GT(slice->farMesh->TriangleCount(), slice->mesh->TriangleCount() / 4);
				}
			EXPECT_EQ(slices, 3);
			const Bounds local = renderer->mesh->LocalBounds();
			// The mesh runs from its origin to exactly one segment length, so segments placed that
			// far apart meet without gap or overlap.
			EXPECT_NEAR(local.min.z, 0.f, FIT_TOLERANCE);
			EXPECT_NEAR(local.max.z, road.segmentLength, FIT_TOLERANCE);
			// The ground reaches past the road's edge on both sides.
			EXPECT_LT(local.min.x, -road.roadWidth * .5f);
			EXPECT_GT(local.max.x, road.roadWidth * .5f);
		}
		EXPECT_EQ(meshes.size(), 1u);

		// The far scenery travels with the camera on the backdrop, ahead of the road in view.
		const MeshRenderer *horizon = RendererOn(world.Find("RideBackdrop")->transform(), "Horizon");
		EXPECT_EQ(horizon != nullptr, c.hasHorizon);
		if(horizon)
		{
			// Its nearest point in local z is above 0, so all of it lies ahead of the backdrop's
			// origin.
			EXPECT_GT(horizon->mesh->LocalBounds().min.z, 0.f);
			EXPECT_NEAR(horizon->WorldBounds().min.y, 0.f, .1f) << "standing on the ground, not floating";
		}

		// In the levels without lamps the list must be empty, and the loop over it at the end then
		// has nothing to do.
		const std::vector<GameObject *> tagged = world.FindObjectsWithTag("light");
		EXPECT_EQ(!tagged.empty(), c.hasLamps);
		// The lamps' pools of light: blended and unlit, in slices, plainer far away.
		const Transform *glows = world.Find("RoadSegment0")->transform().Find("LampGlows");
		EXPECT_EQ(glows != nullptr, c.hasLamps);
		if(glows)
		{
			const std::vector<MeshRenderer *> slices =
			    glows->gameObject().GetComponentsInChildren<MeshRenderer>();
			EXPECT_GE(slices.size(), 3u);
			for(const MeshRenderer *slice : slices)
			{
				EXPECT_TRUE(slice->material.isTransparent && slice->material.isEmissive);
				ASSERT_NE(slice->farMesh, nullptr);
				// Fewer than half the triangles: a slice of 200 needs a far mesh below 100.
				EXPECT_LT(slice->farMesh->TriangleCount() * 2, slice->mesh->TriangleCount());
			}
		}
		for(GameObject *lamp : tagged)
		{
			const Light *light = lamp->GetComponent<Light>();
			ASSERT_NE(light, nullptr);
			EXPECT_EQ(light->type, LightType::Point);
			EXPECT_GT(light->range, 0.f);
		}
	}
}

TEST(ArtLevels, TheLightProbingLineIsBuiltOnlyForDevelopers)
{
	struct Case {
		int levelIndex;
		bool isDebug;
		bool hasToggle;
		const char *why;
	};
	const Case cases[] = {
	    {4, false, false, "a player's night ride shows no developer text"},
	    {4, true, true, "--debug offers the toggle in the night level"},
	    {1, true, false, "the other levels have no lighting effect to toggle"},
	};
	const RoadContent road = LoadRoadContent();
	TrafficContent traffic;
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		World world;
		// Set before anything is built, because the toggle is either created during the build or
		// not at all.
		world.device.isDebug = c.isDebug;
		// Must run before BuildLevelArt, or the night level would not yet have the trait when its
		// art is built.
		RegisterLevels(world); // the night environment's level carries the night trait
		{
			World::Batch batch(world);
			BuildRoadAndTraffic(world, road, traffic);
			world.CreateObject("RideBackdrop").AddComponent<CamFollow>();
			BuildLevelArt(world, c.levelIndex, road);
		}
		EXPECT_EQ(world.Find("LightProbingToggle") != nullptr, c.hasToggle);
	}
}

TEST(ArtLevels, TheCityWindowsFaceTheRoad)
{
	// The renderer culls by winding; in this left-handed world a face is seen from where its
	// corners run clockwise about the right-handed cross product of its edges.
	const RoadContent road = LoadRoadContent();
	TrafficContent traffic;
	World world;
	{
		World::Batch batch(world);
		BuildRoadAndTraffic(world, road, traffic);
		BuildLevelArt(world, 4, road);
	}
	GameObject *segment = world.Find("RoadSegment0");
	ASSERT_NE(segment, nullptr);
	Transform *windows = segment->transform().Find("LitWindows");
	ASSERT_NE(windows, nullptr);
	size_t triangles = 0;
	// The windows come in slices; the triangles are counted across all of them.
	for(const MeshRenderer *slice : windows->gameObject().GetComponentsInChildren<MeshRenderer>())
	{
		const Mesh &mesh = *slice->mesh;
		triangles += mesh.TriangleCount();
		for(size_t t = 0; t < mesh.TriangleCount(); ++t)
		{
			const glm::vec3 &a = mesh.positions[mesh.indices[t * 3]];
			const glm::vec3 &b = mesh.positions[mesh.indices[t * 3 + 1]];
			const glm::vec3 &c = mesh.positions[mesh.indices[t * 3 + 2]];
			const glm::vec3 seenFrom = -glm::cross(b - a, c - a);
			const glm::vec3 centre = (a + b + c) / 3.f;
			// A fatal check, because the sign test below means nothing for a window at the centre
			// line; every window has to stand outside the road.
			ASSERT_GT(std::abs(centre.x), road.roadWidth * .5f) << "triangle " << t;
			// Towards the road's centre line, and lit as it faces.
			EXPECT_LT(seenFrom.x * centre.x, 0.f) << "triangle " << t << " at x " << centre.x;
			// A window at x 8 needs a negative x in its normal and one at x -8 a positive one, so
			// the product is below 0 on both sides of the road.
			EXPECT_LT(mesh.normals[mesh.indices[t * 3]].x * centre.x, 0.f) << "triangle " << t;
		}
	}
	// Keeps the test from passing on a city with hardly any windows, where the loops would have
	// little or nothing to check.
	EXPECT_GT(triangles, 100u);
}
