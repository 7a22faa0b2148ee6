// SPDX-License-Identifier: MIT
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
struct Mesh;
class World;
struct RoadContent;

// The procedural look of the rides, from content/art.json (road, vehicles) and
// content/environments.json (one entry per road level): low-poly, flat-shaded meshes built
// with MeshBuilder and attached to the objects the scene builders make. Sizes in m; colours
// red, green, blue, alpha (0-1).

// The proportions of a vehicle body, as shares of its collider's box.
struct BodyShape {
	float lowerShare = .5f;    // of the height: the painted lower body
	float cabinLength = .5f;   // of the length: the glasshouse
	float cabinOffset = 0.f;   // of the length: the cabin's centre ahead (+) or behind (-) the middle
	float cabinTopShare = .8f; // of the cabin's width and length: its roof
	std::string feature;       // "", "lightBar", "taxiSign", "pickupBed", "trailer", "bus", "spoiler", "open"
};

// The parts every vehicle body has, as shares of its collider's box (width, height, length) unless
// they say m.
struct BodyPartsArt {
	float lift = .25f;            // m: a body starts no lower than this above the road
	float minHeight = .2f;        // m: nor higher than this below its top
	float bevel = .08f;           // m
	float bumperDepth = .12f;     // m, at both ends
	float bumperHeight = .35f;    // of the lower body
	float bumperWidth = .96f;     // of the width
	float bumperOverlap = .02f;   // m: the lower body reaches this far into the bumpers
	float roofHeight = .07f;      // of the height: the painted roof slab
	float topFeatureHeight = .1f; // of the height: taxi sign, light bar
	float cabinWidth = .92f;      // of the width
	float minGlassHeight = .05f;  // m
	float trimLightness = .75f;   // the light trim: the paint mixed this far toward white
	float lampDepth = .05f;       // m, how far a lamp stands out of the body
	float lampWidth = .18f;       // of the width: the unlit lamps on the body
	float lampHeight = .15f;      // of the height, at most
	float lampX = .34f;           // of the width: the lamps' centres from the middle
	float lampY = .65f;           // of the lower body
};

// The features a body shape may name, each with its own parts.
struct TrailerArt {                    // a cab at the front, a long box trailer behind it, on a dark chassis
	float cabLength = .2f;             // of the length
	float gap = .25f;                  // m between cab and trailer
	glm::vec2 chassis{.8f, .16f};      // of the width and of the height
	float glassBack = .1f;             // of the cab's length: the glass set back from its middle
	float glassLength = .7f;           // of the cab's length
	glm::vec2 glassTop{.9f, .55f};     // of the glass's width and of the cab's length
	float trailerFloor = .18f;         // of the height
	float stripeY = .19f;              // of the height: the painted stripe's base
	float stripeDrop = .2f;            // of the height: what the stripe's centre leaves out below the top
	glm::vec3 stripe{1.f, .08f, .98f}; // of the width, the height and the trailer's length
};

struct BusArt {                      // a full-height body with a window band
	float sideInset = .06f;          // m narrower than the box
	glm::vec2 windowBand{.5f, .85f}; // of the height: its bottom and top
	float bandTrim = .3f;            // m shorter than the body
	float beltDrop = .1f;            // m: the light belt's centre below the band
	float beltHeight = .12f;         // m
};

struct OpenCabinArt {               // no roof: a raked windscreen and two seats
	float screenHeight = .8f;       // of the cabin's height
	float screenZ = .4f;            // of the cabin's length, ahead of its middle
	float screenWidth = .85f;       // of the width
	float screenDepth = .3f;        // m
	glm::vec2 screenTop{.8f, .06f}; // of the width, m
	float seatX = .22f;             // of the width
	float seatY = .3f;              // of the screen's height
	float seatZ = .1f;              // of the cabin's length, behind its middle
	glm::vec3 seat{.3f, .6f, .35f}; // of the width, the screen's height, the cabin's length
};

struct TaxiSignArt {
	float width = .35f;  // of the width
	float length = .35f; // m
};

struct PickupBedArt {            // the load bed behind the cab: two side walls, a tailgate and a floor
	float wallHeight = .18f;     // of the height
	float wallThickness = .12f;  // m
	float floorThickness = .02f; // m
};

struct SpoilerArt {
	float lift = .12f;               // of the height above the cabin's bottom
	float clearance = .04f;          // m below the body's top, at least
	float z = .2f;                   // m ahead of the rear bumper
	glm::vec3 wing{.9f, .06f, .35f}; // of the width, m, m
	float strutX = .3f;              // of the width
	glm::vec2 strut{.06f, .15f};     // m across and along
};

