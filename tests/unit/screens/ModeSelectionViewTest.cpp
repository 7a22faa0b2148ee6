// SPDX-License-Identifier: MIT
#include "ScreenWorld.h"
#include "core/PrefKeys.h"
#include "platform/ui/Slider.h"
#include "screens/TrafficDensityView.h"

using ModeChoiceScreen = ScreenWorld;

TEST_F(ModeChoiceScreen, ShowsTheThreeBestScores)
{
	struct Case {
		float oneWay, twoWay, timeTrial;
		const char *texts[3];
		const char *why;
	};
	const Case cases[] = {
	    {0.f, 0.f, 0.f, {"0", "0", "0"}, "no stored scores"},
	    {1234.5f, 98765.43f, 12.f, {"1234.5", "98765.43", "12"}, "general format, no trailing zeros"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		// Each case gets a fresh world and store by running SetUp() again, so the scores of one
		// case cannot show up in the next.
		SetUp();
		if(c.oneWay > 0.f)
		{
			store().SetFloat(PrefKeys::EndlessOneWayHighScore, c.oneWay);
			store().SetFloat(PrefKeys::EndlessTwoWayHighScore, c.twoWay);
			store().SetFloat(PrefKeys::TimeTrialHighScore, c.timeTrial);
			// A fourth score that must not appear in any of the three labels; it would give away a
			// label reading the wrong key.
			store().SetFloat(PrefKeys::DailyBonusHighScore, 777.f);
		}
		Start();
		ui->OnStartGame();
		EXPECT_EQ(Text("Main/ModeSelection/OneWayHighScore"), c.texts[0]);
		EXPECT_EQ(Text("Main/ModeSelection/TwoWayHighScore"), c.texts[1]);
		EXPECT_EQ(Text("Main/ModeSelection/TimeTrialHighScore"), c.texts[2]);
	}
}

TEST_F(ModeChoiceScreen, ShowsANewBestTheNextTimeItOpens)
{
	Start();
	ui->OnStartGame();
	game->SetEndlessTwoWayHighScore(4321.f);
	// Still the old text: the labels are filled when the screen opens, so a score set while it is
	// open shows only after going back and in again.
	EXPECT_EQ(Text("Main/ModeSelection/TwoWayHighScore"), "0");
	ui->OnModeBack();
	ui->OnStartGame();
	EXPECT_EQ(Text("Main/ModeSelection/TwoWayHighScore"), "4321");
}

TEST_F(ModeChoiceScreen, PublishesTheDensityViewWithTheSceneStartValue)
{
	Start();
	EXPECT_EQ(world->Service<TrafficDensitySetting>(), nullptr) << "published when the panel first wakes";
	ui->OnStartGame();
	ui->panelTrafficDensity->SetActive(true);
	ASSERT_NE(world->Service<TrafficDensitySetting>(), nullptr);
	Slider &slider = *world->Service<TrafficDensitySetting>()->trafficDensityValue;
	EXPECT_EQ(slider.Value(), LoadUiContent().trafficDensityStart);
	// Moved away from the start value, so that reopening the panel can tell a kept value from one
	// that was reset.
	slider.SetValue(0.8f);
	ui->OnCancel();
	ui->panelTrafficDensity->SetActive(true);
	EXPECT_EQ(world->Service<TrafficDensitySetting>()->trafficDensityValue->Value(), 0.8f)
	    << "kept for the run";
}
