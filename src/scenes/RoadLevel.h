// SPDX-License-Identifier: MIT
#pragma once

class World;

// A road level: the road and its traffic, the follow camera with the steering input, the
// in-race buttons and the level's ride music. levelIndex is 1 to 4 (suburb, desert, snowy
// road, city at night); what differs between them comes from content/.
void BuildRoadLevel(World &world, int levelIndex);