// Red and blue light bars: police cars carry one on the roof, the ambulance its warning bar.
struct LightBarArt {
	float roofWidth = .6f;            // of the width: a police car's bar
	float warningWidth = .7f;         // of the width: the ambulance's bar
	float warningHeight = .18f;       // m: the ambulance's bar, which the body leaves room for
	glm::vec3 base{1.02f, .4f, .32f}; // of the bar's width and height, m
	float lampDepth = .3f;            // m
};

struct FeaturesArt {
	TrailerArt trailer;
	BusArt bus;
	OpenCabinArt open;
	TaxiSignArt taxiSign;
	PickupBedArt pickupBed;
	SpoilerArt spoiler;
	LightBarArt lightBar;
};

// Where the lamps and wheels of the cars go.
struct VehicleLampsArt {
	float height = .7f;      // of the lamp size: the lit lamps' height
	float brakeWidth = 1.3f; // a traffic car's brake lamps: of the lamp size
	float raceWidth = .2f;   // a race car's lamps: of its width
	float wheelInset = .04f; // m: a race car's wheels inside its sides
	float axleZ = .32f;      // of a race car's length: its axles from the middle
	float axleSlab = .6f;    // of the wheel radius: half a traffic axle slab's depth, its top above the axle
	float axleSlabLift = .02f; // m above the road
};

struct VehicleArt {
	std::string name;  // template name ("OtherCar12", "Hatch")
	std::string shape; // a key of ArtContent::shapes
	glm::vec4 color{1.f};
};

struct RoadArt {
	glm::vec4 asphaltColor{.25f, .26f, .28f, 1.f};
	glm::vec4 shoulderColor{.32f, .32f, .33f, 1.f};
	glm::vec4 lineColor{.95f, .95f, .92f, 1.f};
	glm::vec4 edgeLineColor{.98f, .85f, .25f, 1.f};
	glm::vec4 railColor{.75f, .77f, .8f, 1.f};
	glm::vec4 postColor{.45f, .46f, .5f, 1.f};
	std::vector<float> laneLineX; // x of each dashed line
	float lineWidth = .15f;
	float dashLength = 4.f;
	float dashPeriod = 10.f;    // must divide the segment length so segments join
	float edgeLineX = 7.7f;     // |x| of the solid edge lines
	float roadHalfWidth = 8.f;  // |x| of the asphalt's edge
	float shoulderWidth = 1.2f; // beyond the road edge, up to the rail
	float railHeight = .75f;
	float postSpacing = 4.f;
	float cellLength = 10.f; // z size of the road's and ground's lighting cells
};

struct WheelArt {
	float radius = .35f;
	float width = .26f;
	int sides = 10;
	glm::vec4 tyreColor{.08f, .08f, .09f, 1.f};
	std::vector<glm::vec4> rimColors; // one per wheel set (cycled)
};

struct LampArt {
	glm::vec4 indicatorColor{1.f, .6f, .05f, 1.f};
	glm::vec4 brakeColor{1.f, .1f, .08f, 1.f};
	glm::vec4 tailColor{.45f, .05f, .05f, 1.f}; // the unlit tail lamps on the body
	glm::vec4 headColor{.95f, .95f, .8f, 1.f};  // the unlit head lamps on the body
	glm::vec4 glassColor{.16f, .2f, .26f, 1.f};
	glm::vec4 trimColor{.12f, .12f, .13f, 1.f};  // bumpers
	glm::vec4 warningColorA{1.f, .1f, .1f, 1.f}; // light bars
	glm::vec4 warningColorB{.1f, .3f, 1.f, 1.f};
	float size = .22f;                // a lamp's width and height
	float warningFlashSeconds = .25f; // s each half of a light bar stays lit before the other takes over
	// The night lighting effect's base material colour on car bodies (its ShaddedColor): the
	// renderer already lights them with the night's ambient light, so 1 keeps that look between
	// the lamps and the lamps' sum brightens it.
	glm::vec4 nightShadedColor{1.f};
};

// The particle effects of the player car: tyre smoke while it skids, sparks at a crash that
// ends the ride.
struct EffectsArt {
	glm::vec4 smokeColor{.85f, .85f, .85f, .55f}; // at emission; fades to clear
	float smokeRate = 40.f;                       // puffs per s while the smoke shows
	float smokeLifetime = .9f;                    // s
	float smokeStartSize = .35f;                  // m across
	float smokeEndSize = 1.6f;                    // m across
	glm::vec4 sparkColor{1.f, .7f, .2f, 1.f};
	int sparkCount = 60;       // sparks in the burst
	float sparkSpeed = 7.f;    // m/s
	float sparkLifetime = .6f; // s
};

