// SPDX-License-Identifier: MIT
#include "scenes/Levels.h"

#include "lighting/DiffuseLighting.h"
#include "platform/World.h"
#include "scenes/EnvironmentList.h"
#include "scenes/MenuLevel.h"
#include "scenes/RoadLevel.h"
#include "scenes/SoundScene.h"

#include <string>

// Pairs each level index with a name and a builder function, so the environment list alone decides
// which road levels exist; the ride music is checked against that same list.
void RegisterLevels(World &world)
{
	world.RegisterLevel(Levels::MENU, Levels::MENU_NAME, &BuildMenuLevel);
	const std::vector<EnvironmentEntry> environments = LoadEnvironmentList();
	CheckRideMusicCovers(environments, LoadSoundContent());
	for(const EnvironmentEntry &environment : environments)
	{
		// The lambda below captures this int by value, so the stored builder holds no reference
		// into the list, which is destroyed when this function returns.
		const int level = environment.levelIndex;
		std::vector<std::string> traits;
		if(environment.isNight)
			traits.emplace_back(DiffuseLighting::NIGHT_TRAIT);
		world.RegisterLevel(
		    level, Levels::ROAD_NAME_PREFIX + std::to_string(level),
		    [level](World &w) { BuildRoadLevel(w, level); }, std::move(traits));
	}
}
