// SPDX-License-Identifier: MIT
// The achievements screen: opened from home, filled from the granted flags, and left by its
// back button or the back key.
#include "screens/AchievementsView.h"

#include "achievements/AchievementList.h"
#include "achievements/Achievements.h"
#include "achievements/GameCentreManager.h"
#include "audio/SoundManager.h"
#include "platform/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Font.h"
#include "platform/render/LabelStyle.h"
#include "platform/render/TextLayout.h"
#include "scenes/SoundScene.h"
#include "unit/screens/ScreenWorld.h"

#include <string>

namespace {
	// Drives the achievements screen as a player would, by taps and the back key, and reads back
	// the texts of its labels. Earned state starts in the preference store or in the game's
	// counters, passes through GameCentreManager, and ends up in the rows, the group shares and
	// the total count. Values meant to be restored must therefore be in the store before
	// StartWithAchievements. Expected wording comes from the loaded list, so rewording the content
	// does not break the tests.
	const char *const SCREEN = "Main/Achievements";

	class AchievementsScreen : public ScreenWorld {
	public:
		// The persistent root with the achievements beside the UI, as the menu level has it.
		void StartWithAchievements()
		{
			// Start comes first because the manager is placed beside uiRoot, under the same
			// parent.
			Start();
			achievements = &world->CreateObject("GameCentreManager", uiRoot->transform().Parent())
			                    .AddComponent<GameCentreManager>();
		}
		// The row of an achievement, wherever its group's card is.
		GameObject &Row(const std::string &key) const
		{
			// A caller needs only the key: each group's card is searched in turn. A missing row
			// throws with the key in the message instead of handing back something empty.
			for(Transform *card : Object(std::string(SCREEN) + "/Groups").transform().Children())
				if(Transform *row = card->Find(key))
					return row->gameObject();
			throw std::runtime_error("the achievements screen has no row " + key);
		}
		std::string State(const std::string &key) const
		{
			return Row(key).transform().Find("State")->gameObject().GetComponent<Label>()->PlainText();
		}
		// The release gets a tick of its own, so a second PressBack is seen as a new press and not
		// as a key still held.
		void PressBack()
		{
			world->input.KeyDown("Escape");
			world->Tick();
			world->input.KeyUp("Escape");
			world->Tick();
		}

		// Stays null in a test that calls Start alone.
		GameCentreManager *achievements = nullptr;
	};
} // namespace

TEST_F(AchievementsScreen, OpensFromHomeWithEveryAchievementNotYetEarned)
{
	Log::ClearHistory();
	StartWithAchievements();
	EXPECT_FALSE(Log::Contains("achievements.json")) << "the shipped list builds without complaints";
	ASSERT_FALSE(Shown("panelAchievements"));
	ASSERT_TRUE(Tap("Main/Home/Achievements"));
	EXPECT_TRUE(Shown("panelAchievements"));
	EXPECT_FALSE(Shown("panelHome"));
	EXPECT_EQ(Text(std::string(SCREEN) + "/Count"), "0 / 25");
	// Loaded only after the log has been checked, so the check above covers the screen's own
	// loading.
	const AchievementList list = LoadAchievementList();
	for(const Achievement &achievement : AchievementTable())
	{
		SCOPED_TRACE(achievement.key);
		EXPECT_EQ(State(achievement.key), list.notEarnedText);
	}
	EXPECT_EQ(Text(std::string(SCREEN) + "/Groups/Distance/Share"), "0 / 5");
}

