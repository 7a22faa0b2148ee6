// SPDX-License-Identifier: MIT
#include "scenes/UiContent.h"

#include "platform/DataFolder.h"
#include "platform/Log.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

namespace {
	// Turns ui.json into the UiContent that the UI builders read, and logs each problem under its
	// key path instead of failing. LoadUiContent parses the file and hands the document to
	// ReadContent, which sends each top-level key to the reader for its section. A value that
	// fails its check leaves a default behind, so loading goes on to the end. Afterwards the
	// builders call Widget and AnchorOf by widget path. Widget also records each path it is asked
	// for, so ReportUnused gives a meaningful answer only once the whole UI has been built.
	constexpr const char *FILE_NAME = "ui.json";

	// Logs and returns, leaving it to the caller to keep a default, so one load can list several
	// mistakes.
	void Report(const std::string &keyPath, const std::string &problem)
	{
		Log::Error(std::string(FILE_NAME) + ": " + keyPath + ": " + problem);
	}

	// "#rrggbb" or "#rrggbbaa" as 0-1 channels; nullopt (after a report) otherwise.
	std::optional<glm::vec4> ParseColor(const nlohmann::json &value, const std::string &keyPath)
	{
		if(!value.is_string())
		{
			Report(keyPath, "a colour must be a string \"#rrggbb\" or \"#rrggbbaa\"");
			return std::nullopt;
		}
		const std::string text = value.get<std::string>();
		unsigned channels[4] = {0, 0, 0, 255};
		// Nine characters mean '#' plus four pairs of digits; with seven, alpha keeps its preset
		// 255 and the colour is opaque.
		const bool hasAlpha = text.size() == 9;
		// The digit check has to come before the conversion below: std::stoul throws on text
		// without a leading number and would quietly stop at a stray letter after one.
		if(text.empty() || text[0] != '#' || (text.size() != 7 && !hasAlpha) ||
		   text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
		{
			Report(keyPath, "\"" + text + "\" is not a colour \"#rrggbb\" or \"#rrggbbaa\"");
			return std::nullopt;
		}
		// Channel i starts at character 1 + 2 * i. "#ff8000" gives "ff", "80" and "00", so 255,
		// 128 and 0, which become about (1, 0.5, 0, 1) after the division.
		for(size_t i = 0; i < (hasAlpha ? 4u : 3u); ++i)
			channels[i] = static_cast<unsigned>(std::stoul(text.substr(1 + 2 * i, 2), nullptr, 16));
		return glm::vec4(channels[0], channels[1], channels[2], channels[3]) / 255.f;
	}

	// Canvas units (the layout is 1280 x 720): nothing lies further out than this.
	constexpr double CANVAS_LIMIT = 10000.0;
	// Glyphs are rasterised at the label's size, so it is bounded apart from the canvas.
	constexpr double LARGEST_FONT = 400.0;

	// Writes `out` only on success. Callers rely on this: they pass fields that already hold their
	// defaults, and a rejected number leaves those in place.
	bool ReadNumber(const nlohmann::json &value, const std::string &keyPath, float &out,
	                double min = -CANVAS_LIMIT, double max = CANVAS_LIMIT)
	{
		if(!value.is_number())
		{
			Report(keyPath, "must be a number");
			return false;
		}
		const double number = value.get<double>();
		// Negating the in-range test also rejects NaN, for which both comparisons are false.
		// Checking the double first keeps a value too large for a float from reaching the
		// conversion.
		if(!(number >= min && number <= max))
		{
			char text[96];
			std::snprintf(text, sizeof text, "must lie between %.9g and %.9g, not %.9g", min, max, number);
			Report(keyPath, text);
			return false;
		}
		out = value.get<float>();
		return true;
	}

	// Fills one layout key by key. A missing "rect" is reported, but the font size, colour and
	// style are still read; the rectangle then stays empty at the origin.
	void ReadWidget(const nlohmann::json &entry, const std::string &keyPath, UiWidgetLayout &layout)
	{
		if(!entry.is_object())
		{
			Report(keyPath, "must be an object with \"rect\": [x, y, width, height]");
			return;
		}
		if(!entry.contains("rect"))
			Report(keyPath + ".rect",
			       "missing field: [x, y, width, height] in canvas units, x and y the bottom-left corner");
		for(const auto &[key, value] : entry.items())
		{
			const std::string path = keyPath + "." + key;
			if(key == "rect")
			{
				if(!value.is_array() || value.size() != 4)
				{
					Report(path, "must be [x, y, width, height]");
					continue;
				}
				// The four numbers are gathered here first, so the layout takes a rectangle whole
				// or not at all.
				float numbers[4] = {};
				bool isValid = true;
				// ReadNumber stands left of && so that it runs for each element even after a
				// failure, and each bad number gets its own report.
				for(size_t i = 0; i < 4; ++i)
					isValid =
					    ReadNumber(value[i], path + "[" + std::to_string(i) + "]", numbers[i]) && isValid;
				// The shared range allows negatives, which x and y may be but sizes may not: [-20,
				// 10, 100, 40] is accepted, [0, 0, -5, 40] is dropped.
				if(isValid && (numbers[2] < 0.f || numbers[3] < 0.f))
				{
					Report(path, "width and height must not be negative");
					isValid = false;
				}
				if(isValid)
				{
					layout.position = {numbers[0], numbers[1]};
					layout.size = {numbers[2], numbers[3]};
				}
			}
			else if(key == "fontSize")
			{
				// Sizes from 1 to 400 are accepted. Anything else leaves `fontSize` unset, which
				// is not the same as a size of 0.
				float size = 0.f;
				if(ReadNumber(value, path, size, 1.0, LARGEST_FONT))
					layout.fontSize = size;
			}
			else if(key == "color")
				layout.color = ParseColor(value, path);
			else if(key == "style")
			{
				if(value.is_string())
					layout.style = value.get<std::string>();
				else
					Report(path, "must be the name of a style or text style");
			}
			else
				Report(path, "unknown key (a widget has \"rect\", \"fontSize\", \"color\" and \"style\")");
		}
	}

	bool ReadOffset(const nlohmann::json &value, const std::string &keyPath, glm::vec2 &out)
	{
		if(!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
		{
			Report(keyPath, "must be [x, y] in canvas units");
			return false;
		}
		// Both parts go through locals, so a bad y cannot leave `out` with a new x and an old y.
		float x = 0.f, y = 0.f;
		if(!ReadNumber(value[0], keyPath + "[0]", x) || !ReadNumber(value[1], keyPath + "[1]", y))
			return false;
		out = {x, y};
		return true;
	}

	void ReadStyle(const nlohmann::json &entry, const std::string &keyPath, UiStyle &style)
	{
		if(!entry.is_object())
		{
			Report(keyPath, "must be an object of style fields");
			return;
		}
		// Maps the plain number keys to the fields of this very `style`, so one loop reads them
		// all; a new number field needs only a row here and its name in the unknown-key text.
		const std::pair<const char *, float *> numbers[] = {
		    {"radius", &style.cornerRadius},           {"gradient", &style.gradient},
		    {"shadowSoftness", &style.shadowSoftness}, {"borderWidth", &style.borderWidth},
		    {"pressed", &style.pressedDarkening},      {"hover", &style.hoverLightening},
		};
		for(const auto &[key, value] : entry.items())
		{
			const std::string path = keyPath + "." + key;
			bool isKnown = false;
			for(const auto &[name, target] : numbers)
				if(key == name)
				{
					ReadNumber(value, path, *target);
					isKnown = true;
				}
			if(isKnown)
				continue;
			// A colour that cannot be parsed becomes alpha 0, which means no shadow; the border
			// below is treated the same way.
			if(key == "shadow")
				style.shadowColor = ParseColor(value, path).value_or(glm::vec4(0.f));
			else if(key == "shadowOffset")
				ReadOffset(value, path, style.shadowOffset);
			else if(key == "border")
				style.borderColor = ParseColor(value, path).value_or(glm::vec4(0.f));
			else if(key == "outlineOnly")
			{
				if(value.is_boolean())
					style.isOutlineOnly = value.get<bool>();
				else
					Report(path, "must be true or false");
			}
			else
				Report(path,
				       "unknown key (a style has \"radius\", \"gradient\", \"shadow\", \"shadowOffset\", "
				       "\"shadowSoftness\", \"border\", \"borderWidth\", \"outlineOnly\", \"pressed\" and "
				       "\"hover\")");
		}
	}

	void ReadTextStyle(const nlohmann::json &entry, const std::string &keyPath, UiTextStyle &style)
	{
		if(!entry.is_object())
		{
			Report(keyPath, "must be an object of text style fields");
			return;
		}
		for(const auto &[key, value] : entry.items())
		{
			const std::string path = keyPath + "." + key;
			if(key == "bold")
			{
				if(value.is_boolean())
					style.isBold = value.get<bool>();
				else
					Report(path, "must be true or false");
			}
			else if(key == "color")
				style.color = ParseColor(value, path);
			else if(key == "shadow")
				style.shadowColor = ParseColor(value, path).value_or(glm::vec4(0.f));
			else if(key == "shadowOffset")
				ReadOffset(value, path, style.shadowOffset);
			else
				Report(path,
				       "unknown key (a text style has \"bold\", \"color\", \"shadow\" and \"shadowOffset\")");
		}
	}

	void ReadContent(const nlohmann::json &document, UiContent &content)
	{
		if(!document.is_object())
		{
			Report("(document)", "must be a JSON object");
			return;
		}
		struct NumberField {
			const char *key;
			float *target;
		};
		// Used twice: to read the values, and after the loop to find the keys the document left
		// out.
		const NumberField numbers[] = {
		    {"trafficDensityStart", &content.trafficDensityStart},
		    {"slideDuration", &content.slideDuration},
		    {"slideOffset", &content.slideOffset},
		    {"countDownPopScale", &content.countDownPopScale},
		    {"countDownPopDuration", &content.countDownPopDuration},
		    {"overtakePointRise", &content.overtakePointRise},
		    {"overtakePointDuration", &content.overtakePointDuration},
		};
		std::set<std::string> seen;
		for(const auto &[key, value] : document.items())
		{
			// Noted before the value is checked, so a key with a bad value is reported for that
			// value and not also as missing.
			seen.insert(key);
			bool isNumberField = false;
			for(const NumberField &field : numbers)
				if(key == field.key)
				{
					ReadNumber(value, key, *field.target);
					isNumberField = true;
				}
			if(isNumberField)
				continue;
			if(key == "colors")
			{
				if(!value.is_object())
				{
					Report(key, "must be an object of widget kinds and colours");
					continue;
				}
				// A colour that fails to parse adds no entry, so the kind looks as if it had not
				// been listed.
				for(const auto &[kind, color] : value.items())
					if(const std::optional<glm::vec4> parsed = ParseColor(color, key + "." + kind))
						content.colors[kind] = *parsed;
			}
			else if(key == "styles" || key == "textStyles")
			{
				if(!value.is_object())
				{
					Report(key, "must be an object of style names and styles");
					continue;
				}
				// operator[] creates the entry before it is read, so a name with a malformed style
				// still exists, with default looks.
				for(const auto &[name, entry] : value.items())
					if(key == "styles")
						ReadStyle(entry, key + "." + name, content.styles[name]);
					else
						ReadTextStyle(entry, key + "." + name, content.textStyles[name]);
			}
			else if(key == "anchors")
			{
				if(!value.is_object())
				{
					Report(key, "must be an object of widget paths and anchor names");
					continue;
				}
				for(const auto &[path, name] : value.items())
				{
					// A value that is not a string takes the same path as an unknown name and gets
					// the same report.
					const std::optional<UiAnchor> anchor =
					    name.is_string() ? UiContent::NamedAnchor(name.get<std::string>()) : std::nullopt;
					if(anchor)
						content.anchors[path] = *anchor;
					else
						Report(key + "." + path,
						       "is not an anchor name (center, left, right, top, bottom, topLeft, "
						       "topRight, bottomLeft, bottomRight, fill, fillBottom, fillTop, "
						       "leftHalf, rightHalf)");
				}
			}
			else if(key == "widgets")
			{
				if(!value.is_object())
				{
					Report(key, "must be an object of widget paths and layouts");
					continue;
				}
				// The entry is created even when its layout is malformed. Widget then finds it and
				// does not report the path a second time as missing.
				for(const auto &[path, entry] : value.items())
					ReadWidget(entry, key + "." + path, content.widgets[path]);
			}
			else
				Report(key, "unknown key");
		}
		// The numbers, "colors" and "widgets" are required; "styles", "textStyles" and "anchors"
		// may be absent without a report.
		for(const NumberField &field : numbers)
			if(!seen.count(field.key))
				Report(field.key, "missing field");
		for(const char *key : {"colors", "widgets"})
			if(!seen.count(key))
				Report(key, "missing field");
	}
} // namespace

const UiWidgetLayout &UiContent::Widget(const std::string &path) const
{
	// Static because the function returns a reference, which must outlive the call.
	static const UiWidgetLayout EMPTY;
	const auto found = widgets.find(path);
	// The first request for a path inserts false here. That marks the path as asked for and lets
	// the missing-entry report below appear only once.
	bool &isUsed = used[path];
	if(found == widgets.end())
	{
		if(!isUsed)
			Report("widgets." + path, "missing field: the UI has a widget here; give it a \"rect\"");
		isUsed = true;
		return EMPTY;
	}
	isUsed = true;
	return found->second;
}

std::optional<UiAnchor> UiContent::NamedAnchor(const std::string &name)
{
	struct Named {
		const char *name;
		UiAnchor anchor;
	};
	// Each row holds the min corner, then the max. Equal corners pin to a point; "fillBottom", (0,
	// 0) to (1, 0), spans the full width along the bottom edge.
	static const Named NAMES[] = {
	    {"center", {{.5f, .5f}, {.5f, .5f}}},      {"left", {{0.f, .5f}, {0.f, .5f}}},
	    {"right", {{1.f, .5f}, {1.f, .5f}}},       {"top", {{.5f, 1.f}, {.5f, 1.f}}},
	    {"bottom", {{.5f, 0.f}, {.5f, 0.f}}},      {"topLeft", {{0.f, 1.f}, {0.f, 1.f}}},
	    {"topRight", {{1.f, 1.f}, {1.f, 1.f}}},    {"bottomLeft", {{0.f, 0.f}, {0.f, 0.f}}},
	    {"bottomRight", {{1.f, 0.f}, {1.f, 0.f}}}, {"fill", {{0.f, 0.f}, {1.f, 1.f}}},
	    {"fillBottom", {{0.f, 0.f}, {1.f, 0.f}}},  {"fillTop", {{0.f, 1.f}, {1.f, 1.f}}},
	    {"leftHalf", {{0.f, 0.f}, {.5f, 1.f}}},    {"rightHalf", {{.5f, 0.f}, {1.f, 1.f}}},
	};
	for(const Named &named : NAMES)
		if(name == named.name)
			return named.anchor;
	return std::nullopt;
}

UiAnchor UiContent::AnchorOf(const std::string &path) const
{
	// Walk up the path, one segment at a time, to the nearest entry.
	std::string prefix = path;
	while(!prefix.empty())
	{
		if(const auto found = anchors.find(prefix); found != anchors.end())
			return found->second;
		const size_t slash = prefix.rfind('/');
		if(slash == std::string::npos)
			break;
		// "InGamePlay/GamePlay/Brake" is tried first, then "InGamePlay/GamePlay", then
		// "InGamePlay". With no slash left the loop ends and the default centred anchor is
		// returned.
		prefix.resize(slash);
	}
	return {};
}

void UiContent::ReportUnused() const
{
	// Tests whether the path is present in `used`, not its flag, since Widget adds each path it is
	// asked for.
	for(const auto &[path, layout] : widgets)
		if(!used.count(path))
			Report("widgets." + path, "unknown key (no widget of the UI has this path)");
}

UiContent LoadUiContent()
{
	return LoadUiContent(ContentFolder() + "/" + FILE_NAME);
}

UiContent LoadUiContent(const std::string &path)
{
	UiContent content;
	std::ifstream file(path);
	if(!file)
	{
		Log::Error(std::string(FILE_NAME) + ": cannot open " + path +
		           "; the UI is built with empty rectangles");
		return content;
	}
	// The false turns exceptions off: a syntax error yields a discarded value, tested next,
	// instead of a throw.
	const nlohmann::json document = nlohmann::json::parse(file, nullptr, false);
	if(document.is_discarded())
	{
		Log::Error(std::string(FILE_NAME) + ": " + path +
		           " is not valid JSON; the UI is built with empty rectangles");
		return content;
	}
	ReadContent(document, content);
	return content;
}
