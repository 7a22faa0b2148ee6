// SPDX-License-Identifier: MIT
#include "scenes/UiContent.h"

#include "platform/Log.h"

#include <fstream>
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {
	// Writes the text to a file of its own and loads it as the UI content. The name carries
	// the process id: the test runner runs tests in parallel processes.
	UiContent LoadText(const std::string &text)
	{
		const std::string path = ::testing::TempDir() + "/ui-content-test-" + std::to_string(getpid()) + ".json";
		std::ofstream(path) << text;
		UiContent content = LoadUiContent(path);
		std::remove(path.c_str());
		return content;
	}

	constexpr const char *VALID_TOP =
	    R"("highBeamLevelName": "Night", "trafficDensityStart": 0.25, "slideDuration": 0.3, "slideOffset": 400,
	       "countDownPopScale": 1, "countDownPopDuration": 0.3, "overtakePointRise": 80, "overtakePointDuration": 0.8,
	       "colors": {"button": "#ff000080"})";
}

TEST(UiContent, ReadsWidgetsColoursAndSceneValues)
{
	Log::ClearHistory();
	const UiContent content =
	    LoadText(std::string("{") + VALID_TOP + R"(, "widgets": {"Home/Play": {"rect": [10, 20, 300, 100], "fontSize": 40}}})");
	EXPECT_TRUE(Log::History().empty());
	EXPECT_EQ(content.highBeamLevelName, "Night");
	EXPECT_EQ(content.trafficDensityStart, 0.25f);
	EXPECT_EQ(content.colors.at("button"), glm::vec4(1.f, 0.f, 0.f, 128.f / 255.f));
	const UiWidgetLayout &play = content.Widget("Home/Play");
	EXPECT_EQ(play.Center(), glm::vec2(160.f, 70.f)) << "the rect's corner is bottom-left";
	EXPECT_EQ(play.size, glm::vec2(300.f, 100.f));
	EXPECT_EQ(play.fontSize, 40.f);
	content.ReportUnused();
	EXPECT_TRUE(Log::History().empty());
}

TEST(UiContent, ReportsEveryProblemWithFileAndKeyPath)
{
	struct Case {
		std::string widgets;  // the "widgets" member
		std::string extra;    // more top-level members
		const char *reported;
		const char *why;
	};
	const Case cases[] = {
		{R"({"Home/Play": {"rect": [1, 2, 3]}})", "", "ui.json: widgets.Home/Play.rect: must be [x, y, width, height]",
		 "a short rect"},
		{R"({"Home/Play": {"rect": [1, 2, 3, "4"]}})", "", "widgets.Home/Play.rect[3]: must be a number", "a text"},
		{R"({"Home/Play": {"rect": [1, 2, -3, 4]}})", "", "must not be negative", "a negative size"},
		{R"({"Home/Play": {"fontSize": 30}})", "", "widgets.Home/Play.rect: missing field", "no rect"},
		{R"({"Home/Play": {"rect": [1, 2, 3, 4], "colour": "#ffffff"}})", "", "widgets.Home/Play.colour: unknown key",
		 "a misspelt key"},
		{R"({"Home/Play": {"rect": [1, 2, 3, 4], "color": "white"}})", "", "is not a colour", "a named colour"},
		{R"({})", R"(, "fadeSpeed": 2)", "ui.json: fadeSpeed: unknown key", "an unknown scene value"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		Log::SetEcho(false);
		Log::ClearHistory();
		LoadText(std::string("{") + VALID_TOP + ", \"widgets\": " + c.widgets + c.extra + "}");
		Log::SetEcho(true);
		EXPECT_TRUE(Log::Contains(c.reported));
	}
}

TEST(UiContent, ReportsMissingAndUnusedWidgets)
{
	Log::SetEcho(false);
	Log::ClearHistory();
	const UiContent content = LoadText(R"({"widgets": {"Home/Old": {"rect": [0, 0, 1, 1]}}})");
	EXPECT_TRUE(Log::Contains("ui.json: slideDuration: missing field"));
	EXPECT_TRUE(Log::Contains("ui.json: colors: missing field"));
	const UiWidgetLayout &missing = content.Widget("Home/Play");
	EXPECT_EQ(missing.size, glm::vec2(0.f)) << "a widget without an entry gets an empty rectangle";
	EXPECT_TRUE(Log::Contains("widgets.Home/Play: missing field"));
	content.ReportUnused();
	EXPECT_TRUE(Log::Contains("widgets.Home/Old: unknown key"));
	Log::ClearHistory();
	LoadText("{ not json");
	EXPECT_TRUE(Log::Contains("is not valid JSON"));
	Log::SetEcho(true);
}
