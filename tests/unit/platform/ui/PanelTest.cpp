// SPDX-License-Identifier: MIT
// Panels fade everything below them: a widget's alpha is its own times every enclosing
// enabled panel's opacity.
#include "platform/ui/Panel.h"

#include "platform/World.h"
#include "platform/ui/Sprite.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(Panel, MultipliesTheAlphaOfEveryWidgetBelowIt)
{
	World world;
	GameObject &screen = world.CreateObject("screen");
	Panel &outer = screen.AddComponent<Panel>();
	outer.opacity = .8f;
	GameObject &group = world.CreateObject("group", &screen.transform());
	Panel &inner = group.AddComponent<Panel>();
	inner.opacity = .5f;
	Sprite &icon = world.CreateObject("icon", &group.transform()).AddComponent<Sprite>();
	icon.color.w = .5f;
	// This widget shares its object with the outer panel and lies outside the inner one, so only
	// .8 applies to it.
	Sprite &title = screen.AddComponent<Sprite>();

	// .5 of its own times .5 (inner) times .8 (outer) is .2.
	EXPECT_FLOAT_EQ(icon.Alpha(), .2f) << "own alpha times both panels";
	EXPECT_FLOAT_EQ(title.Alpha(), .8f) << "a panel on the widget's own object counts";
	inner.SetEnabled(false);
	EXPECT_FLOAT_EQ(icon.Alpha(), .4f) << "a disabled panel fades nothing";
	// Must be on again before the table, whose rows work through the inner opacity.
	inner.SetEnabled(true);

	struct Case {
		float opacity;
		float alpha;
		const char *why;
	};
	// The icon keeps .5 and the outer panel .8, so each row expects .4 times the clamped inner
	// opacity: 2 counts as 1 and gives .4.
	const Case cases[] = {
	    {2.f, .4f, "above 1 counts as 1"},
	    {-1.f, 0.f, "below 0 counts as 0"},
	    {NAN, 0.f, "NaN hides rather than spreading"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		inner.opacity = c.opacity;
		EXPECT_FLOAT_EQ(icon.Alpha(), c.alpha);
	}
}