// The kinds of scenery, each built by a builder of its own from its entry under "scenery" in
// art.json. Sizes are shares of the item's size (its random size between minSize and maxSize)
// unless they say m; every kind also gives how far along the road it may reach and stray.
struct SceneryPlacement {
	float halfLength = .6f; // of the size: half the item's extent along the road, kept within its segment
	float jitter = .3f;     // of the spacing: how far an item strays along the road from its place
};

struct HouseArt {
	SceneryPlacement placement;
	float wallHeight = .6f;
	float wallDepth = .9f;              // along the road
	glm::vec3 roofSize{1.1f, .4f, 1.f}; // the roof's base; it sits on the walls
	float roofLift = .2f;               // its centre above the walls' top
	float ridgeWidth = .1f;             // m across the ridge
	float ridgeLength = 1.f;
	float paneInset = .02f;          // m: windows and door stand this far out of the face
	float paneThickness = .1f;       // m
	glm::vec2 windowZ{-.25f, .25f};  // the two windows along the road, from the middle
	float windowY = .6f;             // of the wall height
	glm::vec2 windowSize{.2f, .18f}; // along the road, high
	float windowDarkening = .75f;    // the windows: the secondary colour this much darker
	float doorY = .15f;
	glm::vec2 doorSize{.15f, .3f};
};

struct TreeArt {
	SceneryPlacement placement;
	float trunkHeight = .5f;
	float trunkWidth = .12f;
	float crownY = .7f;
	float crownRadius = .35f;
	int crownRings = 3;
	int crownSegments = 6;
};

struct PineArt {
	SceneryPlacement placement;
	float trunkHeight = .2f;
	float trunkWidth = .1f;
	int tiers = 3;           // cones stacked up the trunk
	float tierBase = .15f;   // the lowest cone's base above the ground
	float tierStep = .25f;   // each next cone's base higher by this
	float tierRadius = .3f;  // the lowest cone's radius
	float tierShrink = .07f; // each next cone's radius smaller by this
	float tierHeight = .45f;
	int tierSides = 6;
	float snowTip = .6f; // the top cone: its colour mixed this far toward white
};

// Rocks and snow banks: a low sphere stretched into a mound.
struct MoundArt {
	SceneryPlacement placement;
	glm::vec3 scale{1.f, .6f, .8f}; // across, high, along the road
	int rings = 3;
	int segments = 5;
	float maxTurn = 6.28f; // radians: each mound turned about the upright by up to this
};

struct CactusArt {
	SceneryPlacement placement;
	float trunkWidth = .16f;
	float height = 1.f;
	glm::vec2 armY{.45f, .6f}; // the back and the front arm above the ground
	float armReach = .16f;     // the arm's centre from the trunk, along the road
	glm::vec3 armSize{.12f, .1f, .2f};
	float uprightReach = .24f; // the arm's upright part from the trunk
	float uprightLift = .12f;  // its centre above the arm
	glm::vec3 uprightSize{.12f, .3f, .12f};
};

struct MesaArt {
	SceneryPlacement placement;
	float baseY = .15f;
	glm::vec3 baseSize{1.f, .3f, .8f};
	glm::vec2 baseTop{.8f, .6f};
	float capY = .38f; // the cap, in the secondary colour
	glm::vec3 capSize{.78f, .16f, .58f};
	glm::vec2 capTop{.6f, .45f};
};

// City buildings, wall to wall in blocks.
struct BuildingArt {
	SceneryPlacement placement;
	glm::vec2 heightShare{1.2f, 3.2f}; // of the building's width: lowest and highest
	float parapetHeight = .6f;         // m above the roof
	float parapetInset = .05f;         // of the width and depth: set back from the walls
	float windowSpacing = 3.f;         // m between window columns
	float floorHeight = 3.5f;          // m between window rows
	float firstWindowY = 3.f;          // m: the lowest row's centre above the ground
	float darkShare = .35f;            // of the windows left dark
	float windowProud = .08f;          // m out of the wall
	glm::vec2 windowSize{1.4f, 1.6f};  // m along the road, high
};

struct SceneryArt {
	HouseArt house;
	TreeArt tree;
	PineArt pine;
	MoundArt rock;
	MoundArt snowbank{{1.f, .3f}, {.6f, .25f, 2.f}, 3, 7, 0.f};
	CactusArt cactus;
	MesaArt mesa;
	BuildingArt building;
};

