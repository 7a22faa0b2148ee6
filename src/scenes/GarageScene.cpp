// SPDX-License-Identifier: MIT
#include "scenes/GarageScene.h"

#include "garage/CarIndividual.h"
#include "garage/EnvironmentSelection.h"
#include "garage/GarageRoster.h"
#include "garage/UpgradeManager.h"
#include "platform/ContentReader.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "scenes/CarTemplates.h"
#include "scenes/UiBuilder.h"
#include "scenes/art/Art.h"
#include "screens/CarColorSelection.h"
#include "screens/CarRotation.h"
#include "screens/CarSelectionView.h"
#include "screens/CarUpgradePanels.h"
#include "screens/CarWheelSelection.h"
#include "screens/UIManager.h"
#include "screens/ViewCar.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

using json = nlohmann::json;

namespace {
	// Reads what the garage sells and how its showroom looks, then builds the screen, the 3D
	// showroom and the environment tiles' locks. Content that cannot be used is replaced as a
	// whole by built-in defaults, so the builders get a filled GarageContent either way.
	// BuildGarageScreen creates the CarSelectionView, and BuildShowroom looks it up through the
	// manager to add the cars, so the screen has to come first. List positions serve as ids
	// throughout: a colour's or wheel set's place in the content is the id its button carries.
	constexpr const char *GARAGE_FILE = "garage.json";
	// With no usable file the garage offers Color0 to Color3 and Wheels0 to Wheels2, each at price
	// 0.
	constexpr size_t DEFAULT_COLOR_COUNT = 4;
	constexpr size_t DEFAULT_WHEEL_COUNT = 3;
	constexpr float PI = 3.14159265358979f;

	// Every showroom value and a colour's paint have a built-in default.
	constexpr ContentReader::Presence MAY_BE_ABSENT = ContentReader::Presence::Optional;
	constexpr const char *FREE_GARAGE = "the garage sells its colours and wheels for nothing";

