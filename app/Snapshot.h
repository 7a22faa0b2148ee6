// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>
#include <string>

class World;

// The state a script can check and save: one JSON object with "time", "game", "screens",
// "labels", "buttons", "sliders", "player", "traffic", "garage" (while the garage screen is
// shown) and "focus" (the menus' keyboard and controller focus); docs/scripting.md lists the
// members.
nlohmann::ordered_json TakeSnapshot(World &world);
// As much of the snapshot as the field at this dotted path needs (only its section, and of
// the labels only the one a name picks): SnapshotField(TakeSnapshotFor(world, path), path)
// reads what it reads in the whole snapshot. The script driver's `until` runs it every frame.
nlohmann::ordered_json TakeSnapshotFor(World &world, const std::string &path);

// The member at a dotted path ("game.isGameStart", "traffic.0.speed"); in an array a name
// instead of an index picks the first entry whose "path" or "name" is that name or ends with
// "/name" ("labels.CountDown.text"). Null if absent.
const nlohmann::ordered_json *SnapshotField(const nlohmann::ordered_json &snapshot, const std::string &path);
