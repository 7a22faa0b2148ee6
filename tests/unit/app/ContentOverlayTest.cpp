// SPDX-License-Identifier: MIT
// Environments and cars come from content alone: a copy of content/ with a fifth environment and
// a seventh car added only in its JSON is played through the real binary (`--data-dir`), as a
// player would: the environment is unlocked on its tile and ridden, the car is bought in the
// garage and ridden, and each ride's record names them.
#include "ShellCommand.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
	json Read(const fs::path &file)
	{
		std::ifstream in(file);
		return json::parse(in);
	}

	void Write(const fs::path &file, const json &document)
	{
		std::ofstream(file) << document.dump(2);
	}

	// The first entry of list whose "name" is name.
	json Named(const json &list, const std::string &name)
	{
		for(const json &entry : list)
			if(entry.value("name", "") == name)
				return entry;
		ADD_FAILURE() << "no entry named " << name;
		return json::object();
	}

	class ContentOverlay : public ::testing::Test {
	protected:
		void SetUp() override
		{
			std::string pattern = (fs::temp_directory_path() / "slipstream-overlay-XXXXXX").string();
			ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
			scratch = pattern;
			content = scratch / "content";
			fs::copy(fs::path(SLIPSTREAM_TEST_DIR) / ".." / "content", content, fs::copy_options::recursive);
		}
		void TearDown() override
		{
			std::error_code ignored;
			fs::remove_all(scratch, ignored);
		}

		// A fifth environment, the desert's art under another name, to be bought for 3000.
		void AddFifthEnvironment()
		{
			json environments = Read(content / "environments.json");
			json canyon = environments["environments"][1];
			canyon["levelIndex"] = 5;
			canyon["name"] = "Canyon";
			canyon["seed"] = 59;
			canyon["tile"] = {{"button", "EnvCanyon"},
			                  {"caption", "Canyon"},
			                  {"recordName", "Canyon"},
			                  {"price", 3000},
			                  {"unlockQuestion", "Do You Want To Unlock Canyon??"}};
			environments["environments"].push_back(canyon);
			Write(content / "environments.json", environments);

			json sound = Read(content / "sound.json");
			sound["rideMusic"].push_back(
			    {{"level", 5}, {"clip", "ride_music_desert"}, {"loop", true}, {"volume", 1.0}});
			Write(content / "sound.json", sound);

			json ui = Read(content / "ui.json");
			const std::string tile = "Main/Environment/Environments/EnvCanyon";
			ui["widgets"][tile] = {{"rect", {515, 40, 250, 200}}, {"fontSize", 36}, {"color", "#b0552a"}};
			ui["widgets"][tile + "/Lock"] = {{"rect", {515, 40, 250, 80}}};
			ui["widgets"][tile + "/Lock/Caption"] = {{"rect", {515, 82, 250, 34}}, {"fontSize", 26}};
			ui["widgets"][tile + "/Lock/Price"] = {
			    {"rect", {515, 46, 250, 36}}, {"fontSize", 30}, {"style", "points"}};
			ui["widgets"][tile + "/Lock/Padlock"] = {{"rect", {709, 178, 40, 32}}};
			ui["widgets"][tile + "/Lock/Padlock/Shackle"] = {{"rect", {720, 192, 18, 30}}};
			Write(content / "ui.json", ui);
		}

		// A seventh car, the hypercar's body and art under another name, for 5000.
		void AddSeventhCar()
		{
			json cars = Read(content / "cars.json");
			json rocket = Named(cars["raceCars"], "Hyper");
			rocket["name"] = "Rocket";
			rocket["displayName"] = "Rocket Seven";
			rocket["garage"]["price"] = 5000;
			rocket["garage"]["priceText"] = "5000";
			cars["raceCars"].push_back(rocket);
			Write(content / "cars.json", cars);

			json art = Read(content / "art.json");
			json rocketArt = Named(art["raceCars"], "Hyper");
			rocketArt["name"] = "Rocket";
			art["raceCars"].push_back(rocketArt);
			Write(content / "art.json", art);
		}

		using Outcome = ShellOutcome;

		// Runs script (its text) with the fixture content on a store with money to spend.
		Outcome Play(const std::string &script) const
		{
			std::ofstream(scratch / "ride.script") << script;
			const std::string home = scratch.string();
			const std::string prefix = "cd '" + home + "' && env -u SLIPSTREAM_DATA_DIR XDG_STATE_HOME='" +
			                           home + "/state' XDG_DATA_HOME='" + home +
			                           "/data' '" SLIPSTREAM_BINARY "' ";
			const std::string store = " --store '" + home + "/prefs.db'";
			const std::string command = prefix + "prefs set PlayerMoney float 9000" + store + " && " +
			                            prefix + "script ride.script --data-dir '" + home + "'" + store +
			                            " 2>&1 </dev/null";
			return RunShellCommand(command);
		}

		fs::path scratch;
		fs::path content;
	};

	// The fifth environment: locked with its price, unlocked on its tile, then ridden (a time
	// trial on the brake); then the seventh car: bought in the garage and ridden in the suburb.
	// Both rides score nothing, so the second ranks after the first.
	constexpr const char *RIDES = R"(tap Play
