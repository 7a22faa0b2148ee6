// SPDX-License-Identifier: MIT
// Toggles: a click flips one on its own; in a group, turning one on turns the others off
// (hidden ones too) and clicking the chosen one keeps it chosen.
#include "platform/ui/Toggle.h"

#include "platform/World.h"

#include <gtest/gtest.h>
#include <string>

namespace {
	class ToggleTest : public ::testing::Test {
	protected:
		Toggle &AddToggle(const std::string &name, int group)
		{
			Toggle &toggle = world.CreateObject(name).AddComponent<Toggle>();
			toggle.group = group;
			// Notes "<name>+" or "<name>-" and how many toggles of group 1 are on at that moment.
			toggle.onChange.Add([this, name](bool on) {
				int onInGroup = 0;
				for(const Toggle *t : world.FindObjectsOfType<Toggle>(true))
					onInGroup += t->group == 1 && t->IsOn();
				trace += name + (on ? "+" : "-") + std::to_string(onInGroup) + " ";
			});
			return toggle;
		}
		World world;
		std::string trace;
	};
} // namespace

TEST_F(ToggleTest, ClickFlipsAToggleOnItsOwn)
{
	Toggle &sound = AddToggle("Sound", 0);
	sound.Click();
	sound.Click();
	EXPECT_FALSE(sound.IsOn());
	EXPECT_EQ(trace, "Sound+0 Sound-0 ");
	sound.SetIsOn(false);
	EXPECT_EQ(trace, "Sound+0 Sound-0 ") << "no change, no call";
}

TEST_F(ToggleTest, AGroupKeepsExactlyOneOn)
{
	Toggle &low = AddToggle("Low", 1);
	Toggle &high = AddToggle("High", 1);
	Toggle &other = AddToggle("Other", 2);
	other.SetIsOn(true);
	high.gameObject().SetActive(false);
	high.SetIsOnWithoutNotify(true);
	high.gameObject().SetActive(true);
	trace.clear();

	low.Click();
	EXPECT_EQ(trace, "High-0 Low+1 ") << "the other goes off first, so no handler sees two on";
	EXPECT_TRUE(other.IsOn()) << "another group is untouched";
	trace.clear();
	low.Click();
	EXPECT_TRUE(low.IsOn()) << "clicking the chosen one keeps it chosen";
	EXPECT_EQ(trace, "");

	low.gameObject().SetActive(false);
	high.SetIsOn(true);
	EXPECT_FALSE(low.IsOn()) << "a hidden member still belongs to the group";
	low.SetIsOn(false);
	high.SetIsOn(false);
	EXPECT_FALSE(low.IsOn() || high.IsOn()) << "code may clear the whole group";
}