// The road's small parts, in m.
struct RoadPartsArt {
	float groundDrop = .02f;        // the ground just below the road surface
	float lineLift = .015f;         // the painted lines just above it
	float groundCell = 20.f;        // lighting cells across the ground
	float postWidth = .12f;         // guard rail posts, square
	float postInset = .1f;          // a post's centre inside the rail's line
	float beamInset = .2f;          // the beam's centre inside the rail's line
	float beamDrop = .15f;          // the beam's centre below the rail's top
	glm::vec2 beamSize{.08f, .28f}; // across, high
	float backdropLength = 3.f;     // segment lengths the far scenery spans, from the first segment's end
};

// The street lamps' shape beside the rail, in m, and the pool of light each casts on the road.
struct StreetLampArt {
	float poleOffset = .4f; // the pole beyond the rail's line
	float poleWidth = .2f;
	float armReach = 2.f;  // the head's centre in from the pole, towards the road
	float armCentre = 1.f; // the arm's centre in from the pole
	float armLength = 2.2f;
	float armThickness = .15f;
	float lightDrop = .15f; // the point light below the lamp's height
	float headLift = .1f;   // the head above the point light
	glm::vec3 headSize{.8f, .12f, .4f};
	float poolShare = .45f;                        // of the lamp's range: the pool's radius
	float poolAlpha = .3f;                         // at its centre
	float poolLift = .03f;                         // m above the road: over the painted lines
	std::vector<float> poolRings{.3f, .6f, .82f};  // shares of the radius; the fade ends at the last
	std::vector<float> plainPoolRings{.45f, .82f}; // the same far away
	int poolSegments = 12;
	int plainPoolSegments = 6;
};

// How the particle effects move: the tyre smoke, the crash sparks and the wreck's smoke (their
// colours, rates, sizes and lifetimes are EffectsArt's). Angles in degrees, speeds in m/s.
struct ParticleMotionArt {
	float pitch = -90.f; // the emitter turned about x: -90 puffs straight up
	float speed = 1.2f;
	float spread = 70.f;            // the whole opening of the emission cone
	float lifetimeVariation = .25f; // of the lifetime, either way
	float rise = .6f;               // m/s²: upward (below 0: falling)
	float drag = 1.5f;              // 1/s
};

struct ParticlesArt {
	ParticleMotionArt tyreSmoke;
	ParticleMotionArt sparks{-120.f, 0.f, 150.f, .4f, -9.8f, .5f}; // their speed is EffectsArt's
	float sparkBurstSeconds = .05f;
	glm::vec2 sparkSize{.22f, .06f};       // m across at emission and at the end
	glm::vec3 sparkEndTint{1.f, .4f, .2f}; // the spark colour's channels at the end
	// The wreck's smoke: its emitter points straight up whatever the sparks' pitch.
	ParticleMotionArt wreckSmoke{-90.f, 1.6f, 40.f, .5f, .8f, .8f};
	float wreckRate = .6f;     // of the tyre smoke's rate
	float wreckLifetime = 2.f; // of its lifetime
	float wreckSize = 2.f;     // of its sizes
	glm::vec4 wreckStartColor{.18f, .17f, .17f, .7f};
	glm::vec4 wreckEndColor{.3f, .3f, .3f, 0.f};
	int wreckMaxParticles = 120;
};

struct ArtContent {
	RoadArt road;
	WheelArt wheel;
	LampArt lamps;
	EffectsArt effects;
	ParticlesArt particles;
	RoadPartsArt roadParts;
	BodyPartsArt body;
	FeaturesArt features;
	VehicleLampsArt vehicleLamps;
	StreetLampArt streetLamps;
	SceneryArt scenery;
	std::vector<std::pair<std::string, BodyShape>> shapes;
	std::vector<VehicleArt> traffic;
	std::vector<VehicleArt> raceCars; // race cars and the ambulance

	const BodyShape *Shape(std::string_view name) const;
	const VehicleArt *Traffic(std::string_view name) const;
	const VehicleArt *RaceCar(std::string_view name) const;
};

// A kind of scenery placed along both sides of every segment (or, far away, on the backdrop).
struct SceneryItem {
	std::string type;     // "house", "tree", "pine", "rock", "cactus", "snowbank", "building", "mesa"
	float spacing = 30.f; // m between items along z on each side
	float nearX = 14.f;   // |x| of the nearest item centres
	float farX = 40.f;    // |x| of the furthest
	float minSize = 4.f;  // the item's main size, m
	float maxSize = 8.f;
	float streetWidth = 12.f; // buildings: m of cross street between blocks (spacing is a block's length)
	std::vector<glm::vec4> colors; // picked per item; at least one
};

// Whether a scenery item's type names a kind the builders know (a key of SceneryArt's entry
// in art.json).
bool IsSceneryType(std::string_view type);

