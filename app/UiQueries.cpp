// SPDX-License-Identifier: MIT
#include "UiQueries.h"

#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace {
	// Finds the enabled labels, buttons and sliders of a World, either as lists of paths with
	// their text or value, or as pointers to those that fit a name. The name searches run through
	// FindActive and Matches, which rest on PathEndsWith, the rule that lets a name match only
	// whole path parts.
	bool Matches(const GameObject &object, const std::string &name)
	{
		// The object's own name is tried first, which spares building its path.
		return object.name == name || PathEndsWith(object.Path(), name);
	}

	template <class T> std::vector<T *> FindActive(World &world, const std::string &name)
	{
		// Collects every match rather than the first, so callers can tell none, one and several
		// apart.
		std::vector<T *> found;
		for(T *control : world.FindObjectsOfType<T>())
			if(control->enabled() && Matches(control->gameObject(), name))
				found.push_back(control);
		return found;
	}
} // namespace

bool PathEndsWith(const std::string &path, const std::string &name)
{
	if(path == name)
		return true;
	// For "Home/Play", the name "Play" matches because index 9 - 4 - 1 = 4 holds the slash; "lay"
	// fails, as index 5 holds "P". The size test comes first to keep the unsigned subtraction from
	// wrapping.
	return path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
	       path[path.size() - name.size() - 1] == '/';
}

std::vector<LabelEntry> ActiveLabelEntries(World &world)
{
	std::vector<LabelEntry> entries;
	for(const Label *label : world.FindObjectsOfType<Label>())
		if(label->enabled())
			entries.push_back({label->gameObject().Path(), label->PlainText()});
	return entries;
}

std::vector<std::string> ActiveButtonPaths(World &world)
{
	std::vector<std::string> paths;
	for(const Button *button : world.FindObjectsOfType<Button>())
		if(button->enabled())
			paths.push_back(button->gameObject().Path());
	return paths;
}

std::vector<SliderEntry> ActiveSliderEntries(World &world)
{
	std::vector<SliderEntry> entries;
	for(const Slider *slider : world.FindObjectsOfType<Slider>())
		if(slider->enabled())
			entries.push_back({slider->gameObject().Path(), slider->Value()});
	return entries;
}

std::vector<Button *> FindActiveButtons(World &world, const std::string &name)
{
	return FindActive<Button>(world, name);
}

std::vector<Slider *> FindActiveSliders(World &world, const std::string &name)
{
	return FindActive<Slider>(world, name);
}