	// Reads over the values already in out, so an absent key keeps its default. The checks at the
	// end look at out itself and thus judge defaults and file values together, for example a
	// cameraPitch that the file leaves out.
	void ReadShowroom(ContentReader &reader, const json &object, ShowroomContent &out)
	{
		const std::string path = "showroom";
		if(!reader.IsObject(object, path))
			return;
		// A new showroom value needs its key in this list as well as in one of the reads below.
		reader.OnlyKeys(object, path,
		                {"carSpacing",      "rotationSpeed",  "turntableRadius",    "turntableHeight",
		                 "cameraDistance",  "cameraHeight",   "cameraPitch",        "cameraYaw",
		                 "fieldOfView",     "backdropRadius", "backdropHeight",     "floorColor",
		                 "turntableColor",  "accentColor",    "backdropColor",      "skyTopColor",
		                 "skyHorizonColor", "ambientColor",   "keyLightColor",      "keyLightIntensity",
		                 "keyLightAngles",  "fillLightColor", "fillLightIntensity", "fillLightRange",
		                 "turntableSides",  "ringWidth",      "stripeWidth",        "stripeThickness",
		                 "stripeLength",    "stripeShade",    "accentShade",        "backdropPanels",
		                 "backdropArc",     "backdropShade",  "floorSize",          "floorCells",
		                 "fillLightLeft",   "fillLightRight", "rimLight",           "rimLightShare"});
		reader.Int(object, path, "rotationSpeed", out.rotationSpeed, MAY_BE_ABSENT);
		reader.Vector2(object, path, "keyLightAngles", out.keyLightAngles, "[pitch, yaw] in degrees",
		               MAY_BE_ABSENT);
		reader.Numbers(object, path,
		               {{"carSpacing", &out.carSpacing},
		                {"turntableRadius", &out.turntableRadius},
		                {"turntableHeight", &out.turntableHeight},
		                {"cameraDistance", &out.cameraDistance},
		                {"cameraHeight", &out.cameraHeight},
		                {"cameraPitch", &out.cameraPitch},
		                {"cameraYaw", &out.cameraYaw},
		                {"fieldOfView", &out.fieldOfView},
		                {"backdropRadius", &out.backdropRadius},
		                {"backdropHeight", &out.backdropHeight},
		                {"keyLightIntensity", &out.keyLightIntensity},
		                {"fillLightIntensity", &out.fillLightIntensity},
		                {"fillLightRange", &out.fillLightRange}},
		               MAY_BE_ABSENT);
		reader.Colors(object, path,
		              {{"floorColor", &out.floorColor},
		               {"turntableColor", &out.turntableColor},
		               {"accentColor", &out.accentColor},
		               {"backdropColor", &out.backdropColor},
		               {"skyTopColor", &out.skyTopColor},
		               {"skyHorizonColor", &out.skyHorizonColor},
		               {"ambientColor", &out.ambientColor},
		               {"keyLightColor", &out.keyLightColor},
		               {"fillLightColor", &out.fillLightColor}},
		              MAY_BE_ABSENT);
		// The props: each number within what still builds a showroom round the turntable.
		reader.Int(object, path, "turntableSides", out.turntableSides, ContentReader::Range{3, 256},
		           MAY_BE_ABSENT);
		reader.Int(object, path, "backdropPanels", out.backdropPanels, ContentReader::Range{1, 256},
		           MAY_BE_ABSENT);
		reader.Int(object, path, "floorCells", out.floorCells, ContentReader::Range{1, 200}, MAY_BE_ABSENT);
		reader.Numbers(object, path,
		               {{"ringWidth", &out.ringWidth, {0, 10}},
		                {"stripeWidth", &out.stripeWidth, {0.001, 10}},
		                {"stripeThickness", &out.stripeThickness, {0.0001, 1}},
		                {"stripeLength", &out.stripeLength, {0, 2}},
		                {"stripeShade", &out.stripeShade, ContentReader::COLOR_CHANNEL},
		                {"accentShade", &out.accentShade, ContentReader::COLOR_CHANNEL},
		                {"backdropArc", &out.backdropArc, {1, 360}},
		                {"floorSize", &out.floorSize, {1, 10000}},
		                {"rimLightShare", &out.rimLightShare, {0, 10}}},
		               MAY_BE_ABSENT);
		reader.Vector2(object, path, "backdropShade", out.backdropShade, ContentReader::COLOR_CHANNEL,
		               "[at the ends, added at the middle]", MAY_BE_ABSENT);
		for(const auto &[key, light] :
		    {std::pair{"fillLightLeft", &out.fillLightLeft}, std::pair{"fillLightRight", &out.fillLightRight},
		     std::pair{"rimLight", &out.rimLight}})
			reader.Vector3(object, path, key, *light, ContentReader::Range{-100, 100}, "[x, y, z] in m",
			               MAY_BE_ABSENT);
		// The angle is written as a positive turn, so a tilt of -20 degrees has to be given as
		// 340; a plain -20 is refused.
		if(out.cameraPitch < 315.f || out.cameraPitch > 355.f)
			reader.Error(path + ".cameraPitch", "must lie within 315-355 degrees, where the drag keeps it");
		// These three are read above without a range of their own, so zero and negative values
		// have to be caught here. A cameraDistance of 0 would put the lens right on the point it
		// is meant to look at.
		if(out.carSpacing <= 0.f || out.cameraDistance <= 0.f || out.turntableRadius <= 0.f)
			reader.Error(path, "carSpacing, cameraDistance and turntableRadius must be above 0");
	}

	// Calls read(entry, path) for each object of the non-empty list at key of the document.
	template <class F>
	void ForEachOffer(ContentReader &reader, const json &document, const char *key, const char *listRule,
	                  F read)
	{
		const json *list = reader.Member(document, "", key);
		if(!list)
			return;
		// An empty list counts as an error just like a value of the wrong type: a file that names
		// the list must offer something in it.
		if(!list->is_array() || list->empty())
			return reader.Error(key, listRule);
		// An element that is no object is passed over and the rest are still read, so their
		// problems come to light in the same run. The path handed to read carries the element's
		// own index.
		for(size_t i = 0; i < list->size(); ++i)
		{
			const std::string path = ContentReader::Index(key, i);
			if(reader.IsObject((*list)[i], path))
				read((*list)[i], path);
		}
	}

	// The colours have no paint, so their buttons show the name and the cars fall back to their
	// own colour. The showroom part is left as its struct initialises it.
	GarageContent Defaults()
	{
		GarageContent content;
		for(size_t i = 0; i < DEFAULT_COLOR_COUNT; ++i)
			content.colors.push_back({"Color" + std::to_string(i), std::nullopt, 0});
		for(size_t i = 0; i < DEFAULT_WHEEL_COUNT; ++i)
			content.wheels.push_back({"Wheels" + std::to_string(i), 0});
		return content;
	}