// One scenery item of a kind placed one by one (not "building", which stands in blocks) of
// this size, standing on the ground at the origin with the face it turns to the road towards -x:
// what its builder adds along the road. Null for a type no builder knows.
std::shared_ptr<const Mesh> SceneryItemMesh(const SceneryArt &art, std::string_view type, float size,
                                            const glm::vec4 &main, const glm::vec4 &secondary, int seed = 1);

struct EnvironmentArt {
	int levelIndex = 1;
	std::string name;
	glm::vec4 skyTopColor{.25f, .47f, .85f, 1.f};
	glm::vec4 skyHorizonColor{.75f, .86f, .95f, 1.f};
	float skyGradientPower = 1.f;
	bool isFogEnabled = true;
	glm::vec4 fogColor{.75f, .86f, .95f, 1.f};
	float fogStart = 80.f;
	float fogEnd = 400.f;
	glm::vec4 ambientColor{.35f, .38f, .45f, 1.f};
	glm::vec4 sunColor{1.f};
	float sunIntensity = 1.f;
	glm::vec2 sunAngles{50.f, 30.f}; // degrees: pitch down, yaw
	glm::vec4 shadowColor{0.f, 0.f, 0.f, .45f};
	glm::vec4 groundColor{.35f, .6f, .3f, 1.f};
	float groundWidth = 120.f; // m of ground beyond each shoulder
	int seed = 1;              // scenery placement
	std::vector<SceneryItem> scenery;
	std::vector<SceneryItem> backdrop; // far away, travelling with the camera
	// Street lamps: spacing 0 means none.
	float lampSpacing = 0.f;
	float lampHeight = 7.f;
	glm::vec4 lampColor{1.f, .85f, .6f, 1.f};
	float lampIntensity = 1.5f;
	float lampRange = 18.f;
	glm::vec4 windowColor{1.f, .85f, .5f, 1.f}; // lit windows of buildings
};

// Reads content/art.json / content/environments.json. A missing file, malformed JSON, an
// unknown key or a missing or mistyped field is logged with the file name and the key path,
// and gives nullopt (the loaders then fall back to the defaults above, with no vehicles or
// environments).
std::optional<ArtContent> ArtContentFromJson(const nlohmann::json &document, std::string_view fileName);
std::optional<std::vector<EnvironmentArt>> EnvironmentsFromJson(const nlohmann::json &document,
                                                                std::string_view fileName);
ArtContent LoadArtContent();
// The one place a level finds its art set: the environment of levelIndex, or, logged, the first
// one when no environment has that level; null when there are none.
const EnvironmentArt *FindEnvironmentArt(const std::vector<EnvironmentArt> &environments, int levelIndex);
std::vector<EnvironmentArt> LoadEnvironments();

// Gives a traffic template (BuildTrafficCarTemplate's root) its look: the body mesh on
// "Body", sized to its BoxCollider, wheels on "Tyre_*", emissive lamps on the indicators and
// "BrakeLight", a light bar for police cars. A template without art logs an error and gets
// a plain grey body.
void AttachTrafficArt(World &world, GameObject &root, const ArtContent &art);
// Gives a race car or ambulance template (BuildPlayerCar's root) its look: the body mesh on
// "Body/Maneuvering/Shell", wheels in every "Body/Maneuvering/Tyres/WheelSet<i>", brake and head lamp meshes,
// and the ambulance's warning lights on "AmbulanceLights" when present.
void AttachRaceCarArt(World &world, GameObject &root, const ArtContent &art);
// The body mesh of race car `name` (a race template's name) in `paint`, fitted to a body
// collider of this centre and size as AttachRaceCarArt fits it: the garage's body colours.
std::shared_ptr<const Mesh> RaceCarBodyMesh(const ArtContent &art, const std::string &name,
                                            const glm::vec4 &paint, const glm::vec3 &center,
                                            const glm::vec3 &size);
// The look of a road level: its "Environment" object (RenderSettings and the sun), and the
// road, ground, rails and scenery on every "RoadSegment<i>", street lamps when the environment
// has them (point lights tagged "light", with their heads and pools of light on the road in
// untagged meshes that stay lit when the night lighting effect takes the lights over), far
// scenery on the "Backdrop". An unknown level
// index logs an error and uses the first environment.
void BuildLevelArt(World &world, int levelIndex, const RoadContent &road);
// The night level's development toggle of the cars' lighting effect: "LightProbingToggle"
// with a Disable and its small Label at the bottom of the screen. BuildLevelArt adds it to
// the night level.
void BuildLightProbingToggle(World &world);