TEST_F(AchievementsScreen, ShowsRestoredAchievementsAsEarned)
{
	// Written before the world starts, as if left by an earlier session.
	store().SetInt("SpeedyBegginer", 1);
	store().SetInt("CloseOvertakeMaseter", 1);
	store().SetInt("UnlockAllCars", 1);
	store().Commit();
	StartWithAchievements();
	ASSERT_TRUE(Tap("Main/Home/Achievements"));
	const AchievementList list = LoadAchievementList();
	struct Case {
		const char *key;
		bool isEarned;
		const char *why;
	};
	const Case cases[] = {
	    {"SpeedyBegginer", true, "restored from the store"},
	    {"SpeedyHero", false, "the next tier is still to earn"},
	    {"CloseOvertakeMaseter", true, "the stored key keeps its spelling"},
	    {"UnlockAllCars", true, "a garage achievement"},
	    {"TheImpossible", false, "never granted"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		EXPECT_EQ(State(c.key), c.isEarned ? list.earnedText : list.notEarnedText);
	}
	// All three stored keys count in the total, but UnlockAllCars belongs to neither group checked
	// below, so each of those shows just one.
	EXPECT_EQ(Text(std::string(SCREEN) + "/Count"), "3 / 25");
	EXPECT_EQ(Text(std::string(SCREEN) + "/Groups/Speed/Share"), "1 / 4");
	EXPECT_EQ(Text(std::string(SCREEN) + "/Groups/CloseOvertakes/Share"), "1 / 4");
}

TEST_F(AchievementsScreen, AGrantWhileShownAppearsAtTheNextCheck)
{
	StartWithAchievements();
	ASSERT_TRUE(Tap("Main/Home/Achievements"));
	ASSERT_EQ(State("BronzeMedal"), LoadAchievementList().notEarnedText);
	game->totalDistanceCovered = 6.f; // the last ride's distance, still due
	// Long enough to include one of the manager's checks, which come once a second. Tiers of a
	// group are granted one per check, so the count rises only to 1.
	world->RunFrames(61);
	EXPECT_EQ(State("BronzeMedal"), LoadAchievementList().earnedText);
	EXPECT_EQ(Text(std::string(SCREEN) + "/Count"), "1 / 25");
}

TEST_F(AchievementsScreen, BackButtonAndBackKeyReturnHome)
{
	StartWithAchievements();
	ASSERT_TRUE(Tap("Main/Home/Achievements"));
	ASSERT_TRUE(Tap(std::string(SCREEN) + "/AchievementsBack"));
	EXPECT_TRUE(Shown("panelHome"));
	EXPECT_FALSE(Shown("panelAchievements"));

	// Opened again from home, which also shows that leaving by the button does not prevent a
	// second visit.
	ASSERT_TRUE(Tap("Main/Home/Achievements"));
	PressBack();
	EXPECT_TRUE(Shown("panelHome"));
	EXPECT_FALSE(Shown("panelAchievements"));
	PressBack();
	EXPECT_TRUE(Shown("panelHome")) << "the key does nothing on home";
}

TEST_F(AchievementsScreen, ButtonsKeepTheirSounds)
{
	StartWithAchievements();
	{
		World::Batch batch(*world);
		BuildSoundManager(*world, *uiRoot->transform().Parent(), LoadSoundContent());
	}
	world->Tick();
	// The pointer is used without a check, so the sound manager has to be built, and the world
	// ticked, before this line.
	const SoundManager &sound = *World::CurrentService<SoundManager>();
	ASSERT_TRUE(sound.otherButtonSound && sound.backButtonSound);
	ASSERT_FALSE(sound.otherButtonSound->IsPlaying());
	ASSERT_TRUE(Tap("Main/Home/Achievements"));
	EXPECT_TRUE(sound.otherButtonSound->IsPlaying()) << "the home button keeps its sound";
	// Checked while the screen is open: opening it must not have played the back sound, or the
	// last expectation would prove nothing.
	ASSERT_FALSE(sound.backButtonSound->IsPlaying());
	ASSERT_TRUE(Tap(std::string(SCREEN) + "/AchievementsBack"));
	EXPECT_TRUE(sound.backButtonSound->IsPlaying());
}

TEST_F(AchievementsScreen, WithoutAchievementsInTheSceneEveryRowReadsNotEarnedAndSaysWhy)
{
	Log::SetEcho(false);
	Log::ClearHistory();
	// Start alone leaves out the GameCentreManager. The echo stays off until after the tap, as the
	// complaint is expected.
	Start();
	ASSERT_TRUE(Tap("Main/Home/Achievements"));
	Log::SetEcho(true);
	EXPECT_TRUE(Log::Contains("found no GameCentreManager"));
	EXPECT_EQ(Text(std::string(SCREEN) + "/Count"), "0 / 25");
	EXPECT_EQ(State("SpeedyBegginer"), LoadAchievementList().notEarnedText);
}

TEST_F(AchievementsScreen, EveryTextFitsItsRectAt1280x720)
{
	std::string error;
	const std::unique_ptr<Font> font = Font::Load(Font::REGULAR_PATH, Font::BOLD_PATH, error);
	ASSERT_NE(font, nullptr) << error;
	TextLayout layout(*font);
	store().SetInt("SpeedyBegginer", 1); // one row in each state
	store().Commit();
	StartWithAchievements();
	ASSERT_TRUE(Tap("Main/Home/Achievements"));
	const AchievementList list = LoadAchievementList();
	size_t labels = 0;
	for(Label *label : Object(SCREEN).GetComponentsInChildren<Label>())
	{
		// A state label must fit both of its texts.
		const bool isState = label->gameObject().name == "State";
		// A state label is measured with both wordings whatever it shows now, since a grant can
		// switch it; other labels are measured with their present text.
		for(const std::string &text : isState ? std::vector<std::string>{list.earnedText, list.notEarnedText}
		                                      : std::vector<std::string>{label->text})
		{
			SCOPED_TRACE(label->gameObject().Path() + ": " + text);
			// Used only to split the text into spans. The request keeps a pointer to those spans,
			// so the probe has to live until LineWidths has run.
			Label probe;
			probe.SetText(text);
			TextLayout::Request request;
			request.spans = &probe.Spans();
			request.rect = label->CanvasRect();
			request.fontSize = label->fontSize;
			const LabelStyle *style = label->GetComponent<LabelStyle>();
			// A label without a LabelStyle is measured in the regular weight.
			request.isBold = style && style->isBold;
			for(float width : layout.LineWidths(request))
				EXPECT_LE(width, label->size.x);
			++labels;
		}
	}
	// Guards against a loop that found few labels or none. State labels count twice, so 25 rows of
	// three labels give at least 100 measurements.
	EXPECT_GT(labels, 3u * 25u) << "every row's title, description and state were measured";
}
