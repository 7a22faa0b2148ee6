// SPDX-License-Identifier: MIT
#include "Snapshot.h"

#include "RideGhost.h"
#include "UiQueries.h"
#include "camera/CameraViews.h"
#include "core/GameManager.h"
#include "core/GameManagerFields.h"
#include "core/LeaderBoard.h"
#include "garage/CarIndividual.h"
#include "platform/JsonFloat.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Control.h"
#include "platform/ui/FocusNavigation.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"
#include "screens/CarSelectionView.h"
#include "screens/CarUpgradePanels.h"
#include "screens/UIManager.h"
#include "traffic/TrafficSnapshot.h"
#include "vehicle/PlayerSnapshot.h"

#include <charconv>

namespace {
	nlohmann::ordered_json TimeSection(World &world)
	{
		nlohmann::ordered_json time;
		time["frame"] = world.time.FrameCount();
		time["clock"] = world.time.GameClock();
		time["timeScale"] = JsonFloat(world.time.timeScale);
		time["level"] = world.LevelIndex();
		time["levelName"] = world.LevelName();
		time["utc"] = UtcClock::Format(world.clock.Now());
		return time;
	}

	nlohmann::ordered_json GameSection()
	{
		// The manager the World publishes; none before the menu level builds it or once it is gone.
		GameManager *game = World::Current().Service<GameManager>();
		return game ? GameManagerFields::Of(*game) : nlohmann::ordered_json(nullptr);
	}

	nlohmann::ordered_json Locks(const std::shared_ptr<std::vector<bool>> &locks)
	{
		nlohmann::ordered_json list = nlohmann::ordered_json::array();
		if(locks)
			for(const bool isLocked : *locks)
				list.push_back(isLocked);
		return list;
	}

	std::string TextOf(const Label *label)
	{
		return label ? label->PlainText() : std::string();
	}

	// One upgrade panel as the player sees it: its title, and its price while the price shows.
	template <class Panel> nlohmann::ordered_json UpgradePanel(World &world)
	{
		const Panel *panel = world.FindObjectOfType<Panel>();
		if(!panel)
			return nullptr;
		const GameObject *price = panel->upgradePrice.Get();
		const bool isPriceShown = price && price->ActiveInHierarchy();
		return {{"title", TextOf(panel->upgradeLabel.Get())},
		        {"price", isPriceShown ? nlohmann::ordered_json(TextOf(panel->displayPrice.Get()))
		                               : nlohmann::ordered_json()},
		        {"level", panel->currentUpgrade},
		        {"isMaximum", panel->maximumUpdated}};
	}

	// The garage screen while it is shown (null otherwise): the car on the turntable with its
	// locks, looks and levels, and the three upgrade panels as shown.
	nlohmann::ordered_json GarageSection(World &world)
	{
		const CarSelectionView *view = world.FindObjectOfType<CarSelectionView>();
		if(!view)
			return nullptr;
		nlohmann::ordered_json garage;
		garage["currentCar"] = view->CurrentCar();
		garage["canChangeCar"] = view->CanChangeCar();
		const int index = view->CurrentCar();
		const CarIndividual *car = index >= 0 && index < static_cast<int>(view->cars.size())
		                               ? view->cars[static_cast<size_t>(index)].Get()
		                               : nullptr;
		if(car)
		{
			garage["carName"] = car->displayName;
			garage["isCarLocked"] = car->IsCarLocked();
			garage["carPrice"] = car->carPrice;
			garage["colorId"] = car->CurrentCarColorID();
			garage["colorsLocked"] = Locks(car->IsCarColorsLocked());
			garage["wheelId"] = car->CurrentTyreMaterialID();
			garage["wheelsLocked"] = Locks(car->IsTyreMaterialsLocked());
			garage["speedUpgrade"] = car->CurrentSpeedUpgrade();
			garage["handlingUpgrade"] = car->CurrentHandlingUpgrade();
			garage["brakeUpgrade"] = car->CurrentBrakeUpgrade();
		}
		else
			garage["carName"] = nullptr;
		// The panels exist only while the shown car is unlocked (the lock overlay replaces them).
		garage["speed"] = UpgradePanel<CarSpeedUpgrade>(world);
		garage["handling"] = UpgradePanel<CarHandlingUpgrade>(world);
		garage["brake"] = UpgradePanel<CarBreakUpgrade>(world);
		return garage;
	}

