// SPDX-License-Identifier: MIT
#pragma once

#include "scenes/UiContent.h"

class World;
class Transform;
class GameObject;

// The whole UI: under the persistent root, the "UIManager" object with every screen (home,
// loading, menu root with garage, mode choice, traffic density and environment choice, the
// HUD with its six control layouts, pause, summary, options, calibration, the fade panel),
// each widget placed on the 1280 x 720 canvas (origin bottom-left) from content/ui.json and
// each button bound to its UIManager operation. Screens start hidden except the menu root and
// home. Call it inside the builder's World::Batch (or on a template) so that every reference
// is wired before anything wakes. Returns the UIManager object.
GameObject &BuildUiRoot(World &world, Transform &mainParent);
GameObject &BuildUiRoot(World &world, Transform &mainParent, const UiContent &content);

// What a road level adds for the in-race controls: the "ButtonHandler" object that turns
// touches on the steering zones into steering where the zones' own buttons do not.
void BuildRideButtons(World &world);
