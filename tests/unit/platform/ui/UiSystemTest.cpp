// SPDX-License-Identifier: MIT
// Hit testing on the canvas: which widget a point reaches (depth, creation order, what is
// switched off or invisible, scaled parents), which control it belongs to, the draw order
// and the lists the script driver reads.
#include "platform/ui/UiSystem.h"

#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {
	class UiHitTest : public ::testing::Test {
	protected:
		// A fresh world for the next row of a table.
		void Restart()
		{
			// Destroys the old world before the new one is built, so the two never exist together.
			// References to objects of the old world are dangling from here on.
			world.reset();
			world = std::make_unique<World>();
		}
		UiSystem &ui() { return world->ui(); }

		// The centre is local to the parent, and a canvas position only without one or under a
		// parent that is not moved or scaled. The world owns the sprite, so the reference is good
		// until Restart or the object's destruction.
		Sprite &AddSprite(const std::string &name, glm::vec2 center, glm::vec2 size, int depth = 0,
		                  Transform *parent = nullptr)
		{
			GameObject &object = world->CreateObject(name, parent);
			object.transform().localPosition = {center, 0.f};
			Sprite &sprite = object.AddComponent<Sprite>();
			sprite.size = size;
			sprite.depth = depth;
			return sprite;
		}
		std::string HitName(glm::vec2 point)
		{
			const Widget *hit = ui().HitTest(point);
			return hit ? hit->gameObject().name : "none";
		}

		std::unique_ptr<World> world = std::make_unique<World>();
	};
} // namespace

TEST_F(UiHitTest, PicksHighestDepthThenLaterCreated)
{
	Sprite &first = AddSprite("first", {640.f, 360.f}, {200.f, 200.f}, 1);
	AddSprite("below", {640.f, 360.f}, {200.f, 200.f}, 0);
	Sprite &second = AddSprite("second", {640.f, 360.f}, {200.f, 200.f}, 1);
	// It has the highest depth of all but does not contain the tested centre, so depth must count
	// only among the widgets under the point.
	AddSprite("elsewhere", {100.f, 100.f}, {50.f, 50.f}, 5);

	EXPECT_EQ(HitName({640.f, 360.f}), "second") << "same depth: the later one lies on top";
	second.depth = 0;
	EXPECT_EQ(HitName({640.f, 360.f}), "first") << "depth beats creation order";
	// Leaves "below" and "second" at depth 0, of which "second" was created later.
	first.depth = -1;
	EXPECT_EQ(HitName({640.f, 360.f}), "second") << "a tie at depth 0 again goes to the later one";
	// The rects span 540 to 740 by 260 to 460, so this point is one unit inside the corner and the
	// next one is one unit outside the right edge.
	EXPECT_EQ(HitName({739.f, 459.f}), "second") << "inside near the corner";
	EXPECT_EQ(HitName({741.f, 360.f}), "none") << "just right of every rect";
	EXPECT_EQ(HitName({100.f, 100.f}), "elsewhere");
}

