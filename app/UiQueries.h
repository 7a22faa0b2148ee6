// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

class World;
class Button;
class Slider;

// What scripts and snapshots need to know about the widgets on screen.
struct LabelEntry {
	std::string path;
	std::string text;
};
std::vector<LabelEntry> ActiveLabelEntries(World &world);
std::vector<std::string> ActiveButtonPaths(World &world);
struct SliderEntry {
	std::string path;
	float value = 0.f; // 0-1
};
std::vector<SliderEntry> ActiveSliderEntries(World &world);

// Whether an object path names the object: it is that name, or ends with "/name"
// ("Home/Play" picks one of several buttons named Play).
bool PathEndsWith(const std::string &path, const std::string &name);

// The active buttons (or sliders) whose object is named name or whose path ends with "/name".
std::vector<Button *> FindActiveButtons(World &world, const std::string &name);
std::vector<Slider *> FindActiveSliders(World &world, const std::string &name);