	// The position is relative to the parent, so a child of the stage or the rig moves and turns
	// with it.
	GameObject &Child(World &world, Transform &parent, const std::string &name, const glm::vec3 &position)
	{
		GameObject &child = world.CreateObject(name, &parent);
		child.transform().localPosition = position;
		return child;
	}

	// Takes over the caller's share of the mesh. Shadows are off unless asked for, and the
	// showroom's floor, wall and turntable parts leave them off.
	MeshRenderer &AddMesh(GameObject &object, std::shared_ptr<const Mesh> mesh, bool isCastingShadow = false)
	{
		MeshRenderer &renderer = object.AddComponent<MeshRenderer>();
		renderer.mesh = std::move(mesh);
		renderer.isCastingShadow = isCastingShadow;
		return renderer;
	}

	// A disc standing on the floor: a cylinder (built along x) turned upright.
	std::shared_ptr<const Mesh> Disc(float radius, float height, int sides, const glm::vec4 &color,
	                                 float lift)
	{
		// The right-hand matrix acts first: the cylinder is turned from x to y about its own
		// centre and then raised by half its height. With lift 0 and height 0.2 the centre lands
		// at 0.1, so the disc reaches from 0 to 0.2 and its underside rests at lift.
		MeshBuilder builder;
		builder.SetPlacement(glm::translate(glm::mat4(1.f), {0.f, lift + height * .5f, 0.f}) *
		                     glm::rotate(glm::mat4(1.f), PI * .5f, {0.f, 0.f, 1.f}));
		builder.Cylinder(glm::vec3(0.f), radius, height, sides, color);
		return builder.BuildShared();
	}

	// The wall behind the turntable: panels on an arc, facing its centre.
	std::shared_ptr<const Mesh> Backdrop(const ShowroomContent &room)
	{
		MeshBuilder builder;
		const int panels = room.backdropPanels;
		// Angles are measured from +z towards +x, so 180 degrees is -z and the arc is centred
		// there. An arc of 120 degrees starts at 120 and ends at 240; with 12 panels each one
		// spans 10 degrees.
		const float start = (180.f - room.backdropArc * .5f) * PI / 180.f;
		const float step = room.backdropArc / static_cast<float>(panels) * PI / 180.f;
		const float r = room.backdropRadius;
		const float h = room.backdropHeight;
		for(int i = 0; i < panels; ++i)
		{
			// One panel's end angle is the next one's start, so neighbours share an edge and the
			// wall has no gaps.
			const float a0 = start + step * static_cast<float>(i);
			const float a1 = a0 + step;
			const glm::vec3 p0(r * std::sin(a0), 0.f, r * std::cos(a0));
			const glm::vec3 p1(r * std::sin(a1), 0.f, r * std::cos(a1));
			// Lighter towards the middle of the arc, like a lit studio wall.
			const float middle = 1.f - std::fabs(static_cast<float>(i) + .5f - panels * .5f) / (panels * .5f);
			// With four panels middle runs 0.25, 0.75, 0.75, 0.25, and a single panel gets 1. A
			// backdropShade of (0.6, 0.4) then gives factors of 0.7 at the ends and 0.9 in the
			// middle. The factor scales alpha as well, which is why the quad below takes only the
			// rgb part and sets alpha to 1.
			const glm::vec4 color =
			    room.backdropColor * (room.backdropShade.x + room.backdropShade.y * middle);
			builder.Quad(p0, p1, p1 + glm::vec3(0.f, h, 0.f), p0 + glm::vec3(0.f, h, 0.f),
			             glm::vec4(glm::vec3(color), 1.f));
		}
		return builder.BuildShared();
	}

	void AddLight(World &world, Transform &parent, const std::string &name, const glm::vec3 &position,
	              const ShowroomContent &room, float intensityShare)
	{
		// The showroom's point lights share the fill light's colour and range and differ only in
		// place and share. A fill intensity of 2 with a rimLightShare of 0.5 gives a rim light of
		// 1.
		Light &light = Child(world, parent, name, position).AddComponent<Light>();
		light.type = LightType::Point;
		light.color = room.fillLightColor;
		light.intensity = room.fillLightIntensity * intensityShare;
		light.range = room.fillLightRange;
	}

