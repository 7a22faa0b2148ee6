// SPDX-License-Identifier: MIT
#pragma once

class World;
class Transform;
class GameObject;

// The "SaveFailureNotice" object under the UI root: a banner along the top of the canvas,
// over every screen, shown by its SaveFailureNotice while the game cannot save. Built in
// code, after every screen, so it is drawn last.
GameObject &BuildSaveFailureNotice(World &world, Transform &uiRoot);
