// SPDX-License-Identifier: MIT
#pragma once

class World;
class GameObject;

// The menu level: the start-up behaviour and the template of the persistent root
// "MainParent" with the long-lived managers.
void BuildMenuLevel(World &world);
// The template of the persistent root; a level builder calls it inside its batch.
GameObject &BuildMainParentTemplate(World &world);
