// SPDX-License-Identifier: MIT
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>

// The numbers of the UI layout, from content/ui.json: where each widget sits on the
// 1280 x 720 canvas (origin bottom-left, y up), its size, font size and colour, and the few
// scene values the screens need (the density slider's start, the slide-in offsets, the
// countdown's pop). Widgets are keyed by their object path below the UIManager object,
// for instance "Home/Play" or "InGamePlay/GamePlay/AutoTilt/Brake".
struct UiWidgetLayout {
	glm::vec2 position{0.f};          // canvas units: the rectangle's bottom-left corner
	glm::vec2 size{0.f};              // canvas units
	std::optional<float> fontSize;    // labels only; canvas units
	std::optional<glm::vec4> color;   // "#rrggbb" or "#rrggbbaa"; else the kind's default
	std::optional<std::string> style; // a sprite's style or a label's text style; else the kind's

	glm::vec2 Center() const { return position + size * .5f; }
};

// The look of a kind of sprite ("button", "panel", ...): rounded corners, a vertical
// gradient, a soft drop shadow, an outline and the pressed and hover looks of a button.
struct UiStyle {
	float cornerRadius = 0.f;          // canvas units
	float gradient = 0.f;              // 0-1: the top this share lighter, the bottom darker
	glm::vec4 shadowColor{0.f};        // alpha 0: none
	glm::vec2 shadowOffset{0.f, -6.f}; // canvas units, right and up
	float shadowSoftness = 12.f;       // canvas units
	glm::vec4 borderColor{0.f};        // alpha 0: none
	float borderWidth = 0.f;           // canvas units
	bool isOutlineOnly = false;        // the outline alone, as a ring
	float pressedDarkening = 0.f;      // 0-1
	float hoverLightening = 0.f;       // 0-1
};

// The look of a kind of text ("title", "caption", "value", ...): face, colour and shadow.
struct UiTextStyle {
	bool isBold = false;
	std::optional<glm::vec4> color;    // else the label's own
	glm::vec4 shadowColor{0.f};        // alpha 0: none
	glm::vec2 shadowOffset{2.f, -2.f}; // canvas units, right and up
};

// Which points of the visible canvas a widget's sides follow (CanvasAnchor): shares of the
// visible area, 0 the left or bottom edge, 1 the right or top edge.
struct UiAnchor {
	glm::vec2 min{.5f};
	glm::vec2 max{.5f};
};

struct UiContent {
	std::map<std::string, UiWidgetLayout> widgets; // by object path below the UIManager object
	// Anchors by path: an entry holds for the widget at that path and every widget below it
	// (the longest matching path wins). Names: "center", "left", "right", "top", "bottom",
	// "topLeft", "topRight", "bottomLeft", "bottomRight", "fill", "fillBottom", "fillTop",
	// "leftHalf", "rightHalf". A widget under no entry stays centred.
	std::map<std::string, UiAnchor> anchors;

	// Default colours by widget kind ("panel", "button", "label", "zone", ...).
	std::map<std::string, glm::vec4> colors;
	// Looks by sprite kind and by text style name; a kind without one is drawn flat, a label
	// without a text style in the regular face without a shadow. Both are optional.
	std::map<std::string, UiStyle> styles;
	std::map<std::string, UiTextStyle> textStyles;

	float trafficDensityStart = 0.5f;   // the density slider's starting value, 0-1
	float slideDuration = 0.3f;         // s; the HUD readouts sliding in and out
	float slideOffset = 400.f;          // canvas units a readout travels when it slides in
	float countDownPopScale = 1.5f;     // scale the countdown digit grows to
	float countDownPopDuration = 0.5f;  // s
	float overtakePointRise = 80.f;     // canvas units the point pop-up rises
	float overtakePointDuration = 0.8f; // s

	// The layout of a widget; reports a missing entry once with the file and key and gives
	// an empty rectangle, so a forgotten entry shows up as a missing widget, not a crash.
	const UiWidgetLayout &Widget(const std::string &path) const;
	// The entries of `widgets` no builder asked for: each is reported as an unknown key.
	void ReportUnused() const;
	// The anchor of the widget at this path (centred when no entry covers it).
	UiAnchor AnchorOf(const std::string &path) const;
	// A named anchor; nullopt for a name that is none of those above.
	static std::optional<UiAnchor> NamedAnchor(const std::string &name);

private:
	mutable std::map<std::string, bool> used;
};

// Reads content/ui.json. Unknown keys and missing fields are reported with the file name and
// key path; the values read so far are kept and the rest take their defaults.
UiContent LoadUiContent();
UiContent LoadUiContent(const std::string &path);