	// Where the keyboard and controller focus is: the focused control's object name and path
	// (null when nothing has the focus) and whether its ring shows.
	nlohmann::ordered_json FocusSection(World &world)
	{
		const FocusNavigation *navigation = world.FindObjectOfType<FocusNavigation>();
		if(!navigation)
			return nullptr;
		const Control *focused = navigation->Focused();
		nlohmann::ordered_json focus;
		focus["name"] =
		    focused ? nlohmann::ordered_json(focused->gameObject().name) : nlohmann::ordered_json();
		focus["path"] =
		    focused ? nlohmann::ordered_json(focused->gameObject().Path()) : nlohmann::ordered_json();
		focus["isRingShown"] = navigation->IsRingShown();
		return focus;
	}

	nlohmann::ordered_json ScreensSection(World &world)
	{
		const UIManager *screens = world.Service<UIManager>();
		return screens ? screens->ScreenStates() : nlohmann::ordered_json::object();
	}

	nlohmann::ordered_json LabelEntryJson(const Label &label)
	{
		return {{"path", label.gameObject().Path()}, {"text", label.PlainText()}};
	}

	nlohmann::ordered_json LabelsSection(World &world)
	{
		nlohmann::ordered_json labels = nlohmann::ordered_json::array();
		for(const Label *label : world.FindObjectsOfType<Label>())
			if(label->enabled())
				labels.push_back(LabelEntryJson(*label));
		return labels;
	}

	nlohmann::ordered_json ButtonsSection(World &world)
	{
		nlohmann::ordered_json buttons = nlohmann::ordered_json::array();
		for(const std::string &path : ActiveButtonPaths(world))
			buttons.push_back(path);
		return buttons;
	}

	nlohmann::ordered_json SlidersSection(World &world)
	{
		nlohmann::ordered_json sliders = nlohmann::ordered_json::array();
		for(const SliderEntry &slider : ActiveSliderEntries(world))
			sliders.push_back({{"path", slider.path}, {"value", JsonFloat(slider.value)}});
		return sliders;
	}

	// The leaderboard: for each mode (by its script name), its kept rides in rank order.
	nlohmann::ordered_json LeaderBoardSection(World &world)
	{
		nlohmann::ordered_json board = nlohmann::ordered_json::object();
		for(const int mode : LeaderBoard::MODES)
		{
			nlohmann::ordered_json rows = nlohmann::ordered_json::array();
			int rank = 0;
			for(const RideRecord &ride : LeaderBoard::Rows(world, mode))
				rows.push_back({{"rank", ++rank},
				                {"score", JsonFloat(ride.score)},
				                {"distance", JsonFloat(ride.distance)},
				                {"car", ride.car},
				                {"environment", ride.environment},
				                {"date", ride.date}});
			board[LeaderBoard::ModeKey(mode)] = std::move(rows);
		}
		return board;
	}

	// The ride camera's view: which one, and the lens as it draws; null outside a ride.
	nlohmann::ordered_json CameraSection(World &world)
	{
		const CameraViews *views = world.FindObjectOfType<CameraViews>();
		if(!views)
			return nullptr;
		nlohmann::ordered_json section;
		section["view"] = CameraViews::ViewName(views->CurrentView());
		if(const Camera *lens = views->lens.Get())
		{
			const glm::vec3 position = lens->transform().Position();
			section["lensPosition"] = {JsonFloat(position.x), JsonFloat(position.y), JsonFloat(position.z)};
			section["fieldOfView"] = JsonFloat(lens->fieldOfView);
		}
		return section;
	}

	struct Section {
		const char *name;
		nlohmann::ordered_json (*build)(World &);
	};

	// The snapshot's members in their order.
	nlohmann::ordered_json WidgetsSection(World &world);

	const Section SECTIONS[] = {
	    {"time", TimeSection},        {"game", [](World &) { return GameSection(); }},
	    {"screens", ScreensSection},  {"labels", LabelsSection},
	    {"buttons", ButtonsSection},  {"sliders", SlidersSection},
	    {"widgets", WidgetsSection},  {"player", [](World &world) { return PlayerSnapshot(world); }},
	    {"traffic", TrafficSnapshot}, {"garage", GarageSection},
	    {"focus", FocusSection},      {"leaderboard", LeaderBoardSection},
	    {"camera", CameraSection},    {"ghost", GhostSnapshot},
	};