until screen carSelectionObject timeout 6
tap StartGame
tap Mode_Btn_TimeTrial
expect screen panelEnvironment
expect labels.EnvCanyon/Lock/Price.text == "3000"
tap EnvCanyon
expect labels.PopUp/Message.text == "Do You Want To Unlock Canyon??"
tap Yes
expect game.playerMoney == 6000
tap EnvCanyon
until game.isGameStart == true timeout 15
expect time.level == 5
expect time.levelName == "Environment5"
expect game.isCityNight == false
key down Down
until screen panelGameOver timeout 110
key up Down
expect leaderboard.TimeTrial.0.environment == "Canyon"
expect leaderboard.TimeTrial.0.car == "City Hatch"
tap MainMenu
until screen panelHome timeout 10
until screens.panelLoading == false timeout 10

tap Play
until screen carSelectionObject timeout 6
tap RightArrow
wait 2.2
tap RightArrow
wait 2.2
tap RightArrow
wait 2.2
tap RightArrow
wait 2.2
tap RightArrow
wait 2.2
tap RightArrow
wait 2.2
expect labels.CarName.text == "Rocket Seven"
expect labels.CarLock/Price.text == "5000"
tap Buy
tap Yes
expect screens.popUpPanelObject == false
expect game.isAllCarsUnlocked == false
tap StartGame
tap Mode_Btn_TimeTrial
tap EnvSuburb
until game.isGameStart == true timeout 15
expect time.levelName == "Environment1"
key down Down
until screen panelGameOver timeout 110
key up Down
expect leaderboard.TimeTrial.1.car == "Rocket Seven"
expect leaderboard.TimeTrial.1.environment == "Suburb"
expect leaderboard.TimeTrial.0.environment == "Canyon"
)";
} // namespace

TEST_F(ContentOverlay, AFifthEnvironmentAndASeventhCarFromContentAloneAreBoughtAndRidden)
{
	AddFifthEnvironment();
	AddSeventhCar();
	const Outcome outcome = Play(RIDES);
	EXPECT_EQ(outcome.status, 0) << outcome.output;
	EXPECT_EQ(outcome.output.find("[error]"), std::string::npos)
	    << "the content is whole: " << outcome.output;
}

TEST_F(ContentOverlay, AnEnvironmentWithoutRideMusicIsNamedWithBothFiles)
{
	AddFifthEnvironment();
	json sound = Read(content / "sound.json");
	sound["rideMusic"].erase(sound["rideMusic"].size() - 1);
	Write(content / "sound.json", sound);
	const Outcome outcome = Play("frames 2\n");
	EXPECT_NE(
	    outcome.output.find("environments.json: environment \"Canyon\" (level 5) has no ride music: add it "
	                        "to rideMusic in sound.json"),
	    std::string::npos)
	    << outcome.output;
}
