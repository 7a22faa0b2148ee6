// SPDX-License-Identifier: MIT
#include "platform/Log.h"
#include "scenes/GarageScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
	// A small document that is accepted as it stands. Each failing case alters one member of it,
	// so the rejection can only come from that change.
	nlohmann::json ValidDocument()
	{
		return nlohmann::json::parse(R"({
			"bodyColors": [{"name": "Factory", "price": 0}, {"name": "Black", "paint": [0.1, 0.1, 0.1], "price": 1000}],
			"wheelSets": [{"name": "SilverRims", "price": 0}],
			"showroom": {"carSpacing": 12, "rotationSpeed": 12}
		})");
	}

	// Matches part of a line, so a case may quote only the key and the reason and leave out the
	// file name or the end of the message.
	bool LoggedErrorMentioning(const std::string &text)
	{
		for(const Log::Line &line : Log::History())
			if(line.text.find(text) != std::string::npos)
				return true;
		return false;
	}
} // namespace

TEST(GarageContent, ReadsTheOffersPricesAndShowroom)
{
	const std::optional<GarageContent> content = GarageContentFromJson(ValidDocument(), "garage.json");
	ASSERT_TRUE(content);
	ASSERT_EQ(content->colors.size(), 2u);
	EXPECT_EQ(content->colors[0].name, "Factory");
	// A missing paint is told apart from a black one by the empty optional, which is why this
	// checks presence and not a colour.
	EXPECT_FALSE(content->colors[0].paint) << "no paint: the car's own";
	ASSERT_TRUE(content->colors[1].paint);
	EXPECT_FLOAT_EQ(content->colors[1].paint->x, .1f);
	EXPECT_EQ(content->colors[1].price, 1000);
	EXPECT_EQ(content->wheels.at(0).name, "SilverRims");
	EXPECT_EQ(content->showroom.rotationSpeed, 12);
}

TEST(GarageContent, NamesTheFileAndKeyOfEveryProblem)
{
	struct Case {
		const char *pointer;  // the member to change (JSON pointer)
		nlohmann::json value; // null removes it
		const char *logged;
		const char *why;
	};
	// A braced list becomes a JSON array, so {0.8} is an array with one number where two are
	// needed.
	const Case cases[] = {
	    {"/environmentPrices",
	     {0, 0, 1},
	     "garage.json: environmentPrices: unknown key",
	     "an environment's price is its tile's, in environments.json"},
	    {"/bodyColors/1/price", -5, "bodyColors[1].price: must be a whole number", "no negative prices"},
	    {"/bodyColors/0/hue", 3, "bodyColors[0].hue: unknown key", "a misspelt key"},
	    {"/wheelSets/0/name", "", "wheelSets[0].name: must be a non-empty string",
	     "the name is the button's"},
	    {"/showroom/cameraPitch", 10, "showroom.cameraPitch: must lie within 315-355",
	     "the drag would snap it into range"},
	    {"/showroom/turntableSides", 2, "showroom.turntableSides: must lie between 3 and 256",
	     "a turntable needs three sides"},
	    {"/showroom/backdropShade",
	     {0.8},
	     "showroom.backdropShade: must be an array of 2 numbers",
	     "a shade with a part missing"},
	    {"/showroom/rimLight",
	     {0, 500, 0},
	     "showroom.rimLight[1]: must lie between -100 and 100",
	     "a light far outside the showroom"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		nlohmann::json document = ValidDocument();
		// The pointer "/bodyColors/1/price" reaches the same member that the log calls
		// bodyColors[1].price. Assigning through it also creates a member that is not there yet,
		// which is how the unknown keys get in.
		const nlohmann::json::json_pointer pointer(c.pointer);
		if(c.value.is_null())
			document[pointer.parent_pointer()].erase(pointer.back());
		else
			document[pointer] = c.value;
		// Without this, a line logged by an earlier case could satisfy the search below.
		Log::ClearHistory();
		// One bad member rejects the whole document: the result is empty, not content with the
		// member left out.
		EXPECT_FALSE(GarageContentFromJson(document, "garage.json"));
		EXPECT_TRUE(LoggedErrorMentioning(c.logged)) << "expected a line with: " << c.logged;
	}
}