	bool IsIndex(std::string_view part)
	{
		size_t index = 0;
		const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), index);
		return error == std::errc() && end == part.data() + part.size();
	}

	// Whether an object's path can end with the name, judged from its own name alone: the
	// path ends with the object's name, so one of the two must end with the other. Saves
	// building the path of every label that cannot match.
	bool MayEndWith(const std::string &objectName, std::string_view name)
	{
		return name.size() >= objectName.size() ? name.ends_with(objectName)
		                                        : std::string_view(objectName).ends_with(name);
	}

	// The labels section for a path that picks a label by name: just the first active label
	// SnapshotField would pick, or none.
	nlohmann::ordered_json LabelPicked(World &world, const std::string &name)
	{
		nlohmann::ordered_json labels = nlohmann::ordered_json::array();
		for(const Label *label : world.FindObjectsOfType<Label>())
			if(label->enabled() && MayEndWith(label->gameObject().name, name) &&
			   PathEndsWith(label->gameObject().Path(), name))
			{
				labels.push_back(LabelEntryJson(*label));
				break;
			}
		return labels;
	}
} // namespace

namespace {
	nlohmann::ordered_json RectJson(const Rect &rect)
	{
		return nlohmann::ordered_json::array({JsonFloat(rect.min.x), JsonFloat(rect.min.y),
		                                      JsonFloat(rect.Size().x), JsonFloat(rect.Size().y)});
	}

	// What the canvas shows: the visible area, and each drawn widget (bottom first) with its
	// rectangle, so a script or a test can check the layout as the window shows it.
	nlohmann::ordered_json WidgetsSection(World &world)
	{
		nlohmann::ordered_json section;
		section["visible"] = RectJson(world.ui().VisibleArea());
		nlohmann::ordered_json shown = nlohmann::ordered_json::array();
		std::vector<Widget *> widgets;
		world.ui().CollectVisible(widgets);
		for(const Widget *widget : widgets)
		{
			const char *kind = dynamic_cast<const Label *>(widget)    ? "label"
			                   : dynamic_cast<const Sprite *>(widget) ? "sprite"
			                                                          : "area";
			shown.push_back({{"path", widget->gameObject().Path()},
			                 {"kind", kind},
			                 {"rect", RectJson(widget->CanvasRect())},
			                 {"depth", widget->depth},
			                 {"isBackground", widget->isBackground}});
		}
		section["shown"] = std::move(shown);
		return section;
	}
} // namespace

nlohmann::ordered_json TakeSnapshot(World &world)
{
	nlohmann::ordered_json snapshot;
	for(const Section &section : SECTIONS)
		snapshot[section.name] = section.build(world);
	return snapshot;
}

nlohmann::ordered_json TakeSnapshotFor(World &world, const std::string &path)
{
	const size_t dot = path.find('.');
	const std::string_view first = std::string_view(path).substr(0, dot);
	nlohmann::ordered_json snapshot = nlohmann::ordered_json::object();
	for(const Section &section : SECTIONS)
	{
		if(first != section.name)
			continue;
		if(first == "labels" && dot != std::string::npos)
		{
			const size_t next = path.find('.', dot + 1);
			const std::string name =
			    path.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
			if(!IsIndex(name))
			{
				snapshot[section.name] = LabelPicked(world, name);
				break;
			}
		}
		snapshot[section.name] = section.build(world);
		break;
	}
	return snapshot;
}

const nlohmann::ordered_json *SnapshotField(const nlohmann::ordered_json &snapshot, const std::string &path)
{
	const nlohmann::ordered_json *current = &snapshot;
	size_t start = 0;
	while(start <= path.size())
	{
		const size_t dot = path.find('.', start);
		const std::string part =
		    path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
		if(current->is_object())
		{
			auto it = current->find(part);
			if(it == current->end())
				return nullptr;
			current = &*it;
		}
		else if(current->is_array())
		{
			size_t index = 0;
			const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), index);
			if(error == std::errc() && end == part.data() + part.size())
			{
				if(index >= current->size())
					return nullptr;
				current = &(*current)[index];
			}
			else
			{
				// A name picks the first entry whose "path" (or "name") is that name or ends
				// with "/name": labels.CountDown.text, traffic.OtherBus1(Clone).speed.
				const nlohmann::ordered_json *match = nullptr;
				for(const auto &entry : *current)
				{
					const auto key = entry.is_object()
					                     ? (entry.contains("path") ? entry.find("path") : entry.find("name"))
					                     : entry.end();
					if(key == entry.end() || !key->is_string())
						continue;
					if(PathEndsWith(key->get_ref<const std::string &>(), part))
					{
						match = &entry;
						break;
					}
				}
				if(!match)
					return nullptr;
				current = match;
			}
		}
		else
			return nullptr;
		if(dot == std::string::npos)
			break;
		start = dot + 1;
	}
	return current;
}
