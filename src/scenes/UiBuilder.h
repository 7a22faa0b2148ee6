// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/Rect.h"
#include "scenes/UiContent.h"

#include <functional>
#include <string>

class World;
class GameObject;
class Widget;
class Sprite;
class Button;
class Toggle;
class Slider;
class UIManager;

// The helper the UI layout is written with: it creates widget objects below the UIManager
// object, places each on the canvas from its entry in content/ui.json (keyed by its path
// below the UIManager object), gives it the depth of the screen being built and the look of
// its kind (or of the style its entry names). Groups sit
// at the origin, so a widget's local position is its canvas centre. Used by the UI builders
// only; it sets fields and adds components, and holds no rules.
class UiBuilder {
public:
	UiBuilder(World &world, const UiContent &content, GameObject &uiRoot);

	World &world;
	const UiContent &content;
	GameObject &uiRoot; // the UIManager object
	int depth = 0;      // base depth of the screen being built; widgets add their layer

	// An empty object at the origin of its parent (a screen, a group, a layout).
	GameObject &Group(const std::string &name, GameObject &parent, bool active = true);
	// Ties the object to the visible canvas's edges (a CanvasAnchor) unless it is centred.
	void Anchor(GameObject &object, const Rect &designRect, const UiAnchor &anchor);
	// An object centred on its layout rectangle, anchored as content/ui.json's "anchors" say;
	// `layout` receives the rectangle.
	GameObject &Placed(const std::string &name, GameObject &parent, const UiWidgetLayout **layout = nullptr);
	// A plain rectangle (or atlas picture) in the colour of `kind` unless its entry gives one.
	Sprite &AddSprite(const std::string &name, GameObject &parent, const std::string &kind, int layer = 1);
	// A full-canvas sprite named "Backdrop" that also stops pointers from reaching what lies below.
	Sprite &AddBackdrop(GameObject &parent, const std::string &kind = "backdrop");
	Label &AddLabel(const std::string &name, GameObject &parent, const std::string &text, int layer = 3);
	// A label placed in code rather than by content/ui.json (rows built from data): centred at
	// `centre` relative to its parent, with a rectangle of `size`, in the colour of `kind`.
	Label &AddPlacedLabel(GameObject &parent, const std::string &name, const std::string &text,
	                      glm::vec2 centre, glm::vec2 size, float fontSize, TextAlignment alignment,
	                      const std::string &kind, int layer = 3);
	// A button: a sprite of `kind` with a child "Caption" label of the same rectangle.
	Button &AddButton(const std::string &name, GameObject &parent, const std::string &caption,
	                  const std::string &kind = "button");
	// A toggle with a "Caption" label, a "State" label ("On"/"Off") and a ToggleIndicator.
	Toggle &AddToggle(const std::string &name, GameObject &parent, const std::string &caption);
	// A slider whose track is its own sprite, with a child "Fill" bar kept by a SliderFill.
	Slider &AddSlider(const std::string &name, GameObject &parent);
	// An invisible touch area (a bare Widget), e.g. a steering zone.
	Widget &AddZone(const std::string &name, GameObject &parent, int layer = 1);

	// Gives a sprite the look of the named style of content/ui.json (corners, gradient,
	// shadow, outline, pressed and hover looks); a name without a style leaves it flat.
	void ApplyStyle(Sprite &sprite, const std::string &styleName) const;
	// Gives a label the named text style (face, colour, shadow); none: left as it is.
	void ApplyTextStyle(Label &label, const std::string &styleName) const;

	// The caption label of a button made by AddButton.
	static Label &CaptionOf(Button &button);
	// The object path below the UIManager object ("Main/Home/Play").
	std::string PathOf(const GameObject &object) const;
	glm::vec4 Color(const std::string &kind, const UiWidgetLayout &layout) const;
};

// A handler that runs a UIManager operation on the live UIManager. Handlers must not hold
// the builder's objects: the layout is a template, and copies keep their handlers as they are.
std::function<void()> UiCall(void (UIManager::*operation)());

// The screens, each built below `parent` by its own function (MenuUi.cpp, UiHud.cpp,
// UiScreens.cpp, UiAchievements.cpp); each sets the UIManager's field of its screen.
void BuildMenuScreens(UiBuilder &ui, UIManager &manager, GameObject &parent);
void BuildHud(UiBuilder &ui, UIManager &manager, GameObject &parent);
void BuildRideScreens(UiBuilder &ui, UIManager &manager, GameObject &parent);
void BuildOptionScreens(UiBuilder &ui, UIManager &manager, GameObject &parent);
// The video page over the options (UiVideo.cpp).
void BuildVideoScreen(UiBuilder &ui, UIManager &manager, GameObject &parent);
// The achievements list (UiAchievements.cpp), from content/achievements.json.
void BuildAchievementsScreen(UiBuilder &ui, UIManager &manager, GameObject &parent);
// The leaderboard screen (UiLeaderBoard.cpp).
void BuildLeaderBoardScreen(UiBuilder &ui, UIManager &manager, GameObject &parent);