	// The layout of one upgrade panel: its bar above, the button with its title and price.
	template <class PanelType>
	void AddUpgradePanel(UiBuilder &ui, GameObject &upgrades, CarSelectionView &view, const char *stat,
	                     const char *title, Ref<Slider> &bar)
	{
		// The slider only displays the stat, so it takes no input. Its reference goes out through
		// bar, which the caller binds to the view's member for this stat.
		Slider &slider = ui.AddSlider(std::string(stat) + "Bar", upgrades);
		slider.isInteractable = false;
		bar = &slider;
		// The upgrade buttons share one handler; what sets them apart is the object name, such as
		// Upgrade__Speed, and the PanelType component added below.
		Button &button = ui.AddButton(std::string("Upgrade__") + stat, upgrades, "");
		button.onClick.Add(UiCall(&UIManager::OnUpgradeCar));
		PanelType &panel = button.gameObject().template AddComponent<PanelType>();
		panel.tapArea = &button;
		panel.carSelectionViewObject = &view;
		Label &titleLabel = ui.AddLabel("Title", button.gameObject(), title, 4);
		titleLabel.alignment = TextAlignment::Left;
		panel.upgradeLabel = &titleLabel;
		GameObject &price = ui.Group("Price", button.gameObject());
		panel.upgradePrice = &price;
		panel.displayPrice = &ui.AddLabel("Value", price, "", 4);
	}

	// The frame round the colour or wheel set the shown car wears: a white ring with a dark
	// halo just outside the button, drawn under it, so it shows on every tile colour (a gold
	// frame vanished round the gold rims).
	GameObject &AddSelectedMark(UiBuilder &ui, GameObject &button)
	{
		// The mark must not be a hit target, or it could take presses meant for the button it
		// surrounds. It starts hidden, and the returned object is what the selection component
		// keeps as selectedMark.
		Sprite &mark = ui.AddSprite("Selected", button, "selectedMark", 0);
		mark.isHitTarget = false;
		mark.gameObject().SetActive(false);
		return mark.gameObject();
	}

	// A lock overlay along the bottom of a button: a dark strip with the price on it, hidden until the button
	// finds its item locked.
	GameObject &AddLock(UiBuilder &ui, GameObject &button, int price)
	{
		// The strip lets presses through, so a locked item's button can still be pressed. The
		// price label is a child of the strip, so switching the one returned object shows or hides
		// both.
		Sprite &cover = ui.AddSprite("Lock", button, "dim", 5);
		cover.isHitTarget = false;
		Label &label = ui.AddLabel("Price", cover.gameObject(), std::to_string(price), 6);
		label.color = ui.Color("points", UiWidgetLayout{});
		cover.gameObject().SetActive(false);
		return cover.gameObject();
	}
} // namespace

std::optional<GarageContent> GarageContentFromJson(const json &document, std::string_view fileName)
{
	ContentReader reader(fileName);
	if(!reader.IsObject(document, ""))
		return std::nullopt;
	GarageContent content;
	reader.OnlyKeys(document, "", {"bodyColors", "wheelSets", "showroom"});
	ForEachOffer(reader, document, "bodyColors", "must be a list of colours",
	             [&](const json &entry, const std::string &path) {
		             reader.OnlyKeys(entry, path, {"name", "paint", "price"});
		             GarageColorOffer offer;
		             reader.NonEmptyString(entry, path, "name", offer.name);
		             // The vector has no initial value and is copied into the offer only when a
		             // paint was really read. Without one the optional stays empty, which later
		             // means the car's own colour, not black.
		             glm::vec4 paint;
		             if(reader.Color(entry, path, "paint", paint, MAY_BE_ABSENT))
			             offer.paint = paint;
		             reader.Int(entry, path, "price", offer.price, 0);
		             // The order of the offers matters: the index becomes the button's
		             // currentColorId and also the place of the matching mesh in each car's
		             // carColores. Offers with faulty fields are added too, but the validity check
		             // at the end then rejects the whole content.
		             content.colors.push_back(offer);
	             });
	ForEachOffer(reader, document, "wheelSets", "must be a list of wheel sets",
	             [&](const json &entry, const std::string &path) {
		             reader.OnlyKeys(entry, path, {"name", "price"});
		             GarageWheelOffer offer;
		             reader.NonEmptyString(entry, path, "name", offer.name);
		             reader.Int(entry, path, "price", offer.price, 0);
		             content.wheels.push_back(offer);
	             });
	if(const json *showroom = reader.Member(document, "", "showroom"))
		ReadShowroom(reader, *showroom, content.showroom);
	if(!reader.IsValid())
		return std::nullopt;
	return content;
}

