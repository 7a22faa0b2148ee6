// SPDX-License-Identifier: MIT
#include "core/GameManagerFields.h"

#include "core/GameManager.h"
#include "platform/JsonFloat.h"

// Copies the state of a GameManager into a JSON object, one key for each value listed, and only
// reads the game. The keys are string literals, so renaming a member does not rename its key, and
// a new member appears in the output only once a line for it is added here. Each call builds a
// fresh object, which later play does not alter.
nlohmann::ordered_json GameManagerFields::Of(const GameManager &g)
{
	// An ordered_json keeps keys in the order they are first assigned, so the order of the lines
	// below is the order of the output.
	nlohmann::ordered_json j;
	j["isGamePause"] = g.isGamePause;
	j["isHighScore"] = g.isHighScore;
	j["currentMode"] = g.currentMode;
	j["isCityNight"] = g.isCityNight;
	// Assigned directly, a float would be widened to double, and 0.1f would print as
	// 0.10000000149011612. The values without JsonFloat keep the JSON type that their C++ type
	// maps to.
	j["currentScore"] = JsonFloat(g.currentScore);
	j["closeOvertakePoints"] = JsonFloat(g.closeOvertakePoints);
	j["totalDistanceCovered"] = JsonFloat(g.totalDistanceCovered);
	j["isCarRunningOnOppositeSide"] = g.isCarRunningOnOppositeSide;
	j["distanceCoveredInOppositeSide"] = JsonFloat(g.distanceCoveredInOppositeSide);
	j["totalCoveredDistanceInOppositeSide"] = JsonFloat(g.totalCoveredDistanceInOppositeSide);
	j["CurrentSpeedPerKM"] = g.CurrentSpeedPerKM;
	j["distanceCoveredWithTheSpeedOf100KM"] = JsonFloat(g.distanceCoveredWithTheSpeedOf100KM);
	j["totalDistanceCoveredWithTheSpeedOf100KM"] = JsonFloat(g.totalDistanceCoveredWithTheSpeedOf100KM);
	j["closeOvertakes"] = g.closeOvertakes;
	j["isCarRunningAbove100kmSpeed"] = g.isCarRunningAbove100kmSpeed;
	j["overtakeWith100KmSpeed"] = g.overtakeWith100KmSpeed;
	j["overtakeWith140KmSpeed"] = g.overtakeWith140KmSpeed;
	j["overtakeWith175KmSpeed"] = g.overtakeWith175KmSpeed;
	j["overtakeWith200KmSpeed"] = g.overtakeWith200KmSpeed;
	j["isAllCarsUnlocked"] = g.isAllCarsUnlocked;
	j["isAllEnvironmentsUnLocked"] = g.isAllEnvironmentsUnLocked;
	j["isGameOver"] = g.isGameOver;
	j["comboOvertakes"] = g.comboOvertakes;
	j["isGameStart"] = g.isGameStart;
	j["totalDistancePriceEarning"] = g.totalDistancePriceEarning;
	j["closeOvertakePriceEarning"] = g.closeOvertakePriceEarning;
	j["keepAbove100KMPriceEarning"] = g.keepAbove100KMPriceEarning;
	j["oppositeDirectionPriceEarning"] = g.oppositeDirectionPriceEarning;
	j["totalPriceEarningPerRide"] = g.totalPriceEarningPerRide;
	j["timeTrialTime"] = JsonFloat(g.timeTrialTime);
	j["canPlayDailyReward"] = g.canPlayDailyReward;
	j["canPlayerCarHorn"] = g.canPlayerCarHorn;
	j["canPlayerCarLight"] = g.canPlayerCarLight;
	j["isGameRunnig"] = g.isGameRunning;
	j["endlessOneWayHighScore"] = JsonFloat(g.endlessOneWayHighScore);
	j["endlessTwoWayHighScore"] = JsonFloat(g.endlessTwoWayHighScore);
	j["timeTrialHighScore"] = JsonFloat(g.timeTrialHighScore);
	j["dailyBonusHighScore"] = JsonFloat(g.dailyBonusHighScore);
	j["playerMoney"] = JsonFloat(g.playerMoney);
	j["currentAcceleration"] = g.currentAcceleration;
	j["currentSteering"] = g.currentSteering;
	j["currentGfx"] = g.currentGfx;
	return j;
}
