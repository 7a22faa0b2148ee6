// SPDX-License-Identifier: MIT
// Label text with inline colour markup: what it reads as, and the coloured runs the
// renderer draws, for well-formed, nested and malformed markup.
#include "platform/ui/Label.h"

#include "platform/World.h"
#include "platform/ui/ColorMarkup.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

// Readable failures: the run's text and colour instead of its bytes.
static void PrintTo(const Span &span, std::ostream *out)
{
	*out << '"' << span.text << "\" (" << span.color.x << ", " << span.color.y << ", " << span.color.z << ", "
	     << span.color.w << ")";
}

namespace {
	// All four colours carry alpha .5, because a tag gives only red, green and blue and the alpha
	// has to come from the base. A parser that filled in alpha 1 would fail on every coloured row.
	const glm::vec4 BASE{1.f, 1.f, 1.f, .5f};
	const glm::vec4 RED{1.f, 0.f, 0.f, .5f};
	const glm::vec4 GREEN{0.f, 1.f, 0.f, .5f};
	// Hex 88 is 136, so the green channel of FF8800 is 136 / 255, about .533.
	const glm::vec4 ORANGE{1.f, 136.f / 255.f, 0.f, .5f};
} // namespace

TEST(LabelMarkup, StripsAndSplitsWellFormedAndMalformedText)
{
	struct Case {
		const char *text;
		const char *plain;
		std::vector<Span> spans;
		const char *why;
	};
	// In each row the span texts joined together equal the plain text, e.g. "x" + "hot" + "y" is
	// "xhoty". A new row has to keep to that, since both functions read the same markup.
	const Case cases[] = {
	    {"", "", {}, "empty text has no runs at all"},
	    {"120 km/h", "120 km/h", {{"120 km/h", BASE}}, "plain text is one run in the label's colour"},
	    {"x[ff0000]hot[-]y", "xhoty", {{"x", BASE}, {"hot", RED}, {"y", BASE}}, "one colour, closed"},
	    {"[FF8800]up[-]", "up", {{"up", ORANGE}}, "hex digits in upper case, mid values exact"},
	    {"[ff0000]a[00ff00]b[-]c[-]d",
	     "abcd",
	     {{"a", RED}, {"b", GREEN}, {"c", RED}, {"d", BASE}},
	     "nested: [-] restores the colour before, not the label's"},
	    {"[ff0000]open", "open", {{"open", RED}}, "a colour left open runs to the end"},
	    {"a[-]b", "ab", {{"ab", BASE}}, "[-] with nothing open is dropped, and the runs on both sides join"},
	    {"[ffffff]same[-]",
	     "same",
	     {{"same", BASE}},
	     "a colour equal to the base gives one run, alpha from the base"},
	    {"[ff0000][-]x", "x", {{"x", BASE}}, "an empty coloured run is left out"},
	    {"[zz]", "[zz]", {{"[zz]", BASE}}, "not hex: shown as written"},
	    {"[12345]", "[12345]", {{"[12345]", BASE}}, "five digits: shown as written"},
	    {"[1234567]", "[1234567]", {{"[1234567]", BASE}}, "seven digits: shown as written"},
	    {"[ff00gg]x", "[ff00gg]x", {{"[ff00gg]x", BASE}}, "a bad digit among six: shown as written"},
	    {"50% [", "50% [", {{"50% [", BASE}}, "an unclosed [ at the end is shown"},
	    {"[ff0000", "[ff0000", {{"[ff0000", BASE}}, "six digits without ] are not a colour"},
	    {"[[ff0000]x]",
	     "[x]",
	     {{"[", BASE}, {"x]", RED}},
	     "a literal [ right before a tag leaves the tag working"},
	    {"[--]", "[--]", {{"[--]", BASE}}, "only exactly [-] closes"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(StripColorMarkup(c.text), c.plain);
		EXPECT_EQ(ParseColorMarkup(c.text, BASE), c.spans);
	}
}

TEST(Label, FollowsChangesOfTextAndColour)
{
	World world;
	Label &label = world.CreateObject("Score").AddComponent<Label>();
	label.SetText("[00ff00]+500[-] near miss");
	EXPECT_EQ(label.PlainText(), "+500 near miss");
	ASSERT_EQ(label.Spans().size(), 2u);
	// Run 1 is " near miss", the text after [-]. No colour has been set on this label yet, so the
	// expected opaque white is a new label's own colour.
	EXPECT_EQ(label.Spans()[1].color, glm::vec4(1.f));

	// The text and the runs have both been read by now, so results kept from those reads and
	// refreshed only by SetText would show up here as stale.
	label.text = "plain";
	EXPECT_EQ(label.PlainText(), "plain") << "assigning the field directly must be seen too";
	// The text stays "plain" from the last read, so noticing changed text is not enough to renew
	// the runs. RED's alpha of .5 has to arrive in the run as well.
	label.color = RED;
	EXPECT_EQ(label.Spans(), (std::vector<Span>{{"plain", RED}})) << "a new colour alone changes the runs";
}