GarageContent LoadGarageContent()
{
	const std::optional<json> document = LoadContentFile(GARAGE_FILE, FREE_GARAGE);
	if(!document)
		return Defaults();
	// It is all or nothing: one faulty price in the file also discards the good offers and the
	// showroom values, and the defaults take their place.
	if(std::optional<GarageContent> content = GarageContentFromJson(*document, GARAGE_FILE))
		return *content;
	Log::Error(std::string(GARAGE_FILE) + ": unusable; " + FREE_GARAGE);
	return Defaults();
}

void BuildGarageScreen(UiBuilder &ui, GameObject &garage, const GarageContent &content)
{
	// The view is created first because the widgets made below are stored in its members as they
	// are built.
	CarSelectionView &view = garage.AddComponent<CarSelectionView>();
	view.rotationSpeed = content.showroom.rotationSpeed;
	// The offset is negated, so a carSpacing of 6 gives a carPos of -6 along x.
	view.carPos = {-content.showroom.carSpacing, 0.f, 0.f};
	ui.AddLabel("Title", garage, "Garage");
	view.carName = &ui.AddLabel("CarName", garage, "");

	GameObject &upgrades = ui.Group("Upgrades", garage);
	view.upgrades = &upgrades;
	ui.AddSprite("StatsFrame", upgrades, "frame", 0);
	AddUpgradePanel<CarSpeedUpgrade>(ui, upgrades, view, "Speed", "Speed", view.speed);
	AddUpgradePanel<CarHandlingUpgrade>(ui, upgrades, view, "Handling", "Handling", view.handling);
	AddUpgradePanel<CarBreakUpgrade>(ui, upgrades, view, "Breaking", "Breaking", view.breaking);

	ui.AddSprite("LooksFrame", upgrades, "frame", 0);
	GameObject &colors = ui.Group("Colors", upgrades);
	ui.AddLabel("Caption", colors, "Colour");
	for(size_t i = 0; i < content.colors.size(); ++i)
	{
		const GarageColorOffer &offer = content.colors[i];
		// A painted offer shows its paint on the tile and needs no caption; an unpainted one has
		// no colour of its own to show, so its name is written there.
		Button &button = ui.AddButton(offer.name, colors, offer.paint ? "" : offer.name);
		if(offer.paint)
			button.GetComponent<Sprite>()->color = *offer.paint;
		button.onClick.Add(UiCall(&UIManager::OnUpgradeColor));
		CarColorSelection &selection = button.gameObject().AddComponent<CarColorSelection>();
		selection.currentColorId = static_cast<int>(i);
		selection.colorPrice = offer.price;
		// Each button gets a lock and a mark, even at price 0. Both start hidden, and the
		// selection component holds the references needed to show them.
		selection.lockIcon = &AddLock(ui, button.gameObject(), offer.price);
		selection.selectedMark = &AddSelectedMark(ui, button.gameObject());
	}
	GameObject &wheels = ui.Group("Wheels", upgrades);
	view.wheelsMenu = &wheels;
	ui.AddLabel("Caption", wheels, "Wheels");
	const ArtContent art = LoadArtContent();
	for(size_t i = 0; i < content.wheels.size(); ++i)
	{
		const GarageWheelOffer &offer = content.wheels[i];
		Button &button = ui.AddButton(offer.name, wheels, "");
		// The rim colours repeat when there are more wheel sets than colours: with three colours,
		// the set at index 3 takes colour 0 again. The emptiness test also guards the remainder
		// against division by zero.
		if(!art.wheel.rimColors.empty())
			button.GetComponent<Sprite>()->color = art.wheel.rimColors[i % art.wheel.rimColors.size()];
		button.onClick.Add(UiCall(&UIManager::OnUpgradeCarWheel));
		CarWheelSelection &selection = button.gameObject().AddComponent<CarWheelSelection>();
		selection.currentWheelId = static_cast<int>(i);
		selection.unlockPrice = offer.price;
		selection.lockIcon = &AddLock(ui, button.gameObject(), offer.price);
		selection.selectedMark = &AddSelectedMark(ui, button.gameObject());
	}

	GameObject &lock = ui.Group("CarLock", garage, false);
	view.carLock = &lock;
	ui.AddSprite("Frame", lock, "frame", 0);
	ui.AddLabel("Caption", lock, "Price");
	view.carPrice = &ui.AddLabel("Price", lock, "");
	view.carPrice->color = ui.Color("points", UiWidgetLayout{});
	ui.AddButton("Buy", lock, "Buy").onClick.Add(UiCall(&UIManager::OnBUY));

	// A locked car's stats and price, read-only, in the place of the upgrade panel.
	GameObject &stats = ui.Group("LockedStats", garage, false);
	view.lockedStats = &stats;
	ui.AddSprite("Frame", stats, "frame", 0);
	// The second item of each row points into the view itself, so the loop fills the view's
	// members directly. The stat titled Breaking belongs to the member lockedBrake.
	const std::pair<const char *, CarSelectionView::LockedStat *> rows[] = {
	    {"Speed", &view.lockedSpeed}, {"Handling", &view.lockedHandling}, {"Breaking", &view.lockedBrake}};
	for(const auto &[stat, row] : rows)
	{
		GameObject &group = ui.Group(stat, stats);
		ui.AddLabel("Title", group, stat).alignment = TextAlignment::Left;
		row->value = &ui.AddLabel("Value", group, "");
		row->value->alignment = TextAlignment::Right;
		Slider &bar = ui.AddSlider("Bar", group);
		bar.isInteractable = false;
		row->bar = &bar;
	}
	ui.AddLabel("PriceCaption", stats, "Price").alignment = TextAlignment::Left;
	view.lockedPrice = &ui.AddLabel("Price", stats, "");
	view.lockedPrice->alignment = TextAlignment::Right;
	view.lockedPrice->color = ui.Color("points", UiWidgetLayout{});

	// The view keeps the arrow's object and not its Button, so the button is fetched back from
	// that object to attach the handler.
	view.leftArrow = &ui.AddButton("LeftArrow", garage, "<").gameObject();
	view.leftArrow->GetComponent<Button>()->onClick.Add(UiCall(&UIManager::OnLeftArrow));
	view.rightArrow = &ui.AddButton("RightArrow", garage, ">").gameObject();
	view.rightArrow->GetComponent<Button>()->onClick.Add(UiCall(&UIManager::OnRightArrow));

	ui.AddButton("Back", garage, "Back", "backButton").onClick.Add(UiCall(&UIManager::OnBack));
	Button &start = ui.AddButton("StartGame", garage, "Start");
	start.onClick.Add(UiCall(&UIManager::OnStartGame));
	view.buttonPlay = &start.gameObject();
}