TEST_F(UiHitTest, SkipsWidgetsThatAreOffInvisibleOrNotTargets)
{
	struct Case {
		// Changes one thing about the top sprite or its parent. The lambdas capture nothing and
		// get the sprite passed in, so the table can outlive the world of each row.
		std::function<void(Sprite &top)> hide;
		const char *why;
	};
	const Case cases[] = {
	    {[](Sprite &top) { top.gameObject().SetActive(false); }, "its object is switched off"},
	    {[](Sprite &top) { top.transform().Parent()->gameObject().SetActive(false); },
	     "its parent is switched off"},
	    {[](Sprite &top) { top.SetEnabled(false); }, "the widget component is disabled"},
	    {[](Sprite &top) { top.color.w = 0.f; }, "its own alpha is 0"},
	    {[](Sprite &top) { top.transform().Parent()->gameObject().AddComponent<Panel>().opacity = 0.f; },
	     "a panel above it is fully transparent"},
	    {[](Sprite &top) { top.isHitTarget = false; }, "it lets pointers through"},
	    {[](Sprite &top) {
		     // Only the width becomes 0, which is enough to leave no area to hit.
		     top.transform().localScale = {0.f, 1.f, 1.f};
	     },
	     "scaled to nothing"},
	    {[](Sprite &top) {
		     // The tick completes the frame before the hit test. The sprite's reference must not
		     // be used after this row has run.
		     top.world().Destroy(top.gameObject());
		     top.world().Tick();
	     },
	     "destroyed"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Some of these changes cannot be taken back, such as the destruction, so every row gets
		// its own world.
		Restart();
		AddSprite("bottom", {640.f, 360.f}, {400.f, 400.f}, 0);
		GameObject &screen = world->CreateObject("screen");
		// The screen stands unmoved at the origin, so the local centre is the canvas position too,
		// and the rows that act on the parent have one.
		Sprite &top = AddSprite("top", {640.f, 360.f}, {200.f, 200.f}, 1, &screen.transform());
		// Without this check, a top sprite that was never reachable would let every row pass.
		ASSERT_EQ(HitName({640.f, 360.f}), "top");
		c.hide(top);
		EXPECT_EQ(HitName({640.f, 360.f}), "bottom");
	}
}

TEST_F(UiHitTest, ComesBackWhenSwitchedOnAgain)
{
	AddSprite("bottom", {640.f, 360.f}, {400.f, 400.f}, 0);
	Sprite &top = AddSprite("top", {640.f, 360.f}, {200.f, 200.f}, 1);
	top.gameObject().SetActive(false);
	top.gameObject().SetActive(true);
	EXPECT_EQ(HitName({640.f, 360.f}), "top");
	// The panel sits on the sprite's own object and takes its alpha down to .01. Only alpha 0
	// removes a widget from hit testing.
	Panel &panel = top.gameObject().AddComponent<Panel>();
	panel.opacity = .01f;
	EXPECT_EQ(HitName({640.f, 360.f}), "top") << "faint is still visible";
}

TEST_F(UiHitTest, FollowsScaledAndMovedParents)
{
	GameObject &root = world->CreateObject("root");
	root.transform().localPosition = {100.f, 100.f, 0.f};
	root.transform().localScale = {2.f, 2.f, 1.f};
	GameObject &row = world->CreateObject("row", &root.transform());
	row.transform().localScale = {1.f, -1.f, 1.f}; // mirrored: its rect must not turn inside out
	Sprite &child = AddSprite("child", {50.f, 0.f}, {20.f, 10.f}, 0, &row.transform());

	// In y the centre stays at 100 and the half height is 2 * 5, giving 90 to 110. The row's scale
	// of -1 would swap the two ends if they were not put back in order.
	const Rect rect = child.CanvasRect();
	EXPECT_FLOAT_EQ(rect.min.x, 180.f); // centre 100 + 2 * 50, half width 2 * 10
	EXPECT_FLOAT_EQ(rect.max.x, 220.f);
	EXPECT_FLOAT_EQ(rect.min.y, 90.f);
	EXPECT_FLOAT_EQ(rect.max.y, 110.f);
	EXPECT_EQ(HitName({219.f, 109.f}), "child");
	EXPECT_EQ(HitName({221.f, 100.f}), "none") << "outside the scaled width";
	// 150 is 100 + 50, where the child would lie if the root's scale were left out.
	EXPECT_EQ(HitName({150.f, 100.f}), "none") << "the unscaled local position does not count";
}

TEST_F(UiHitTest, APointerReachesTheNearestControlAboveTheHitWidget)
{
	Sprite &face = AddSprite("Play", {640.f, 360.f}, {300.f, 100.f});
	Button &play = face.gameObject().AddComponent<Button>();
	// The local offset of -100 puts the icon's centre at x 540 on the canvas, over the button's
	// face, which spans 490 to 790.
	Sprite &icon = AddSprite("icon", {-100.f, 0.f}, {50.f, 50.f}, 1, &face.transform());
	// The caption covers the whole button at depth 2, above the face and the icon, and is left
	// with a new label's settings. It must not take the hit.
	Label &caption = face.gameObject().AddComponent<Label>();
	caption.size = {300.f, 100.f};
	caption.depth = 2;

	EXPECT_EQ(ui().ControlAt({540.f, 360.f}), &play) << "the icon is hit, its parent's button answers";
	EXPECT_EQ(ui().HitTest({540.f, 360.f}), &icon);
	EXPECT_EQ(ui().ControlAt({700.f, 360.f}), &play) << "the caption above lets the pointer through";

	play.SetEnabled(false);
	// The face is still the widget under the point, but no enabled control is left on it or above
	// it.
	EXPECT_EQ(ui().ControlAt({700.f, 360.f}), nullptr) << "a disabled control is not reached";
	play.SetEnabled(true);

	// Covers x 0 to 1280 and y 0 to 720 at depth 10. Neither it nor a parent has a control, and
	// the search must not go on to the button underneath.
	AddSprite("popupBackground", {640.f, 360.f}, {1280.f, 720.f}, 10);
	EXPECT_EQ(ui().ControlAt({700.f, 360.f}), nullptr) << "a plain sprite on top blocks what lies below";
}

TEST_F(UiHitTest, ListsVisibleWidgetsBottomFirst)
{
	AddSprite("c", {10.f, 10.f}, {10.f, 10.f}, 2);
	AddSprite("a", {10.f, 10.f}, {10.f, 10.f}, 0);
	AddSprite("hidden", {10.f, 10.f}, {10.f, 10.f}, 1).color.w = 0.f;
	AddSprite("b", {10.f, 10.f}, {10.f, 10.f}, 0);
	std::vector<Widget *> visible{nullptr}; // stale content must go
	ui().CollectVisible(visible);
	std::string order;
	for(const Widget *widget : visible)
		order += widget->gameObject().name;
	// "a" and "b" share depth 0 and keep their creation order; "c" was created first but comes
	// last with depth 2.
	EXPECT_EQ(order, "abc");
}

TEST_F(UiHitTest, ListsActiveButtonsAndLabelsInCreationOrder)
{
	GameObject &home = world->CreateObject("Home");
	GameObject &garage = world->CreateObject("Garage");
	// The return type is spelled out because a plain lambda would return a copy of the button, and
	// disabling options further down would not reach the real one.
	auto addButton = [&](const char *name, GameObject &parent) -> Button & {
		return world->CreateObject(name, &parent.transform()).AddComponent<Button>();
	};
	addButton("Play", home);
	addButton("StartGame", garage);
	Button &options = addButton("Options", home);
	world->CreateObject("title", &home.transform()).AddComponent<Label>().text = "Slipstream";
	world->CreateObject("money", &garage.transform()).AddComponent<Label>().text = "2000";
	garage.SetActive(false);

	std::vector<std::string> names;
	for(const Button *button : ui().ActiveButtons())
		names.push_back(button->gameObject().Path());
	// The garage is off, and with it the button below it, although that button was not switched
	// off itself.
	EXPECT_EQ(names, (std::vector<std::string>{"Home/Play", "Home/Options"}));

	options.SetEnabled(false);
	// StartGame comes back between the other two in creation order, so the list is not grouped by
	// parent. Options now drops out because its component is disabled.
	garage.SetActive(true);
	names.clear();
	for(const Button *button : ui().ActiveButtons())
		names.push_back(button->gameObject().name);
	EXPECT_EQ(names, (std::vector<std::string>{"Play", "StartGame"})) << "a disabled button is not offered";

	names.clear();
	for(const Label *label : ui().ActiveLabels())
		names.push_back(label->PlainText());
	EXPECT_EQ(names, (std::vector<std::string>{"Slipstream", "2000"}));
}
