// SPDX-License-Identifier: MIT
#include "scenes/UiContent.h"

#include "platform/Log.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {
	// Writes the text to a file of its own and loads it as the UI content. The name carries
	// the process id: the test runner runs tests in parallel processes.
	UiContent LoadText(const std::string &text)
	{
		const std::string path =
		    ::testing::TempDir() + "/ui-content-test-" + std::to_string(getpid()) + ".json";
		// The stream is a temporary that is destroyed at the end of this statement, which flushes
		// and closes the file. A named stream would still be open during the load, and its text
		// might not have reached the disk yet.
		std::ofstream(path) << text;
		UiContent content = LoadUiContent(path);
		// The returned content is still queried by the tests after this, so it has to hold
		// everything it needs by now.
		std::remove(path.c_str());
		return content;
	}

	// A list of top-level members without the outer braces: a test puts "{" before it and appends
	// ", ..." members and "}" after it. It leaves out "widgets", which each test supplies. The
	// tests that expect an empty log depend on it naming each required scene value and no unknown
	// one.
	constexpr const char *VALID_TOP =
	    R"("trafficDensityStart": 0.25, "slideDuration": 0.3, "slideOffset": 400,
	       "countDownPopScale": 1, "countDownPopDuration": 0.3, "overtakePointRise": 80, "overtakePointDuration": 0.8,
	       "colors": {"button": "#ff000080"})";
} // namespace

TEST(UiContent, ReadsWidgetsColoursAndSceneValues)
{
	// The log history outlives a single test in the same process, so an old message would fail the
	// empty check below.
	Log::ClearHistory();
	const UiContent content =
	    LoadText(std::string("{") + VALID_TOP +
	             R"(, "widgets": {"Home/Play": {"rect": [10, 20, 300, 100], "fontSize": 40}}})");
	EXPECT_TRUE(Log::History().empty());
	EXPECT_EQ(content.trafficDensityStart, 0.25f);
	// Eight hex digits are red, green, blue and alpha: ff gives 1, 00 gives 0 and 80 is 128 of
	// 255, an alpha of about 0.5.
	EXPECT_EQ(content.colors.at("button"), glm::vec4(1.f, 0.f, 0.f, 128.f / 255.f));
	const UiWidgetLayout &play = content.Widget("Home/Play");
	// Half the size is added to the corner: 10 + 300 / 2 = 160 and 20 + 100 / 2 = 70.
	EXPECT_EQ(play.Center(), glm::vec2(160.f, 70.f)) << "the rect's corner is bottom-left";
	EXPECT_EQ(play.size, glm::vec2(300.f, 100.f));
	EXPECT_EQ(play.fontSize, 40.f);
	EXPECT_TRUE(content.styles.empty() && content.textStyles.empty())
	    << "looks are optional: the UI is then drawn flat";
	// Asking for "Home/Play" above counted as using it, so nothing is left to report here.
	content.ReportUnused();
	EXPECT_TRUE(Log::History().empty());
}

TEST(UiContent, ReadsStylesAndTextStyles)
{
	Log::ClearHistory();
	const UiContent content = LoadText(std::string("{") + VALID_TOP + R"(, "widgets": {},
	    "styles": {"primary": {"radius": 24, "gradient": 0.2, "shadow": "#00000080", "shadowOffset": [0, -8],
	                           "shadowSoftness": 14, "border": "#ffffff", "borderWidth": 3, "outlineOnly": true,
	                           "pressed": 0.3, "hover": 0.1}},
	    "textStyles": {"title": {"bold": true, "color": "#ff0000", "shadow": "#000000", "shadowOffset": [4, -5]}}})");
	EXPECT_TRUE(Log::History().empty());
	const UiStyle &style = content.styles.at("primary");
	EXPECT_EQ(style.cornerRadius, 24.f);
	EXPECT_EQ(style.gradient, .2f);
	EXPECT_EQ(style.shadowColor, glm::vec4(0.f, 0.f, 0.f, 128.f / 255.f));
	EXPECT_EQ(style.shadowOffset, glm::vec2(0.f, -8.f));
	EXPECT_EQ(style.shadowSoftness, 14.f);
	// Six hex digits carry no alpha and give an opaque colour, so "#ffffff" is 1 in all four
	// parts.
	EXPECT_EQ(style.borderColor, glm::vec4(1.f));
	EXPECT_EQ(style.borderWidth, 3.f);
	EXPECT_TRUE(style.isOutlineOnly);
	EXPECT_EQ(style.pressedDarkening, .3f);
	EXPECT_EQ(style.hoverLightening, .1f);
	const UiTextStyle &title = content.textStyles.at("title");
	EXPECT_TRUE(title.isBold);
	EXPECT_EQ(title.color, glm::vec4(1.f, 0.f, 0.f, 1.f));
	EXPECT_EQ(title.shadowOffset, glm::vec2(4.f, -5.f));
}