void BuildShowroom(World &world, Transform &mainParent, UpgradeManager &upgrades, UIManager &manager,
                   const std::vector<CarModel> &models, const GarageContent &content)
{
	const ShowroomContent &room = content.showroom;
	// Without a view the showroom and its cars are still built and the cars still reach the
	// upgrade manager; only the steps that fill the view are skipped.
	CarSelectionView *view =
	    manager.carSelectionObject ? manager.carSelectionObject->GetComponent<CarSelectionView>() : nullptr;
	if(!view)
		Log::Error("Showroom: the garage screen has no CarSelectionView; the cars cannot be chosen");

	GameObject &showroom = world.CreateObject("Showroom", &mainParent);
	// The showroom is inactive from the start, so the lights, camera and cars added below belong
	// to an inactive parent. The view receives the object at the end of this function.
	showroom.SetActive(false);
	Transform &root = showroom.transform();
	RenderSettings &settings = showroom.AddComponent<RenderSettings>();
	settings.skyTopColor = room.skyTopColor;
	settings.skyHorizonColor = room.skyHorizonColor;
	settings.isFogEnabled = false;
	settings.ambientColor = room.ambientColor;
	// This is the height of the floor plane built below, so the two have to change together.
	settings.groundHeight = 0.f;

	GameObject &key = Child(world, root, "KeyLight", glm::vec3(0.f));
	// A directional light works by its direction alone, so the angles matter here and the position
	// stays at zero.
	key.transform().localRotation = Transform::FromEuler({room.keyLightAngles.x, room.keyLightAngles.y, 0.f});
	Light &sun = key.AddComponent<Light>();
	sun.type = LightType::Directional;
	sun.color = room.keyLightColor;
	sun.intensity = room.keyLightIntensity;
	settings.sun = &sun;
	// Two fill lights at the front corners and a rim light behind, so the body reads all round.
	AddLight(world, root, "FillLightLeft", room.fillLightLeft, room, 1.f);
	AddLight(world, root, "FillLightRight", room.fillLightRight, room, 1.f);
	AddLight(world, root, "RimLight", room.rimLight, room, room.rimLightShare);

	AddMesh(Child(world, root, "Floor", glm::vec3(0.f)),
	        MeshBuilder()
	            .Plane(glm::vec3(0.f), {room.floorSize, room.floorSize}, room.floorColor,
	                   {room.floorCells, room.floorCells})
	            .BuildShared());
	// The wall's arc stands opposite the camera.
	GameObject &backdrop = Child(world, root, "Backdrop", glm::vec3(0.f));
	// The arc is built around -z and the lens sits on the rig's +z side. Giving both the same yaw
	// keeps them on opposite sides of the turntable whatever the angle.
	backdrop.transform().SetLocalEulerAngles({0.f, room.cameraYaw, 0.f});
	AddMesh(backdrop, Backdrop(room));

	// The stage groups the ring, the turntable and the cars, and is what the drag component gets
	// as childCar. The floor, wall and lights hang on the root instead, so turning the stage
	// leaves them where they are.
	GameObject &stage = Child(world, root, "Stage", glm::vec3(0.f));
	// The ring is a wider disc of half the height, hidden by the turntable except for its outer
	// ringWidth. A turntable 0.2 high gets a ring 0.1 high, which forms a lower step round it.
	AddMesh(Child(world, stage.transform(), "Ring", glm::vec3(0.f)),
	        Disc(room.turntableRadius + room.ringWidth, room.turntableHeight * .5f, room.turntableSides,
	             room.accentColor, 0.f));
	GameObject &turntable = Child(world, stage.transform(), "Turntable", glm::vec3(0.f));
	MeshRenderer &disc = AddMesh(turntable, Disc(room.turntableRadius, room.turntableHeight,
	                                             room.turntableSides, room.turntableColor, 0.f));
	// Raising the box by half its thickness sets its underside on the disc's top, where it neither
	// sinks in nor floats. As a child of the turntable it turns along, and a stripeLength of 2
	// spans the full diameter.
	AddMesh(Child(world, turntable.transform(), "Stripe", glm::vec3(0.f)),
	        MeshBuilder()
	            .Box({0.f, room.turntableHeight + room.stripeThickness * .5f, 0.f},
	                 {room.stripeWidth, room.stripeThickness, room.turntableRadius * room.stripeLength},
	                 room.accentColor * room.stripeShade)
	            .BuildShared());
	CarRotation &cycler = showroom.AddComponent<CarRotation>();
	// The field is called carBody, but here it takes the renderer of the turntable's disc, and
	// carColors holds two turntable colours.
	cycler.carBody = &disc;
	cycler.carColors = {room.turntableColor, room.accentColor * room.accentShade};

	// The holder is raised to the turntable's top, so a car at local height 0 stands on it. It is
	// the turntable's sibling, so turning the turntable alone does not carry the cars round
	// through the hierarchy.
	GameObject &carsHolder = Child(world, stage.transform(), "Cars", {0.f, room.turntableHeight, 0.f});

	// The rig is the pivot and the lens hangs cameraDistance out along its z axis. Turning the rig
	// therefore moves the camera on a sphere of fixed radius, and the lens's half turn makes it
	// look back at the pivot.
	GameObject &rig = Child(world, root, "CameraRig", {0.f, room.cameraHeight, 0.f});
	rig.transform().SetLocalEulerAngles({room.cameraPitch, room.cameraYaw, 0.f});
	GameObject &lens = Child(world, rig.transform(), "ShowroomCamera", {0.f, 0.f, room.cameraDistance});
	lens.transform().SetLocalEulerAngles({0.f, 180.f, 0.f});
	Camera &camera = lens.AddComponent<Camera>();
	camera.fieldOfView = room.fieldOfView;
	camera.clearFlags = CameraClear::Sky;
	ViewCar &drag = rig.AddComponent<ViewCar>();
	drag.childCar = &stage.transform();
	drag.uiCam = &camera;

	const GarageRoster roster = LoadGarageRoster();
	const ArtContent art = LoadArtContent();
	int carId = 0;
	for(const CarModel &model : models)
	{
		// Ambulances are skipped before carId advances, so the ids have no gaps. For a car, an
		// ambulance and another car, the second car gets id 1 and takes roster entry 1, not 2.
		if(model.isAmbulance)
			continue;
		GameObject &car = BuildGarageCar(world, model, carsHolder.transform());
		car.SetActive(false);
		CarIndividual &individual = car.AddComponent<CarIndividual>();
		individual.currentCarID = carId;
		individual.displayName = model.displayName;
		// When the roster has fewer cars than there are models, the surplus cars keep the values
		// CarIndividual starts with.
		if(static_cast<size_t>(carId) < roster.cars.size())
			ApplyGarageModel(individual, roster.cars[static_cast<size_t>(carId)]);
		// The tyres are looked up inside this branch too, so a car without a Shell gets no body
		// renderer, no colour meshes and no tyres.
		if(Transform *body = car.transform().Find("Body/Maneuvering/Shell"))
		{
			individual.bodyMaterial = body->gameObject().GetComponent<MeshRenderer>();
			const glm::vec3 size = model.bodySize;
			// Half the body's height puts the mesh's base at y = 0.
			const glm::vec3 center{0.f, size.y * .5f, 0.f};
			const VehicleArt *own = art.RaceCar(model.name);
			// One body mesh is built per car and offer in advance, in the order of the offers; 5
			// cars and 4 colours make 20 meshes. An offer without paint uses the car's own colour,
			// or a grey of 0.6 when the art has no entry for it.
			for(const GarageColorOffer &offer : content.colors)
				individual.carColores.push_back(RaceCarBodyMesh(
				    art, model.name, offer.paint ? *offer.paint : (own ? own->color : glm::vec4(.6f)), center,
				    size));
			if(Transform *tyres = car.transform().Find("Body/Maneuvering/Tyres"))
				for(size_t i = 0; i < tyres->ChildCount(); ++i)
					individual.carTyres.push_back(&tyres->GetChild(i)->gameObject());
		}
		// The count is compared only after the roster entry has been applied. A mismatch is just
		// logged, and the car is still added with one mesh for each offer.
		if(individual.carColorCount != static_cast<int>(content.colors.size()))
			Log::Error(
			    "Showroom: car \"" + model.name + "\" has " + std::to_string(individual.carColorCount) +
			    " colours in cars.json but garage.json sells " + std::to_string(content.colors.size()));
		// The car joins both lists in the same pass, so one index means the same car in the
		// upgrade manager and in the view.
		upgrades.PlayerCarsForSelection.push_back(Ref<GameObject>(&car));
		if(view)
			view->cars.push_back(Ref<CarIndividual>(&individual));
		++carId;
	}
	if(view)
	{
		view->showroom = &showroom;
		view->rotator = &turntable.transform();
		if(manager.panelMain)
		{
			// This local name hides the showroom wall declared further up; it is the menu panel's
			// own Backdrop that goes to the view.
			if(Transform *backdrop = manager.panelMain->transform().Find("Backdrop"))
				view->menuBackdrop = &backdrop->gameObject();
			if(Transform *decor = manager.panelMain->transform().Find("Decor"))
				view->menuDecor = &decor->gameObject();
		}
	}
	if(content.wheels.size() != roster.startingWheelLocks.size())
		Log::Error("Showroom: garage.json sells " + std::to_string(content.wheels.size()) +
		           " wheel sets but the cars have " + std::to_string(roster.startingWheelLocks.size()));
}

