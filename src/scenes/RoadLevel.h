// SPDX-License-Identifier: MIT
#pragma once

class World;

// A road level: the road and its traffic, the follow camera with the steering input, the
// in-race buttons and the level's ride music. levelIndex is an environment's level (1 for the
// first of content/environments.json); what differs between them comes from content/.
void BuildRoadLevel(World &world, int levelIndex);
