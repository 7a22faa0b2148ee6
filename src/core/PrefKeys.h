// SPDX-License-Identifier: MIT
#pragma once

// Every key the game keeps in the preference store, spelled exactly as stored. Booleans
// are stored as integers 1 and 0.
namespace PrefKeys {
	constexpr const char *PlayerMoney = "PlayerMoney";                       // float, default 2000
	constexpr const char *EndlessOneWayHighScore = "EndlessOneWayHighScore"; // float, default 0
	constexpr const char *EndlessTwoWayHighScore = "EndlessTwoWayHighScore"; // float, default 0
	constexpr const char *TimeTrialHighScore = "TimeTrialHighScore";         // float, default 0
	constexpr const char *DailyBonusHighScore = "DailyBonusHighScore";       // float, default 0
	constexpr const char *CurrentAcceleration = "currentAcceleration";       // int, default 0
	constexpr const char *CurrentSteering = "currentSteering";               // int, default 0
	constexpr const char *GraphicsQuality = "GraphicsQuality"; // int 0 "Normal" / 1 "High", default 0
	constexpr const char *Fullscreen = "Fullscreen";           // int 1/0, default 0
	constexpr const char *WindowWidth = "WindowWidth";         // int px, default 1280
	constexpr const char *WindowHeight = "WindowHeight";       // int px, default 720
	constexpr const char *Vsync = "Vsync";                     // int 1/0, default 1
	constexpr const char *FrameRateCap = "FrameRateCap"; // int frames/s, 0 the display's rate, default 0
	constexpr const char *RenderScale = "RenderScale";   // float 0.5-1, default 1
	constexpr const char *CanPlayerCarHorn = "CanPlayerCarHorn";   // int 1/0, default 1
	constexpr const char *CanPlayerCarLight = "CanPlayerCarLight"; // int 1/0, default 1
	constexpr const char *IsCalibrate = "IsCalibrate";             // int 1/0, default 0
	constexpr const char *CalibrateValue = "CalibrateValue";       // float, default 0.2
	constexpr const char *CanPlayMusic = "CanPlayMusic";           // int 1/0, default 1
	constexpr const char *CanPlaySound = "CanPlaySound";           // int 1/0, default 1
	constexpr const char *MusicVolume = "MusicVolume";             // float, default 1
	constexpr const char *SoundVolume = "SoundVolume";             // float, default 1
	constexpr const char *CurrentCar = "currentCar";               // int, default 0
	constexpr const char *CameraView = "CameraView"; // int 0 follow / 1 chase / 2 bumper, default 0
	constexpr const char *DailyRewardTimer = "DailyRewardTimer";   // string, read after a has-key test
	constexpr const char *IsForTheFirstTime = "isForTheFirstTime"; // int, presence only
	constexpr const char *PlayerCarUpgrades = "PlayerCarUpgrades"; // string (JSON), presence tested first
	constexpr const char *CarTyresAndMaterials =
	    "CarTyresAndMaterials";                              // string (JSON), presence tested first
	constexpr const char *EnvironmentPrefix = "Environment"; // + number: int 1 locked / 0 open, default 1

	constexpr float DEFAULT_PLAYER_MONEY = 2000.f;
	constexpr float DEFAULT_CALIBRATE_VALUE = 0.2f;

	// The 25 achievement keys (int 1 once earned, default 0), in the achievements' order.
	constexpr const char *ACHIEVEMENTS[] = {
	    "SpeedyBegginer",
	    "SpeedyHero",
	    "SpeedyMaster",
	    "SpeedyKing",
	    "CloseOvertakeBegginer",
	    "CloseOvertakeHero",
	    "CloseOvertakeMaseter",
	    "CloseOvertakeKing",
	    "BronzeMedal",
	    "SilverMedal",
	    "GoldMedal",
	    "PlatinumMedal",
	    "TheImpossible",
	    "SpeedyOvertakeBegginer",
	    "SpeedyOvertakeHero",
	    "SpeedyOvertakeMaster",
	    "SpeedyOvertakeKing",
	    "WrongSideBegginer",
	    "WrongSideHero",
	    "WrongSideMaster",
	    "WrongSideKing",
	    "EndlessOneWay",
	    "EndlessTwoWay",
	    "UnlockAllCars",
	    "UnlockAllEnvironments",
	};
} // namespace PrefKeys