void BuildEnvironmentEntries(UpgradeManager &upgrades, UIManager &manager)
{
	// The manager's environment list and its view object must both be set before this runs, as the
	// entries are matched to existing buttons by name.
	GameObject *group = manager.environmentViewObject.Get();
	if(!group)
	{
		Log::Error("Environments: the environment screen has no group of entries; nothing can be unlocked");
		return;
	}
	EnvironmentSelectionView &view = group->AddComponent<EnvironmentSelectionView>();
	for(const RideEnvironment &entry : manager.environments)
	{
		// The lock flag is added before the button is looked for, so it keeps its place even when
		// the button is missing.
		upgrades.environmentLockable.push_back(entry.isLockable);
		Transform *button = group->transform().Find(entry.button);
		if(!button)
		{
			Log::Error("Environments: no button " + entry.button + "; its lock is kept all the same");
			// A null holds the place of a missing button and keeps the lists in step: if the
			// second of three is missing, they hold an entry, null and an entry. Code that walks
			// them has to expect the null.
			upgrades.environmentSelection.push_back(nullptr);
			view.Environments.push_back(nullptr);
			continue;
		}
		EnvironmentSelection &selection = button->gameObject().AddComponent<EnvironmentSelection>();
		selection.environmentId = entry.environmentId;
		selection.price = entry.price;
		// The lock and its price label are optional, and a tile without them still gets its
		// selection and price. Where the label exists, its text is replaced by the entry's price.
		if(Transform *lock = button->Find("Lock"))
		{
			selection.environmentLock = &lock->gameObject();
			if(Transform *price = lock->Find("Price"))
				if(Label *label = price->gameObject().GetComponent<Label>())
					label->SetText(std::to_string(selection.price));
		}
		upgrades.environmentSelection.push_back(&selection);
		view.Environments.push_back(&selection);
	}
}