TEST(UiContent, ReportsEveryProblemWithFileAndKeyPath)
{
	struct Case {
		std::string widgets; // the "widgets" member
		std::string extra;   // more top-level members
		const char *reported;
		const char *why;
	};
	// Each text is only a part of the expected message. An index in a key path counts from 0, so
	// rect[3] is the fourth number, the height.
	const Case cases[] = {
	    {R"({"Home/Play": {"rect": [1, 2, 3]}})", "",
	     "ui.json: widgets.Home/Play.rect: must be [x, y, width, height]", "a short rect"},
	    {R"({"Home/Play": {"rect": [1, 2, 3, "4"]}})", "", "widgets.Home/Play.rect[3]: must be a number",
	     "a text"},
	    {R"({"Home/Play": {"rect": [1, 2, -3, 4]}})", "", "must not be negative", "a negative size"},
	    {R"({"Home/Play": {"fontSize": 30}})", "", "widgets.Home/Play.rect: missing field", "no rect"},
	    {R"({"Home/Play": {"rect": [1, 2, 3, 4], "colour": "#ffffff"}})", "",
	     "widgets.Home/Play.colour: unknown key", "a misspelt key"},
	    {R"({"Home/Play": {"rect": [1, 2, 3, 4], "color": "white"}})", "", "is not a colour",
	     "a named colour"},
	    {R"({})", R"(, "fadeSpeed": 2)", "ui.json: fadeSpeed: unknown key", "an unknown scene value"},
	    {R"({})", R"(, "styles": {"button": {"radius": 18, "glow": 1}})",
	     "ui.json: styles.button.glow: unknown key", "a misspelt style field"},
	    {R"({})", R"(, "styles": {"button": {"shadowOffset": [0]}})",
	     "styles.button.shadowOffset: must be [x, y]", "a short offset"},
	    {R"({})", R"(, "textStyles": {"title": {"bold": "yes"}})",
	     "textStyles.title.bold: must be true or false", "a bold flag as text"},
	    {R"({"Home/Play": {"rect": [1, 2, 3, 4], "style": 3}})", "",
	     "widgets.Home/Play.style: must be the name", "a style that is not a name"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// With the echo off the messages still reach the history, which is what the check reads.
		Log::SetEcho(false);
		Log::ClearHistory();
		// The extra members follow the widgets directly, so a non-empty one must bring its own
		// leading comma, as in {} followed by , "fadeSpeed": 2.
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
	// The load cannot know which widgets the screens will ask for, so it is this lookup that
	// reports the missing entry.
	const UiWidgetLayout &missing = content.Widget("Home/Play");
	EXPECT_EQ(missing.size, glm::vec2(0.f)) << "a widget without an entry gets an empty rectangle";
	EXPECT_TRUE(Log::Contains("widgets.Home/Play: missing field"));
	content.ReportUnused();
	EXPECT_TRUE(Log::Contains("widgets.Home/Old: unknown key"));
	// Clearing the history leaves the broken text below as the only source of the next message.
	Log::ClearHistory();
	LoadText("{ not json");
	EXPECT_TRUE(Log::Contains("is not valid JSON"));
	Log::SetEcho(true);
}
