// SPDX-License-Identifier: MIT
#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
class Transform;
class UiBuilder;
class UIManager;
class UpgradeManager;
class World;
struct CarModel;

// The garage's scene content from content/garage.json: what the colour and wheel buttons sell,
// the environments' prices, and the showroom in which the garage's car turns.

struct GarageColorOffer {
	std::string name;               // the button's object name, shown in the unlock question
	std::optional<glm::vec4> paint; // none: the car's own paint from the art
	int price = 0;                  // money
};

struct GarageWheelOffer {
	std::string name; // the button's object name
	int price = 0;    // money
};

struct ShowroomContent {
	float carSpacing = 12.f;      // m between the shown car and the waiting ones
	int rotationSpeed = 12;       // degrees per second of the turntable
	float turntableRadius = 3.6f; // m
	float turntableHeight = .12f; // m: the cars stand on it
	float cameraDistance = 9.f;   // m from the pivot
	float cameraHeight = 1.f;     // m: the pivot above the floor
	float cameraPitch = 345.f;    // degrees, 315-355 (the drag keeps it there)
	float cameraYaw = 35.f;       // degrees
	float fieldOfView = 40.f;     // degrees
	float backdropRadius = 16.f;  // m
	float backdropHeight = 9.f;   // m
	glm::vec4 floorColor{.16f, .17f, .2f, 1.f};
	glm::vec4 turntableColor{.34f, .35f, .39f, 1.f};
	glm::vec4 accentColor{.1f, .55f, .95f, 1.f};
	glm::vec4 backdropColor{.1f, .12f, .17f, 1.f};
	glm::vec4 skyTopColor{.03f, .04f, .07f, 1.f};
	glm::vec4 skyHorizonColor{.12f, .14f, .2f, 1.f};
	glm::vec4 ambientColor{.32f, .33f, .38f, 1.f};
	glm::vec4 keyLightColor{1.f, .96f, .9f, 1.f};
	float keyLightIntensity = 1.1f;
	glm::vec2 keyLightAngles{50.f, -30.f}; // degrees: pitch down, yaw
	glm::vec4 fillLightColor{.6f, .75f, 1.f, 1.f};
	float fillLightIntensity = .9f;
	float fillLightRange = 16.f; // m
	// The props' shapes.
	int turntableSides = 48;       // of the turntable and the ring round it
	float ringWidth = .2f;         // m: the lit ring round the turntable
	float stripeWidth = .25f;      // m: the turntable's stripe, so its turning shows
	float stripeThickness = .006f; // m
	float stripeLength = 1.9f;     // of the turntable's radius
	float stripeShade = .7f;       // the stripe: the accent colour times this
	float accentShade = .5f;       // the turntable's second colour: the accent colour times this
	int backdropPanels = 20;
	float backdropArc = 220.f;               // degrees of wall behind the turntable
	glm::vec2 backdropShade{.8f, .5f};       // a panel's colour at the arc's ends and what its middle adds
	float floorSize = 60.f;                  // m
	int floorCells = 20;                     // lighting cells along each side
	glm::vec3 fillLightLeft{-6.f, 4.f, 5.f}; // m: the fill lights at the front corners, the rim light behind
	glm::vec3 fillLightRight{6.f, 4.f, 5.f};
	glm::vec3 rimLight{0.f, 5.f, -7.f};
	float rimLightShare = .7f; // of the fill lights' intensity
};

struct GarageContent {
	std::vector<GarageColorOffer> colors;
	std::vector<GarageWheelOffer> wheels;
	ShowroomContent showroom;
};

// Reads a garage.json document; each problem is logged with fileName and the key path and gives
// nullopt.
std::optional<GarageContent> GarageContentFromJson(const nlohmann::json &document, std::string_view fileName);
// content/garage.json; on any problem the defaults above with free, open offers named
// "Color<i>" / "Wheels<i>" (four colours, three wheel sets) and free environments.
GarageContent LoadGarageContent();

// The garage screen's widgets inside `garage` (the screen object): the CarSelectionView with the
// car's name, the stat bars, the upgrade panels "Upgrade__Speed", "Upgrade__Handling" and
// "Upgrade__Breaking", the colour and wheel rows, the arrows, the lock overlay with "Buy", and
// Back and StartGame. Each widget's rectangle comes from content/ui.json.
void BuildGarageScreen(UiBuilder &ui, GameObject &garage, const GarageContent &content);

// The 3D showroom below mainParent (hidden until the garage opens): a floor, the turntable, a
// backdrop, a key light and fill lights, the camera with its drag-to-turn rig, and one garage
// car per race car model (in car-id order; the ambulance is skipped), each with a CarIndividual
// wired into upgrades.PlayerCarsForSelection and into the garage screen of manager. Call it
// inside the builder's batch, after the UI.
void BuildShowroom(World &world, Transform &mainParent, UpgradeManager &upgrades, UIManager &manager,
                   const std::vector<CarModel> &models, const GarageContent &content);

// The environment screen's entries: an EnvironmentSelection with its price and lock overlay on
// each environment button of manager's environment screen, the EnvironmentSelectionView on
// their group, and the same entries in upgrades.environmentSelection.
void BuildEnvironmentEntries(UpgradeManager &upgrades, UIManager &manager);
