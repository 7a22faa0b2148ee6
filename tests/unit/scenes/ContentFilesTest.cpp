// SPDX-License-Identifier: MIT
// Every file in content/ is read by its loader, and the shipped files load without a complaint.
#include "achievements/AchievementList.h"
#include "audio/SoundBank.h"
#include "garage/GarageRoster.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "scenes/CarTemplates.h"
#include "scenes/EnvironmentList.h"
#include "scenes/GarageScene.h"
#include "scenes/RideCamera.h"
#include "scenes/RoadScene.h"
#include "scenes/SoundScene.h"
#include "scenes/UiContent.h"
#include "scenes/art/Art.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>

// Calls the content loaders one by one and fails on any Error line they log, so trouble that a
// loader reports but still returns from is caught as well. Some rows also check what came back: an
// exact count, a list that is not empty, or ride music that fits the environments. A second pass
// walks the content folder and asks for a row for each .json file it finds, so a new file without
// a row fails the test.
TEST(ContentFiles, EveryShippedFileLoadsThroughItsLoaderWithoutAnError)
{
	struct Case {
		const char *file;
		std::function<void()> load;
	};
	const Case cases[] = {
	    {"cars.json", [] { EXPECT_EQ(LoadCarModels().size(), 7u); }},
	    {"cars.json", [] { EXPECT_EQ(LoadGarageRoster().cars.size(), 6u); }},
	    {"road.json", [] { LoadRoadContent(); }},
	    {"traffic.json", [] { EXPECT_FALSE(LoadTrafficContent().models.empty()); }},
	    {"camera.json", [] { LoadCameraContent(); }},
	    {"controls.json", [] { LoadControlsContent(); }},
	    {"art.json", [] { EXPECT_FALSE(LoadArtContent().traffic.empty()); }},
	    {"environments.json", [] { EXPECT_EQ(LoadEnvironments().size(), 4u); }},
	    {"environments.json",
	     [] { EXPECT_TRUE(CheckRideMusicCovers(LoadEnvironmentList(), LoadSoundContent())); }},
	    {"garage.json", [] { EXPECT_FALSE(LoadGarageContent().colors.empty()); }},
	    {"achievements.json", [] { EXPECT_FALSE(LoadAchievementList().groups.empty()); }},
	    {"ui.json", [] { LoadUiContent(); }},
	    {"sound.json", [] { LoadSoundContent(); }},
	    {"soundbank.json", [] { LoadSoundBankContent(); }},
	};
	World world;
	std::set<std::string> covered;
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.file);
		// Emptied before each load, so an Error found below belongs to this row and not to an
		// earlier one.
		Log::ClearHistory();
		c.load();
		for(const Log::Line &line : Log::History())
			EXPECT_NE(line.level, Log::Level::Error) << line.text;
		// A set, because cars.json and environments.json have two rows each and need to count only
		// once.
		covered.insert(c.file);
	}
	// The iterator does not go down into subfolders, so only files directly in the content folder
	// need a row.
	for(const auto &entry : std::filesystem::directory_iterator(ContentFolder()))
	{
		const std::string name = entry.path().filename().string();
		if(entry.path().extension() == ".json")
		{
			EXPECT_TRUE(covered.count(name)) << name << " has no loader in this test: add it";
		}
	}
}
